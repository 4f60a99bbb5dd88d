// The delegate export writes the sheet the import reads: the export of a
// full table is read back with the workbook reader, then imported again, and
// the delegate table comes back as it was. Bad input and failing writes
// leave the table and the target file as they were, and say why.
#include "ReportCodesU.h"
#include "ReportsFixture.h"
#include "TImportRelayU.h"
#include "TMsgConU.h"
#include "TConfigU.h"
#include "TExcelConU.h"
#include "TLanguageU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TXlsSheetU.h"
#include "TXlsxReaderU.h"
#include "TXlsxWriterU.h"
#include "TTextBufferU.h"
#include "VaruU.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/resource.h>

namespace fs = std::filesystem;
using namespace plxreports;

namespace {
const int S = kExportMembers;

std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
}

class MemberExport : public ReportsFixture {
protected:
    // Runs the export through the queue as the progress window does and
    // waits for its done code; the done code's value (0 = in place).
    std::uintptr_t RunExport(const std::string& target)
    {
        m_ExportWnd->Clear();
        m_Queue->PutMsg(S, reinterpret_cast<std::uintptr_t>(NewTextBuffer(target)));
        EXPECT_TRUE(m_ExportWnd->WaitFor(S + 3));
        for (const auto& m : m_ExportWnd->Received())
            if (m.Msg == S + 3)
                return m.WParam;
        return 99;
    }
    TXlsSheet ReadBack(const std::string& path)
    {
        TXlsxReader r;
        TXlsSheet s;
        EXPECT_TRUE(r.Open(path)) << r.Error();
        EXPECT_TRUE(r.ReadSheet(r.FindSheet("sheet1"), s)) << r.Error();
        return s;
    }
};

TEST_F(MemberExport, FourThousandDelegatesGoOutAndComeBackUnchanged)
{
    auto inserted = InsertMembers(4000);
    const std::string target = m_Dir.File("delegates.xlsx");
    ASSERT_EQ(RunExport(target), 0u) << m_Excel->LastError();

    // Progress: begin with n + 1, one step per delegate, then done.
    auto got = m_ExportWnd->Received();
    ASSERT_EQ(m_ExportWnd->CountOf(S + 1), 1);
    for (const auto& m : got)
        if (m.Msg == S + 1)
            EXPECT_EQ(m.WParam, 4001u);
    EXPECT_TRUE(plxtest::WaitUntil([&] { return m_ExportWnd->CountOf(S + 2) == 4000; }));

    // Header row of the language texts, then the rows in the order of D001 as text.
    TXlsSheet s = ReadBack(target);
    const std::vector<std::string> headers = {"代表编号", "姓名", "性别", "代表团", "民族", "语言",
                                              "座号", "区号", "行号", "列号", "公司", "职务",
                                              "地址", "邮编", "电话", "邮箱", "16进制卡号"};
    ASSERT_EQ(s.RowTexts(0), headers);
    auto sorted = inserted;
    std::sort(sorted.begin(), sorted.end(), [](const TRow& a, const TRow& b) {
        auto lower = [](std::string x) {
            for (auto& c : x)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            return x;
        };
        return lower(a[0]) < lower(b[0]);
    });
    ASSERT_EQ(s.RowCount(), 4001u);
    for (size_t i = 0; i < sorted.size(); ++i) {
        for (size_t c = 0; c < 16; ++c)
            ASSERT_EQ(s.Cell(i + 1, c), sorted[i][c]) << "row " << i + 2 << " column " << c + 1;
        ASSERT_EQ(s.Cell(i + 1, 16), sorted[i][17]) << "row " << i + 2;
        ASSERT_EQ(s.Cell(i + 1, 17), "");
    }

    // Every value is a text cell, so "0001", "000000100002" and "01234567"
    // keep their digits; row heights and column widths as set.
    std::string xml = rtest::ReadZipPart(target, "xl/worksheets/sheet1.xml");
    size_t cells = rtest::Count(xml, "<c r=");
    EXPECT_EQ(cells, rtest::Count(xml, "t=\"s\""));
    EXPECT_GT(cells, 4000u * 15);
    EXPECT_EQ(rtest::Count(xml, "ht=\"20\" customHeight=\"1\""), 1u);
    EXPECT_EQ(rtest::Count(xml, "ht=\"16\" customHeight=\"1\""), 4000u);
    EXPECT_NE(xml.find("<col min=\"1\" max=\"17\" width=\"10.7"), std::string::npos);

    // Only the chosen file is left in the folder: no temporary workbook,
    // nothing in the program folder touched.
    EXPECT_EQ(FilesIn(m_Dir.Path()), (std::vector<std::string>{"DB_MYSYS.mdb", "delegates.xlsx", "meeting.plx"}));

    // The same file imported again gives back the same delegates.
    ASSERT_EQ(m_Import->ImportMembers(target, "", 0), 1) << m_Import->LastError();
    ASSERT_TRUE(WaitImportEnd());
    EXPECT_EQ(FailureText(), "");
    auto back = Rows();
    ASSERT_EQ(back.size(), 4000u);
    for (size_t i = 0; i < back.size(); ++i) {
        for (size_t c = 0; c < 16; ++c)
            ASSERT_EQ(back[i][c], sorted[i][c]) << "delegate " << i << " column " << c;
        ASSERT_EQ(back[i][16], "0");                        // no photo bytes
        ASSERT_EQ(back[i][17], sorted[i][17]);              // card number
        ASSERT_EQ(back[i][18], "0");                        // background kind
        ASSERT_EQ(back[i][19], sorted[i][0] + ".bmp");      // photo named by number
    }
}

TEST_F(MemberExport, EmptyTableGivesTheHeaderAndOneEmptyRow)
{
    const std::string target = m_Dir.File("empty.xlsx");
    ASSERT_EQ(RunExport(target), 0u);
    for (const auto& m : m_ExportWnd->Received())
        if (m.Msg == S + 1)
            EXPECT_EQ(m.WParam, 2u);
    EXPECT_EQ(m_ExportWnd->CountOf(S + 2), 1);
    TXlsSheet s = ReadBack(target);
    EXPECT_EQ(s.RowCount(), 1u);
    EXPECT_EQ(s.Cell(0, 16), "16进制卡号");
    std::string xml = rtest::ReadZipPart(target, "xl/worksheets/sheet1.xml");
    EXPECT_NE(xml.find("<row r=\"2\" ht=\"16\" customHeight=\"1\"/>"), std::string::npos) << xml;
}

TEST_F(MemberExport, AnExistingTargetIsReplacedWhole)
{
    InsertMembers(3);
    const std::string target = m_Dir.File("old.xlsx");
    std::ofstream(target) << "previous content that is much longer than nothing at all";
    ASSERT_EQ(RunExport(target), 0u);
    EXPECT_EQ(ReadBack(target).RowCount(), 4u);
}

// A failed export tells the progress window so (the done code carries the
// failure), leaves the target as it was and leaves no temporary file.
TEST_F(MemberExport, FailedWritesAreReportedAndLeaveNothingBehind)
{
    InsertMembers(4000);
    const std::string keep = "the operator's previous workbook";

    // The target names a folder that does not exist.
    EXPECT_EQ(RunExport(m_Dir.File("missing/delegates.xlsx")), kExportFailed);
    EXPECT_FALSE(m_Excel->LastError().empty());

    // The target is a folder.
    fs::create_directory(m_Dir.File("afolder.xlsx"));
    EXPECT_EQ(RunExport(m_Dir.File("afolder.xlsx")), kExportFailed);
    EXPECT_TRUE(fs::is_directory(m_Dir.File("afolder.xlsx")));

    // The disk fills up while the workbook is written: a file-size limit
    // makes every write past it fail as a full disk does.
    const std::string target = m_Dir.File("full.xlsx");
    std::ofstream(target) << keep;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::uintptr_t r = RunExport(target);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r, kExportFailed);
    EXPECT_EQ(Slurp(target), keep);

    EXPECT_EQ(FilesIn(m_Dir.Path()),
              (std::vector<std::string>{"DB_MYSYS.mdb", "afolder.xlsx", "full.xlsx", "meeting.plx"}));
    // No success was ever reported.
    for (const auto& m : m_ExportWnd->Received())
        if (m.Msg == S + 3)
            EXPECT_EQ(m.WParam, kExportFailed);
}

TEST_F(MemberExport, AFailedQueryEndsTheExportAsFailed)
{
    Exec("drop table D04");
    EXPECT_EQ(RunExport(m_Dir.File("never.xlsx")), kExportFailed);
    EXPECT_FALSE(fs::exists(m_Dir.File("never.xlsx")));
    EXPECT_EQ(m_ExportWnd->CountOf(S + 1), 0);
    EXPECT_EQ(m_Excel->ExportMembers(m_Dir.File("never.xlsx")), -1);
    EXPECT_EQ(m_Excel->ExportMembers(""), 0);
}

TEST_F(MemberExport, ChosenNamesAreCompletedToXlsx)
{
    const std::pair<const char*, const char*> cases[] = {
        {"  report  ", "report.xlsx"},
        {"report.xls", "report.xlsx"},
        {"report.xlsx", "report.xlsx"},
        {"report.xlsx.bak", "report.xlsx.bak"},
        {"Report.XLS", "Report.XLS.xlsx"},
        {"   ", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TExcelCon::CompleteFileName(in), out) << in;
}

class MemberImport : public ReportsFixture {
protected:
    std::vector<std::string> Headers() { return TExcelCon::MemberHeaders(); }
    // A delegate row; its card is one of its own (sixteen hexadecimal
    // digits made from its number) unless one is given.
    std::vector<std::string> Row(const std::string& number, const std::string& name,
                                 const std::optional<std::string>& card = std::nullopt)
    {
        std::vector<std::string> r(17);
        r[0] = number;
        r[1] = name;
        for (int c = 2; c < 16; ++c)
            r[size_t(c)] = "v" + std::to_string(c);
        char own[24];
        std::snprintf(own, sizeof own, "%016llX", static_cast<unsigned long long>(std::hash<std::string>{}(number)));
        r[16] = card.value_or(own);
        return r;
    }
};

TEST_F(MemberImport, ColumnsAreFoundByTheirHeadersInAnyOrderAndPhotosCopiedIn)
{
    // Columns shuffled, an extra column, a blank row between the delegates.
    auto h = Headers();
    std::vector<std::string> headers = {"备注", h[16], h[1], h[0]};
    for (int c = 2; c < 16; ++c)
        headers.push_back(h[size_t(c)]);
    auto row = [&](const std::string& n, const std::string& name, const std::string& card) {
        std::vector<std::string> r = {"note", card, name, n};
        for (int c = 2; c < 16; ++c)
            r.push_back(n + "-" + std::to_string(c));
        return r;
    };
    const std::string book = m_Dir.File("in.xlsx");
    WriteSheet(book, headers, {row("0012", "AB", "abcdef0123456789"), {}, row("0013", "张三", ""), row("0014", "AB", "00000000000000FF")});
    const std::string photos = m_Dir.File("photos");
    fs::create_directories(photos);
    std::ofstream(photos + "/0012(AB).bmp") << "BM-ab";
    std::ofstream(photos + "/0014(AB).bmp") << "BM-ab2";
    fs::create_directories(g_PhotoPath);
    std::ofstream(g_PhotoPath + "0012(AB).bmp") << "old";

    ASSERT_EQ(m_Import->ImportMembers("  " + book + "  ", photos, 2), 1) << m_Import->LastError();
    ASSERT_TRUE(WaitImportEnd());
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);   // the blank row is not a delegate
    EXPECT_EQ(rows[0][0], "0012");
    EXPECT_EQ(rows[0][1], "AB");
    EXPECT_EQ(rows[0][2], "0012-2");
    EXPECT_EQ(rows[0][15], "0012-15");
    EXPECT_EQ(rows[0][17], "ABCDEF0123456789");   // stored in upper case, as the reader reports it
    EXPECT_EQ(rows[0][19], "0012(AB).bmp");
    EXPECT_EQ(rows[1][1], "张三");
    EXPECT_EQ(rows[1][17], "");
    EXPECT_EQ(Slurp(g_PhotoPath + "0012(AB).bmp"), "BM-ab");

    // The log: one card-empty line, one photo-missing line (for 张三), a
    // line per row read; progress counts as the rows go.
    // The progress codes are relayed by different workers: they may still be
    // arriving after the end code.
    plxtest::WaitUntil([&] {
        int rowsRead = 0, rowsWritten = 0, begins = 0, warned = 0;
        for (const auto& m : ImportMsgs()) {
            rowsRead += m.Code == kImportRowRead;
            rowsWritten += m.Code == kImportRowWritten;
            begins += m.Code == kImportWriteBegin || m.Code == kImportReadBegin;
            warned += m.Code == kImportWarning;
        }
        return rowsRead == 3 && rowsWritten == 3 && begins == 2 && warned == 2;
    });
    int warnings = 0, read = 0, written = 0;
    std::uintptr_t readCount = 99, writeCount = 99;
    for (const auto& m : ImportMsgs()) {
        if (m.Code == kImportWarning) {
            ++warnings;
            EXPECT_NE(m.Text.find("代表编号 0013 姓名 张三"), std::string::npos) << m.Text;
        }
        read += m.Code == kImportRowRead;
        written += m.Code == kImportRowWritten;
        if (m.Code == kImportReadBegin)
            readCount = m.Value;
        if (m.Code == kImportWriteBegin)
            writeCount = m.Value;
    }
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(read, 3);
    EXPECT_EQ(written, 3);
    EXPECT_EQ(readCount, 3u);
    EXPECT_EQ(writeCount, 3u);
}

// A photo that cannot be written into the photo folder leaves the photo of
// that name there as it was; the log names it with the file it should have
// become and the reason, the end counts it, and the delegates come in all
// the same. Where a folder stands in a photo's place, and where the photo
// folder may not be written (read-only, and marked so even for root).
TEST_F(MemberImport, APhotoThatCannotBeWrittenIsNamedAndTheOneThereIsKept)
{
    const std::string book = m_Dir.File("in.xlsx");
    WriteSheet(book, Headers(), {Row("0012", "AB"), Row("0013", "CD"), Row("0014", "EF")});
    const std::string photos = m_Dir.File("photos");
    fs::create_directories(photos);
    const std::vector<std::string> names = {"0012(AB).bmp", "0013(CD).bmp", "0014(EF).bmp"};
    for (const std::string& n : names)
        std::ofstream(photos + "/" + n) << "new " << n;
    const struct {
        const char* What;
        // Prepares the photo folder; what it returns holds it so until the
        // import has ended (null when the case cannot be made here).
        std::function<std::shared_ptr<void>()> Prepare;
        std::vector<std::string> Unwritten;
    } cases[] = {
        {"a folder where a photo goes",
         [&]() -> std::shared_ptr<void> {
             fs::create_directories(g_PhotoPath + names[1]);
             return std::make_shared<int>(0);
         },
         {names[1]}},
        {"a photo folder that may not be written",
         [&]() -> std::shared_ptr<void> {
             fs::create_directories(g_PhotoPath);
             std::ofstream(g_PhotoPath + names[0]) << "old";
             std::ofstream(g_PhotoPath + names[2]) << "old";
             auto ro = std::make_shared<plxtest::TUnwritable>(g_PhotoPath);
             return ro->Held() ? ro : nullptr;
         },
         names},
    };
    size_t ends = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(g_PhotoPath);
        const size_t before = ImportMsgs().size();
        std::shared_ptr<void> held = c.Prepare();
        if (!held) {
            std::printf("passed over \"%s\": the folder cannot be made unwritable here\n", c.What);
            continue;
        }
        ASSERT_EQ(m_Import->ImportMembers(book, photos, 2), 1) << m_Import->LastError();
        ++ends;
        ASSERT_TRUE(plxtest::WaitUntil([&] {
            size_t done = 0;
            for (const auto& m : ImportMsgs())
                done += m.Code == kImportDone;
            return done == ends;
        }));
        held.reset();
        const auto msgs = ImportMsgs();
        std::string log;
        std::uintptr_t counted = 99;
        for (size_t i = before; i < msgs.size(); ++i) {
            if (msgs[i].Code == kImportWarning)
                log += msgs[i].Text + "\n";
            if (msgs[i].Code == kImportDone)
                counted = msgs[i].Value;
        }
        EXPECT_EQ(counted, c.Unwritten.size());
        for (const std::string& n : names) {
            const bool unwritten = std::find(c.Unwritten.begin(), c.Unwritten.end(), n) != c.Unwritten.end();
            const std::string head = "代表编号 " + n.substr(0, 4) + " 姓名 " + n.substr(5, 2);
            const std::string line = head + " 相片未能写入：" + g_PhotoPath + n + " (";
            EXPECT_EQ(log.find(line) != std::string::npos, unwritten) << n << "\n" << log;
            if (!unwritten)
                EXPECT_EQ(Slurp(g_PhotoPath + n), "new " + n);
            else if (fs::is_regular_file(g_PhotoPath + n))
                EXPECT_EQ(Slurp(g_PhotoPath + n), "old") << "the photo there was written over";
        }
        EXPECT_EQ(Rows().size(), 3u);
        for (const auto& e : fs::directory_iterator(g_PhotoPath))
            EXPECT_EQ(e.path().filename().string().rfind(".", 0), std::string::npos)
                << "a temporary file stayed: " << e.path();
    }
}

TEST_F(MemberImport, NamingModesFormThePhotoName)
{
    EXPECT_EQ(TOPT_ExcelImportToDB::PhotoFileName("0012", "AB", 0), "0012.bmp");
    EXPECT_EQ(TOPT_ExcelImportToDB::PhotoFileName("0012", "AB", 1), "AB.bmp");
    EXPECT_EQ(TOPT_ExcelImportToDB::PhotoFileName("0012", "AB", 2), "0012(AB).bmp");
}

// Photo names longer than the photo column (20 characters) are cut to it
// as the delegate editor cuts them, and stay unique within the import; the
// photo is still found under the name the mode gives.
TEST_F(MemberImport, LongPhotoNamesAreCutToTheColumnAndKeptUnique)
{
    const std::string book = m_Dir.File("names.xlsx");
    WriteSheet(book, Headers(),
               {Row("7", "Margaret Johnson"), Row("8", "Margaret Johnsonson"), Row("9", "Ann"),
                Row("10", "张三丰李四王五赵六钱七孙八周九"), Row("7(Margaret Johnso", "x")});
    const std::string photos = m_Dir.File("photos");
    fs::create_directories(photos);
    std::ofstream(photos + "/7(Margaret Johnson).bmp") << "BM-7";
    ASSERT_EQ(m_Import->ImportMembers(book, photos, 2), 1) << m_Import->LastError();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    std::set<std::string> names;
    for (const auto& r : rows) {
        EXPECT_LE(TOPT_ExcelImportToDB::CharCount(r[19]), 20u) << r[19];
        names.insert(r[19]);
    }
    EXPECT_EQ(rows[0][19], "7(Margaret Johns.bmp");
    EXPECT_EQ(rows[1][19], "8(Margaret Johns.bmp");
    EXPECT_EQ(rows[2][19], "9(Ann).bmp");
    EXPECT_EQ(rows[3][19], "10(张三丰李四王五赵六钱七孙八.bmp");
    // Another delegate whose name is cut to the same: the second cut name
    // gets a number.
    EXPECT_EQ(rows[4][19], "7(Margaret Joh_1.bmp");
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(Slurp(g_PhotoPath + "7(Margaret Johns.bmp"), "BM-7");
    // A cut name never takes the name of a photo that fits.
    EXPECT_EQ(TOPT_ExcelImportToDB::StoredPhotoNames({"abcdefghijklmnopq.bmp", "abcdefghijklmnop.bmp"}, 20),
              (std::vector<std::string>{"abcdefghijklmn_1.bmp", "abcdefghijklmnop.bmp"}));
}

// A photo is found in the formats the delegate window takes, .bmp first,
// under its own extension, which the delegate keeps; a delegate without
// one is warned of under the .bmp name.
TEST_F(MemberImport, PhotosAreFoundInEveryFormatTheWindowTakesBmpFirst)
{
    struct TCase {
        const char* Number;
        std::vector<const char*> Files;   // in the photo folder
        const char* Stored;               // D020
        bool Warned;
    };
    const TCase cases[] = {
        {"01", {"01.bmp", "01.jpg", "01.png"}, "01.bmp", false},
        {"02", {"02.png", "02.jpg"}, "02.jpg", false},
        {"03", {"03.jpeg"}, "03.jpeg", false},
        {"04", {"04.png"}, "04.png", false},
        {"05", {"05.JPG"}, "05.JPG", false},
        {"06", {"06.gif"}, "06.bmp", true},
    };
    const std::string photos = m_Dir.File("photos");
    fs::create_directories(photos);
    std::vector<std::vector<std::string>> rows;
    for (const TCase& c : cases) {
        rows.push_back(Row(c.Number, "N"));
        for (const char* f : c.Files)
            std::ofstream(photos + "/" + f) << "picture " << f;
    }
    const std::string book = m_Dir.File("formats.xlsx");
    WriteSheet(book, Headers(), rows);
    ASSERT_EQ(m_Import->ImportMembers(book, photos, 0), 1) << m_Import->LastError();
    ASSERT_TRUE(WaitImportEnd());
    const auto stored = Rows();
    ASSERT_EQ(stored.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        EXPECT_EQ(stored[i][19], c.Stored) << c.Number;
        if (!c.Warned)
            EXPECT_EQ(Slurp(g_PhotoPath + c.Stored), std::string("picture ") + c.Stored) << c.Number;
        bool warned = false;
        for (const auto& m : ImportMsgs())
            warned |= m.Code == kImportWarning && m.Text.find(photos + "/" + c.Number + ".bmp") != std::string::npos;
        EXPECT_EQ(warned, c.Warned) << c.Number;
    }
}

// The log lines and progress codes reach the import window in the order
// the import made them, although four workers relay them.
TEST_F(MemberImport, TheWindowGetsTheCodesInTheImportsOrder)
{
    std::vector<std::vector<std::string>> rows;
    for (int k = 1; k <= 300; ++k)
        rows.push_back(Row(std::to_string(1000 + k), "N", k % 3 ? std::nullopt : std::optional<std::string>("")));
    const std::string book = m_Dir.File("order.xlsx");
    WriteSheet(book, Headers(), rows);
    ASSERT_EQ(m_Import->ImportMembers(book, m_Dir.File("none"), 0), 1) << m_Import->LastError();
    ASSERT_TRUE(WaitImportEnd());
    const auto msgs = ImportMsgs();
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.front().Code, kImportReadBegin);
    EXPECT_EQ(msgs.back().Code, kImportDone);
    // Phase by phase, and the lines row by row.
    auto phase = [](int code) {
        return code == kImportReadBegin ? 0 : code == kImportReadDone ? 2 : code == kImportWriteBegin ? 3
             : code == kImportRowWritten ? 4 : code == kImportDone ? 5 : 1;
    };
    int lastPhase = 0;
    std::string lastNumber;
    size_t lines = 0;
    for (const auto& m : msgs) {
        EXPECT_GE(phase(m.Code), lastPhase) << m.Code;
        lastPhase = phase(m.Code);
        if (m.Code == kImportWarning || m.Code == kImportRowRead) {
            const size_t at = m.Text.find("1");
            ASSERT_NE(at, std::string::npos) << m.Text;
            const std::string number = m.Text.substr(at, 4);
            EXPECT_GE(number, lastNumber) << m.Text;
            lastNumber = number;
            ++lines;
        }
    }
    // One read line per row, and for each row two warnings (no photo) or
    // one (no photo, no card).
    EXPECT_EQ(lines, 300u + 300u + 100u);
}

// One signal waits in the queue at a time for any number of entries; once
// a worker has taken it (or the full queue dropped it), the next entry
// queues a new one, so no entry is left without a signal to carry it.
TEST(ImportRelaySignals, OneSignalWaitsForAllEntriesAndANewOneFollowsItsHandling)
{
    TMsgCon queue;
    TImportRelay relay;
    for (int k = 0; k < 1000; ++k)
        relay.Put(&queue, kImportRowWritten, 0);
    EXPECT_EQ(queue.Count(), 1);
    tagMsgItem m;
    ASSERT_EQ(queue.GetMsg(&m), 1);
    relay.PostWaiting();   // no window: the entries are dropped
    relay.Put(&queue, kImportRowWritten, 0);
    EXPECT_EQ(queue.Count(), 1);

    // A full queue drops the signal; the next entry tries again.
    ASSERT_EQ(queue.GetMsg(&m), 1);
    relay.PostWaiting();
    while (queue.TryPutMsg(kImportRowWritten, 0)) {
    }
    const int full = queue.Count();
    relay.Put(&queue, kImportRowWritten, 0);
    EXPECT_EQ(queue.Count(), full);
    ASSERT_EQ(queue.GetMsg(&m), 1);
    relay.Put(&queue, kImportRowWritten, 0);
    EXPECT_EQ(queue.Count(), full);
}

TEST_F(MemberImport, HeaderRowWithoutDataEmptiesTheTable)
{
    InsertMembers(5);
    const std::string book = m_Dir.File("headers-only.xlsx");
    WriteSheet(book, Headers(), {});
    ASSERT_EQ(m_Import->ImportMembers(book, "", 2), 1);
    EXPECT_TRUE(Rows().empty());
}

// Bad input: the import says why and the delegate table stays exactly as
// it was; no photo is copied.
TEST_F(MemberImport, BadInputLeavesTheTableAsItWas)
{
    auto before = InsertMembers(20);
    const std::string photos = m_Dir.File("photos");
    fs::create_directories(photos);
    for (const char* f : {"ok.bmp", "0001.bmp"})
        std::ofstream(photos + "/" + f) << "x";

    const std::string good = m_Dir.File("good.xlsx");
    WriteSheet(good, Headers(), {Row("0001", "A"), Row("0002", "B")});
    const std::string goodBytes = Slurp(good);

    struct TCase {
        std::string Name;
        std::function<std::string()> Make;   // answers the path to import
        int Mode;
        std::string Expect;                  // a part of the message
    };
    auto headersLacking = Headers();
    headersLacking.erase(headersLacking.begin() + 14);   // no phone column
    const std::vector<TCase> cases = {
        {"missing file", [&] { return m_Dir.File("nope.xlsx"); }, 2, "不存在"},
        {"not a workbook", [&] { std::ofstream(m_Dir.File("text.xlsx")) << "name,number\n"; return m_Dir.File("text.xlsx"); }, 2, "不是Excel工作簿"},
        {"truncated", [&] { std::ofstream(m_Dir.File("cut.xlsx"), std::ios::binary) << goodBytes.substr(0, goodBytes.size() * 2 / 3); return m_Dir.File("cut.xlsx"); }, 2, "无法读取工作簿"},
        {"no sheet1", [&] { WriteSheet(m_Dir.File("other.xlsx"), Headers(), {Row("1", "A")}, "Delegates"); return m_Dir.File("other.xlsx"); }, 2, "sheet1"},
        {"empty sheet", [&] { WriteSheet(m_Dir.File("blank.xlsx"), {}, {}); return m_Dir.File("blank.xlsx"); }, 2, "缺少列"},
        {"headers lacking", [&] { WriteSheet(m_Dir.File("lack.xlsx"), headersLacking, {Row("1", "A")}); return m_Dir.File("lack.xlsx"); }, 2, "\"电话\""},
        {"lacking, no rows", [&] { WriteSheet(m_Dir.File("lack0.xlsx"), headersLacking, {}); return m_Dir.File("lack0.xlsx"); }, 2, "\"电话\""},
        {"separator in number", [&] { WriteSheet(m_Dir.File("p1.xlsx"), Headers(), {Row("0001", "A"), Row("../../etc/x", "B")}); return m_Dir.File("p1.xlsx"); }, 0, "第 3 行"},
        {"dots in name", [&] { WriteSheet(m_Dir.File("p2.xlsx"), Headers(), {Row("0001", "..")}); return m_Dir.File("p2.xlsx"); }, 1, "不是单纯的文件名"},
        {"backslash", [&] { WriteSheet(m_Dir.File("p3.xlsx"), Headers(), {Row("0001", "a\\b")}); return m_Dir.File("p3.xlsx"); }, 2, "a\\b"},
        {"absolute path", [&] { WriteSheet(m_Dir.File("p4.xlsx"), Headers(), {Row("/tmp/ok", "A")}); return m_Dir.File("p4.xlsx"); }, 0, "/tmp/ok.bmp"},
        {"name longer than its column", [&] { WriteSheet(m_Dir.File("long.xlsx"), Headers(), {Row("1", "A"), Row("3", std::string(21, 'x'))}); return m_Dir.File("long.xlsx"); }, 0, "第 3 行“姓名”列的值超过 20 个字符"},
        {"card longer than its column", [&] { WriteSheet(m_Dir.File("card.xlsx"), Headers(), {Row("1", "A", std::string(21, '7'))}); return m_Dir.File("card.xlsx"); }, 0, "“16进制卡号”列的值超过 20 个字符"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string path = c.Make();
        {
            auto msgs = ImportMsgs();   // forget the codes of the previous case
        }
        int r = m_Import->ImportMembers(path, photos, c.Mode);
        EXPECT_EQ(r, -1);
        EXPECT_NE(m_Import->LastError().find(c.Expect), std::string::npos) << m_Import->LastError();
        EXPECT_EQ(Rows(), before);
        EXPECT_FALSE(fs::exists(g_PhotoPath)) << "a photo was copied";
    }
    // Each failure reached the import window as a message of its own.
    ASSERT_TRUE(plxtest::WaitUntil([&] {
        int n = 0;
        for (const auto& m : ImportMsgs())
            n += m.Code == kImportFailed;
        return n == int(cases.size());
    }));
    EXPECT_NE(FailureText().find("导入失败："), std::string::npos) << FailureText();
    EXPECT_NE(FailureText().find("代表数据保持不变"), std::string::npos);
}

// A sheet that would leave two delegates with one number or one card, a
// delegate the delegate window would refuse (no number, name or position,
// neither a delegation nor a unit), or a card cell that is neither empty nor
// sixteen hexadecimal digits, is refused before anything is written: the
// reason names the rows and the column, in the interface language, and the
// delegates stay as they were. Numbers and cards compare as the delegate
// table compares them: trimmed, without ASCII case.
TEST_F(MemberImport, RepeatedNumbersOrCardsAndEmptyKeyCellsAreRefusedNamingRowsAndColumn)
{
    auto withPosition = [&](std::vector<std::string> r, const std::string& position) {
        r[11] = position;
        return r;
    };
    auto withUnits = [&](std::vector<std::string> r, const std::string& delegation, const std::string& unit) {
        r[3] = delegation;
        r[10] = unit;
        return r;
    };
    struct TCase {
        std::string Name;
        std::vector<std::vector<std::string>> Rows;
        std::string Zh, En;   // a part of the reason in each language
    };
    const std::vector<TCase> cases = {
        {"number twice", {Row("D001", "A"), Row("D002", "B"), Row("D003", "C"), Row("D002", "D")},
         "第 3、5 行“代表编号”列的值相同（D002）", "rows 3, 5: the same value in column \"Delegate number\" (D002)"},
        {"number twice in other case and blanks", {Row("d7", "A"), Row(" D7 ", "B")},
         "第 2、3 行“代表编号”列的值相同（d7）", "rows 2, 3: the same value in column \"Delegate number\" (d7)"},
        {"card twice", {Row("1", "A", "0A1B0A1B0A1B0A1B"), Row("2", "B", ""), Row("3", "C", "0a1b0a1b0a1b0a1b "), Row("4", "D", "")},
         "第 2、4 行“16进制卡号”列的值相同（0A1B0A1B0A1B0A1B）", "(0A1B0A1B0A1B0A1B)"},
        {"cards that are no card numbers",
         {Row("1", "A", "XYZ"), Row("2", "B", "abcdef0123456789"), Row("3", "C", "12345"), Row("4", "D", "0123456789ABCDEF0"),
          Row("5", "E", "0123456789ABCDEG")},
         "第 2、4、5、6 行“16进制卡号”列不是 16 位十六进制数字（XYZ）",
         "row(s) 2, 4, 5, 6: the column \"Card number (hex)\" holds no card number of sixteen hexadecimal digits (XYZ)"},
        {"no delegation nor unit", {Row("1", "A"), withUnits(Row("2", "B"), "", " "), withUnits(Row("3", "C"), "d", ""),
                                    withUnits(Row("4", "D"), "", "u")},
         "第 3 行“代表团”列和“公司”列均为空", "row(s) 3: the columns \"Delegation\" and \"Company\" are both empty"},
        {"no number", {Row("1", "A"), Row("", "B"), Row("  ", "C")}, "第 3、4 行“代表编号”列为空",
         "row(s) 3, 4: the column \"Delegate number\" is empty"},
        {"no name", {Row("1", "A"), Row("2", " ")}, "第 3 行“姓名”列为空", "row(s) 3: the column \"Name\" is empty"},
        {"no position", {withPosition(Row("1", "A"), ""), Row("2", "B")}, "第 2 行“职务”列为空",
         "row(s) 2: the column \"Position\" is empty"},
        {"every fault at once",
         {Row("D001", "A", "00000000000000C1"), Row("D002", ""), withPosition(Row("D003", "C"), ""),
          Row("D002", "D", "00000000000000c1")},
         "第 3、5 行“代表编号”列的值相同（D002）",
         "rows 2, 5: the same value in column \"Card number (hex)\" (00000000000000C1)"},
    };
    auto before = InsertMembers(6);
    TLanguage english(plxtest::AssetsDir(), "English");
    TConfig config(m_Dir.File(""));
    config.LanguageFile = "English";
    for (const bool inEnglish : {false, true}) {
        g_Language = inEnglish ? &english : m_Language.get();
        g_Config = inEnglish ? &config : nullptr;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name + (inEnglish ? " (English)" : ""));
            const std::string book = m_Dir.File("refused.xlsx");
            WriteSheet(book, Headers(), c.Rows);
            EXPECT_EQ(m_Import->ImportMembers(book, "", 2), -1);
            const std::string why = m_Import->LastError();
            EXPECT_NE(why.find(inEnglish ? c.En : c.Zh), std::string::npos) << why;
            EXPECT_EQ(Rows(), before);
        }
    }
    g_Config = nullptr;
    g_Language = m_Language.get();
    // Every fault of the sheet is named, not only the first.
    WriteSheet(m_Dir.File("all.xlsx"), Headers(), cases.back().Rows);
    EXPECT_EQ(m_Import->ImportMembers(m_Dir.File("all.xlsx"), "", 2), -1);
    for (const char* part : {"第 3 行“姓名”列为空", "第 4 行“职务”列为空", "第 3、5 行“代表编号”列的值相同（D002）",
                             "第 2、5 行“16进制卡号”列的值相同（00000000000000C1）"})
        EXPECT_NE(m_Import->LastError().find(part), std::string::npos) << part << "\n" << m_Import->LastError();
    ASSERT_TRUE(WaitImportEnd());
    for (const auto& m : ImportMsgs())
        EXPECT_NE(m.Code, kImportWriteBegin);
    // Empty cards on many rows are no card, and no fault.
    WriteSheet(m_Dir.File("fine.xlsx"), Headers(), {Row("1", "A", ""), Row("2", "B", ""), Row("3", "C", "")});
    EXPECT_EQ(m_Import->ImportMembers(m_Dir.File("fine.xlsx"), "", 2), 1) << m_Import->LastError();
    EXPECT_EQ(Rows().size(), 3u);
}

// A row the table refuses fails the write part-way: the whole replacement
// is rolled back and the previous delegates are all still there.
TEST_F(MemberImport, AFailingInsertRestoresThePreviousDelegates)
{
    auto before = InsertMembers(30);
    // The project file refuses the third delegate (a rule of its own).
    Exec("create trigger refuse_3 before insert on D04 when NEW.D001 = '3' "
         "begin select raise(abort, 'CHECK constraint failed: length(D002)<=20'); end");
    const std::string book = m_Dir.File("refused.xlsx");
    WriteSheet(book, Headers(), {Row("1", "A"), Row("2", "B"), Row("3", "C"), Row("4", "D")});
    EXPECT_EQ(m_Import->ImportMembers(book, "", 0), -1);
    EXPECT_EQ(Rows(), before);
    EXPECT_NE(m_Import->LastError().find("写入代表 3"), std::string::npos) << m_Import->LastError();
    // The reason in the interface language, naming the column.
    EXPECT_NE(m_Import->LastError().find("字段 D002 的长度"), std::string::npos) << m_Import->LastError();
    EXPECT_EQ(m_Import->LastError().find("constraint"), std::string::npos) << m_Import->LastError();
    ASSERT_TRUE(WaitImportEnd());
    for (const auto& m : ImportMsgs())
        EXPECT_NE(m.Code, kImportDone);
}

TEST_F(MemberImport, AnEmptyFileNameDoesNothing)
{
    auto before = InsertMembers(3);
    EXPECT_EQ(m_Import->ImportMembers("   ", "", 0), 0);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(m_Queue->Count(), 0);
}

// The blank workbook the delegate window hands out, in each language, has
// the header row the import looks for in that language, and nothing else.
TEST_F(MemberImport, TheShippedTemplatesHaveTheImportHeadersOfTheirLanguage)
{
    const struct {
        const char* Language;
        const char* File;
    } cases[] = {{"Chinese", "Delegate Info Template.xlsx"}, {"English", "Delegate Info Template (English).xlsx"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        TLanguage language(plxtest::AssetsDir(), c.Language);
        g_Language = &language;
        const std::string tmpl = plxtest::AssetsDir() + c.File;
        TXlsxReader r;
        ASSERT_TRUE(r.Open(tmpl)) << r.Error();
        ASSERT_EQ(r.SheetNames(), std::vector<std::string>{"Sheet1"});
        TXlsSheet s;
        ASSERT_TRUE(r.ReadSheet(0, s));
        ASSERT_EQ(s.RowCount(), 1u);
        EXPECT_EQ(s.RowTexts(0), Headers());
        InsertMembers(2);
        EXPECT_EQ(m_Import->ImportMembers(tmpl, "", 2), 1) << m_Import->LastError();
        EXPECT_TRUE(Rows().empty());
        g_Language = m_Language.get();
    }
}
