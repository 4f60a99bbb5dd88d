// The reports of a large meeting on a real project file: 4,000 delegates,
// 4,000 seats, 200 proposals, 200 key and 200 remote sign-in tasks, and
// 4,000-row details (the signed seats of one key task, the signed delegates
// of one remote task, the key presses of one proposal, the seats of one
// agenda item). Measured:
//  - each of the eleven exports: wall time and the peak memory it added
//    (target under 1 s each);
//  - the report window filling its ten tabs: the ten queries, the hand-over
//    and the lists drawn once (target under 500 ms);
//  - how long a vote press waits while an export of 4,000 vote details runs
//    (target under 50 ms): the vote key handler run every millisecond for
//    the length of the export, its longest run; and, for the writes that do
//    need the database (a door sign-in), the longest wait for its lock.
// Run under QT_QPA_PLATFORM=offscreen.
#include "BenchMainU.h"
#include "BenchProjectU.h"
#include "ReportCodesU.h"
#include "ReportsHandlersU.h"
#include "TExcelConU.h"
#include "TFRM_AllReportU.h"
#include "CentralUnitTypesU.h"
#include "TLanguageU.h"
#include "TMsgProcessThreadU.h"
#include "TProposalOptU.h"
#include "TReportConU.h"
#include "TReportListViewU.h"
#include "TReportMailboxU.h"
#include "TSkinUnitU.h"
#include "TSqlQueryU.h"
#include "TVotingHandlersU.h"
#include "VaruU.h"
#include "tagExcelOutInfoU.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <atomic>
#include <malloc.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr int kMembers = 4000;
constexpr int kProposals = 200;
constexpr int kTasks = 200;

using TValues = std::map<std::string, std::string>;

std::string Id(int n)
{
    char id[16];
    std::snprintf(id, sizeof id, "%04d", n);
    return id;
}

// A size of /proc/self/status in kB: "VmHWM" the peak resident memory,
// "VmRSS" the present one. ResetPeak starts a new peak from the present size.
long StatusKb(const std::string& key)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return 0;
}
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct TMeeting {
    plxbench::TProject Project;
    std::unique_ptr<TLanguage> Language;
    TExcelCon Excel;
    TReportCon Reports;

    TMeeting()
    {
        const char* assets = std::getenv("PLENVOX_ASSETS");
        Language = std::make_unique<TLanguage>(std::string(assets ? assets : PLENVOX_ASSETS_DIR) + "/", "Chinese");
        g_Language = Language.get();
        g_AppPath = Project.Dir;
        g_ExcelCon = &Excel;
        g_ReportCon = &Reports;
        RegisterReportsHandlers();
        Fill();
    }
    ~TMeeting()
    {
        Drain();
        TReportMailbox::Clear();
        g_Language = nullptr;
        g_ExcelCon = nullptr;
        g_ReportCon = nullptr;
    }
    void Insert(TSqlQuery& q, const std::string& table, const TValues& values)
    {
        std::string cols, params;
        for (const auto& [c, v] : values) {
            cols += (cols.empty() ? "" : ",") + c;
            params += (params.empty() ? ":" : ",:") + c;
        }
        q.Close();
        q.SetSQL("insert into " + table + " (" + cols + ") values (" + params + ")");
        for (const auto& [c, v] : values)
            q.ParamByName(c).SetString(v);
        q.ExecSQL();
    }
    void Fill()
    {
        TSqlQuery q;
        q.SetConnectionString(Project.File);
        q.SetSQL("begin");
        q.ExecSQL();
        for (int i = 1; i <= kMembers; ++i) {
            const std::string n = std::to_string(i), id = Id(i);
            Insert(q, "D04", {{"D001", id}, {"D002", "代表" + n}, {"D003", "男"}, {"D004", "代表团" + std::to_string(i % 30)},
                              {"D007", n}, {"D011", "公司" + n}, {"D013", "北京路" + n + "号"}, {"D015", "0101234" + n},
                              {"D016", "d" + n + "@example.org"}, {"D018", "00AB" + n}, {"D019", "0"}});
            Insert(q, "L12", {{"L001", id}, {"L002", n}, {"L003", "1"}, {"L004", "座位" + n}, {"L008", "1"},
                              {"L009", n}, {"L013", std::to_string(i / 60 * 40)}, {"L014", std::to_string(i % 60 * 40)},
                              {"L015", "36"}, {"L016", "36"}, {"L022", "Arial"}, {"L023", "9"}});
            Insert(q, "P15", {{"P001", "AG1"}, {"P002", id}, {"P003", id}});
            Insert(q, "G07", {{"G001", "T1"}, {"G002", id},
                              {"G003", i <= 3500 ? "2024-05-01 09:00:00" : "2000-01-01 00:00:01"}, {"G004", id}});
            Insert(q, "R17", {{"R001", "R1"}, {"R002", id}, {"R003", i % 3 ? "10.0.0.1" : " "},
                              {"R004", i <= 3800 ? "2024-05-01 10:00:00" : "2000-01-01 00:00:01"}});
            Insert(q, "N14", {{"N001", "P1"}, {"N002", n}, {"N003", i % 3 ? "赞成" : "反对"}, {"N004", id}});
        }
        for (int i = 1; i <= kProposals; ++i) {
            const std::string n = std::to_string(i);
            Insert(q, "E05", {{"E001", "P" + n}, {"E002", "议案" + n}, {"E005", std::to_string(i % 3)},
                              {"E009", "年度预算"}, {"E024", std::to_string(i % 3)}, {"E025", "4000"},
                              {"E026", "T" + n}, {"E027", "R" + n}, {"E028", "结果"}, {"E033", "赞成"},
                              {"E035", "弃权"}, {"E037", "反对"}, {"E039", "丁"}, {"E041", "戊"}, {"E049", "3000"},
                              {"E050", "500"}, {"E051", "200"}, {"E068", "0.5"}});
            Insert(q, "I09", {{"I001", "AG" + n}, {"I002", "全体会议" + n}, {"I005", "大礼堂"}});
        }
        for (int i = 1; i <= kTasks; ++i) {
            const std::string n = std::to_string(i);
            Insert(q, "F06", {{"F001", "T" + n}, {"F002", "上午签到" + n}, {"F004", "AG1"}, {"F019", "0"},
                              {"F024", "3500"}});
            Insert(q, "Q16", {{"Q001", "R" + n}, {"Q002", "远程签到" + n}, {"Q019", "0"}});
        }
        q.Close();
        q.SetSQL("commit");
        q.ExecSQL();
    }
    // The progress codes nobody reads here.
    void Drain()
    {
        tagMsgItem m;
        while (Project.Queue.Count() > 0 && Project.Queue.GetMsg(&m) == 1)
            TMsgCon::FreePayload(m.code, m.data);
    }
};

TMeeting& Meeting()
{
    static TMeeting m;
    return m;
}

struct TExportCase {
    const char* Name;
    std::function<int(TExcelCon&, const std::string&)> Run;
};

const std::vector<TExportCase>& Exports()
{
    static const std::vector<TExportCase> cases = {
        {"delegates", [](TExcelCon& x, const std::string& f) { return x.ExportMembers(f); }},
        {"seats", [](TExcelCon& x, const std::string& f) { return x.ExportSeats(f); }},
        {"agenda", [](TExcelCon& x, const std::string& f) { return x.ExportAgenda(f); }},
        {"proposals", [](TExcelCon& x, const std::string& f) { return x.ExportProposals(f); }},
        {"vote_results", [](TExcelCon& x, const std::string& f) { return x.ExportVoteResults(f); }},
        {"sign_results", [](TExcelCon& x, const std::string& f) { return x.ExportSignResults(f); }},
        {"remote_sign_results", [](TExcelCon& x, const std::string& f) { return x.ExportMemberSignResults(f); }},
        {"sign_detail", [](TExcelCon& x, const std::string& f) { return x.ExportSignDetail({f, "T1"}); }},
        {"remote_sign_detail",
         [](TExcelCon& x, const std::string& f) { return x.ExportMemberSignDetail({f, "R1"}); }},
        {"vote_detail", [](TExcelCon& x, const std::string& f) { return x.ExportVoteDetail({f, "P1"}); }},
        {"not_signed", [](TExcelCon& x, const std::string& f) { return x.ExportUnsigned({f, "T1"}); }},
    };
    return cases;
}
}

static void BM_Export(benchmark::State& state)
{
    TMeeting& m = Meeting();
    const TExportCase& c = Exports()[size_t(state.range(0))];
    state.SetLabel(c.Name);
    const std::string target = m.Project.Dir + c.Name + ".xlsx";
    long added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.Drain();
        // Freed memory goes back to the system first, so that the export's
        // own allocations show in the new peak.
        malloc_trim(0);
        const long before = StatusKb("VmRSS");
        ResetPeak();
        state.ResumeTiming();
        c.Run(m.Excel, target);
        state.PauseTiming();
        added = std::max(added, StatusKb("VmHWM") - before);
        if (!m.Excel.LastError().empty())
            state.SkipWithError(m.Excel.LastError().c_str());
        state.ResumeTiming();
    }
    state.counters["peak_added_MB"] = double(added) / 1024.0;
}
BENCHMARK(BM_Export)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->Iterations(3);

// The database part of the vote detail export: what a press may wait for.
static void BM_ReadVoteDetail(benchmark::State& state)
{
    Meeting();
    for (auto _ : state) {
        plxreports::TReportRows rows;
        TReportCon::ReadVoteDetail("P1", rows);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ReadVoteDetail)->Unit(benchmark::kMillisecond);

// The ten queries run as the workers run them, then the window takes the
// rows and draws every list once.
static void BM_ReportWindowFillsItsTenTabs(benchmark::State& state)
{
    TMeeting& m = Meeting();
    auto* w = new TFRM_AllReport();
    w->resize(1024, 738);
    w->show();
    QApplication::processEvents();
    for (auto _ : state) {
        m.Reports.QueryAgenda();
        m.Reports.QueryProposals();
        m.Reports.QueryMembers();
        m.Reports.QuerySignDetail("T1");
        m.Reports.QuerySignResults();
        m.Reports.QueryVoteDetail("P1");
        m.Reports.QueryVoteResults();
        m.Reports.QueryUnsigned("T1");
        m.Reports.QueryMemberSignDetail("R1");
        m.Reports.QueryMemberSignResults();
        QApplication::processEvents();
        for (int t = 0; t < TFRM_AllReport::kTabs; ++t) {
            w->m_bsSheetFarSignEx->setCurrentIndex(t);
            w->List(t)->repaint();
        }
        QApplication::processEvents();
        state.PauseTiming();
        if (w->List(TReportCon::rlMembers)->RowCount() != kMembers ||
            w->List(TReportCon::rlVoteDetail)->RowCount() != kMembers)
            state.SkipWithError("the lists were not filled");
        state.ResumeTiming();
    }
    delete w;
}
BENCHMARK(BM_ReportWindowFillsItsTenTabs)->Unit(benchmark::kMillisecond)->Iterations(5);

// Runs fn again and again, a millisecond apart, while the vote detail
// export of 4,000 rows runs on another thread; the longest single run.
double WorstDuringAnExport(TMeeting& m, const std::function<void()>& fn, int& runs)
{
    const std::string target = m.Project.Dir + "during.xlsx";
    std::atomic<bool> done{false};
    std::thread exporter([&] {
        m.Excel.ExportVoteDetail({target, "P1"});
        done = true;
    });
    double worst = 0;
    while (!done) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ++runs;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    exporter.join();
    m.Drain();
    return worst;
}

// A vote key press as its worker handles it (the proposal store counts it;
// nothing of it needs the database) during the export.
static void BM_VotePressDuringAnExport(benchmark::State& state)
{
    TMeeting& m = Meeting();
    TProposalOpt store;
    g_ProposalOpt = &store;
    RegisterVotingHandlers();
    const TMsgHandler press = FindMsgHandler(cucode::VoteKey);
    if (store.LoadAll() != 1 || store.SetProposalState(0, 2) != 1 || store.ClearVoteDetails() != 1 || !press) {
        state.SkipWithError("no vote could be opened");
        g_ProposalOpt = nullptr;
        return;
    }
    std::uint32_t limit = 0;
    store.ExpectedTotal(limit);
    double worst = 0;
    int presses = 0, unit = 0;
    for (auto _ : state) {
        worst = std::max(worst, WorstDuringAnExport(m, [&] {
            unit = unit % 3999 + 1;
            press(nullptr, cucode::VoteKey, reinterpret_cast<std::uintptr_t>(new tagVoteKeyRec{unit, unit % 3 + 1}));
        }, presses));
    }
    store.EndRunningProposal();
    m.Drain();
    g_ProposalOpt = nullptr;
    state.counters["worst_press_ms"] = worst;
    state.counters["presses"] = presses;
}
BENCHMARK(BM_VotePressDuringAnExport)->Unit(benchmark::kMillisecond)->Iterations(5);

// What a door sign-in writes (the database lock and one statement) during
// the export: the longest wait for the lock, and the longest write.
static void BM_DatabaseWriteDuringAnExport(benchmark::State& state)
{
    TMeeting& m = Meeting();
    double worstWait = 0, worstWrite = 0;
    int writes = 0;
    for (auto _ : state) {
        WorstDuringAnExport(m, [&] {
            const auto t0 = std::chrono::steady_clock::now();
            if (g_DBCon->Lock() != 0)
                return;
            const auto t1 = std::chrono::steady_clock::now();
            g_DBCon->ResetQuery();
            g_DBCon->Connect();
            TSqlQuery& q = g_DBCon->Query();
            q.SetSQL("update R17 set R004 = R004 where R001 = :t and R002 = :d");
            q.ParamByName("t").SetString("R1");
            q.ParamByName("d").SetString("0001");
            q.ExecSQL();
            g_DBCon->Unlock();
            using ms = std::chrono::duration<double, std::milli>;
            worstWait = std::max(worstWait, ms(t1 - t0).count());
            worstWrite = std::max(worstWrite, ms(std::chrono::steady_clock::now() - t1).count());
        }, writes);
    }
    state.counters["worst_lock_wait_ms"] = worstWait;
    state.counters["worst_write_ms"] = worstWrite;
    state.counters["writes"] = writes;
}
BENCHMARK(BM_DatabaseWriteDuringAnExport)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    const char* assets = std::getenv("PLENVOX_ASSETS");
    const std::string dir = std::string(assets ? assets : PLENVOX_ASSETS_DIR) + "/";
    g_SkinUnit1 = new TSkinUnit(dir + "Skin/XFactor_Premium/skin.ini");
    g_SkinUnit2 = new TSkinUnit(dir + "Skin/AquaT/skin.ini");
    return plxbench::RunQtBenchmarks(argc, argv, [] {
        delete g_SkinUnit1;
        delete g_SkinUnit2;
        g_SkinUnit1 = g_SkinUnit2 = nullptr;
    });
}
