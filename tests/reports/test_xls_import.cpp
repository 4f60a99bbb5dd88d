// A legacy .xls workbook is read by content (whatever its name) and imports
// like an .xlsx one.
#include "ReportsFixture.h"
#include "TExcelConU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TXlsReaderU.h"
#include "XlsTestFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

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
        r[16] = std::string(15, '0') + std::to_string(i);   // a card number: sixteen hexadecimal digits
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

namespace {
// A stand-in for the legacy reader's helper: a script of the shell.
std::string Helper(const plxtest::TTempDir& dir, const std::string& name, const std::string& body)
{
    const std::string path = dir.File(name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

struct THelperSet {
    explicit THelperSet(const std::string& path) { TXlsReader::SetHelper(path); }
    ~THelperSet() { TXlsReader::SetHelper(""); }
};
}

// The legacy format's library reads past buffers of its own on damaged
// files, so it runs in a helper process: a file that makes the helper crash
// or answer nonsense fails that helper alone, and the import says the file
// is damaged and leaves the delegates as they were.
TEST_F(XlsImport, AReaderThatFailsOnAFileOnlyMakesItDamaged)
{
    const auto before = InsertMembers(3);
    const std::string path = m_Dir.File("delegates.xls");
    ASSERT_TRUE(rtest::WriteXls(path, "sheet1", {TExcelCon::MemberHeaders(), std::vector<std::string>(17, "1")}));
    struct TCase {
        const char* Name;
        std::string Body;
        const char* Detail;
    };
    const TCase cases[] = {
        {"crashes", "kill -SEGV $$", "读取程序因信号 11 终止"},
        {"aborts", "kill -ABRT $$", "读取程序因信号 6 终止"},
        {"answers nonsense", "printf 'Zgarbage'", "读取程序的结果无法识别"},
        {"stops midway", "printf 'N\\005\\000\\000\\000she'", "读取程序没有给出结果"},
        {"fails", "exit 1", "退出码 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THelperSet helper(Helper(m_Dir, "helper.sh", c.Body));
        EXPECT_EQ(m_Import->ImportMembers(path, "", 2), -1);
        const std::string why = m_Import->LastError();
        EXPECT_NE(why.find("无法读取工作簿：文件已损坏"), std::string::npos) << why;
        EXPECT_NE(why.find(c.Detail), std::string::npos) << why;
        EXPECT_EQ(Rows(), before);
    }
}

// A damaged legacy workbook on which the library reads past its own stack
// buffer (found by the fuzz target): read by the real helper, it harms
// nothing here, whatever name it has; a sound one still imports after it.
TEST_F(XlsImport, ADamagedLegacyWorkbookHarmsOnlyItsReader)
{
    const char* assets = std::getenv("PLENVOX_ASSETS");
    ASSERT_NE(assets, nullptr);
    const std::string finding = std::string(assets) + "/../fuzz/findings/freexl-stack-overread.xls";
    ASSERT_TRUE(std::filesystem::exists(finding)) << finding;
    const auto before = InsertMembers(2);
    for (const char* name : {"finding.xls", "finding.xlsx"}) {
        SCOPED_TRACE(name);
        const std::string path = m_Dir.File(name);
        std::filesystem::copy_file(finding, path, std::filesystem::copy_options::overwrite_existing);
        TXlsReader r;
        if (r.Open(path)) {
            for (size_t i = 0; i < r.SheetNames().size(); ++i) {
                TXlsSheet s;
                if (!r.ReadSheet(int(i), s))
                    EXPECT_NE(r.LastError().Kind, plxsheet::TErrorKind::None);
            }
        }
        EXPECT_EQ(m_Import->ImportMembers(path, "", 2), -1);
        EXPECT_EQ(Rows(), before);
    }
    const std::string sound = m_Dir.File("sound.xls");
    std::vector<std::string> delegate(17, "7");
    delegate[16] = std::string(16, '7');
    ASSERT_TRUE(rtest::WriteXls(sound, "sheet1", {TExcelCon::MemberHeaders(), delegate}));
    ASSERT_EQ(m_Import->ImportMembers(sound, "", 2), 1) << m_Import->LastError();
    EXPECT_EQ(Rows().size(), 1u);
}

// The helper is started from the import workers' threads: several at once
// each get their own sheet.
TEST(XlsFiles, LegacyWorkbooksAreReadFromSeveralThreadsAtOnce)
{
    plxtest::TTempDir dir;
    constexpr int kThreads = 4;
    std::vector<std::string> paths;
    for (int t = 0; t < kThreads; ++t) {
        paths.push_back(dir.File("book" + std::to_string(t) + ".xls"));
        ASSERT_TRUE(rtest::WriteXls(paths.back(), "sheet1", {{"n"}, {std::to_string(t)}}));
    }
    std::vector<std::string> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                TXlsSheet s;
                std::string why;
                if (!TOPT_ExcelImportToDB::ReadWorkbookSheet(paths[size_t(t)], "sheet1", s, why)) {
                    got[size_t(t)] = why;
                    return;
                }
                got[size_t(t)] = s.Cell(1, 0);
            }
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(got[size_t(t)], std::to_string(t));
}
