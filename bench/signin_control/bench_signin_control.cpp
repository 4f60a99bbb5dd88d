// The sign-in control window with a hall of 4,000 seats, each captioned with
// its delegate's name.
//
// One accepted press: the worker has marked the seat signed and posts the
// seat's position; the time until the window has drawn the seat anew and
// painted it (window message handled, paint done).
//
// 3,999 presses at line speed: a key task of 3,999 seats is started from the
// window; the simulated unit writes every unit's sign-in key through a
// pseudo-terminal as fast as the line takes the bytes; thirty workers accept
// them and post each seat to the window. A 5 ms timer on the window's thread
// measures how long the event loop keeps an event waiting (the longest gap
// between its ticks beyond its interval), until every seat is drawn signed.
#include "BenchMainU.h"
#include "BenchUnitLineU.h"
#include "BenchWindowsU.h"
#include "SigninFormsU.h"
#include "TCodeUnitU.h"
#include "TComConOptU.h"
#include "TComControlU.h"
#include "TConfigU.h"
#include "TCuSimU.h"
#include "TDBConU.h"
#include "TFRM_SignControlU.h"
#include "TLanguageU.h"
#include "TMicImpactU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TSeatMapBoxU.h"
#include "TSeatWithMemOptU.h"
#include "TSignBySeatOptU.h"
#include "TSignCodesU.h"
#include "TSignCtrlArrangeU.h"
#include "TSignHandlersU.h"
#include "TSkinUnitU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr int kSeats = 4000;
constexpr int kPerRow = 80;

double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct TWorld {
    std::string Dir;
    std::string Project;
    TFRM_SignControl* Wnd = nullptr;
};

std::string SeatNo(int u)
{
    char id[16];
    std::snprintf(id, sizeof id, "%04d", u);
    return id;
}

TWorld& World()
{
    static TWorld w;
    static bool made = false;
    if (made)
        return w;
    made = true;
    w.Dir = (fs::temp_directory_path() / ("plx_bench_sc_" + std::to_string(getpid()))).string() + "/";
    fs::create_directories(w.Dir);
    plxbench::MakeProgramFolder(w.Dir, PLX_ASSETS_DIR);
    g_MsgCon = new TMsgCon();
    w.Project = w.Dir + "meeting.plx";
    g_DBCon = new TDBCon(g_AppPath, [p = w.Project] { return p; });
    g_DBCon->EnsureDatabase();
    fs::copy_file(g_DBCon->TemplatePath(), w.Project);

    // Seats 1..4000 in rows of 80, a delegate on each, task T1 over units 1..3999.
    TSqlQuery q;
    q.SetConnectionString(w.Project);
    q.ExecScript("begin");
    for (int u = 1; u <= kSeats; ++u) {
        q.SetSQL("insert into L12 (L001, L002, L003, L004, L005, L006, L007, L008, L009, L013, L014, L015, L016,"
                 " L022, L023, L028, L029, L030, L031, L032, L033) values (:a, :b, 1, 'seat', 1, 1, 0, 1, :b, :top,"
                 " :left, 60, 60, 'Arial', 9, 0, 0, 0, 0, 0, 1)");
        q.ParamByName("a").SetString(SeatNo(u));
        q.ParamByName("b").SetString(std::to_string(u));
        q.ParamByName("top").SetInteger(10 + ((u - 1) / kPerRow) * 70);
        q.ParamByName("left").SetInteger(10 + ((u - 1) % kPerRow) * 70);
        q.ExecSQL();
        q.SetSQL("insert into D04 (D001, D002, D019) values (:a, :b, '0')");
        q.ParamByName("a").SetString("M" + SeatNo(u));
        q.ParamByName("b").SetString("代表" + std::to_string(u));
        q.ExecSQL();
        q.SetSQL("insert into P15 values ('A1', :s, :m)");
        q.ParamByName("s").SetString(SeatNo(u));
        q.ParamByName("m").SetString("M" + SeatNo(u));
        q.ExecSQL();
        if (u < kSeats) {
            q.SetSQL("insert into G07 values ('T1', :a, '2000-01-01 00:00:01', '')");
            q.ParamByName("a").SetString(SeatNo(u));
            q.ExecSQL();
        }
    }
    q.ExecScript("insert into I09 (I001, I002) values ('A1', 'a');"
                 "insert into F06 (F001, F002, F003, F004, F005, F019, F020, F024) values ('T1', 'all', 1, 'A1', 1, 0, 0, 0);"
                 "commit");
    q.Disconnect();

    g_SignBySeatOpt = new TSignBySeatOpt();
    g_SeatWithMemOpt = new TSeatWithMemOpt();
    g_SignCtrlArrange = new TSignCtrlArrange();
    TSignCtrlArrange::Install(g_SignCtrlArrange);
    g_SignBySeatOpt->LoadTasks();
    g_SignBySeatOpt->LoadTaskSeats();
    g_SeatWithMemOpt->LoadAll();
    g_SignCtrlArrange->LoadSeats();

    w.Wnd = new TFRM_SignControl();
    FRM_SignControl = w.Wnd;
    w.Wnd->setWindowState(Qt::WindowNoState);
    w.Wnd->show();
    w.Wnd->resize(1024, 768);
    plxwnd::Post(W_SignControl, plxsign::kTasksLoaded);
    plxwnd::Post(W_SignControl, 0x81F1);
    QApplication::processEvents();
    return w;
}

using plxbench::TPaintCount;

void Settle()
{
    plxbench::SettleWindows();
}

void BM_OneAcceptedPressRepaint(benchmark::State& state)
{
    TWorld& w = World();
    g_SignBySeatOpt->LockTasks();
    g_SignBySeatOpt->m_CurrentTask = g_SignBySeatOpt->m_Tasks[0];
    g_SignBySeatOpt->UnlockTasks();
    g_SignCtrlArrange->LoadTaskMembers();
    g_SignCtrlArrange->ResetSeatStates();
    plxwnd::Post(W_SignControl, plxsign::kSignStarted);
    Settle();
    double worst = 0;
    int k = 0;   // seats of the first ten rows and columns, all in the window's view
    TPaintCount paints;
    w.Wnd->m_SeatBox->installEventFilter(&paints);
    int unpainted = 0;
    for (auto _ : state) {
        const int before = paints.Paints;
        const unsigned unit = unsigned((k / 10) * kPerRow + k % 10 + 1);
        int pos = -1;
        g_SignCtrlArrange->SetSeatSigned(unit, pos);   // the worker's part
        const double t0 = NowMs();
        plxwnd::Post(W_SignControl, plxsign::kSeatSigned, WPARAM(pos), 0);
        Settle();
        // The paint the update asks for (the offscreen screen paints at its
        // own frame rate, so the bench paints the seat's rectangle now).
        QRect r;
        {
            TEditArrange::TScopedLock lock(*g_SignCtrlArrange);
            const TOneSeat* s = g_SignCtrlArrange->Seats()[std::size_t(pos)].get();
            r = QRect(s->L014 - 2, s->L013 - 2, s->L015 + 5, s->L016 + 5);
        }
        w.Wnd->m_SeatBox->repaint(r);
        const double ms = NowMs() - t0;
        unpainted += paints.Paints == before;
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000.0);
        k = (k + 1) % 100;
        if (k == 0) {
            g_SignCtrlArrange->ResetSeatStates();
            plxwnd::Post(W_SignControl, plxsign::kSignStarted);
            Settle();
        }
    }
    w.Wnd->m_SeatBox->removeEventFilter(&paints);
    state.counters["worst ms"] = worst;
    state.counters["presses not painted"] = unpainted;
}
BENCHMARK(BM_OneAcceptedPressRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

// The whole chain at line speed, the window kept responsive.
// Stands in for the quick control panel, which the start's worker tells
// last that the run has started (the map prepared).
class TPanelSink : public QObject {
public:
    std::atomic<int> Started{0};

protected:
    bool event(QEvent* e) override
    {
        if (TWinMsgEvent::IsWinMsg(e) && static_cast<TWinMsgEvent*>(e)->Msg == plxsign::kSignRunning) {
            ++Started;
            return true;
        }
        return QObject::event(e);
    }
};

void BM_3999PressesAtLineSpeed(benchmark::State& state)
{
    TWorld& w = World();
    plxbench::TUnitLine line(*g_MsgCon, 115200, true);
    std::string why;
    if (!line.Open(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    RegisterSigninHandlers();
    plxmsg::SetResponder([](const plxmsg::TBox&) { return int(plxmsg::mrOK); });
    std::vector<unsigned char> stream;
    for (int u = 1; u <= 3999; ++u) {
        auto f = TCuSim::UnitFrame(0x03, u, 3);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    TPanelSink panel;
    plxwnd::Register(W_MiniCtrl, &panel);
    double worstWait = 0, worstTotal = 0;
    {
        TThreadCon pool(*g_MsgCon, false, 30);
        for (auto _ : state) {
            // Start from the window, as the operator does.
            w.Wnd->KeyEnded();
            w.Wnd->m_cbKeyTask->setCurrentIndex(0);
            panel.Started = 0;
            w.Wnd->StartKeySign();
            const double limitAt = NowMs() + 20000;
            while (NowMs() < limitAt && panel.Started.load() == 0)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            Settle();
            // The tick watch: the longest time an event waited beyond its due time.
            plxbench::TEventWaitWatch waits;
            waits.Start();
            const double t0 = NowMs();
            std::thread writer([&] { line.Sim.SendRaw(stream); });
            const double until = NowMs() + 60000;
            auto signedSeats = [] {
                TEditArrange::TScopedLock lock(*g_SignCtrlArrange);
                int n = 0;
                for (const auto& s : g_SignCtrlArrange->Seats())
                    n += s->L008 == 2;
                return n;
            };
            int done = 0;
            while (NowMs() < until) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
                TSignBySeatOpt::TLiveView v;
                g_SignBySeatOpt->LiveView(v);
                if (v.Signed == 3999 && g_MsgCon->Count() == 0) {
                    Settle();
                    done = signedSeats();
                    if (done == 3999)
                        break;
                }
            }
            const double total = NowMs() - t0;
            const double maxGap = waits.Stop();
            writer.join();
            if (done != 3999) {
                TSignBySeatOpt::TLiveView v;
                g_SignBySeatOpt->LiveView(v);
                std::fprintf(stderr, "limit %u signed %u drawn %d queue %d\n", v.Limit, v.Signed, done,
                             int(g_MsgCon->Count()));
                state.SkipWithError("not every press was drawn");
                break;
            }
            worstWait = std::max(worstWait, maxGap);
            worstTotal = std::max(worstTotal, total);
            state.SetIterationTime(total / 1000.0);
            g_SignBySeatOpt->EndRunningTask();
            g_SignBySeatOpt->LockTasks();
            for (TOneSign& t : g_SignBySeatOpt->m_Tasks)
                t.ClearDetails();
            g_SignBySeatOpt->UnlockTasks();
        }
    }
    state.counters["worst event wait ms"] = worstWait;
    state.counters["worst ms to all drawn"] = worstTotal;
    plxwnd::Unregister(W_MiniCtrl, &panel);
}
BENCHMARK(BM_3999PressesAtLineSpeed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

int main(int argc, char** argv)
{
    return plxbench::RunQtBenchmarks(argc, argv, [] {
        std::error_code ec;
        if (!World().Dir.empty())
            fs::remove_all(World().Dir, ec);
    });
}
