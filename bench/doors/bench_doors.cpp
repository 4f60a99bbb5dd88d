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
#include "TRemoteSignHandlersU.h"
#include "TSignByMemOptU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "VaruU.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <memory>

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

    TRig()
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
        for (int i = 1; i <= kDoors; ++i) {
            q.SetSQL("insert into H08 values (:n, :name, :ip, '0', '', 'Arial', 30, 'a', 'b', 'c', '2')");
            q.ParamByName("n").SetString(std::to_string(i));
            q.ParamByName("name").SetString("门" + std::to_string(i));
            q.ParamByName("ip").SetString("127.0.0." + std::to_string(10 + i));
            q.ExecSQL();
        }
        for (int n = 1; n <= kMembers; ++n) {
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
