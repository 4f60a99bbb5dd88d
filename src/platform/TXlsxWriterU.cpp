#include "TXlsxWriterU.h"

#include "TXlsxReaderU.h"

#include <xlsxwriter.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
// libxlsxwriter stamps each workbook's creation time while it closes the
// workbook, through gmtime(), whose result lives in one buffer that every
// thread shares: two workbooks closed at once (a report and a delegate
// export on two workers) could each be stamped with a time mixed from both.
// The closes run one at a time; nothing else of ours calls gmtime().
std::mutex& CloseMutex()
{
    static std::mutex m;
    return m;
}
}

TXlsxReader::TLimits TXlsxWriter::CheckLimits;

TXlsxWriter::TXlsxWriter(const std::string& path) : m_Path(path)
{
    lxw_workbook_options opts{};
    opts.constant_memory = LXW_FALSE;
    opts.tmpdir = nullptr;
    opts.use_zip64 = LXW_FALSE;
    m_Book = workbook_new_opt(path.c_str(), &opts);
    if (!m_Book)
        m_Error = "the workbook could not be created";
}

TXlsxWriter::~TXlsxWriter()
{
    // A workbook dropped without Close writes nothing.
    if (m_Book && !m_Closed)
        lxw_workbook_free(m_Book);
}

bool TXlsxWriter::Fail(const std::string& what, int err)
{
    if (m_Error.empty())
        m_Error = what + ": " + lxw_strerror(lxw_error(err));
    return false;
}

bool TXlsxWriter::AddSheet(const std::string& name)
{
    if (!m_Book || m_Closed)
        return false;
    m_Sheet = workbook_add_worksheet(m_Book, name.empty() ? nullptr : name.c_str());
    if (!m_Sheet) {
        if (m_Error.empty())
            m_Error = "the sheet \"" + name + "\" could not be added";
        return false;
    }
    return true;
}

bool TXlsxWriter::SetFontSize(double points)
{
    if (!m_Book || m_Closed)
        return false;
    m_Format = workbook_add_format(m_Book);
    if (!m_Format) {
        if (m_Error.empty())
            m_Error = "the cell format could not be added";
        return false;
    }
    format_set_font_size(m_Format, points);
    return true;
}

bool TXlsxWriter::SetRowHeight(int row, double points)
{
    if (!m_Sheet)
        return false;
    lxw_error e = worksheet_set_row(m_Sheet, lxw_row_t(row), points, m_Format);
    return e == LXW_NO_ERROR || Fail("row height", e);
}

bool TXlsxWriter::SetColumnWidth(int firstCol, int lastCol, double width)
{
    if (!m_Sheet)
        return false;
    lxw_error e = worksheet_set_column(m_Sheet, lxw_col_t(firstCol), lxw_col_t(lastCol), width, m_Format);
    return e == LXW_NO_ERROR || Fail("column width", e);
}

std::string TXlsxWriter::CleanText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t chars = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n && chars < 32767;) {
        unsigned char c = s[i];
        size_t len = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        }
        bool valid = len > 0 && i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (valid) {
            static const unsigned minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
                valid = false;
        }
        if (!valid) {
            out += "\xEF\xBF\xBD";   // U+FFFD
            ++i;
            ++chars;
            continue;
        }
        if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') {
            i += len;
            continue;
        }
        out.append(text, i, len);
        i += len;
        ++chars;
    }
    return out;
}

bool TXlsxWriter::WriteText(int row, int col, const std::string& text)
{
    if (!m_Sheet)
        return false;
    if (text.empty())
        return true;
    std::string t = CleanText(text);
    if (t.empty())
        return true;
    // Cell texts carry "_xHHHH_" as an escaped character; a text that holds
    // such a sequence literally has its underscore escaped, or it would read
    // back as the character.
    for (size_t p = t.find("_x"); p != std::string::npos; p = t.find("_x", p + 1)) {
        if (p + 6 < t.size() && t[p + 6] == '_' && std::isxdigit(static_cast<unsigned char>(t[p + 2])) &&
            std::isxdigit(static_cast<unsigned char>(t[p + 3])) && std::isxdigit(static_cast<unsigned char>(t[p + 4])) &&
            std::isxdigit(static_cast<unsigned char>(t[p + 5]))) {
            t.replace(p, 1, "_x005F_");
            p += 6;
        }
    }
    lxw_error e = worksheet_write_string(m_Sheet, lxw_row_t(row), lxw_col_t(col), t.c_str(), m_Format);
    return e == LXW_NO_ERROR || Fail("cell text", e);
}

bool TXlsxWriter::WriteNumber(int row, int col, double value)
{
    if (!m_Sheet)
        return false;
    lxw_error e = worksheet_write_number(m_Sheet, lxw_row_t(row), lxw_col_t(col), value, m_Format);
    return e == LXW_NO_ERROR || Fail("cell number", e);
}

bool TXlsxWriter::Close()
{
    if (!m_Book || m_Closed)
        return false;
    m_Closed = true;
    lxw_error e;
    {
        std::lock_guard<std::mutex> g(CloseMutex());
        errno = 0;
        e = workbook_close(m_Book);
    }
    m_Book = nullptr;
    m_Sheet = nullptr;
    m_Format = nullptr;
    if (e != LXW_NO_ERROR) {
        std::string why = lxw_strerror(e);
        m_SystemError = errno;
        if (errno != 0)
            why += std::string(" (") + std::strerror(errno) + ")";
        if (m_Error.empty())
            m_Error = "the workbook could not be written: " + why;
        std::remove(m_Path.c_str());
        return false;
    }
    // The library does not notice every failed write of its scratch files
    // (a full disk leaves a part cut short in an otherwise complete file):
    // read the whole workbook back before calling it written.
    TXlsxReader check;
    check.Limits = CheckLimits;
    bool ok = check.Open(m_Path);
    TXlsSheet sheet;
    for (int i = 0; ok && i < int(check.SheetNames().size()); ++i)
        ok = check.ReadSheet(i, sheet);
    if (!ok) {
        m_CheckError = check.LastError();
        if (m_Error.empty() && m_CheckError.Kind == plxsheet::TErrorKind::TooLarge)
            m_Error = "the workbook was written but is past a limit of its read-back check: " + m_CheckError.En;
        if (m_Error.empty())
            m_Error = "the workbook was not written completely (is the disk full?): " + check.Error();
        check.Close();
        std::remove(m_Path.c_str());
        return false;
    }
    return m_Error.empty();
}
