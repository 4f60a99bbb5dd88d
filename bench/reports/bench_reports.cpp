// Export of 4,000 delegates to a workbook and the import of that workbook
// back into the delegate table, on a real project file in a temporary folder.
//
// BM_ExportMembersScale/N: the export of 4,000, 20,000 (the import's cap)
// and 40,000 delegates while a worker takes the progress codes off the
// queue, as the program's workers do. Wall time and CPU time must grow with
// the delegates and no faster; under 1 s at 20,000.
#include "ReportsHandlersU.h"
#include "TDBConU.h"
#include "TExcelConU.h"
#include "TFileOpsU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {
constexpr int kMembers = 4000;

// One complete program for one benchmark run: a filled project file in its own folder, with the
// global pointers set to this object's parts. Those globals hold one program at a time, so each
// benchmark builds its TProgram as a local and it is gone before the next one starts.
struct TProgram {
    std::string Dir;
    std::string Project;
    std::unique_ptr<TDBCon> DB;
    std::unique_ptr<TMsgCon> Queue;
    std::unique_ptr<TLanguage> Language;
    TExcelCon Excel;
    TOPT_ExcelImportToDB Import;

    int Members = kMembers;

    explicit TProgram(int members = kMembers) : Members(members)
    {
        // mkdtemp replaces the X's in place, so the name must be a writable array and not a string
        // literal.
        char tmpl[] = "/tmp/plenvox-bench-XXXXXX";
        Dir = std::string(mkdtemp(tmpl)) + "/";
        Project = Dir + "meeting.plx";
        // The callback captures this and reads Project when called, so the object must stay at its
        // address while DB lives.
        DB = std::make_unique<TDBCon>(Dir, [this] { return Project; });
        DB->EnsureDatabase();
        // Fill inserts into D04 of this copy, so the copy must be in place before it runs.
        plxfile::CopyFileOverwrite(DB->TemplatePath(), Project);
        Queue = std::make_unique<TMsgCon>();
        const char* assets = std::getenv("PLENVOX_ASSETS");
        Language = std::make_unique<TLanguage>(std::string(assets ? assets : PLENVOX_ASSETS_DIR) + "/", "Chinese");
        g_AppPath = Dir;
        g_PhotoPath = Dir + "Photo/";
        g_DBCon = DB.get();
        g_MsgCon = Queue.get();
        g_Language = Language.get();
        RegisterReportsHandlers();   // the payload deleters of the drained codes
        Fill();
    }
    ~TProgram()
    {
        // The body runs before the members are destroyed: Queue still exists for the drain, and
        // the globals are cleared before their targets go.
        Drain();
        g_DBCon = nullptr;
        g_MsgCon = nullptr;
        g_Language = nullptr;
        std::error_code ec;
        // With an error code, a folder that can't be removed doesn't throw out of the destructor.
        fs::remove_all(Dir, ec);
    }
    void Fill()
    {
        TSqlQuery q;
        q.SetConnectionString(Project);
        // One transaction spans all the inserts, so they are not committed row by row; begin,
        // inserts and commit must go through the same q.
        q.SetSQL("begin");
        q.ExecSQL();
        for (int i = 0; i < Members; ++i) {
            q.Close();
            q.ClearSQL();
            q.SetSQL("insert into D04(D001,D002,D003,D004,D011,D013,D015,D016,D018,D019,D020) "
                     "values(:a,:b,'男',:c,:d,:e,:f,:g,:h,'0','')");
            // Dropping the leading 1 leaves a five-digit ID with its zeros: i = 7 gives 100007,
            // then "00007". IDs stay distinct up to 100,000 delegates; i = 100000 would give
            // "00000" again.
            q.ParamByName("a").SetString(std::to_string(100000 + i).substr(1));
            q.ParamByName("b").SetString("代表" + std::to_string(i));
            q.ParamByName("c").SetString("代表团" + std::to_string(i % 30));
            q.ParamByName("d").SetString("公司" + std::to_string(i));
            q.ParamByName("e").SetString("地址 " + std::to_string(i));
            q.ParamByName("f").SetString("0123456" + std::to_string(i % 10));
            q.ParamByName("g").SetString("d" + std::to_string(i) + "@example.org");
            q.ParamByName("h").SetString("00AB" + std::to_string(i));
            q.ExecSQL();
        }
        q.Close();
        q.ClearSQL();
        q.SetSQL("commit");
        q.ExecSQL();
    }
    // The progress codes nobody reads here; their log lines are freed.
    void Drain()
    {
        tagMsgItem m;
        // Stops at an empty queue or at the first GetMsg that doesn't return 1. Each payload is
        // freed by its code, so the handlers must be registered first.
        while (Queue->Count() > 0 && Queue->GetMsg(&m) == 1)
            TMsgCon::FreePayload(m.code, m.data);
    }
};
}

static void BM_ExportMembers(benchmark::State& state)
{
    TProgram p;
    const std::string target = p.Dir + "delegates.xlsx";
    for (auto _ : state) {
        p.Excel.ExportMembers(target);
        state.PauseTiming();
        // Nothing reads the queue during the export, so its codes pile up until here; emptying it
        // untimed gives each run the same start.
        p.Drain();
        if (!p.Excel.LastError().empty())
            state.SkipWithError(p.Excel.LastError().c_str());
        state.ResumeTiming();
    }
    state.counters["delegates"] = kMembers;
    state.counters["bytes"] = double(fs::file_size(target));
}
BENCHMARK(BM_ExportMembers)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_ExportMembersScale(benchmark::State& state)
{
    const int members = int(state.range(0));
    TProgram p(members);
    const std::string target = p.Dir + "delegates.xlsx";
    // The program's workers take the progress codes as they come.
    std::atomic<bool> stop{false};
    // Starts after the project is filled and is the only reader of the queue until joined. It
    // yields when idle instead of sleeping, so it takes codes promptly but keeps a core busy.
    std::thread worker([&] {
        tagMsgItem m;
        while (!stop.load()) {
            if (p.Queue->Count() > 0 && p.Queue->GetMsg(&m) == 1)
                TMsgCon::FreePayload(m.code, m.data);
            else
                std::this_thread::yield();
        }
    });
    for (auto _ : state) {
        p.Excel.ExportMembers(target);
        if (!p.Excel.LastError().empty())
            state.SkipWithError(p.Excel.LastError().c_str());
    }
    stop = true;
    // The thread uses p, m and stop by reference or through p, so it must end before they do.
    // Codes still queued are freed by p's destructor.
    worker.join();
    state.counters["delegates"] = members;
    state.counters["bytes"] = double(fs::file_size(target));
    state.SetLabel(members == 20000 ? "goal: < 1000 ms; linear" : "goal: linear");
}
// UseRealTime reports rates by wall time; the CPU column covers the benchmark's own thread, not
// the worker.
BENCHMARK(BM_ExportMembersScale)->Arg(4000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_ImportMembers(benchmark::State& state)
{
    TProgram p;
    const std::string book = p.Dir + "delegates.xlsx";
    // The workbook comes from the same D04 the import writes to, so its delegates are already in
    // the table at every iteration.
    p.Excel.ExportMembers(book);
    // Clears the export's codes so that they don't burden the first timed import.
    p.Drain();
    for (auto _ : state) {
        int r = p.Import.ImportMembers(book, "", 2);
        state.PauseTiming();
        p.Drain();
        if (r != 1)
            state.SkipWithError(p.Import.LastError().c_str());
        state.ResumeTiming();
    }
    state.counters["delegates"] = kMembers;
}
BENCHMARK(BM_ImportMembers)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
