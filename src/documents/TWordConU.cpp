/*
 * Builds the conference notice as WordprocessingML strings, saves it and has the desktop open it.
 * PrintNotice makes sure of a private temporary folder, then passes the path and texts to
 * WriteNotice, which puts the table from NoticeTableXml into a document and saves it. The table
 * grows from the inside out: Paragraphs fills a Cell, cells are joined into a Row, and rows into
 * the table. The reason of a failure stays in m_LastError.
 */
#include "TWordConU.h"

#include "TDocxWriterU.h"
#include "TFileOpsU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TReportTextU.h"
#include "VaruU.h"

#include <QDate>
#include <QLocale>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {
constexpr int kColTwips = 1600;     // 80 points
constexpr int kRowTwips = 600;      // at least 30 points
constexpr int kHalfPoints = 28;     // 14-point type

// A vertically merged block is one Restart cell with Continue cells below it in the same columns;
// None is a cell outside such a block.
enum class TMerge { None, Restart, Continue };

// w:sz sizes ordinary text and w:szCs complex scripts; both count in half-points.
std::string RunProps()
{
    return "<w:rPr><w:sz w:val=\"" + std::to_string(kHalfPoints) + "\"/><w:szCs w:val=\"" +
           std::to_string(kHalfPoints) + "\"/></w:rPr>";
}

// The paragraphs of a cell: one per line of the text (an empty text still
// gives the one paragraph every cell needs).
std::string Paragraphs(const std::string& text, bool centred)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t e = text.find('\n', start);
        std::string line = text.substr(start, e == std::string::npos ? std::string::npos : e - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Added before the end test, so the text after the last newline counts as a line too:
        // "a\r\nb" gives "a" and "b", and "a\n" gives "a" and an empty line.
        lines.push_back(line);
        if (e == std::string::npos)
            break;
        start = e + 1;
    }
    std::string out;
    for (const auto& line : lines) {
        out += "<w:p><w:pPr>";
        if (centred)
            out += "<w:jc w:val=\"center\"/>";
        // These properties size the paragraph mark, so an empty line keeps the height of 14-point
        // type.
        out += RunProps() + "</w:pPr>";
        // Without xml:space="preserve" Word drops spaces at the start and end of the line.
        if (!line.empty())
            out += "<w:r>" + RunProps() + "<w:t xml:space=\"preserve\">" + TDocxWriter::Escape(line) + "</w:t></w:r>";
        out += "</w:p>";
    }
    return out;
}

std::string Cell(int span, TMerge merge, const std::string& text, bool centred)
{
    // The schema fixes the order of the children of w:tcPr: tcW, gridSpan, vMerge, vAlign. The
    // steps below must keep it.
    std::string s = "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(kColTwips * span) + "\" w:type=\"dxa\"/>";
    if (span > 1)
        s += "<w:gridSpan w:val=\"" + std::to_string(span) + "\"/>";
    if (merge == TMerge::Restart)
        s += "<w:vMerge w:val=\"restart\"/>";
    else if (merge == TMerge::Continue)
        s += "<w:vMerge/>";
    if (centred)
        s += "<w:vAlign w:val=\"center\"/>";
    // A Continue cell shows nothing of its own, so its text is dropped, but it still gets the one
    // empty paragraph.
    s += "</w:tcPr>" + Paragraphs(merge == TMerge::Continue ? std::string() : text, centred) + "</w:tc>";
    return s;
}

std::string Row(const std::string& cells)
{
    return "<w:tr><w:trPr><w:trHeight w:val=\"" + std::to_string(kRowTwips) + "\" w:hRule=\"atLeast\"/></w:trPr>" +
           cells + "</w:tr>";
}

// The label is chosen by member pointer and read at each call; without a loaded language it is
// empty.
std::string Lang(std::string TLanguage::*member)
{
    return g_Language ? g_Language->*member : std::string();
}

// Drops control characters and the characters file systems reserve, so "A/B: C" becomes "AB C". A
// result that is empty or only dots is replaced by "notice".
std::string SafeFileName(const std::string& s)
{
    std::string out;
    // Read as unsigned char so that the bytes of UTF-8 characters, all 0x80 or above, pass the
    // 0x20 test; as signed values they would be dropped.
    for (unsigned char c : s)
        if (c >= 0x20 && c != '/' && c != '\\' && c != ':' && c != '*' && c != '?' && c != '"' && c != '<' &&
            c != '>' && c != '|')
            out += char(c);
    if (out.empty() || out.find_first_not_of('.') == std::string::npos)
        out = "notice";
    return out;
}
}

std::string TWordCon::NoticeTableXml(const std::string& title, const std::string& place,
                                     const std::string& attendees, const std::string& startDate,
                                     const std::string& endDate, const std::string& description,
                                     const std::string& today)
{
    // Six columns of 1600 twips make 9600. The layout is fixed, so long text wraps instead of
    // widening a column, and the spans of each row must add up to 6.
    std::string x = "<w:tbl><w:tblPr><w:tblW w:w=\"" + std::to_string(kColTwips * 6) +
                    "\" w:type=\"dxa\"/><w:tblBorders>";
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        x += std::string("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>";
    x += "</w:tblBorders><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
    for (int i = 0; i < 6; ++i)
        x += "<w:gridCol w:w=\"" + std::to_string(kColTwips) + "\"/>";
    x += "</w:tblGrid>";

    // Row 1: the heading over all six columns.
    x += Row(Cell(6, TMerge::None, Lang(&TLanguage::TWordCon_Text1), true));
    // Rows 2-7: a label over two rows, its value over columns 2-6 and both rows.
    const std::pair<std::string TLanguage::*, const std::string*> pairs[] = {
        {&TLanguage::TWordCon_Text2, &title},
        {&TLanguage::TWordCon_Text3, &place},
        {&TLanguage::TWordCon_Text4, &attendees},
    };
    for (const auto& [label, value] : pairs) {
        x += Row(Cell(1, TMerge::Restart, Lang(label), true) + Cell(5, TMerge::Restart, *value, true));
        // The spans 1 and 5 repeat those of the row above, so that each Continue cell lies under
        // its Restart cell.
        x += Row(Cell(1, TMerge::Continue, "", true) + Cell(5, TMerge::Continue, "", true));
    }
    // Row 8: the dates.
    x += Row(Cell(1, TMerge::None, Lang(&TLanguage::TWordCon_Text5), true) + Cell(2, TMerge::None, startDate, true) +
             Cell(1, TMerge::None, Lang(&TLanguage::TWordCon_Text6), true) + Cell(2, TMerge::None, endDate, true));
    // Rows 9-19: the description, in the cell's default alignment.
    x += Row(Cell(1, TMerge::Restart, Lang(&TLanguage::TWordCon_Text7), true) +
             Cell(5, TMerge::Restart, description, false));
    // Ten rows continue the merges begun in row 9. With it they make 11 rows of at least 600
    // twips, so the description has 6600 twips (330 points) or more.
    for (int r = 10; r <= 19; ++r)
        x += Row(Cell(1, TMerge::Continue, "", true) + Cell(5, TMerge::Continue, "", false));
    // Row 20: person in charge (left empty for the operator) and the date.
    x += Row(Cell(1, TMerge::None, Lang(&TLanguage::TWordCon_Text8), true) + Cell(2, TMerge::None, "", true) +
             Cell(1, TMerge::None, Lang(&TLanguage::TWordCon_Text9), true) + Cell(2, TMerge::None, today, true));
    // The empty paragraph is there because Word expects one after a table that ends the body.
    x += "</w:tbl><w:p/>";
    return x;
}

std::string TWordCon::TodayShortDate()
{
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

int TWordCon::WriteNotice(const std::string& path, const std::string& title, const std::string& place,
                          const std::string& attendees, const std::string& startDate, const std::string& endDate,
                          const std::string& description, const std::string& today)
{
    TDocxWriter doc;
    doc.SetBody(NoticeTableXml(title, place, attendees, startDate, endDate, description, today));
    if (!doc.Save(path)) {
        m_LastError = doc.Error();
        return -1;
    }
    // Cleared on success, so that LastError does not give back the reason of an earlier notice.
    m_LastError.clear();
    return 1;
}

int TWordCon::PrintNotice(std::string title, std::string place, std::string attendees, std::string startDate,
                          std::string endDate, std::string description)
{
    // Keeps the detailed reason for LastError, while the operator is shown only the general text
    // Msg99.
    auto fail = [this](const std::string& why) {
        m_LastError = why;
        plxmsg::Show(plxmsg::TKind::Error, Lang(&TLanguage::Msg0), Lang(&TLanguage::Msg99));
        return -1;
    };
    // One private folder for the notices of this run, made on first use;
    // each notice replaces the one before.
    std::error_code ec;
    // The folder is checked again for each notice: if it was removed in the meantime, a new one is
    // made.
    if (m_Folder.empty() || !std::filesystem::is_directory(m_Folder, ec)) {
        std::string tmpl = (std::filesystem::temp_directory_path(ec) / "plenvox-notice-XXXXXX").string();
        // mkdtemp writes the final name over the six X's, so it needs a writable, zero-terminated
        // copy of the template.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data()))
            return fail("no folder for the notice");
        m_Folder = buf.data();
    }
    std::string path = m_Folder + "/" + SafeFileName(Lang(&TLanguage::TWordCon_Text1)) + ".docx";
    if (WriteNotice(path, title, place, attendees, startDate, endDate, description, TodayShortDate()) != 1)
        return fail(m_LastError);
    // Set before the opening is tried, so LastPath names the notice even when 0 is returned.
    m_LastPath = path;
    if (!plxfile::ShellOpen(path)) {
        // The notice is written: the operator is told where to find it.
        m_LastError = "no program opened " + path;
        plxmsg::Show(plxmsg::TKind::Information, Lang(&TLanguage::Msg0),
                     plxreports::UiText("没有可以打开会议通知的程序。会议通知已写入：\n",
                                        "No program could open the conference notice. It was written to:\n") +
                         path);
        return 0;
    }
    return 1;
}
