// A legacy .xls workbook is read by content (whatever its name) and imports
// like an .xlsx one.
#include "ReportsFixture.h"
#include "TExcelConU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TXlsReaderU.h"
#include "XlsTestFile.h"

TEST(XlsFiles, TextCellsOfALegacyWorkbookAreRead)
{
    plxtest::TTempDir dir;
    const std::string path = dir.File("legacy.xls");
    ASSERT_TRUE(rtest::WriteXls(path, "Sheet1", {{"代表编号", "姓名"}, {"0001", "张三"}, {"", "x"}}));
    TXlsReader r;
    ASSERT_TRUE(r.Open(path)) << r.Error();
    ASSERT_EQ(r.SheetNames(), std::vector<std::string>{"Sheet1"});
    TXlsSheet s;
    ASSERT_TRUE(r.ReadSheet(r.FindSheet("sheet1"), s)) << r.Error();
    EXPECT_EQ(s.Cell(0, 0), "代表编号");
    EXPECT_EQ(s.Cell(1, 0), "0001");
    EXPECT_EQ(s.Cell(1, 1), "张三");
    EXPECT_EQ(s.Cell(2, 0), "");
    EXPECT_EQ(s.Cell(2, 1), "x");
}

// The library holds a sheet's whole declared area: a sheet that declares
// more cells than the limit is refused before it is loaded, whatever it holds.
TEST(XlsFiles, ASheetDeclaringAHugeAreaIsRefusedBeforeLoading)
{
    plxtest::TTempDir dir;
    const std::vector<std::vector<std::string>> rows = {{"代表编号", "姓名"}, {"0001", "张三"}};
    const std::string fine = dir.File("fine.xls"), huge = dir.File("huge.xls");
    ASSERT_TRUE(rtest::WriteXls(fine, "sheet1", rows, 1000, 200));   // 200,000 cells declared
    ASSERT_TRUE(rtest::WriteXls(huge, "sheet1", rows, 65536, 256));  // 16,777,216 cells declared
    TXlsReader r;
    EXPECT_TRUE(r.Open(fine)) << r.Error();
    EXPECT_FALSE(r.Open(huge));
    EXPECT_EQ(r.LastError().Kind, plxsheet::TErrorKind::TooLarge);
    EXPECT_NE(r.Error().find("16777216"), std::string::npos) << r.Error();
    EXPECT_NE(plxsheet::ErrorText(r.LastError(), false).find("工作簿太大"), std::string::npos);
}

// A text of the workbook's string table used by many cells is stored once.
TEST(XlsFiles, AStringUsedByManyCellsIsStoredOnce)
{
    plxtest::TTempDir dir;
    const std::string path = dir.File("shared.xls");
    const std::string text(2000, 's');
    std::vector<std::vector<std::string>> rows = {{"a", "b", "c"}};
    for (int r = 0; r < 1000; ++r)
        rows.push_back({text, text, std::to_string(r % 7)});
    ASSERT_TRUE(rtest::WriteXls(path, "sheet1", rows));
    TXlsReader r;
    ASSERT_TRUE(r.Open(path)) << r.Error();
    TXlsSheet s;
    ASSERT_TRUE(r.ReadSheet(0, s)) << r.Error();
    EXPECT_EQ(s.Cell(1, 0), text);
    EXPECT_EQ(s.Cell(1000, 1), text);
    EXPECT_EQ(s.Cell(1000, 2), "5");
    EXPECT_EQ(s.TextBytes(), 0u) << "the cells hold copies of the shared text";
}

class XlsImport : public ReportsFixture {};

TEST_F(XlsImport, ALegacyWorkbookUnderAnyNameImports)
{
    InsertMembers(3);
    std::vector<std::vector<std::string>> rows = {TExcelCon::MemberHeaders()};
    for (int i = 0; i < 5; ++i) {
        std::vector<std::string> r(17, "v" + std::to_string(i));
        r[0] = "00" + std::to_string(i);
        r[1] = "代表" + std::to_string(i);
        rows.push_back(r);
    }
    const std::string path = m_Dir.File("delegates.xlsx");   // a legacy workbook under a new name
    ASSERT_TRUE(rtest::WriteXls(path, "sheet1", rows));
    ASSERT_EQ(m_Import->ImportMembers(path, "", 2), 1) << m_Import->LastError();
    auto got = Rows();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[4][0], "004");
    EXPECT_EQ(got[4][1], "代表4");
    EXPECT_EQ(got[4][15], "v4");
    EXPECT_EQ(got[4][19], "004(代表4).bmp");
}
