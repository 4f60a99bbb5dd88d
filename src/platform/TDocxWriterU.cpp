/*
 * Assembles a Word document from body XML supplied by the caller and writes it as a zip package of
 * three parts. DocumentXml wraps the body with the page size and margins, and Save adds that part
 * to two fixed ones that tell a reader where the document is and what type it has. The body goes
 * in as it stands, so the caller must pass plain text through Escape while building it. A failed
 * Save leaves its reason in m_Error.
 */
#include "TDocxWriterU.h"

#include <zip.h>

#include <vector>

namespace {
const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

// The target has to match the part name used in Save and the override in the content types, or a
// reader cannot find the document.
const char* kRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";
}

std::string TDocxWriter::Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        // The lead byte gives the length of the UTF-8 sequence; 0 marks a byte that cannot start
        // one, such as a lone continuation byte.
        size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        bool valid = len > 0 && i + len <= n;
        unsigned cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; valid && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (valid && len > 1) {
            // The smallest code point each length may carry, which rejects overlong forms: C0 80
            // decodes to 0, below 0x80. Surrogates, U+FFFE and U+FFFF are refused because XML does
            // not allow them.
            static const unsigned minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
                valid = false;
        }
        if (!valid) {
            // Only one byte is dropped, so good text right after a broken sequence survives: in E4
            // 41 42 the E4 goes and "AB" stays.
            ++i;
            continue;
        }
        if (len == 1) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                    out += char(c);
            }
        } else {
            out.append(text, i, len);
        }
        i += len;
    }
    return out;
}

std::string TDocxWriter::DocumentXml() const
{
    std::string m = std::to_string(m_Margin);
    // The page size is A4 in twentieths of a point, and one margin value serves all four sides.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
           "<w:body>" +
           m_Body +
           "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
           "<w:pgMar w:top=\"" + m + "\" w:right=\"" + m + "\" w:bottom=\"" + m + "\" w:left=\"" + m +
           "\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr>"
           "</w:body></w:document>";
}

bool TDocxWriter::Save(const std::string& path)
{
    m_Error.clear();
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        m_Error = "the document cannot be created: " + std::string(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    // The buffers must live until zip_close has written them.
    std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml", kContentTypes},
        {"_rels/.rels", kRels},
        {"word/document.xml", DocumentXml()},
    };
    for (auto& [name, data] : parts) {
        // The last argument 0 tells libzip not to free the data, which still belongs to the
        // vector.
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        // A successful zip_file_add takes over the source; after a failure it is still ours and
        // has to be freed here.
        if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (src)
                zip_source_free(src);
            // The message is copied before zip_discard, which frees the archive that owns it.
            m_Error = "the document cannot be assembled: " + std::string(zip_strerror(z));
            zip_discard(z);
            return false;
        }
    }
    // libzip writes the file at this point, so a full disk or a missing permission shows up here.
    // After a failure the archive is still open and must be discarded.
    if (zip_close(z) != 0) {
        m_Error = "the document cannot be written: " + std::string(zip_strerror(z));
        zip_discard(z);
        return false;
    }
    return true;
}
