// The report exports and the report queries on a small meeting written into
// a real project file: every workbook read back (with the workbook reader,
// and with LibreOffice where it is installed) shows its columns, header
// texts, coded texts, order and counts, and the report window's lists get
// the same rows. Failures always end the progress window, and the database
// lock is free while a workbook is written.
#include "ProjectFileFixture.h"
#include "ReportCodesU.h"
#include "ReportDataFixture.h"
#include "TExcelConU.h"
#include "TLanguageU.h"
#include "TReportMailboxU.h"
#include "TReportSheetU.h"
#include "TTextBufferU.h"
#include "TThreadConU.h"
#include "VaruU.h"
#include "tagExcelOutInfoU.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace plxreports;
using TRows = std::vector<std::vector<std::string>>;

namespace {
const char* const kNotSigned = "2000-01-01 00:00:01";

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The cell of the sheet XML at a reference ("D2"): "s" for a text cell,
// "n" for a number, "" when the cell is not there.
std::string CellType(const std::string& xml, const std::string& ref)
{
    const size_t at = xml.find("<c r=\"" + ref + "\"");
    if (at == std::string::npos)
        return "";
    const size_t end = xml.find('>', at);
    return xml.substr(at, end - at).find("t=\"s\"") != std::string::npos ? "s" : "n";
}

struct TExportCase {
    const char* Name;
    int Start;
    std::string Id;
    TRows Rows;        // header row first
    int Begin;         // the count of the begin code
    TReportCon::TList List;
};
}

class ReportExports : public ReportDataFixture {
protected:
    // A meeting as the stores leave it after the day: delegates, agenda,
    // proposals with their tallies and details, key and remote tasks with
    // their seats and delegates, the seat assignment of the agenda item.
    void FillMeeting()
    {
        const TRows delegates = {{"0001", "张三", "代表团甲", "A-01", "00AB12"},
                                 {"0002", "李四", "代表团乙", "A-02", ""},
                                 {"0003", "王五", "代表团甲", "A-03", "0x1F"},
                                 {"0004", "赵六", "代表团乙", "A-04", ""},
                                 {"A12", "Smith", "代表团丙", "B-01", ""}};
        for (const auto& d : delegates)
            Insert("D04", {{"D001", d[0]}, {"D002", d[1]}, {"D004", d[2]}, {"D007", d[3]}, {"D018", d[4]},
                           {"D019", "0"}});
        // Items 9 and 10 as the date fields store them, and as older files
        // did with a midnight nobody entered; 001 and 002 with times given.
        for (const char* n : {"9", "10", "002", "001"}) {
            const bool dated = std::string(n).size() < 3;
            Insert("I09", {{"I001", n}, {"I002", std::string("议程") + n}, {"I005", "大礼堂"}, {"I006", "全体代表"},
                           {"I007", dated ? "2024-05-01" : "2024-05-01 09:00"},
                           {"I008", n == std::string("9") ? "2024-05-02 00:00:00" : dated ? "2024-05-02 00:00"
                                                                                            : "2024-05-01 11:00"},
                           {"I009", " 说明 "}});
        }

        Insert("E05", {{"E001", "P01"}, {"E002", "预算"}, {"E005", "0"}, {"E006", "1"}, {"E007", "0"}, {"E008", "0"},
                       {"E009", "标题一"}, {"E024", "1"}, {"E025", "100"}, {"E026", "T1"}, {"E028", "结果标题一"},
                       {"E033", "赞成"}, {"E035", "弃权"}, {"E037", "反对"}, {"E039", "键四"}, {"E041", "键五"},
                       {"E049", "3"}, {"E050", "1"}, {"E051", "0"}, {"E052", "9"}, {"E053", "9"}, {"E066", "0"},
                       {"E068", "0.5"}});
        Insert("E05", {{"E001", "P02"}, {"E002", "选举"}, {"E005", "1"}, {"E006", "2"}, {"E007", "1"}, {"E008", "1"},
                       {"E009", "标题二"}, {"E024", "2"}, {"E025", "50"}, {"E027", "R1"}, {"E028", "结果标题二"},
                       {"E033", "甲"}, {"E035", "乙"}, {"E037", "丙"}, {"E039", "丁"}, {"E041", "戊"}, {"E049", "2"},
                       {"E050", "1"}, {"E051", "1"}, {"E052", "0"}, {"E053", "1"}, {"E066", "1"}, {"E068", "0.6"}});
        Insert("E05", {{"E001", "P03"}, {"E002", "评级"}, {"E005", "7"}, {"E006", "0"}, {"E007", "0"}, {"E008", "0"},
                       {"E024", "1"}, {"E025", "100"}, {"E026", "GONE"}, {"E066", "0"}, {"E068", "0.5"},
                       {"E049", "0"}, {"E050", "0"}, {"E051", "0"}, {"E052", "0"}, {"E053", "0"}});
        Insert("E05", {{"E001", "P04"}, {"E002", "决议"}, {"E005", "0"}, {"E006", "0"}, {"E007", "0"}, {"E008", "0"},
                       {"E024", "0"}, {"E025", "77"}, {"E026", "T1"}, {"E066", "0"}, {"E068", "0.6"}, {"E049", "0"},
                       {"E050", "0"}, {"E051", "0"}, {"E052", "0"}, {"E053", "0"}});
        auto detail = [&](const char* p, const char* unit, const char* key, const char* member) {
            Insert("N14", {{"N001", p}, {"N002", unit}, {"N003", key}, {"N004", member}});
        };
        detail("P01", "1", "赞成", "0001");
        detail("P01", "2", "赞成", "0002");
        detail("P01", "3", "反对", "");
        detail("P02", "1", "不记名", "0001");

        Insert("F06", {{"F001", "T1"}, {"F002", "上午签到"}, {"F004", "AG1"}, {"F019", "0"}, {"F020", "0"},
                       {"F021", "第一次"}, {"F024", "4"}});
        Insert("F06", {{"F001", "T2"}, {"F002", "下午签到"}, {"F004", "AG1"}, {"F019", "1"}, {"F020", "50"},
                       {"F021", "第二次"}, {"F024", "60"}});
        Insert("F06", {{"F001", "T3"}, {"F002", "空任务"}, {"F004", ""}, {"F019", "0"}, {"F020", "0"}, {"F024", "0"}});
        auto seat = [&](const char* task, const char* s, const std::string& time, const char* member) {
            Insert("G07", {{"G001", task}, {"G002", s}, {"G003", time}, {"G004", member}});
        };
        seat("T1", "S01", "2024-05-01 09:01:00", "0001");
        seat("T1", "S02", "2024-05-01 09:02:00", "0002");
        seat("T1", "S03", kNotSigned, "0003");
        seat("T1", "S04", kNotSigned, "");
        seat("T1", "S06", "2024-05-01 09:06:00", "X99");   // a delegate no longer in the table
        seat("T1", "S07", "2024-05-01 09:07:00", "0003");  // 0003 signed at another seat
        seat("T2", "S04", "2024-05-01 14:00:00", "0004");  // 0004 signed only to another task
        for (const auto& [s, m] : std::vector<std::pair<const char*, const char*>>{
                 {"S01", "0001"}, {"S02", "0002"}, {"S03", "0003"}, {"S04", "0004"}, {"S05", "A12"}})
            Insert("P15", {{"P001", "AG1"}, {"P002", s}, {"P003", m}});

        // Remote tasks: nothing of remote sign-in writes Q024.
        Insert("Q16", {{"Q001", "R1"}, {"Q002", "远程一"}, {"Q004", "AG1"}, {"Q019", "0"}, {"Q020", "0"},
                       {"Q021", "标题"}, {"Q024", "0"}});
        Insert("Q16", {{"Q001", "R2"}, {"Q002", "远程二"}, {"Q019", "1"}, {"Q020", "40"}, {"Q024", "25"}});
        auto member = [&](const char* task, const char* m, const char* door, const std::string& time) {
            Insert("R17", {{"R001", task}, {"R002", m}, {"R003", door}, {"R004", time}});
        };
        member("R1", "0001", "1", "2024-05-01 10:00:00");
        member("R1", "0002", " ", "2024-05-01 10:01:00");   // by hand
        member("R1", "0003", " ", kNotSigned);
        member("R1", "0004", " ", kNotSigned);
    }

    // What each export of the meeting must show.
    std::vector<TExportCase> MeetingCases()
    {
        return {
            {"agenda", kExportAgenda, "",
             {{"会议编号", "会议名称", "会议地点", "与会人员", "开会时间", "结束时间", "会议说明"},
              {"001", "议程001", "大礼堂", "全体代表", "2024-05-01 09:00", "2024-05-01 11:00", "说明"},
              {"002", "议程002", "大礼堂", "全体代表", "2024-05-01 09:00", "2024-05-01 11:00", "说明"},
              {"10", "议程10", "大礼堂", "全体代表", "2024-05-01", "2024-05-02", "说明"},
              {"9", "议程9", "大礼堂", "全体代表", "2024-05-01", "2024-05-02", "说明"}},
             5, TReportCon::rlAgenda},
            {"proposals", kExportProposals, "",
             {{"编号", "名称", "议案标题", "议案类型", "记名方式", "记票方式", "表决方式", "显示结果方式", "议案总票数",
               "通过率", "按键1", "按键2", "按键3", "按键4", "按键5"},
              {"P01", "预算", "标题一", "表决议案", "记名", "最后一次有效", "直接开始表决", "实时显示", "4", "50%",
               "赞成", "弃权", "反对"},
              {"P02", "选举", "标题二", "选举议案", "记名", "第一次有效", "先签到后表决", "结束后显示", "2", "", "甲",
               "乙", "丙", "丁", "戊"},
              {"P03", "评级", "", "评级议案", "不记名", "最后一次有效", "直接开始表决", "实时显示", "100"},
              {"P04", "决议", "", "表决议案", "不记名", "最后一次有效", "直接开始表决", "实时显示", "77", "60%"}},
             4, TReportCon::rlProposals},
            {"vote results", kExportVoteResults, "",
             {{"议案编号", "议案名称", "议案标题", "按键1", "结果1", "按键2", "结果2", "按键3", "结果3", "按键4", "结果4",
               "按键5", "结果5", "E005"},
              {"P01", "预算", "结果标题一", "赞成", "3", "弃权", "1", "反对", "0"},
              {"P02", "选举", "结果标题二", "甲", "2", "乙", "1", "丙", "1", "丁", "0", "戊", "1"},
              {"P03", "评级", "", "", "0", "", "0", "", "0", "", "0", "", "0"},
              {"P04", "决议", "", "", "0", "", "0", "", "0"}},
             5, TReportCon::rlVoteResults},
            {"sign-in results", kExportSignResults, "",
             {{"签到ID", "签到名称", "签到标题", "应到", "已到", "未到"},
              {"T1", "上午签到", "第一次", "6", "4", "2"},
              {"T2", "下午签到", "第二次", "50", "60", "0"},
              {"T3", "空任务", "", "0", "0", "0"}},
             3, TReportCon::rlSignResults},
            {"remote sign-in results", kExportMemberSignResults, "",
             {{"签到ID", "签到名称", "签到标题", "应到", "已到", "未到"},
              {"R1", "远程一", "标题", "4", "2", "2"},
              {"R2", "远程二", "", "40", "0", "40"}},
             2, TReportCon::rlMemberSignResults},
            {"sign-in detail", kExportSignDetail, "T1",
             {{"人员ID", "座位ID", "姓名", "代表团", "签到时间"},
              {"0001", "S01", "张三", "代表团甲", "2024-05-01 09:01:00"},
              {"0002", "S02", "李四", "代表团乙", "2024-05-01 09:02:00"},
              {"", "S06", "", "", "2024-05-01 09:06:00"},
              {"0003", "S07", "王五", "代表团甲", "2024-05-01 09:07:00"}},
             5, TReportCon::rlSignDetail},
            {"remote sign-in detail", kExportMemberSignDetail, "R1",
             {{"人员ID", "座位ID", "姓名", "代表团", "门禁ID", "签到时间"},
              {"0001", "A-01", "张三", "代表团甲", "1", "2024-05-01 10:00:00"},
              {"0002", "A-02", "李四", "代表团乙", "", "2024-05-01 10:01:00"}},
             3, TReportCon::rlMemberSignDetail},
            {"vote detail", kExportVoteDetail, "P01",
             {{"人员ID", "座位ID", "姓名", "代表团", "按键结果"},
              {"0001", "1", "张三", "代表团甲", "赞成"},
              {"0002", "2", "李四", "代表团乙", "赞成"},
              {"", "3", "", "", "反对"}},
             4, TReportCon::rlVoteDetail},
            {"anonymous vote detail", kExportVoteDetail, "P02",
             {{"人员ID", "座位ID", "姓名", "代表团", "按键结果"}, {"0001", "1", "张三", "代表团甲", "不记名"}},
             2, TReportCon::rlVoteDetail},
            {"not signed", kExportUnsigned, "T1",
             {{"人员ID", "座位ID", "姓名", "代表团"}, {"0004", "S04", "赵六", "代表团乙"}, {"A12", "S05", "Smith", "代表团丙"}},
             3, TReportCon::rlUnsigned},
        };
    }

    // The rows a query hands to the report window.
    TRows Handed(int code, const std::string& id, TReportCon::TList list)
    {
        m_ReportWnd->Clear();
        m_Queue->PutMsg(code, id.empty() ? 0 : reinterpret_cast<std::uintptr_t>(NewTextBuffer(id)));
        EXPECT_TRUE(m_ReportWnd->WaitFor(kReportRows));
        auto rows = TReportMailbox::Take(list);
        if (!rows)
            return {{"<nothing>"}};
        TRows out;
        for (auto& r : *rows)
            out.push_back(Trimmed(r));
        return out;
    }
};

TEST_F(ReportExports, EveryReportShowsItsColumnsTextsOrderAndCounts)
{
    FillMeeting();
    std::vector<std::string> books;
    for (const TExportCase& c : MeetingCases()) {
        SCOPED_TRACE(c.Name);
        const std::string book = m_Dir.File(std::string(c.Name) + ".xlsx");
        ASSERT_EQ(RunExport(c.Start, book, c.Id), 0u) << m_Excel->LastError();
        EXPECT_EQ(SheetRows(book), c.Rows);
        EXPECT_EQ(BeginCount(c.Start), c.Begin);
        const int rows = int(c.Rows.size()) - 1;
        EXPECT_TRUE(plxtest::WaitUntil([&] { return Progress(c.Start).CountOf(c.Start + 2) == rows; }));
        books.push_back(book);

        // The report window's list of the same report gets the same rows.
        const int query = c.List == TReportCon::rlAgenda ? kQueryAgenda
                          : c.List == TReportCon::rlProposals ? kQueryProposals
                          : c.List == TReportCon::rlVoteResults ? kQueryVoteResults
                          : c.List == TReportCon::rlSignResults ? kQuerySignResults
                          : c.List == TReportCon::rlMemberSignResults ? kQueryMemberSignResults
                          : c.List == TReportCon::rlSignDetail ? kQuerySignDetail
                          : c.List == TReportCon::rlMemberSignDetail ? kQueryMemberSignDetail
                          : c.List == TReportCon::rlVoteDetail ? kQueryVoteDetail : kQueryUnsigned;
        EXPECT_EQ(Handed(query, c.Id, c.List), TRows(c.Rows.begin() + 1, c.Rows.end()));
    }

    // The delegate list shows the numbers as the export writes them; the
    // card number is the export's alone.
    TRows members = Handed(kQueryMembers, "", TReportCon::rlMembers);
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(members[0][0], "0001");
    EXPECT_EQ(members[4][0], "A12");

    // LibreOffice opens every workbook and reads the same cells.
    auto lo = rtest::LibreOfficeRows(books, m_Dir.Path());
    if (rtest::HaveLibreOffice()) {
        ASSERT_EQ(lo.size(), books.size());
        for (const auto& b : books)
            EXPECT_EQ(lo[b], SheetRows(b)) << b;
    } else {
        std::printf("LibreOffice is not installed: the workbooks were read back with the workbook reader only\n");
    }
}

// Many exports queued at once and taken by the program's thirty workers:
// the progress window gets each export's codes in the order the export
// queued them, so no step comes before its begin and no done before its
// export's begin and steps, whichever workers relay them.
TEST_F(ReportExports, ProgressCodesReachTheWindowInTheOrderQueued)
{
    FillMeeting();
    delete m_Pool;
    m_Pool = new TThreadCon(*m_Queue, false);
    constexpr int kAtOnce = 60, kSteps = 4;   // the agenda's four rows
    const int s = kExportAgenda;
    plxtest::TMsgSink& w = Progress(s);
    w.Clear();
    for (int i = 0; i < kAtOnce; ++i)
        m_Queue->PutMsg(s, reinterpret_cast<std::uintptr_t>(NewTextBuffer(m_Dir.File("agenda" + std::to_string(i) + ".xlsx"))));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return w.CountOf(s + 3) == kAtOnce; }, std::chrono::seconds(120)));
    int begun = 0, steps = 0, done = 0;
    for (const auto& m : w.Received()) {
        begun += m.Msg == s + 1;
        steps += m.Msg == s + 2;
        done += m.Msg == s + 3;
        ASSERT_LE(steps, begun * kSteps) << "a step before its begin";
        ASSERT_LE(done, begun) << "a done before its begin";
        ASSERT_GE(steps, done * kSteps) << "a done before its export's steps";
        if (m.Msg == s + 3)
            EXPECT_EQ(m.WParam, 0u);
    }
    EXPECT_EQ(begun, kAtOnce);
    EXPECT_EQ(steps, kAtOnce * kSteps);
}

// Texts stay texts (leading zeros, card numbers, times); the counts and
// tallies are numbers; the sheets have their row heights, widths and font.
TEST_F(ReportExports, TextsStayTextAndCountsAreNumbers)
{
    FillMeeting();
    const std::string results = m_Dir.File("results.xlsx");
    ASSERT_EQ(RunExport(kExportSignResults, results), 0u);
    std::string xml = rtest::ReadZipPart(results, "xl/worksheets/sheet1.xml");
    for (const char* ref : {"A2", "B2", "C2"})
        EXPECT_EQ(CellType(xml, ref), "s") << ref;
    for (const char* ref : {"D2", "E2", "F2", "D4"})
        EXPECT_EQ(CellType(xml, ref), "n") << ref;
    EXPECT_NE(xml.find("<col min=\"3\" max=\"3\" width=\"30.7"), std::string::npos) << xml;
    EXPECT_EQ(rtest::Count(xml, "ht=\"30\" customHeight=\"1\""), 3u);
    EXPECT_NE(rtest::ReadZipPart(results, "xl/styles.xml").find("<sz val=\"10\"/>"), std::string::npos);

    const std::string detail = m_Dir.File("detail.xlsx");
    ASSERT_EQ(RunExport(kExportSignDetail, detail, "T1"), 0u);
    xml = rtest::ReadZipPart(detail, "xl/worksheets/sheet1.xml");
    for (const char* ref : {"A2", "B2", "E2"})
        EXPECT_EQ(CellType(xml, ref), "s") << ref;
    EXPECT_NE(xml.find("<col min=\"1\" max=\"5\" width=\"15.7"), std::string::npos) << xml;
    EXPECT_EQ(rtest::Count(xml, "ht=\"16\" customHeight=\"1\""), 4u);

    const std::string members = m_Dir.File("members.xlsx");
    ASSERT_EQ(RunExport(kExportMembers, members), 0u);
    auto rows = SheetRows(members);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1][0], "0001");
    EXPECT_EQ(rows[1][16], "00AB12");
    EXPECT_EQ(rows[3][16], "0x1F");
    xml = rtest::ReadZipPart(members, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(CellType(xml, "A2"), "s");
    EXPECT_EQ(CellType(xml, "Q2"), "s");
}

// Empty tables: the sheets that count records + 1 keep one empty row; the
// proposal and result sheets have their header row alone.
TEST_F(ReportExports, EmptyTablesGiveTheHeaderRow)
{
    const struct {
        int Start;
        const char* Id;
        int Begin;
    } cases[] = {
        {kExportAgenda, "", 2},       {kExportProposals, "", 0},          {kExportVoteResults, "", 2},
        {kExportSignResults, "", 0},  {kExportMemberSignResults, "", 0},  {kExportSignDetail, "T1", 2},
        {kExportMemberSignDetail, "R1", 2}, {kExportVoteDetail, "P1", 2}, {kExportUnsigned, "T1", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Start);
        if (c.Start == kExportUnsigned)   // a task with an agenda item nobody is seated for
            Insert("F06", {{"F001", "T1"}, {"F004", "AG1"}});
        const std::string book = m_Dir.File("empty" + std::to_string(c.Start) + ".xlsx");
        ASSERT_EQ(RunExport(c.Start, book, c.Id), 0u) << m_Excel->LastError();
        EXPECT_EQ(SheetRows(book).size(), 1u);
        EXPECT_EQ(BeginCount(c.Start), c.Begin);
        const int steps = c.Begin == 0 ? 0 : 1;
        EXPECT_TRUE(plxtest::WaitUntil([&] { return Progress(c.Start).CountOf(c.Start + 2) == steps; }));
        const std::string xml = rtest::ReadZipPart(book, "xl/worksheets/sheet1.xml");
        EXPECT_EQ(xml.find("<row r=\"2\"") != std::string::npos, steps == 1) << "the one empty row";
    }
}

// The expected count of a key task: its seats, or the fixed number; the
// absent count never below 0.
TEST_F(ReportExports, SignResultCountsFollowTheSeatsOrTheFixedNumber)
{
    const struct {
        const char* Id;
        int Mode, Fixed, Seats, Signed;
        TRows::value_type Want;
    } cases[] = {
        {"A", 0, 0, 10, 7, {"A", "", "", "10", "7", "3"}},
        {"B", 1, 50, 0, 60, {"B", "", "", "50", "60", "0"}},
        {"C", 0, 0, 0, 0, {"C", "", "", "0", "0", "0"}},
        {"D", 0, 0, 5, 8, {"D", "", "", "5", "8", "0"}},
        {"E", 1, 20, 30, 0, {"E", "", "", "20", "0", "20"}},
    };
    for (const auto& c : cases) {
        Insert("F06", {{"F001", c.Id}, {"F019", std::to_string(c.Mode)}, {"F020", std::to_string(c.Fixed)},
                       {"F024", std::to_string(c.Signed)}});
        for (int s = 0; s < c.Seats; ++s)
            Insert("G07", {{"G001", c.Id}, {"G002", "S" + std::to_string(s)}, {"G003", kNotSigned}, {"G004", ""}});
    }
    TReportRows rows;
    ASSERT_EQ(TReportCon::ReadSignResults(rows), TReportCon::rdDone);
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], cases[i].Want) << cases[i].Id;
}

// A remote task counts from its own delegate list: the delegates of the
// task in R17 are expected, those signed there are signed; the fixed
// number stays the fixed number.
TEST_F(ReportExports, RemoteSignResultsCountTheTasksOwnDelegates)
{
    FillMeeting();
    // A task whose id happens to be an agenda item's: its expected count is
    // still its own list, not that item's seats.
    Insert("Q16", {{"Q001", "AG1"}, {"Q002", "同名"}, {"Q019", "0"}, {"Q024", "9"}});
    Insert("R17", {{"R001", "AG1"}, {"R002", "0004"}, {"R003", "2"}, {"R004", "2024-05-01 11:00:00"}});
    Insert("R17", {{"R001", "AG1"}, {"R002", "0004"}, {"R003", "3"}, {"R004", "2024-05-01 11:05:00"}});
    TReportRows rows;
    ASSERT_EQ(TReportCon::ReadMemberSignResults(rows), TReportCon::rdDone);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (TReportRow{"AG1", "同名", "", "1", "1", "0"}));
    EXPECT_EQ(rows[1], (TReportRow{"R1", "远程一", "标题", "4", "2", "2"}));
    EXPECT_EQ(rows[2], (TReportRow{"R2", "远程二", "", "40", "0", "40"}));
}

TEST(ReportTexts, ThePassRateShowsTheRateAsStored)
{
    const struct {
        int Type;
        float Rate;
        const char* Want;
    } cases[] = {{0, 0.5f, "50%"}, {0, 0.6f, "60%"}, {0, 0.667f, "66.7%"}, {0, 1.0f, "100%"},
                 {0, 0.0f, "0%"},  {1, 0.5f, ""},    {2, 0.6f, ""},       {7, 0.5f, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TReportCon::PassRateText(c.Type, c.Rate), c.Want) << c.Type << " " << c.Rate;
}

// A task without agenda item has no not-signed list: the export ends as
// failed and the list keeps its rows.
TEST_F(ReportExports, NotSignedNeedsTheTasksAgendaItem)
{
    FillMeeting();
    const std::string book = m_Dir.File("unsigned.xlsx");
    for (const char* id : {"T3", "NOSUCH"}) {
        EXPECT_EQ(RunExport(kExportUnsigned, book, id), kExportFailed) << id;
        EXPECT_EQ(BeginCount(kExportUnsigned), -1);
        EXPECT_FALSE(fs::exists(book));
        EXPECT_EQ(m_Reports->QueryUnsigned(id), 0);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_ReportWnd->Has(kReportRows));
    EXPECT_EQ(TReportMailbox::Take(TReportCon::rlUnsigned), nullptr);
    tagSignExcelOutInfo info{book, "T3"};
    EXPECT_EQ(m_Excel->ExportUnsigned(info), 0);
}

// Whatever goes wrong, the progress window gets its done code with the
// failure, the target keeps its content and no temporary file stays.
TEST_F(ReportExports, FailuresAlwaysEndTheProgressWindow)
{
    FillMeeting();
    const std::string keep = "the operator's earlier workbook";
    const std::string target = m_Dir.File("kept.xlsx");
    fs::create_directory(m_Dir.File("folder.xlsx"));
    std::ofstream(target) << keep;
    std::ofstream(m_Dir.File("not-a-project.plx")) << "not a database";
    struct TCase {
        const char* Name;
        std::string File;
        std::function<void()> Before, After;
    };
    TDBCon* db = m_DB;
    const TCase cases[] = {
        {"no such folder", m_Dir.File("missing/out.xlsx"), {}, {}},
        {"target is a folder", m_Dir.File("folder.xlsx"), {}, {}},
        {"no database", target, [&] { g_DBCon = nullptr; }, [&] { g_DBCon = db; }},
        {"statements fail", target, [&] { m_ProjectPath = m_Dir.File("not-a-project.plx"); },
         [&] { m_ProjectPath = m_ProjectFile; }},
    };
    for (const auto& c : cases) {
        for (const auto& e : kExports) {
            SCOPED_TRACE(std::string(c.Name) + " / " + std::to_string(e.Start));
            if (c.Before)
                c.Before();
            const std::string id = e.Start == kExportVoteDetail ? "P01" : e.Start == kExportMemberSignDetail ? "R1" : "T1";
            const std::uintptr_t done = RunExport(e.Start, c.File, id);
            if (c.After)
                c.After();
            EXPECT_EQ(done, kExportFailed);
            EXPECT_FALSE(m_Excel->LastError().empty());
            EXPECT_EQ(Slurp(target), keep);
        }
    }
    EXPECT_TRUE(fs::is_directory(m_Dir.File("folder.xlsx")));
    for (const auto& f : fs::directory_iterator(m_Dir.Path()))
        EXPECT_NE(f.path().extension(), ".tmp") << f.path();
}

// An export killed before it renamed its temporary leaves it beside the
// target; the next export of that target removes it. It keeps the
// temporaries of a process still running (its own among them), those of
// other targets and any other file.
TEST_F(ReportExports, TheNextExportRemovesTheTemporariesOfAKilledOne)
{
    FillMeeting();
    // The number of a process that has ended.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child);
    const std::string target = m_Dir.File("members.xlsx");
    auto temp = [&](const std::string& name) {
        std::ofstream(m_Dir.File(name)) << "part of a workbook";
        return name;
    };
    const std::vector<std::string> stale = {temp(".members.xlsx." + gone + ".0.tmp"),
                                            temp(".members.xlsx." + gone + ".17.tmp")};
    const std::vector<std::string> kept = {
        temp(".members.xlsx." + std::to_string(getpid()) + ".99.tmp"),   // this process
        temp(".members.xlsx.1.3.tmp"),                                   // a running process
        temp(".other.xlsx." + gone + ".0.tmp"),                          // another target
        temp(".members.xlsx.notes.tmp"),
        temp(".members.xlsx." + gone + ".tmp"),
    };
    ASSERT_EQ(RunExport(kExportMembers, target), 0u);
    for (const auto& n : stale)
        EXPECT_FALSE(fs::exists(m_Dir.File(n))) << n;
    for (const auto& n : kept)
        EXPECT_TRUE(fs::exists(m_Dir.File(n))) << n;
    EXPECT_TRUE(fs::exists(target));
}

// The header texts come from the language file and go into row 1 only:
// texts a statement could not take as names change nothing of the query.
TEST_F(ReportExports, HeaderTextsGoIntoRowOneNeverIntoAStatement)
{
    FillMeeting();
    m_Language->FRM_AllReport_Text10 = "编号'; drop table I09; --";
    m_Language->FRM_AllReport_Text11 = "";
    m_Language->FRM_AllReport_Text58 = "\"人员\" ID";
    const std::string agenda = m_Dir.File("agenda.xlsx");
    ASSERT_EQ(RunExport(kExportAgenda, agenda), 0u) << m_Excel->LastError();
    auto rows = SheetRows(agenda);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][0], "编号'; drop table I09; --");
    EXPECT_EQ(rows[0][1], "");
    EXPECT_EQ(rows[1][0], "001");
    const std::string detail = m_Dir.File("detail.xlsx");
    ASSERT_EQ(RunExport(kExportVoteDetail, detail, "P01' or '1'='1"), 0u);
    rows = SheetRows(detail);
    ASSERT_EQ(rows.size(), 1u) << "an id that is no proposal finds no rows";
    EXPECT_EQ(rows[0][0], "\"人员\" ID");
    EXPECT_EQ(RunExport(kExportAgenda, agenda), 0u) << "I09 is still there";
    EXPECT_EQ(SheetRows(agenda).size(), 5u);
}

// The workbook is written without the database lock: once the rows are
// read, another thread takes the lock and holds it until the export has
// ended, and the export still ends.
TEST_F(ReportExports, TheLockIsFreeWhileTheWorkbookIsWritten)
{
    FillMeeting();
    std::vector<TValues> presses;
    for (int i = 0; i < 4000; ++i)
        presses.push_back({{"N001", "P01"}, {"N002", std::to_string(100 + i)}, {"N003", "赞成"}, {"N004", "0001"}});
    plxtest::InsertRows(m_ProjectFile, "N14", presses);
    plxtest::TMsgSink& w = Progress(kExportVoteDetail);
    w.Clear();
    std::atomic<bool> locked{false}, done{false}, ended{false};
    std::thread holder;
    w.OnMsg = [&](TWinMsgEvent& m) {
        if (m.Msg == kExportVoteDetail + 3)
            done = true;
    };
    m_Excel->RowsRead = [&](int) {
        holder = std::thread([&] {
            if (m_DB->Lock() != 0)
                return;
            locked = true;
            for (int i = 0; i < 30000 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ended = done.load();
            m_DB->Unlock();
        });
        for (int i = 0; i < 5000 && !locked; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const std::string book = m_Dir.File("votes.xlsx");
    m_Queue->PutMsg(kExportVoteDetail, reinterpret_cast<std::uintptr_t>(new tagVoteExcelOutInfo{book, "P01"}));
    EXPECT_TRUE(w.WaitFor(kExportVoteDetail + 3, std::chrono::seconds(60)));
    if (holder.joinable())
        holder.join();
    m_Excel->RowsRead = nullptr;
    w.OnMsg = nullptr;
    EXPECT_TRUE(locked) << "the lock was free once the rows were read";
    EXPECT_TRUE(ended) << "the export ended while another held the lock";
    EXPECT_EQ(SheetRows(book).size(), 4004u);
}

// A delegate number the table holds twice (an import keeps duplicates)
// still gives each detail row once, with the first of the two delegates.
TEST_F(ReportExports, ADelegateNumberHeldTwiceGivesEachDetailRowOnce)
{
    FillMeeting();
    Insert("D04", {{"D001", "0001"}, {"D002", "张三（重复）"}, {"D004", "代表团丁"}});
    const struct {
        TReportCon::TRead (*Read)(const std::string&, TReportRows&, std::string*);
        const char* Id;
        size_t Rows;
    } cases[] = {{TReportCon::ReadSignDetail, "T1", 4},
                 {TReportCon::ReadMemberSignDetail, "R1", 2},
                 {TReportCon::ReadVoteDetail, "P01", 3}};
    for (const auto& c : cases) {
        TReportRows rows;
        ASSERT_EQ(c.Read(c.Id, rows, nullptr), TReportCon::rdDone) << c.Id;
        ASSERT_EQ(rows.size(), c.Rows) << c.Id;
        EXPECT_EQ(rows[0][2], "张三") << c.Id;
    }
}

// The manual's Reports table says of the proposals list only what the list
// and its workbook hold: of the rate captions the language files carry, it
// names the ones that head a column, and no other.
TEST(ReportsManual, TheProposalsRowNamesOnlyTheRatesTheListHolds)
{
    TLanguage* const kept = g_Language;
    const struct {
        const char* Language;
        const char* Folder;
        const char* Row;   // the start of the table row of the proposals tab
    } cases[] = {{"Chinese", "zh", "| 议案信息 |"}, {"English", "en", "| Proposals |"}};
    auto lower = [](std::string s) {
        for (char& c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        TLanguage language(plxtest::AssetsDir(), c.Language);
        g_Language = &language;
        const std::vector<std::string> headers = TReportSheet::Layout(kExportProposals).Headers;
        const std::string chapter = Slurp(std::string(PLX_MANUAL_SOURCES) + "/" + c.Folder + "/18-afterwards.md");
        const size_t at = chapter.find(c.Row);
        ASSERT_NE(at, std::string::npos);
        const std::string row = lower(chapter.substr(at, chapter.find('\n', at) - at));
        for (const std::string& rate : {language.FRM_AllReport_Text28, language.FRM_AllReport_Text29}) {
            ASSERT_FALSE(rate.empty());
            const bool heads = std::find(headers.begin(), headers.end(), rate) != headers.end();
            EXPECT_EQ(row.find(lower(rate)) != std::string::npos, heads) << rate << "\n" << row;
        }
    }
    g_Language = kept;
}
