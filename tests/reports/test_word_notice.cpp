// The conference notice: a .docx whose one table has the 20 x 6 layout of
// the notice, with its merged cells, labels and values, opened with the
// desktop's word processor.
#include "ReportsTestUtil.h"
#include "TFileOpsU.h"
#include "TMsgBoxU.h"
#include "TWordConU.h"
#include "VaruU.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {
// One cell of the document's table as Word lays it out.
struct TCell {
    // Stays 1 when the cell has no w:gridSpan element.
    int Span = 1;
    std::string VMerge = "-";   // "-" none, "restart", "continue"
    bool VCenter = false;
    bool Centred = false;
    // Word stores type sizes in half points, so 28 means 14 points.
    int HalfPoints = 0;         // of the cell's paragraph marks
    std::string Text;           // paragraphs joined with '\n'
    // Tells an empty cell that has its paragraph from a cell with none, which Text alone cannot
    // do.
    int Paragraphs = 0;
};

struct TTable {
    // Column widths in twips, twenty to the point.
    std::vector<int> Grid;
    std::vector<std::vector<TCell>> Rows;
    std::vector<std::pair<int, std::string>> RowHeights;   // twips, rule
    int Tables = 0;
};

// What the expat callbacks share through the user-data pointer: the table being filled and the
// flags for the elements the parser is currently inside.
struct TState {
    TTable T;
    bool InT = false;
    // w:sz also occurs in the properties of runs; this flag limits the size check to the paragraph
    // mark.
    bool InPPr = false;
    bool InTc = false;
};

const char* Attr(const char** a, const char* name)
{
    // Expat hands over names and values alternately and ends the array with a null, hence the step
    // of two. A missing attribute gives nullptr, which callers must expect for optional ones.
    for (int i = 0; a[i]; i += 2)
        if (std::strcmp(a[i], name) == 0)
            return a[i + 1];
    return nullptr;
}

// Fills the table in document order: a row or cell is appended when its element opens, and the
// property elements after it apply to the last cell of the last row. That relies on the table
// holding no nested table.
void XMLCALL Start(void* ud, const char* n, const char** a)
{
    auto* st = static_cast<TState*>(ud);
    auto& t = st->T;
    std::string name = n;
    if (name == "w:tbl")
        ++t.Tables;
    else if (name == "w:gridCol")
        t.Grid.push_back(std::atoi(Attr(a, "w:w")));
    else if (name == "w:tr")
        t.Rows.emplace_back();
    else if (name == "w:trHeight")
        t.RowHeights.emplace_back(std::atoi(Attr(a, "w:val")), Attr(a, "w:hRule") ? Attr(a, "w:hRule") : "");
    else if (name == "w:tc") {
        t.Rows.back().emplace_back();
        st->InTc = true;
    }
    else if (name == "w:gridSpan")
        t.Rows.back().back().Span = std::atoi(Attr(a, "w:val"));
    else if (name == "w:vMerge")
        t.Rows.back().back().VMerge = Attr(a, "w:val") ? Attr(a, "w:val") : "continue";
    else if (name == "w:vAlign")
        t.Rows.back().back().VCenter = std::strcmp(Attr(a, "w:val"), "center") == 0;
    else if (name == "w:p" && st->InTc) {
        auto& c = t.Rows.back().back();
        // The count is tested before it is raised, so the first paragraph adds no break and each
        // later one puts a '\n' in front of its text.
        if (c.Paragraphs++)
            c.Text += "\n";
    } else if (name == "w:pPr")
        st->InPPr = true;
    else if (name == "w:jc" && !t.Rows.empty() && !t.Rows.back().empty())
        t.Rows.back().back().Centred = std::strcmp(Attr(a, "w:val"), "center") == 0;
    else if (name == "w:sz" && st->InPPr && !t.Rows.empty() && !t.Rows.back().empty())
        t.Rows.back().back().HalfPoints = std::atoi(Attr(a, "w:val"));
    else if (name == "w:t")
        st->InT = true;
}

void XMLCALL End(void* ud, const char* n)
{
    auto* st = static_cast<TState*>(ud);
    if (std::strcmp(n, "w:t") == 0)
        st->InT = false;
    else if (std::strcmp(n, "w:tc") == 0)
        st->InTc = false;
    else if (std::strcmp(n, "w:pPr") == 0)
        st->InPPr = false;
}

void XMLCALL Text(void* ud, const char* s, int len)
{
    auto* st = static_cast<TState*>(ud);
    // Expat may deliver one text in several pieces, for instance around an entity such as the one
    // for "&", so the pieces are appended. Text outside w:t, such as white space between elements,
    // is ignored.
    if (st->InT)
        st->T.Rows.back().back().Text.append(s, size_t(len));
}

// Runs the callbacks over the whole document in one call. The parser is created without namespace
// handling, so names arrive with their prefix and are compared as "w:tc" and the like. A parse
// error is recorded as a test failure but the table read so far is still returned, which is why
// callers assert the row count before indexing.
TTable ParseTable(const std::string& xml)
{
    TState st;
    XML_Parser p = XML_ParserCreate("UTF-8");
    XML_SetUserData(p, &st);
    XML_SetElementHandler(p, Start, End);
    XML_SetCharacterDataHandler(p, Text);
    EXPECT_EQ(XML_Parse(p, xml.data(), int(xml.size()), 1), XML_STATUS_OK)
        << XML_ErrorString(XML_GetErrorCode(p)) << " at line " << XML_GetCurrentLineNumber(p);
    XML_ParserFree(p);
    return st.T;
}

// Gives each test the Chinese language that the expected labels are written in. g_Language is a
// plain pointer to an object the fixture owns, so TearDown clears it before the members are
// destroyed.
class WordNotice : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Language = rtest::ChineseLanguage();
        g_Language = m_Language.get();
    }
    void TearDown() override { g_Language = nullptr; }
    std::unique_ptr<TLanguage> m_Language;
    plxtest::TTempDir m_Dir;
    TWordCon m_Word;
};
}

TEST_F(WordNotice, TableHasTheLayoutOfTheNotice)
{
    const std::string path = m_Dir.File("notice.docx");
    // The values carry markup characters and a line break on purpose. They must come back from the
    // parsed XML as typed, and the break must split the description into two paragraphs.
    ASSERT_EQ(m_Word.WriteNotice(path, "年会 <2024>", "北京 & 上海", "全体代表", "2024-05-01", "2024-05-03",
                                 "第一行\n第二行", "2024/5/1"),
              1)
        << m_Word.LastError();
    TTable t = ParseTable(rtest::ReadZipPart(path, "word/document.xml"));
    ASSERT_EQ(t.Tables, 1);
    // 80 points at 20 twips each give 1600; the 600 below is 30 points in the same way.
    EXPECT_EQ(t.Grid, std::vector<int>(6, 1600));   // six columns of 80 points
    ASSERT_EQ(t.Rows.size(), 20u);
    ASSERT_EQ(t.RowHeights.size(), 20u);
    for (const auto& [h, rule] : t.RowHeights) {
        EXPECT_EQ(h, 600);                           // at least 30 points
        EXPECT_EQ(rule, "atLeast");
    }
    // Every row covers the six grid columns.
    for (size_t r = 0; r < t.Rows.size(); ++r) {
        // Spans must add up to the grid width; row 8, for example, has 1 + 2 + 1 + 2.
        int cols = 0;
        for (const auto& c : t.Rows[r])
            cols += c.Span;
        EXPECT_EQ(cols, 6) << "row " << r + 1;
    }
    // Writes a row as its spans, with R where a vertical merge starts and C where it continues.
    // "1R 5R " is thus a label cell and a five-column value cell that both reach into the next
    // row. Rows are numbered from 1 here.
    auto shape = [&](size_t row) {
        std::string s;
        for (const auto& c : t.Rows[row - 1])
            s += std::to_string(c.Span) + (c.VMerge == "restart" ? "R" : c.VMerge == "continue" ? "C" : "") + " ";
        return s;
    };
    EXPECT_EQ(shape(1), "6 ");
    for (size_t r : {2u, 4u, 6u, 9u})
        EXPECT_EQ(shape(r), "1R 5R ") << r;
    // Rows 3, 5 and 7 each close a two-row block. Rows 10, 15 and 19 are samples of the long
    // description block that starts in row 9.
    for (size_t r : {3u, 5u, 7u, 10u, 15u, 19u})
        EXPECT_EQ(shape(r), "1C 5C ") << r;
    EXPECT_EQ(shape(8), "1 2 1 2 ");
    EXPECT_EQ(shape(20), "1 2 1 2 ");

    // The second argument is the cell's place in its row, not a grid column: cell 3 of row 8
    // starts at the fifth grid column because cell 1 spans two.
    auto text = [&](size_t row, size_t cell) { return t.Rows[row - 1][cell].Text; };
    EXPECT_EQ(text(1, 0), "会议通知单");
    EXPECT_EQ(text(2, 0), "会议名称");
    EXPECT_EQ(text(2, 1), "年会 <2024>");
    EXPECT_EQ(text(4, 0), "会议地点");
    EXPECT_EQ(text(4, 1), "北京 & 上海");
    EXPECT_EQ(text(6, 0), "与会人员");
    EXPECT_EQ(text(6, 1), "全体代表");
    EXPECT_EQ(text(8, 0), "开会日期");
    EXPECT_EQ(text(8, 1), "2024-05-01");
    EXPECT_EQ(text(8, 2), "结束日期");
    EXPECT_EQ(text(8, 3), "2024-05-03");
    EXPECT_EQ(text(9, 0), "会议说明");
    EXPECT_EQ(text(9, 1), "第一行\n第二行");
    EXPECT_EQ(text(20, 0), "负责人");
    EXPECT_EQ(text(20, 1), "");                      // left for the person in charge
    EXPECT_EQ(text(20, 2), "日期");
    EXPECT_EQ(text(20, 3), "2024/5/1");

    // 14-point type everywhere; centred everywhere but in the description.
    for (size_t r = 0; r < t.Rows.size(); ++r) {
        for (size_t c = 0; c < t.Rows[r].size(); ++c) {
            const auto& cell = t.Rows[r][c];
            // Here r counts from zero, so 8 to 18 are rows 9 to 19, the merged description block.
            // Cell 1 is its value side; the label beside it stays centred.
            bool description = r >= 8 && r <= 18 && c == 1;
            EXPECT_EQ(cell.HalfPoints, 28) << r + 1 << "," << c + 1;
            EXPECT_EQ(cell.Centred, !description) << r + 1 << "," << c + 1;
            EXPECT_EQ(cell.VCenter, !description) << r + 1 << "," << c + 1;
        }
    }
}

TEST_F(WordNotice, EmptyFieldsKeepTheLabelsAndTheRows)
{
    const std::string path = m_Dir.File("empty.docx");
    ASSERT_EQ(m_Word.WriteNotice(path, "", "", "", "", "", "", ""), 1);
    TTable t = ParseTable(rtest::ReadZipPart(path, "word/document.xml"));
    ASSERT_EQ(t.Rows.size(), 20u);
    EXPECT_EQ(t.Rows[1][0].Text, "会议名称");
    EXPECT_EQ(t.Rows[1][1].Text, "");
    // An empty description still needs one paragraph, since Word requires a cell to contain at
    // least one.
    EXPECT_EQ(t.Rows[8][1].Paragraphs, 1);
}

TEST_F(WordNotice, PrintNoticeOpensTheDocumentOrSaysWhereItIs)
{
    std::vector<std::string> opened;
    auto old = plxfile::SetShellOpener([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    plxmsg::TRecorder rec;
    // The three results checked in this test are 1 for written and opened, 0 for written but not
    // opened, and -1 for not written.
    EXPECT_EQ(m_Word.PrintNotice("T", "P", "A", "S", "E", "D"), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], m_Word.LastPath());
    EXPECT_EQ(std::filesystem::path(opened[0]).filename().string(), "会议通知单.docx");
    TTable t = ParseTable(rtest::ReadZipPart(opened[0], "word/document.xml"));
    ASSERT_EQ(t.Rows.size(), 20u);
    EXPECT_EQ(t.Rows[19][3].Text, TWordCon::TodayShortDate());
    EXPECT_FALSE(t.Rows[19][3].Text.empty());
    EXPECT_TRUE(rec.Boxes.empty());

    // Every click writes into the same folder: one folder, one notice.
    const std::filesystem::path folder = std::filesystem::path(opened[0]).parent_path();
    EXPECT_EQ(m_Word.PrintNotice("T2", "P", "A", "S", "E", "D"), 1);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], opened[0]);
    // The distance from the first entry to the end iterator counts the files in the folder. A
    // second notice under another name would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    // The same path alone would not show that the file was written anew; the new title does.
    EXPECT_EQ(ParseTable(rtest::ReadZipPart(opened[1], "word/document.xml")).Rows[1][1].Text, "T2");

    // No program to open it: the notice is there, and the operator is told
    // where, not that it failed.
    plxfile::SetShellOpener([](const std::string&) { return false; });
    EXPECT_EQ(m_Word.PrintNotice("T", "P", "A", "S", "E", "D"), 0);
    ASSERT_EQ(rec.Boxes.size(), 1u);
    EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Information);
    EXPECT_NE(rec.Boxes[0].Text.find(m_Word.LastPath()), std::string::npos) << rec.Boxes[0].Text;
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Word.LastPath()));
    EXPECT_EQ(rec.Boxes[0].Caption, "提示");

    // A notice that cannot be written is still a failure.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A directory in the file's place makes the write fail whatever rights the user has, which a
    // read-only folder would not do for root. LastPath still holds the path of the previous call
    // at this point.
    std::filesystem::create_directory(m_Word.LastPath());   // a folder where the file goes
    rec.Boxes.clear();
    EXPECT_EQ(m_Word.PrintNotice("T", "P", "A", "S", "E", "D"), -1);
    ASSERT_EQ(rec.Boxes.size(), 1u);
    EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Error);
    EXPECT_EQ(rec.Boxes[0].Text, "生成会议通知失败!");
    // PrintNotice takes no path and picks the folder itself, so the test clears it away, including
    // the directory put in the file's place.
    std::filesystem::remove_all(folder);
    plxfile::SetShellOpener(old);
}
