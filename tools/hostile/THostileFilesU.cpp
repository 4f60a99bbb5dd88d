/*
 * Builds rich text and .xlsx packages by joining strings, at sizes the caller sets. The cell and
 * row helpers return XML fragments for a TBook; WriteXlsx wraps these in parts, ties them together
 * with relationships and passes the list to WriteZip, which writes the archive through libzip.
 * Texts, names and values go into the markup unescaped, so escaping is up to the caller.
 */
#include "THostileFilesU.h"

#include <zip.h>

#include <memory>

namespace plxhostile {
std::string RtfLongFontNames(std::size_t nameChars, std::size_t runs)
{
    // The last character is added below as A or B, hence one less here. The test keeps 0 from
    // wrapping round to a huge size; the names are then one character long.
    const std::string stem(nameChars > 0 ? nameChars - 1 : 0, 'F');
    std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil " + stem + "A;}{\\f1\\fnil " + stem + "B;}}\n\\pard ";
    s.reserve(s.size() + runs * 12 + 8);
    for (std::size_t i = 0; i < runs; ++i)
        s += i % 2 ? "{\\f1 b}" : "{\\f0 a}";
    return s + "\\par}";
}

std::string RtfNested(std::size_t depth, bool closed)
{
    std::string s = "{\\rtf1\\ansi ";
    // These groups lie inside the outer one, so the unclosed form ends with depth + 1 groups open.
    s.append(depth, '{');
    s += "deep";
    if (closed)
        s.append(depth, '}');
    return closed ? s + "}" : s;
}

std::string RtfParagraphs(std::size_t n, std::size_t chars)
{
    const std::string line(chars, 'x');
    std::string s = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\n";
    s.reserve(s.size() + n * (chars + 12) + 2);
    for (std::size_t i = 0; i < n; ++i)
        s += "\\pard " + line + "\\par\n";
    return s + "}";
}

std::string RtfControlCharacters()
{
    std::string s = "{\\rtf1\\ansi\\uc1\\pard a";
    for (int c = 1; c <= 0x1F; ++c)
        s += "\\u" + std::to_string(c) + "?";
    return s + "b\\u8233?c\\par}";
}

std::string ColumnName(int col)
{
    std::string s;
    // Column letters have no zero digit, so the number is made 1-based and 1 is taken off before
    // each division. Column 27 becomes 28: 27 % 26 = 1 gives B, then 27 / 26 = 1 gives A in front,
    // so "AB".
    for (++col; col > 0; col = (col - 1) / 26)
        s.insert(s.begin(), char('A' + (col - 1) % 26));
    return s;
}

std::string InlineCell(const std::string& ref, const std::string& text)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

std::string SharedCell(const std::string& ref, int index)
{
    // The type "s" makes the value a zero-based position in the shared string table, so the book's
    // SharedStrings must hold an entry there.
    return "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(index) + "</v></c>";
}

std::string NumberCell(const std::string& ref, const std::string& value)
{
    return "<c r=\"" + ref + "\"><v>" + value + "</v></c>";
}

std::string InlineRow(int r, const std::vector<std::string>& texts)
{
    const std::string n = std::to_string(r);
    std::string row = "<row r=\"" + n + "\">";
    // Row 3 with two texts gets the cells A3 and B3; an empty text still makes a cell.
    for (std::size_t c = 0; c < texts.size(); ++c)
        row += InlineCell(ColumnName(int(c)) + n, texts[c]);
    return row + "</row>";
}

std::string StylesWithOneLongFormat(std::size_t styles, std::size_t codeChars)
{
    std::string s = "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"" + std::string(codeChars, '0') +
                    "\"/></numFmts><cellXfs count=\"" + std::to_string(styles) + "\">";
    s.reserve(s.size() + styles * 22 + 16);
    // Each style names the same format id, so the long code is stored once but reached from every
    // style.
    for (std::size_t i = 0; i < styles; ++i)
        s += "<xf numFmtId=\"164\"/>";
    return s + "</cellXfs>";
}

namespace {
const char* const kRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const kDocRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string Rel(const std::string& id, const std::string& type, const std::string& target)
{
    return "<Relationship Id=\"" + id + "\" Type=\"" + kDocRel + type + "\" Target=\"" + target + "\"/>";
}
}

bool WriteXlsx(const std::string& path, const TBook& book)
{
    std::vector<std::pair<std::string, std::string>> parts;
    std::string rels = std::string("<?xml version=\"1.0\"?><Relationships xmlns=\"") + kRelNs + "\">";
    std::string sheets;
    for (std::size_t i = 0; i < book.Sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        rels += Rel("rId" + n, "worksheet", "worksheets/sheet" + n + ".xml");
        sheets += "<sheet name=\"" + book.Sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml",
                           std::string("<?xml version=\"1.0\"?><worksheet xmlns=\"") + kMainNs + "\"><sheetData>" +
                               book.Sheets[i].second + "</sheetData></worksheet>");
    }
    for (std::size_t i = 0; i < book.ListedSheets; ++i) {
        const std::string n = std::to_string(i + 1);
        // The "x" ids match no relationship, since the real sheets use "rId"; a reader that looks
        // one up finds nothing.
        sheets += "<sheet name=\"s" + n + "\" r:id=\"x" + n + "\"/>";
    }
    if (!book.SharedStrings.empty()) {
        rels += Rel("rSst", "sharedStrings", "sharedStrings.xml");
        parts.emplace_back("xl/sharedStrings.xml", std::string("<?xml version=\"1.0\"?><sst xmlns=\"") + kMainNs +
                                                       "\">" + book.SharedStrings + "</sst>");
    }
    if (!book.Styles.empty()) {
        rels += Rel("rStyles", "styles", "styles.xml");
        parts.emplace_back("xl/styles.xml", std::string("<?xml version=\"1.0\"?><styleSheet xmlns=\"") + kMainNs +
                                                "\">" + book.Styles + "</styleSheet>");
    }
    // Added after the optional parts, because each of them appends its own relationship to rels.
    parts.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    parts.emplace_back("xl/workbook.xml",
                       std::string("<?xml version=\"1.0\"?><workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" +
                           "http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
                           (book.Date1904 ? "<workbookPr date1904=\"1\"/>" : "") + "<sheets>" + sheets +
                           "</sheets></workbook>");
    return WriteZip(path, parts, book.Compress);
}

bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parts,
              bool compress)
{
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto& [name, data] : parts) {
        // The 0 leaves the bytes in the caller's hands. libzip reads them only in zip_close, so
        // parts must live unchanged until then.
        zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
        const zip_int64_t i = zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
        if (i < 0) {
            // A source belongs to the archive only once it has been added, so after a failure it
            // is freed here. zip_discard then drops the archive without writing it.
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
        if (compress)
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 9);
    }
    // Compressing and writing happen in this call, so a full disk or a bad path may show only
    // here.
    return zip_close(z) == 0;
}
}
