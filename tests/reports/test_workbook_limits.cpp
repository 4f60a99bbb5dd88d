// Hostile workbooks: the reader's memory follows the cells that hold values
// (a value in the last column does not pad its row, a shared string used by
// many cells is stored once), and a workbook past a limit is refused with a
// reason in the interface language. Date cells read as the text they show.
#include "ReportsFixture.h"
#include "THostileFilesU.h"
#include "TConfigU.h"
#include "TExcelConU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TSeatImportOptU.h"
#include "TXlsSheetU.h"
#include "TXlsxReaderU.h"
#include "VaruU.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <filesystem>

namespace {
// A workbook of one sheet "sheet1" from raw parts, as a hostile producer
// would write it; sheetData and sst are the inner XML.
bool RawWorkbook(const std::string& path, const std::string& sheetData, const std::string& sst = "",
                 const std::string& styles = "", bool date1904 = false)
{
    plxhostile::TBook book;
    book.Sheets = {{"sheet1", sheetData}};
    book.SharedStrings = sst;
    book.Styles = styles;
    book.Date1904 = date1904;
    book.Compress = false;
    return plxhostile::WriteXlsx(path, book);
}

std::string Inline(const std::string& ref, const std::string& text)
{
    return plxhostile::InlineCell(ref, text);
}

std::string Shared(const std::string& ref, int index)
{
    return plxhostile::SharedCell(ref, index);
}

bool HasCjk(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0xE4 && c <= 0xE9)
            return true;
    return false;
}
}

TEST(XlsxLimits, FarColumnAndReusedSharedStringsCostOnlyTheirCells)
{
    plxtest::TTempDir dir;
    const std::string path = dir.File("far.xlsx");
    // One value in column XFD, and 3 x 5,000 cells that all use one long
    // shared string, with rows given out of order and one cell given twice.
    std::string data = "<row r=\"1\">" + Shared("A1", 1) + Inline("XFD1", "far") + "</row>";
    for (int r = 5001; r >= 2; --r) {
        const std::string n = std::to_string(r);
        data += "<row r=\"" + n + "\">" + Shared("A" + n, 0) + Shared("B" + n, 0) + Shared("C" + n, 0) + "</row>";
    }
    data += "<row r=\"3\">" + Inline("B3", "again") + "</row>";
    const std::string longText(10000, 'x');
    ASSERT_TRUE(RawWorkbook(path, data, "<si><t>" + longText + "</t></si><si><t>head</t></si>"));

    TXlsxReader r;
    ASSERT_TRUE(r.Open(path)) << r.Error();
    TXlsSheet s;
    ASSERT_TRUE(r.ReadSheet(0, s)) << r.Error();
    EXPECT_EQ(s.RowCount(), 5001u);
    EXPECT_EQ(s.Width(0), 16384u);
    EXPECT_EQ(s.Cell(0, 16383), "far");
    EXPECT_EQ(s.Cell(0, 0), "head");
    EXPECT_EQ(s.Cell(0, 100), "");
    EXPECT_EQ(s.Cell(4999, 2), longText);
    EXPECT_EQ(s.Cell(2, 1), "again");    // the later value of a cell wins
    EXPECT_EQ(s.Cell(1, 1), longText);
    EXPECT_EQ(s.StoredRows().size(), 5001u);
    EXPECT_EQ(s.CellCount(), 2u + 3 * 5000u);
    // Only the one inline text and the far value are the sheet's own: the
    // 15,000 uses of the shared string are not copies of it.
    EXPECT_EQ(s.TextBytes(), std::string("far").size() + std::string("again").size());
}

TEST(XlsxLimits, OnlyTheColumnsAskedForAreKeptBelowTheHeader)
{
    plxtest::TTempDir dir;
    const std::string path = dir.File("cols.xlsx");
    std::string data = "<row r=\"1\">" + Inline("A1", "Name") + Inline("B1", " card ") + Inline("C1", "note") + "</row>";
    data += "<row r=\"2\">" + Inline("A2", "Ann") + Inline("B2", "C1") + Inline("C2", "n") + "</row>";
    data += "<row r=\"3\">" + Inline("C3", "only a note") + Inline("XFD3", "far") + "</row>";
    data += "<row r=\"4\">" + Inline("C4", "   ") + "</row>";
    ASSERT_TRUE(RawWorkbook(path, data));
    TXlsxReader r;
    ASSERT_TRUE(r.Open(path));
    TXlsSheet s;
    s.KeepColumn = [](size_t, const std::string& h) { return h == "Name" || h == " card "; };
    ASSERT_TRUE(r.ReadSheet(0, s)) << r.Error();
    EXPECT_EQ(s.RowTexts(0), (std::vector<std::string>{"Name", " card ", "note"}));
    EXPECT_EQ(s.RowTexts(1), (std::vector<std::string>{"Ann", "C1"}));
    EXPECT_EQ(s.Cell(1, 2), "");
    EXPECT_EQ(s.Cell(2, 16383), "");
    // A row whose values lie only in other columns still counts as filled;
    // a row of blanks does not.
    std::vector<std::pair<uint32_t, bool>> rows;
    for (const auto& row : s.StoredRows())
        rows.emplace_back(row.Index, row.Filled);
    EXPECT_EQ(rows, (std::vector<std::pair<uint32_t, bool>>{{0, true}, {1, true}, {2, true}}));
}

TEST(XlsxLimits, AWorkbookPastALimitIsRefusedWithAReason)
{
    plxtest::TTempDir dir;
    std::string manyCells, manyStrings, bigStrings;
    for (int i = 1; i <= 200; ++i)
        manyCells += "<row r=\"" + std::to_string(i) + "\"><c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i) + "</v></c></row>";
    for (int i = 0; i < 20; ++i) {
        manyStrings += "<si><t>s" + std::to_string(i) + "</t></si>";
        bigStrings += "<si><t>" + std::string(100, char('a' + i)) + "</t></si>";
    }
    struct TCase {
        const char* Name;
        std::string Data, Sst;
        void (*Limit)(TXlsxReader::TLimits&);
        const char* En;   // a part of the English reason
    };
    const TCase cases[] = {
        {"cells", manyCells, "", [](TXlsxReader::TLimits& l) { l.Cells = 100; }, "more than 100 cells"},
        {"shared strings", "<row r=\"1\">" + Shared("A1", 0) + "</row>", manyStrings,
         [](TXlsxReader::TLimits& l) { l.Strings = 10; }, "more than 10 shared strings"},
        {"shared bytes", "<row r=\"1\">" + Shared("A1", 0) + "</row>", bigStrings,
         [](TXlsxReader::TLimits& l) { l.TextBytes = 1000; }, "of shared strings"},
        {"long cell", "<row r=\"1\">" + Inline("A1", std::string(300, 'z')) + "</row>", "",
         [](TXlsxReader::TLimits& l) { l.CellChars = 200; }, "longer than 200 characters"},
        {"unpacked part", manyCells, "", [](TXlsxReader::TLimits& l) { l.PartBytes = 2000; }, "unpacks to more than"},
        {"beyond column XFD", "<row r=\"1\">" + Inline("XFE1", "x") + "</row>", "",
         [](TXlsxReader::TLimits&) {}, "outside the sheet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.File(std::string(c.Name) + ".xlsx");
        ASSERT_TRUE(RawWorkbook(path, c.Data, c.Sst));
        TXlsxReader r;
        c.Limit(r.Limits);
        TXlsSheet s;
        EXPECT_FALSE(r.Open(path) && r.ReadSheet(0, s));
        EXPECT_EQ(r.LastError().Kind, plxsheet::TErrorKind::TooLarge);
        const std::string en = plxsheet::ErrorText(r.LastError(), true);
        const std::string zh = plxsheet::ErrorText(r.LastError(), false);
        EXPECT_NE(en.find(c.En), std::string::npos) << en;
        EXPECT_FALSE(HasCjk(en)) << en;
        EXPECT_NE(zh.find("工作簿太大"), std::string::npos) << zh;
        EXPECT_EQ(zh.find("more than"), std::string::npos) << zh;
        EXPECT_EQ(s.CellCount(), 0u);
    }
}

std::string Repeat(const std::string& s, size_t n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// Excel takes at most 32,767 characters in a cell, and so do we: characters,
// not bytes, whether they are ASCII, Chinese or written as _xHHHH_ escapes,
// in an inline text or a shared one; the reason says the same number.
TEST(XlsxLimits, ACellTextHoldsAt32767CharactersAndNoMore)
{
    plxtest::TTempDir dir;
    struct TCase {
        const char* Name;
        std::string Xml;
        bool Fits;
    };
    const TCase cases[] = {
        {"ASCII at the limit", std::string(32767, 'a'), true},
        {"ASCII past the limit", std::string(32768, 'a'), false},
        {"Chinese at the limit", Repeat("字", 32767), true},
        {"Chinese past the limit", Repeat("字", 32768), false},
        {"escapes at the limit", Repeat("_x0041_", 32767), true},
        {"escapes past the limit", Repeat("_x0041_", 32768), false},
    };
    for (const auto& c : cases) {
        for (bool shared : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (shared ? ", shared" : ", inline"));
            const std::string path = dir.File("cell.xlsx");
            ASSERT_TRUE(shared ? RawWorkbook(path, "<row r=\"1\">" + Shared("A1", 0) + "</row>", "<si><t>" + c.Xml + "</t></si>")
                               : RawWorkbook(path, "<row r=\"1\">" + Inline("A1", c.Xml) + "</row>"));
            TXlsxReader r;
            TXlsSheet s;
            const bool read = r.Open(path) && r.ReadSheet(0, s);
            ASSERT_EQ(read, c.Fits) << r.Error();
            if (c.Fits) {
                EXPECT_EQ(TOPT_ExcelImportToDB::CharCount(s.Cell(0, 0)), 32767u);
            } else {
                EXPECT_EQ(r.LastError().Kind, plxsheet::TErrorKind::TooLarge);
                EXPECT_NE(r.Error().find("longer than 32767 characters"), std::string::npos) << r.Error();
                EXPECT_NE(plxsheet::ErrorText(r.LastError(), false).find("32767 个字符"), std::string::npos);
            }
        }
    }
}

// 65,536 cell styles that all use one number format with a code of a
// million characters (just within the bound of one tag): the code is read
// once, not once per style, so the workbook opens, and its cells read as
// that format shows them.
TEST(XlsxLimits, ManyStylesOfOneLongFormatOpen)
{
    plxtest::TTempDir dir;
    const std::string path = dir.File("styles.xlsx");
    ASSERT_TRUE(RawWorkbook(path, "<row r=\"1\"><c r=\"A1\" s=\"65535\"><v>45293</v></c></row>", "",
                            plxhostile::StylesWithOneLongFormat(65536, 1'000'000)));
    TXlsxReader r;
    ASSERT_TRUE(r.Open(path)) << r.Error();
    TXlsSheet s;
    ASSERT_TRUE(r.ReadSheet(0, s)) << r.Error();
    EXPECT_EQ(s.Cell(0, 0), "45293");
}

// The parser's time grows with the square of one tag's length, so a tag
// (one attribute, say a number format's code) is bounded, and so is the
// styles part; a part just past either bound is refused with the reason.
// Each file here is only just past its bound: the time a large one took is
// measured by the workbook benchmarks.
TEST(XlsxLimits, ALongTagOrALargeStylesPartIsRefused)
{
    plxtest::TTempDir dir;
    // A tag may take 1 MB, the styles part 16 MB.
    const size_t pastTag = (size_t(1) << 20) + 1;
    const size_t pastStyles = (size_t(16) << 20) / 20 + 1;   // styles of 20 bytes each
    struct TCase {
        const char* Name;
        std::string Data, Styles;
        const char* En;
    };
    const TCase cases[] = {
        {"a number format's code", "<row r=\"1\">" + Inline("A1", "x") + "</row>",
         plxhostile::StylesWithOneLongFormat(1, pastTag), "styles.xml holds a tag longer than 1 MB"},
        {"an attribute of a cell", "<row r=\"1\"><c r=\"A1\" t=\"n\" x=\"" + std::string(pastTag, 'a') + "\"><v>1</v></c></row>",
         "", "sheet1.xml holds a tag longer than 1 MB"},
        {"the styles part", "<row r=\"1\">" + Inline("A1", "x") + "</row>",
         plxhostile::StylesWithOneLongFormat(pastStyles, 1), "styles.xml unpacks to more than 16 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.File("long.xlsx");
        plxhostile::TBook book;
        book.Sheets = {{"sheet1", c.Data}};
        book.Styles = c.Styles;
        ASSERT_TRUE(plxhostile::WriteXlsx(path, book));
        TXlsxReader r;
        TXlsSheet s;
        EXPECT_FALSE(r.Open(path) && r.ReadSheet(0, s));
        EXPECT_EQ(r.LastError().Kind, plxsheet::TErrorKind::TooLarge);
        EXPECT_NE(r.Error().find(c.En), std::string::npos) << r.Error();
        EXPECT_NE(plxsheet::ErrorText(r.LastError(), false).find("工作簿太大"), std::string::npos);
        EXPECT_EQ(s.CellCount(), 0u);
    }
}

// The sheet list is bounded like everything else: a workbook that names more
// sheets than the limit is refused with the reason; one at the limit opens.
TEST(XlsxLimits, MoreSheetsThanTheLimitAreRefused)
{
    plxtest::TTempDir dir;
    const std::string path = dir.File("sheets.xlsx");
    plxhostile::TBook book;
    book.Sheets = {{"sheet1", "<row r=\"1\">" + Inline("A1", "x") + "</row>"}};
    TXlsxReader r;
    book.ListedSheets = r.Limits.Sheets - 1;
    ASSERT_TRUE(plxhostile::WriteXlsx(path, book));
    ASSERT_TRUE(r.Open(path)) << r.Error();
    EXPECT_EQ(r.FindSheet("sheet1"), 0);

    book.ListedSheets = r.Limits.Sheets;
    ASSERT_TRUE(plxhostile::WriteXlsx(path, book));
    EXPECT_FALSE(r.Open(path));
    EXPECT_EQ(r.LastError().Kind, plxsheet::TErrorKind::TooLarge);
    EXPECT_NE(r.Error().find("more than 10000 sheets"), std::string::npos) << r.Error();
    EXPECT_TRUE(r.SheetNames().empty());
}

// A date, a time and a date-time in a workbook written by another producer
// read as the texts the legacy reader gives for them, whatever number format
// (built-in or custom) shows them; plain numbers stay numbers.
TEST(XlsxDates, DateCellsReadAsTheTextTheyShow)
{
    plxtest::TTempDir dir;
    const std::string path = dir.File("dates.xlsx");
    {
        lxw_workbook* wb = workbook_new(path.c_str());
        ASSERT_NE(wb, nullptr);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "sheet1");
        auto fmt = [&](const char* code) {
            lxw_format* f = workbook_add_format(wb);
            format_set_num_format(f, code);
            return f;
        };
        lxw_format* builtin = workbook_add_format(wb);
        format_set_num_format_index(builtin, 14);
        lxw_datetime day = {2024, 1, 2, 0, 0, 0};
        lxw_datetime moment = {2024, 1, 2, 10, 30, 0};
        lxw_datetime early = {1900, 1, 1, 0, 0, 0};
        worksheet_write_datetime(ws, 0, 0, &day, fmt("yyyy-mm-dd"));
        worksheet_write_datetime(ws, 0, 1, &moment, fmt("yyyy/m/d h:mm"));
        worksheet_write_number(ws, 0, 2, 0.4375, fmt("hh:mm"));
        worksheet_write_datetime(ws, 0, 3, &day, builtin);
        worksheet_write_datetime(ws, 0, 4, &day, fmt("[$-409]d\\ mmm\\ yyyy;@"));
        worksheet_write_number(ws, 0, 5, 1.5, fmt("[h]:mm:ss"));
        worksheet_write_number(ws, 0, 6, 45293, fmt("0.00"));
        worksheet_write_number(ws, 0, 7, 45293, nullptr);
        worksheet_write_number(ws, 0, 8, 45293, fmt("\"day\" 0"));
        worksheet_write_datetime(ws, 0, 9, &early, fmt("yyyy-mm-dd"));
        worksheet_write_string(ws, 0, 10, "2024-01-02", fmt("yyyy-mm-dd"));
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    TXlsxReader r;
    ASSERT_TRUE(r.Open(path)) << r.Error();
    TXlsSheet s;
    ASSERT_TRUE(r.ReadSheet(0, s)) << r.Error();
    EXPECT_EQ(s.RowTexts(0), (std::vector<std::string>{"2024-01-02", "2024-01-02 10:30:00", "10:30:00", "2024-01-02",
                                                        "2024-01-02", "12:00:00", "45293", "45293", "45293",
                                                        "1900-01-01", "2024-01-02"}));

    // The 1904 date system of older workbooks counts from 1904-01-01.
    const std::string old = dir.File("1904.xlsx");
    ASSERT_TRUE(RawWorkbook(old, "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>43831</v></c><c r=\"B1\" s=\"0\"><v>43831</v></c></row>", "",
                            "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>", true));
    ASSERT_TRUE(r.Open(old)) << r.Error();
    ASSERT_TRUE(r.ReadSheet(0, s)) << r.Error();
    EXPECT_EQ(s.Cell(0, 0), "2024-01-02");
    EXPECT_EQ(s.Cell(0, 1), "43831");
}

// The import refuses a hostile workbook with the reason in the interface
// language and leaves the delegate table as it was.
class WorkbookImportLimits : public ReportsFixture {};

TEST_F(WorkbookImportLimits, RefusalIsInTheInterfaceLanguage)
{
    auto before = InsertMembers(3);
    const auto headers = TExcelCon::MemberHeaders();
    std::string head = "<row r=\"1\">";
    for (size_t c = 0; c < headers.size(); ++c)
        head += Inline(std::string(1, char('A' + c)) + "1", headers[c]);
    head += "</row>";
    const std::string path = m_Dir.File("hostile.xlsx");
    ASSERT_TRUE(RawWorkbook(path, head + "<row r=\"2\">" + Inline("A2", "1") + Inline("XFE2", "x") + "</row>"));

    EXPECT_EQ(m_Import->ImportMembers(path, "", 2), -1);
    std::string zh = m_Import->LastError();
    EXPECT_NE(zh.find("工作簿太大"), std::string::npos) << zh;
    EXPECT_EQ(zh.find("outside"), std::string::npos) << zh;
    EXPECT_EQ(Rows(), before);

    TConfig config(m_Dir.File("") );
    config.LanguageFile = "English";
    TConfig* saved = g_Config;
    g_Config = &config;
    EXPECT_EQ(m_Import->ImportMembers(path, "", 2), -1);
    g_Config = saved;
    std::string en = m_Import->LastError();
    EXPECT_NE(en.find("too large to import"), std::string::npos) << en;
    EXPECT_FALSE(HasCjk(en)) << en;
    EXPECT_EQ(Rows(), before);
}

// A workbook whose number format's code is longer than a tag may be is
// refused by the delegate import and the seat import alike.
TEST_F(WorkbookImportLimits, ALongFormatCodeIsRefusedByBothImports)
{
    auto before = InsertMembers(2);
    const auto headers = TExcelCon::MemberHeaders();
    std::string head = "<row r=\"1\">";
    for (size_t c = 0; c < headers.size(); ++c)
        head += Inline(std::string(1, char('A' + c)) + "1", headers[c]);
    head += "</row><row r=\"2\">" + Inline("A2", "1") + "</row>";
    const std::string path = m_Dir.File("format.xlsx");
    plxhostile::TBook book;
    book.Sheets = {{"sheet1", head}};
    book.Styles = plxhostile::StylesWithOneLongFormat(1, (size_t(1) << 20) + 1);   // a tag may take 1 MB
    ASSERT_TRUE(plxhostile::WriteXlsx(path, book));

    EXPECT_EQ(m_Import->ImportMembers(path, "", 2), -1);
    EXPECT_NE(m_Import->LastError().find("工作簿太大"), std::string::npos) << m_Import->LastError();
    EXPECT_EQ(Rows(), before);
    TSeatVector seats;
    std::string why;
    EXPECT_FALSE(TSeatImportOpt::ReadSeats(path, seats, why));
    EXPECT_NE(why.find("工作簿太大"), std::string::npos) << why;
}

TEST_F(WorkbookImportLimits, MoreDelegateRowsThanAnImportTakesAreRefused)
{
    auto before = InsertMembers(2);
    const auto headers = TExcelCon::MemberHeaders();
    std::string data = "<row r=\"1\">";
    for (size_t c = 0; c < headers.size(); ++c)
        data += Inline(std::string(1, char('A' + c)) + "1", headers[c]);
    data += "</row>";
    const size_t rows = TOPT_ExcelImportToDB::kMaxDelegates + 1;
    for (size_t r = 2; r <= rows + 1; ++r) {
        const std::string n = std::to_string(r);
        data += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c></row>";
    }
    const std::string path = m_Dir.File("many.xlsx");
    ASSERT_TRUE(RawWorkbook(path, data));
    EXPECT_EQ(m_Import->ImportMembers(path, "", 2), -1);
    EXPECT_NE(m_Import->LastError().find("有 " + std::to_string(rows) + " 行代表"), std::string::npos)
        << m_Import->LastError();
    EXPECT_EQ(Rows(), before);
}
