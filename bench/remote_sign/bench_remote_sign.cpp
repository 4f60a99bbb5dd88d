// Remote sign-in benchmarks on a task of 4,000 delegates.
//
// Door sign-ins: 1,000 door sign-ins (code 0x8204 with its record, as the
// door server puts them) are put on the queue at once and handled by the
// thirty workers; timed from the first put to the last sign-in handled.
// Every sign-in must be recorded (1,000 delegates signed in R17, 1,000 log
// rows); reported as sign-ins per second.
//
// Counts: the three counts of the output screen and the doors (kind "0"
// delegates, kind "0" signed, kinds "1" and "2" signed) on the 4,000
// delegates with half of them signed; the target is under 20 ms for all.
//
// Remote count: the same counts read together as the doors and the screen
// get them after each sign-in (TSignByMemOpt::CountRunningTask), on a task
// of 3,000 and of 20,000 delegates (the import's cap) with half of them
// signed, each count after one more door sign-in; the goal is under 5 ms a
// count. The first count of the task, which reads it whole, is shown
// beside it.
#include "BenchProjectU.h"
#include "TDBConU.h"
#include "TFileOpsU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TRemoteSignHandlersU.h"
#include "TSignByMemCodesU.h"
#include "TSignByMemOptU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "VaruU.h"
#include "tagDoorMemIDU.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {
constexpr int kDelegates = 4000;
constexpr double kCountGoalMs = 5;

std::string MemberId(int n)
{
    char id[16];
    std::snprintf(id, sizeof id, "M%05d", n);
    return id;
}

// A project file with delegates 1..4000 (every eighth of kind "1", every
// eighth of kind "2", the rest "0") and one running remote task of them all.
struct TProject : plxbench::TProject {
    explicit TProject(int delegates = kDelegates)
    {
        TSqlQuery q;
        q.SetConnectionString(File);
        q.ExecScript("begin");
        for (int n = 1; n <= delegates; ++n) {
            q.SetSQL("insert into D04 (D001, D002, D019) values (:a, :b, :c)");
            q.ParamByName("a").SetString(MemberId(n));
            q.ParamByName("b").SetString("delegate " + std::to_string(n));
            q.ParamByName("c").SetString(n % 8 == 1 ? "1" : n % 8 == 2 ? "2" : "0");
            q.ExecSQL();
            q.SetSQL("insert into R17 values ('R1', :a, ' ', '2000-01-01 00:00:01')");
            q.ParamByName("a").SetString(MemberId(n));
            q.ExecSQL();
        }
        q.ExecScript("insert into Q16 (Q001, Q002, Q003, Q005, Q019, Q020, Q024) values ('R1', 'all', 1, 1, 0, 0, 0);"
                     "commit");
        q.Disconnect();
        g_SignByMemOpt = &Remote;
        Remote.LoadTasks();
        Remote.SetTaskState(0, 2);
    }
    ~TProject() { g_SignByMemOpt = nullptr; }
    long long Scalar(const std::string& sql)
    {
        TSqlQuery q;
        q.SetConnectionString(File);
        q.SetSQL(sql);
        q.Open();
        return q.Eof() ? -1 : q.Fields(0).AsInt64();
    }
    TSignByMemOpt Remote;
};

TMsgHandler g_RealDoorSign = nullptr;
std::atomic<int> g_Handled{0};

int CountingDoorSign(TMsgProcessThread* w, int code, std::uintptr_t data)
{
    const int r = g_RealDoorSign(w, code, data);
    ++g_Handled;
    return r;
}

void BM_DoorSignIns1000(benchmark::State& state)
{
    TProject p;
    RegisterRemoteSignHandlers();
    g_RealDoorSign = FindMsgHandler(plxremote::kDoorSign);
    RegisterMsgHandler(plxremote::kDoorSign, CountingDoorSign);
    TThreadCon pool(p.Queue, false);
    long long total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.Remote.ResetSignTimes();
        g_Handled = 0;
        state.ResumeTiming();
        for (int n = 1; n <= 1000; ++n) {
            // Every fourth delegate at a second door.
            auto* rec = new tagDoorMemID{n % 4 == 0 ? "10.0.0.2" : "10.0.0.1", MemberId(n * 4)};
            p.Queue.PutMsg(plxremote::kDoorSign, reinterpret_cast<std::uintptr_t>(rec));
        }
        while (g_Handled.load() < 1000)
            std::this_thread::yield();
        state.PauseTiming();
        const long long signedRows = p.Scalar("select count(*) from R17 where R004 <> '2000-01-01 00:00:01'");
        const long long logRows = p.Scalar("select count(*) from S18");
        if (signedRows != 1000 || logRows != 1000 || p.Queue.Dropped() != 0) {
            state.SkipWithError("not every door sign-in was recorded");
            break;
        }
        total += 1000;
        state.ResumeTiming();
    }
    state.counters["signins_per_s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
    RegisterMsgHandler(plxremote::kDoorSign, g_RealDoorSign);
}
BENCHMARK(BM_DoorSignIns1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Counts4000(benchmark::State& state)
{
    TProject p;
    {
        TSqlQuery q;
        q.SetConnectionString(p.File);
        q.ExecScript("update R17 set R003 = '10.0.0.1', R004 = '2026-12-16 09:00:00' where (rowid % 2) = 0");
        q.Disconnect();
    }
    int members = 0, signedCount = 0, k1 = 0, k2 = 0;
    for (auto _ : state) {
        p.Remote.CountKind0Members(members);
        p.Remote.CountKind0Signed(signedCount);
        p.Remote.CountKind12Signed(k1, k2);
        benchmark::DoNotOptimize(members + signedCount + k1 + k2);
    }
    if (members != 3000 || signedCount != 1500 || k1 != 0 || k2 != 500)
        state.SkipWithError("wrong counts");
    state.counters["members"] = members;
    state.counters["signed"] = signedCount;
}
BENCHMARK(BM_Counts4000)->Unit(benchmark::kMillisecond);

void BM_RemoteCount(benchmark::State& state)
{
    const int delegates = int(state.range(0));
    TProject p(delegates);
    {
        TSqlQuery q;
        q.SetConnectionString(p.File);
        q.ExecScript("update R17 set R003 = '10.0.0.1', R004 = '2026-12-16 09:00:00' where (rowid % 2) = 0");
        q.Disconnect();
    }
    TSignByMemOpt::TCounts c;
    // The first count reads the task whole; every later one follows a door
    // sign-in of a delegate not signed yet, as the doors and the screen
    // count after each.
    auto t0 = std::chrono::steady_clock::now();
    p.Remote.CountRunningTask(c);
    const double firstMs = 1000.0 * std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const int kind0 = delegates - 2 * ((delegates + 7) / 8);
    bool right = c.Kind0Members == kind0 && c.Kind0Signed == kind0 / 2;
    double seconds = 0;
    int next = 1, signedNow = c.Kind0Signed + c.Kind1Signed + c.Kind2Signed;
    bool reset = false;   // after a start no delegate is signed
    for (auto _ : state) {
        state.PauseTiming();
        if (next > delegates) {
            p.Remote.ResetSignTimes();
            next = 1;
            signedNow = 0;
            reset = true;
            p.Remote.CountRunningTask(c);   // a start: the next count reads the task whole
        }
        p.Remote.RecordMemberSign("10.0.0.1", MemberId(next));
        signedNow += reset || next % 2 == 1 ? 1 : 0;   // the even ones were signed
        next += 1;
        state.ResumeTiming();
        t0 = std::chrono::steady_clock::now();
        p.Remote.CountRunningTask(c);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        right = right && c.Kind0Signed + c.Kind1Signed + c.Kind2Signed == signedNow;
        benchmark::DoNotOptimize(c.Kind0Signed);
    }
    if (!right)
        state.SkipWithError("wrong counts");
    state.counters["ms per count"] = 1000.0 * seconds / double(std::max<std::int64_t>(1, state.iterations()));
    state.counters["goal ms"] = kCountGoalMs;
    state.counters["ms first count"] = firstMs;
}
BENCHMARK(BM_RemoteCount)->Arg(3000)->Arg(20000)->ArgName("delegates")->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
