// Key sign-in benchmarks.
//
// End to end: a task of 3,999 seats is started; the simulated unit writes
// the sign-in key of every unit through a pseudo-terminal as fast as the
// line takes the bytes; the port reads them, workers scan the ring and run
// the acceptance rule, and the counts are posted to the status window. The
// time from the last byte written to the last count the status window
// receives; every press must be accepted and counted once.
//
// Acceptance rule alone: thirty threads press every unit 1..3,999 of a
// started task at once (each unit once accepted, 29 times refused); presses
// judged per second.
#include "BenchProjectU.h"
#include "BenchUnitLineU.h"
#include "TCodeUnitU.h"
#include "TComConOptU.h"
#include "TComControlU.h"
#include "TCuSimU.h"
#include "TDBConU.h"
#include "TFileOpsU.h"
#include "TMicImpactU.h"
#include "TMsgConU.h"
#include "TSignBySeatOptU.h"
#include "TSignCodesU.h"
#include "TSignHandlersU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TWinMsgU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A project file with one task of 3,999 seats (units 1..3999).
struct TProject : plxbench::TProject {
    TProject()
    {
        TSqlQuery q;
        q.SetConnectionString(File);
        q.ExecScript("begin");
        for (int u = 1; u <= 3999; ++u) {
            char id[16];
            std::snprintf(id, sizeof id, "%04d", u);
            q.SetSQL("insert into L12 (L001, L002, L003, L004) values (:a, :b, 1, 'seat')");
            q.ParamByName("a").SetString(id);
            q.ParamByName("b").SetString(std::to_string(u));
            q.ExecSQL();
            q.SetSQL("insert into G07 values ('T1', :a, '2000-01-01 00:00:01', '')");
            q.ParamByName("a").SetString(id);
            q.ExecSQL();
        }
        q.ExecScript("insert into F06 (F001, F002, F003, F005, F019, F020, F024) values ('T1', 'all', 1, 1, 0, 0, 0);"
                     "commit");
        q.Disconnect();
        g_SignBySeatOpt = &Sign;
        Sign.LoadTasks();
        Sign.LoadTaskSeats();
    }
    ~TProject() { g_SignBySeatOpt = nullptr; }
    // The start as the window and the worker run it.
    void Start()
    {
        Sign.SetTaskState(0, 2);
        Sign.StartSign();
        Sign.OpenTaskUnits();
        int n = 0;
        Sign.GetExpectedCount(n);
    }
    TSignBySeatOpt Sign;
};

// The status window as far as the benchmark needs it: counts the sign-in
// counts it is sent and notes when the last one arrived.
class TStatusSink : public QObject {
public:
    std::atomic<int> Counts{0};
    std::atomic<long long> LastNs{0};

protected:
    bool event(QEvent* e) override
    {
        if (TWinMsgEvent::IsWinMsg(e) && static_cast<TWinMsgEvent*>(e)->Msg == plxsign::kSignCounted) {
            ++Counts;
            LastNs = NowNs();
            return true;
        }
        return QObject::event(e);
    }
};

void BM_PtySignIn3999(benchmark::State& state)
{
    TProject p;
    plxbench::TUnitLine line(p.Queue, 115200, false);
    std::string why;
    if (!line.Open(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    RegisterSigninHandlers();
    TStatusSink led;
    plxwnd::Register(W_LED, &led);
    std::vector<unsigned char> stream;
    for (int u = 1; u <= 3999; ++u) {
        auto f = TCuSim::UnitFrame(0x03, u, 3);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    double worstMs = 0;
    {
        TThreadCon pool(p.Queue, false, 30);
        for (auto _ : state) {
            p.Start();
            led.Counts = 0;
            std::atomic<long long> lastByteNs{0};
            std::thread writer([&] {
                line.Sim.SendRaw(stream);
                lastByteNs = NowNs();
            });
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while ((led.Counts.load() < 3999 || lastByteNs.load() == 0) && std::chrono::steady_clock::now() < limit)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            writer.join();
            TSignBySeatOpt::TLiveView v;
            p.Sign.LiveView(v);
            if (led.Counts.load() != 3999 || v.Signed != 3999) {
                state.SkipWithError("not every press was accepted and counted");
                break;
            }
            const double ms = double(std::max(0LL, led.LastNs.load() - lastByteNs.load())) / 1e6;
            worstMs = std::max(worstMs, ms);
            state.SetIterationTime(ms / 1000.0);
            p.Sign.EndRunningTask();
            p.Sign.LockTasks();
            p.Sign.m_Tasks[0].ClearDetails();
            p.Sign.UnlockTasks();
        }
    }
    state.counters["worst ms last byte to last count"] = worstMs;
    plxwnd::Unregister(W_LED, &led);
}
BENCHMARK(BM_PtySignIn3999)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_AcceptanceRule30Workers(benchmark::State& state)
{
    TProject p;
    constexpr int kWorkers = 30;
    long long presses = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.Start();
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w)
            workers.emplace_back([&, w] {
                ++ready;
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < 3999; ++i)
                    p.Sign.SeatSigned(std::uint32_t((i + w * 133) % 3999 + 1));
            });
        while (ready.load() < kWorkers)
            std::this_thread::yield();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        go = true;
        for (auto& t : workers)
            t.join();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        TSignBySeatOpt::TLiveView v;
        p.Sign.LiveView(v);
        if (v.Signed != 3999)
            state.SkipWithError("a unit was counted twice or lost");
        presses += 3999LL * kWorkers;
        state.ResumeTiming();
    }
    state.counters["presses/s"] = double(presses) / seconds;
}
BENCHMARK(BM_AcceptanceRule30Workers)->Unit(benchmark::kMillisecond)->Iterations(20);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
