// Door server benchmarks.
//
// Sign-ins: 50 doors, each a simulated terminal on its own address of
// 127.0.0.0/8 connected over TCP, sign 80 delegates each (4,000 in all) into
// a running remote task, all at once; the program's worker pool records them
// (the sign-ins that arrive together in one durable transaction) and
// refreshes the door display, which shows a sign-in only after its commit.
// Reported: sign-ins recorded per second, from the first card to the display
// showing every sign-in (each one committed), beside the goal, and the peak
// resident memory of the process.
//
// Count lag: three doors sign delegates into a running task of 3,000 or
// 20,000 delegates in a steady stream (6 or 60 sign-ins a second in all, one
// door after the other); the whole chain runs as in the program: the door
// server, the workers' writes, the recount the output screen asks for (a
// stand-in screen that asks as the screen does), the count on a worker and
// the count token to every door. Reported per sign-in: the time from its
// DB_NEWSIGN to the moment every door holds a count that includes it; the
// 90th percentile and the worst, beside the goal.
//
// Redraw: the door display with 50 doors of seven sign-ins each (photos
// from the photo folder and the default pictures) drawn whole, as the
// sign-in control window asks after each sign-in; the time per redraw.
#include "BenchMainU.h"
#include "BenchProjectU.h"
#include "DoorServerU.h"
#include "TDoorCodeUnitU.h"
#include "TDoorDisplayU.h"
#include "TDoorSimU.h"
#include "TDoorTcpSvrConOptU.h"
#include "TDoorTcpSvrConU.h"
#include "TMsgProcessThreadU.h"
#include "TRemoteSignDoorLinkU.h"
#include "TRemoteCounterU.h"
#include "TRemoteSignHandlersU.h"
#include "TSignByMemCodesU.h"
#include "TSignByMemOptU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TWinMsgU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QElapsedTimer>
#include <QImage>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {
constexpr int kDoors = 50, kPerDoor = 80, kMembers = kDoors * kPerDoor;

double PeakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

std::string MemberId(int n)
{
    char id[16];
    std::snprintf(id, sizeof id, "M%04d", n);
    return id;
}

// A project with the doors, the delegates and a running task, and the door
// server listening on a free port with a pool of workers.
struct TRig {
    plxbench::TProject Project;
    TDoorCodeUnit Codec;
    TSignByMemOpt Remote;
    TDoorTcpSvrCon Server{0, &Project.Queue};
    TDoorDisplay Display;
    TDoorTcpSvrConOpt Opt{Codec, Project.Queue, &Server, &Display};
    std::unique_ptr<TThreadCon> Workers;

    explicit TRig(int doors = kDoors, int members = kMembers)
    {
        g_AppPath = PLENVOX_ASSETS_DIR;
        g_PhotoPath = Project.Dir + "Photo/";
        std::filesystem::create_directories(g_PhotoPath);
        QImage face(120, 150, QImage::Format_RGB32);
        face.fill(QColor(30, 60, 200));
        face.save(QString::fromStdString(g_PhotoPath + "face.jpg"), "JPG");
        TSqlQuery q;
        q.SetConnectionString(Project.File);
        q.SetSQL("begin");
        q.ExecSQL();
        for (int i = 1; i <= doors; ++i) {
            q.SetSQL("insert into H08 values (:n, :name, :ip, '0', '', 'Arial', 30, 'a', 'b', 'c', '2')");
            q.ParamByName("n").SetString(std::to_string(i));
            q.ParamByName("name").SetString("门" + std::to_string(i));
            q.ParamByName("ip").SetString("127.0.0." + std::to_string(10 + i));
            q.ExecSQL();
        }
        for (int n = 1; n <= members; ++n) {
            q.SetSQL("insert into D04 (D001, D002, D019, D020) values (:id, :name, '0', :photo)");
            q.ParamByName("id").SetString(MemberId(n));
            q.ParamByName("name").SetString("代表" + std::to_string(n));
            q.ParamByName("photo").SetString(n % 3 == 0 ? "face.jpg" : "");
            q.ExecSQL();
            q.SetSQL("insert into R17 values ('T1', :id, ' ', :t)");
            q.ParamByName("id").SetString(MemberId(n));
            q.ParamByName("t").SetString(TSignTimes::NotSignedTime);
            q.ExecSQL();
        }
        q.SetSQL("commit");
        q.ExecSQL();
        TOneSign t;
        t.F001 = "T1";
        t.F002 = "入场";
        Remote.m_PendingInserts.AppendAll({t});
        Remote.InsertTask();
        Remote.LoadTasks();
        Remote.SetTaskState(0, 2);
        g_SignByMemOpt = &Remote;
        g_DoorTcpSvrConOpt = &Opt;
        g_DoorDisplay = &Display;
        RegisterDoorServerHandlers();
        RegisterRemoteSignHandlers();
        WireDoorServer(&Server, &Opt, &Display);
        Display.LoadDoors();
        Opt.LoadDoors();
        Opt.LoadDoorRings();
        Server.StartServer(false);
        Workers = std::make_unique<TThreadCon>(Project.Queue, false);
    }
    ~TRig()
    {
        Workers.reset();
        Server.StopServer();
        plxremote::SetRemoteSignDoors(nullptr);
        g_SignByMemOpt = nullptr;
        g_DoorTcpSvrConOpt = nullptr;
        g_DoorDisplay = nullptr;
    }
    int Shown()
    {
        int total = 0;
        for (const auto& d : Display.Doors())
            total += d.SignCount;
        return total;
    }
};

TRig* g_Rig = nullptr;

void BM_DoorSignIns(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        delete g_Rig;
        g_Rig = new TRig();
        std::vector<std::unique_ptr<TDoorSim>> sims;
        for (int i = 1; i <= kDoors; ++i) {
            auto s = std::make_unique<TDoorSim>();
            s->Connect("127.0.0.1", g_Rig->Server.Port(), QString("127.0.0.%1").arg(10 + i));
            sims.push_back(std::move(s));
        }
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < kPerDoor; ++k)
            for (int i = 0; i < kDoors; ++i)
                sims[size_t(i)]->Sign(MemberId(i * kPerDoor + k + 1));
        while (g_Rig->Shown() < kMembers || g_Rig->Project.Queue.Count() > 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (t.elapsed() > 1800000)
                break;
        }
        const double seconds = t.elapsed() / 1000.0;
        state.counters["signins"] = g_Rig->Shown();
        state.counters["signins/s"] = g_Rig->Shown() / seconds;
        state.counters["peak_MiB"] = PeakMiB();
        state.SetLabel("goal: signins/s >= 1000");
    }
}
BENCHMARK(BM_DoorSignIns)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Stands in for the output screen: asks for the counts on its recount, as
// the screen does, and drops what it is given to show.
class TCountingScreen : public QObject {
protected:
    bool event(QEvent* e) override
    {
        if (!TWinMsgEvent::IsWinMsg(e))
            return QObject::event(e);
        auto* m = static_cast<TWinMsgEvent*>(e);
        if (m->Msg == plxremote::kCounts)
            plxlive::RequestRemoteCount();
        else if (m->Msg == plxlive::kRemoteCounted)
            delete reinterpret_cast<tagRemoteCounts*>(m->TakeWParam());
        m->Complete(0);
        return true;
    }
};

void BM_DoorCountLag(benchmark::State& state)
{
    const int members = int(state.range(0));
    const int perSecond = int(state.range(1));
    constexpr int kLagDoors = 3;
    const int signIns = perSecond * 10;   // ten seconds of the stream
    for (auto _ : state) {
        state.PauseTiming();
        delete g_Rig;
        g_Rig = nullptr;
        TRig rig(kLagDoors, members);
        plxlive::RegisterRemoteCountHandlers();
        TCountingScreen screen;
        plxwnd::Register(W_OnlyOutPut, &screen);
        rig.Opt.EnableTimers();
        std::vector<std::unique_ptr<TDoorSim>> sims;
        // first[d][j]: when door d first held a count of at least j.
        std::vector<std::vector<qint64>> first(kLagDoors, std::vector<qint64>(size_t(signIns) + 1, -1));
        std::vector<int> held(kLagDoors, 0);
        QElapsedTimer clock;
        QEventLoop loop;
        auto allHeld = [&] { return *std::min_element(held.begin(), held.end()) >= signIns; };
        for (int d = 0; d < kLagDoors; ++d) {
            auto s = std::make_unique<TDoorSim>();
            s->Connect("127.0.0.1", rig.Server.Port(), QString("127.0.0.%1").arg(11 + d));
            s->OnToken = [&, d](const TDoorSim::TToken& t) {
                if (t.Name != "ACK_REFLASH_NUM" || t.Counts.empty())
                    return;
                const int n = std::min(t.Counts[0], signIns);
                for (int j = held[size_t(d)] + 1; j <= n; ++j)
                    first[size_t(d)][size_t(j)] = clock.elapsed();
                held[size_t(d)] = std::max(held[size_t(d)], n);
                if (allHeld())
                    loop.quit();
            };
            sims.push_back(std::move(s));
        }
        std::vector<qint64> sent(size_t(signIns) + 1, -1);
        int next = 1;
        QTimer pace;
        pace.setTimerType(Qt::PreciseTimer);
        pace.setInterval(1);
        QObject::connect(&pace, &QTimer::timeout, [&] {
            while (next <= signIns && clock.elapsed() * perSecond >= qint64(next - 1) * 1000) {
                sims[size_t((next - 1) % kLagDoors)]->Sign(MemberId(next));
                sent[size_t(next)] = clock.elapsed();
                ++next;
            }
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        state.ResumeTiming();
        clock.start();
        pace.start();
        guard.start(120000);   // only against a hang
        loop.exec();
        pace.stop();
        state.PauseTiming();
        std::vector<double> lags;
        for (int j = 1; j <= signIns; ++j) {
            qint64 last = 0;
            for (int d = 0; d < kLagDoors; ++d)
                last = first[size_t(d)][size_t(j)] < 0 ? -1 : std::max(last, first[size_t(d)][size_t(j)]);
            if (last >= 0 && sent[size_t(j)] >= 0)
                lags.push_back(double(last - sent[size_t(j)]));
        }
        std::sort(lags.begin(), lags.end());
        if (int(lags.size()) < signIns)
            state.SkipWithError("a door never held the count of every sign-in");
        else {
            state.counters["p90 ms sign-in to count at every door"] = lags[lags.size() * 9 / 10];
            state.counters["max ms"] = lags.back();
            state.counters["goal p90 ms"] = 1000;
        }
        state.SetLabel(std::to_string(members) + " delegates, " + std::to_string(perSecond) +
                       " sign-ins/s; goal: p90 < 1000 ms");
        plxwnd::Unregister(W_OnlyOutPut, &screen);
        sims.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DoorCountLag)
    ->ArgsProduct({{3000, 20000}, {6, 60}})
    ->ArgNames({"delegates", "per_s"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_DisplayRedraw(benchmark::State& state)
{
    if (!g_Rig)
        g_Rig = new TRig();
    // Seven sign-ins at every door, if the run above did not leave them.
    if (g_Rig->Shown() == 0) {
        TSqlQuery q;
        q.SetConnectionString(g_Rig->Project.File);
        q.SetSQL("begin");
        q.ExecSQL();
        for (int i = 0; i < kDoors; ++i)
            for (int k = 1; k <= 7; ++k) {
                q.SetSQL("insert into S18 values ('T1', :id, :door, :t)");
                q.ParamByName("id").SetString(MemberId(i * kPerDoor + k));
                q.ParamByName("door").SetString(std::to_string(i + 1));
                q.ParamByName("t").SetString("2026-12-16 09:00:0" + std::to_string(k));
                q.ExecSQL();
            }
        q.SetSQL("commit");
        q.ExecSQL();
        g_Rig->Display.RefreshDoorSigns();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(g_Rig->Display.Redraw());
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_DisplayRedraw)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    return plxbench::RunQtBenchmarks(argc, argv, [] { delete g_Rig; });
}
