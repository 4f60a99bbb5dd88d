// The microphone desk on a hall of 4,000 seats, each captioned with its
// delegate's name, the control window shown at 1024 x 768.
//
// One report to its seat repainted: the worker has set the unit's seat and
// posts the seat's position; the time until the window has drawn the seat
// anew, updated its lists and painted the seat. Reports alternate opened and
// closed over seats in the window's view. Target: 5 ms.
//
// 1,000 reports at line speed: the simulated unit writes 1,000 microphone
// reports (units opening and closing in turn, six open at most) through a
// pseudo-terminal, paced as the program's default line of 9,600 baud carries
// them (and, as a harder case, as fast as the pseudo-terminal takes them);
// thirty workers set the seats and post them to the window. A 5 ms timer on
// the window's thread measures the longest time the event loop kept an event
// waiting beyond its due time, until the window has handled every report.
// Target: 50 ms.
#include "BenchMainU.h"
#include "BenchProjectU.h"
#include "BenchUnitLineU.h"
#include "BenchWindowsU.h"
#include "CentralUnitTypesU.h"
#include "MicrophonesFormsU.h"
#include "TConfCaldrOptU.h"
#include "TConfigU.h"
#include "TCuSimU.h"
#include "TFRM_CtrlMicU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_MicControlU.h"
#include "TFRM_ShowSeatMicU.h"
#include "TLanguageU.h"
#include "TMicCodesU.h"
#include "TMicCtrlArrangeU.h"
#include "TMicHandlersU.h"
#include "TSeatMapBoxU.h"
#include "TSeatWithMemOptU.h"
#include "TSkinUnitU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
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

std::unique_ptr<plxbench::TProject> g_Project;

TFRM_MicControl* World()
{
    if (FRM_MicControl)
        return FRM_MicControl;
    g_Project = std::make_unique<plxbench::TProject>();
    plxbench::MakeProgramFolder(g_Project->Dir, PLX_ASSETS_DIR);

    // Seats 1..4000 in rows of 80 (the first the chairman's), a delegate on each.
    TSqlQuery q;
    q.SetConnectionString(g_Project->File);
    q.ExecScript("begin");
    const std::string n = "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                          std::to_string(kSeats) + ") ";
    q.ExecScript(n + "insert into L12 (L001, L002, L003, L004, L005, L006, L007, L008, L013, L014, L015, L016, "
                     "L022, L023, L028, L029, L030, L031, L032, L033) select printf('%04d', i), i, "
                     "case when i = 1 then 0 else 1 end, 'seat', 1, 1, 0, 1, 10 + ((i - 1) / 80) * 70, "
                     "10 + ((i - 1) % 80) * 70, 60, 60, 'Arial', 9, 0, 0, 0, 0, 0, 1 from n;");
    q.ExecScript(n + "insert into D04 (D001, D002, D012) select printf('M%04d', i), '代表' || i, '职务' || i from n;");
    q.ExecScript(n + "insert into P15 (P001, P002, P003) select 'A1', printf('%04d', i), printf('M%04d', i) from n;");
    q.ExecScript("insert into I09 (I001, I002) values ('A1', '全体会议'); commit");
    q.Disconnect();

    g_ConfCaldrOpt = new TConfCaldrOpt();
    g_SeatWithMemOpt = new TSeatWithMemOpt();
    g_MicCtrlArrange = new TMicCtrlArrange();
    g_ConfCaldrOpt->LoadAll();
    g_SeatWithMemOpt->LoadAll();
    g_MicCtrlArrange->LoadSeats();
    g_MicCtrlArrange->LoadHallPlan();

    FRM_MicControl = new TFRM_MicControl();
    FRM_CtrlMic = new TFRM_CtrlMic();
    FRM_ShowSeatMic = new TFRM_ShowSeatMic();
    TFRM_MicControl* w = FRM_MicControl;
    w->setWindowState(Qt::WindowNoState);
    w->resize(1024, 768);
    w->show();
    w->ReloadMap();
    w->LoadAgenda();
    w->m_cbAgenda->setCurrentIndex(0);
    g_MicCtrlArrange->TakeModeReport(1);   // NORMAL, six microphones
    w->ApplyModeReport(tagMicModeRec{1, 3});
    QApplication::processEvents();
    return w;
}

using plxbench::SettleWindows;

// Counts the microphone reports the window handled.
class TReportCount : public QObject {
public:
    std::atomic<int> Reports{0};

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        const int t = int(e->type());
        if (t == plxmic::kSeatOpened || t == plxmic::kSeatClosed || t == plxmic::kSeatWaiting ||
            t == plxmic::kSeatWaitCancelled)
            ++Reports;
        return false;
    }
};

void BM_ReportToSeatRepainted(benchmark::State& state)
{
    TFRM_MicControl* w = World();
    plxbench::TPaintCount watch;
    w->m_PaintBox->installEventFilter(&watch);
    double worst = 0;
    int k = 0, unpainted = 0;
    for (auto _ : state) {
        // Seats of the first ten rows and columns, all in view; each opened,
        // then closed by the next report of the same seat.
        const unsigned unit = unsigned((k / 2 % 100) / 10 * kPerRow + (k / 2 % 100) % 10 + 2);
        const bool open = k % 2 == 0;
        int index = -1;
        g_MicCtrlArrange->SetSeatMicState(unit, open ? plxmic::kStateSpeaking : plxmic::kStateOff, index);
        const int before = watch.Paints;
        const double t0 = NowMs();
        plxwnd::Post(W_MicControl, open ? plxmic::kSeatOpened : plxmic::kSeatClosed, WPARAM(index), 0);
        SettleWindows();
        // The paint the update asks for (the offscreen screen paints at its
        // own rate, so the bench paints the seat's rectangle now).
        QRect r;
        {
            TEditArrange::TScopedLock lock(*g_MicCtrlArrange);
            const TOneSeat& s = *g_MicCtrlArrange->Seats()[size_t(index)];
            r = QRect(s.L014 - 2, s.L013 - 2, s.L015 + 5, s.L016 + 5);
        }
        w->m_PaintBox->repaint(r);
        const double ms = NowMs() - t0;
        unpainted += watch.Paints == before;
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000.0);
        ++k;
    }
    w->m_PaintBox->removeEventFilter(&watch);
    state.counters["worst ms"] = worst;
    state.counters["reports not painted"] = unpainted;
}
BENCHMARK(BM_ReportToSeatRepainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1000);

// 1,000 reports: units 2.. open in turn, each closed six opens later.
std::vector<TCuSim::TFrame> Reports()
{
    std::vector<TCuSim::TFrame> out;
    for (int i = 0; out.size() < 1000; ++i) {
        out.push_back(TCuSim::UnitFrame(0x11, 2 + i * 7 % 3990, 0));
        if (i >= 6)
            out.push_back(TCuSim::UnitFrame(0x11, 2 + (i - 6) * 7 % 3990, 1));
    }
    out.resize(1000);
    return out;
}

void BM_1000ReportsAtLineSpeed(benchmark::State& state)
{
    const int baud = int(state.range(0));   // 0: as fast as the line takes them
    TFRM_MicControl* w = World();
    plxbench::TUnitLine line(*g_MsgCon, 9600, true);
    std::string why;
    if (!line.Open(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    RegisterMicrophoneHandlers();
    const std::vector<TCuSim::TFrame> frames = Reports();
    TReportCount watch;
    w->installEventFilter(&watch);
    double worstWait = 0, worstTotal = 0;
    {
        TThreadCon pool(*g_MsgCon, false, 30);
        for (auto _ : state) {
            g_MicCtrlArrange->TakeModeReport(1);
            w->ApplyModeReport(tagMicModeRec{1, 3});
            SettleWindows();
            watch.Reports = 0;
            plxbench::TEventWaitWatch waits;
            waits.Start();
            const double t0 = NowMs();
            std::thread writer([&] {
                if (baud > 0)
                    line.Sim.SendPaced(frames, baud);
                else
                    for (const auto& f : frames)
                        line.Sim.SendRaw(f);
            });
            const double until = NowMs() + 60000;
            while (NowMs() < until && watch.Reports.load() < 1000)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            const double total = NowMs() - t0;
            const double maxGap = waits.Stop();
            writer.join();
            if (watch.Reports.load() < 1000) {
                std::fprintf(stderr, "handled %d of 1000 reports\n", watch.Reports.load());
                state.SkipWithError("not every report reached the window");
                break;
            }
            worstWait = std::max(worstWait, maxGap);
            worstTotal = std::max(worstTotal, total);
            state.SetIterationTime(total / 1000.0);
        }
    }
    w->removeEventFilter(&watch);
    state.counters["worst event wait ms"] = worstWait;
    state.counters["goal worst event wait ms"] = 50;
    state.counters["worst ms to all handled"] = worstTotal;
    state.counters["speaking at the end"] = w->SpeakingCount();
}
BENCHMARK(BM_1000ReportsAtLineSpeed)->Arg(9600)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

int main(int argc, char** argv)
{
    return plxbench::RunQtBenchmarks(argc, argv, [] {
        delete FRM_ShowSeatMic;
        delete FRM_CtrlMic;
        delete FRM_MicControl;
        g_Project.reset();
    });
}
