// Seat assignments of a large project: loading 50 agenda items of 4,000
// seats each (200,000 rows of P15 joined with 4,000 seats and 4,000
// delegates), and saving one agenda item of 4,000 seats in its transaction.
//
// BM_StartStep: the same load as the program's start runs it (load step 16
// through the step runner, into the program's store) on the 10,000-seat
// project; the first iteration fills an empty store, the others replace a
// full one as opening a project again does.
//
// BM_LoadAllItemsScale/N: the load of 50 agenda items of N seats and N
// delegates (4,000, 10,000 and 40,000), with the memory the load takes at
// its peak above what the process held before it (load_peak_MB) and what
// the loaded store keeps (store_MB). Both and the time must grow with the
// assignments and no faster; under 1.5 s at 10,000. Each load starts from a
// heap given back to the system (malloc_trim), as at the program's start:
// memory freed by an earlier load or benchmark would otherwise be used again
// unseen, and a small project would show neither its memory nor the time to
// take it.
#include "BenchStatusU.h"
#include "TDBConU.h"
#include "TLoadStepsU.h"
#include "TMsgConU.h"
#include "TSeatWithMemHandlersU.h"
#include "TSeatWithMemOptU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
constexpr int kItems = 50;
constexpr int kSeats = 4000;

struct TProject {
    std::string Dir;
    std::string File;
    TDBCon* DB = nullptr;
    TMsgCon* Queue = nullptr;
    TDBCon* OuterDB = g_DBCon;       // the project this one stands in for while it lives
    TMsgCon* OuterQueue = g_MsgCon;

    int Seats = kSeats;

    // Each project has a folder of its own: the shared 4,000-seat project and
    // a scaled one of the same size live side by side.
    explicit TProject(int seats = kSeats, const std::string& name = "shared") : Seats(seats)
    {
        Dir = (std::filesystem::temp_directory_path()
               / ("plx_bench_seat_assign_" + std::to_string(getpid()) + "_" + name + "_" + std::to_string(seats)))
                  .string()
            + "/";
        std::filesystem::create_directories(Dir);
        File = Dir + "meeting.plx";
        DB = new TDBCon(Dir, [this] { return File; });
        DB->EnsureDatabase();
        std::filesystem::copy_file(DB->TemplatePath(), File);
        Queue = new TMsgCon();
        g_DBCon = DB;
        g_MsgCon = Queue;
        Fill();
    }
    ~TProject()
    {
        g_DBCon = OuterDB;
        g_MsgCon = OuterQueue;
        delete Queue;
        delete DB;
        std::filesystem::remove_all(Dir);
    }
    void Exec(const std::string& sql)
    {
        TSqlQuery q;
        q.SetConnectionString(File);
        q.SetSQL(sql);
        q.ExecSQL();
    }
    void Fill()
    {
        const std::string seats = "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                                + std::to_string(Seats) + ") ";
        Exec(seats + "insert into L12 (L001, L002, L003, L004, L009) "
                     "select printf('%04d', i), i, 1, 'seat', i from n");
        Exec(seats + "insert into D04 (D001, D002, D003, D004, D005, D006, D007, D011, D012, D019) "
                     "select printf('M%04d', i), '代表' || i, '男', '第' || (i % 30) || '代表团', '汉族', '中文', i, "
                     "'某单位', '代表', '0' from n");
        Exec("with recursive a(j) as (select 1 union all select j + 1 from a where j < " + std::to_string(kItems)
             + "), n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(Seats)
             + ") insert into P15 (P001, P002, P003) select printf('%02d', j), printf('%04d', i), "
               "printf('M%04d', (i + j) % " + std::to_string(Seats) + " + 1) from a, n");
    }
    void Drain()
    {
        tagMsgItem m;
        while (Queue->Count() > 0)
            Queue->GetMsg(&m);
    }
};

TProject& Project()
{
    static TProject p;
    return p;
}

void BM_LoadAllItems(benchmark::State& state)
{
    TProject& p = Project();
    TSeatWithMemOpt store;
    for (auto _ : state) {
        if (store.LoadAll() != 1)
            state.SkipWithError("load failed");
    }
    state.counters["items"] = double(store.Items.size());
    state.counters["assignments"] = double(store.Items.size() ? store.Items[0].Seats.size() * store.Items.size() : 0);
    (void)p;
}
BENCHMARK(BM_LoadAllItems)->Unit(benchmark::kMillisecond)->Iterations(5);

using plxbench::StatusKB;

void BM_LoadAllItemsScale(benchmark::State& state)
{
    const int seats = int(state.range(0));
    double peak = 0, kept = 0, total = 0;
    auto p = std::make_unique<TProject>(seats, "scale");
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<TSeatWithMemOpt>();
        malloc_trim(0);
        plxbench::ResetPeak();   // the peak from here on
        const long before = StatusKB("VmRSS");
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        if (store->LoadAll() != 1) {
            state.SkipWithError("load failed");
            break;
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        peak = std::max(peak, (StatusKB("VmHWM") - before) / 1024.0);
        kept = (StatusKB("VmRSS") - before) / 1024.0;
        store.reset();
        state.ResumeTiming();
    }
    state.counters["assignments"] = double(seats) * kItems;
    state.counters["load_peak_MB"] = peak;
    state.counters["store_MB"] = kept;
    state.counters["ms_per_100k"] = total / double(state.iterations()) * 100000.0 / (double(seats) * kItems);
    state.SetLabel(seats == 10000 ? "goal: < 1500 ms; linear" : "goal: linear");
    p.reset();
}
BENCHMARK(BM_LoadAllItemsScale)->Arg(4000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartStep(benchmark::State& state)
{
    auto p = std::make_unique<TProject>(10000, "start");
    auto store = std::make_unique<TSeatWithMemOpt>();
    g_SeatWithMemOpt = store.get();
    plxload::SetStepOperation(16, plxseatload::LoadSeatAssignments);
    for (auto _ : state) {
        if (!plxload::RunSingleStep(16))
            state.SkipWithError("load step failed");
    }
    state.counters["assignments"] = double(store->Items.size() ? store->Items[0].Seats.size() * store->Items.size() : 0);
    plxload::ClearStepOperations();
    g_SeatWithMemOpt = nullptr;
    store.reset();
    p.reset();
}
BENCHMARK(BM_StartStep)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveOneItem(benchmark::State& state)
{
    TProject& p = Project();
    TSeatWithMemOpt store;
    store.LoadAll();
    for (auto _ : state) {
        if (store.SaveAgendaItem("07") != 1) {
            state.SkipWithError("save failed");
            break;
        }
        state.PauseTiming();
        p.Drain();
        state.ResumeTiming();
    }
    TSeatWithMemVector seats;
    store.CopyAgendaItem("07", seats);
    state.counters["seats"] = double(seats.size());
}
BENCHMARK(BM_SaveOneItem)->Unit(benchmark::kMillisecond)->Iterations(5);
}

BENCHMARK_MAIN();
