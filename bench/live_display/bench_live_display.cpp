// The live displays of a vote, with the output screen (the vote-result panel
// and its pie chart in front), the status window (its vote panel) and the
// quick control panel (its vote tab) open, under the offscreen platform:
//
// ResultUpdateRepaint: one change of the tallies (a unit's key press
// recorded, then the result update message the worker posts), after a quiet
// spell, until all three windows have repainted the new numbers. Target:
// worst under 16 ms (one screen refresh).
//
// PressesToFinalCounts: a vote of 4,000 presses (units 1..3,999, then unit 1
// changing its key) written by the simulated central unit through a
// pseudo-terminal, as fast as the terminal takes them (paced:0) or paced at
// a line rate: 115,200 baud (paced:1) or the program's default line of
// 9,600 baud (paced:9600); the port reads them on this (UI) thread, 30
// workers record them and hand the counts to the output screen, which shows
// them on all three windows at most once a screen refresh while they flood
// in. Reported: the time from the last byte written until all three windows
// show the final counts. Target at a line rate: worst under 20 ms.
#include "BenchMainU.h"
#include "BenchUnitLineU.h"
#include "BenchProjectU.h"
#include "CentralUnitTypesU.h"
#include "LiveFormsU.h"
#include "ProjectionFormsU.h"
#include "TConfigU.h"
#include "TCountPanelU.h"
#include "TFRM_LEDU.h"
#include "TFRM_MiniCtrlU.h"
#include "TFRM_OnlyOutPutU.h"
#include "TLanguageU.h"
#include "TMsgProcessThreadU.h"
#include "TProjectionHandlersU.h"
#include "TProposalOptU.h"
#include "TSkinUnitU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TVotingCodesU.h"
#include "TVotingHandlersU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QApplication>
#include <QChartView>
#include <QLabel>
#include <QTabWidget>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;
constexpr int kUnits = 3999;
constexpr int kPresses = 4000;

// Counts the paint events of the widgets it watches.
class TPaints : public QObject {
public:
    void Watch(QWidget* w)
    {
        w->installEventFilter(this);
        m_Watched.push_back(w);
    }
    void Clear() { m_Painted.clear(); }
    bool All() const { return m_Painted.size() == m_Watched.size(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            m_Painted.insert(o);
        return false;
    }

private:
    std::vector<QObject*> m_Watched;
    std::set<QObject*> m_Painted;
};

// The program folder, the project with one vote of 3,999 expected units, the
// stores and the three windows, shown.
class TWorld {
public:
    TWorld()
    {
        g_AppPath = project.Dir;
        const std::string assets = PLX_ASSETS_DIR;
        std::filesystem::create_directory_symlink(assets + "Images", g_AppPath + "Images");
        std::filesystem::create_directory_symlink(assets + "Skin", g_AppPath + "Skin");
        for (const char* f : {"Language_chinese.ini", "Language_english.ini"})
            std::filesystem::copy_file(assets + f, g_AppPath + f);
        g_Config = new TConfig(g_AppPath);
        g_Language = new TLanguage(g_AppPath, "Chinese");
        g_SkinUnit1 = new TSkinUnit(g_AppPath + "Skin/XFactor_Premium/skin.ini");
        g_SkinUnit2 = new TSkinUnit(g_AppPath + "Skin/AquaT/skin.ini");
        g_SkinUnit3 = new TSkinUnit(g_AppPath + "Skin/ColorExpert/skin.ini");
        TSqlQuery q;
        q.SetConnectionString(project.File);
        q.SetSQL("insert into E05 (E001, E002, E003, E005, E010, E024, E025, E029, E066, E068) "
                 "values ('V1', 'vote', 1, 0, 2, 0, 3999, 1, 0, 0.5)");
        q.ExecSQL();
        q.Disconnect();
        g_ProposalOpt = &store;
        store.LoadAll();
        RegisterProjectionHandlers();
        RegisterVotingHandlers();

        FRM_OnlyOutPut = new TFRM_OnlyOutPut();
        FRM_LED = new TFRM_LED();
        FRM_MiniCtrl = new TFRM_MiniCtrl();
        FRM_OnlyOutPut->SetMirrors(FRM_MiniCtrl, FRM_LED);
        for (QWidget* w : {static_cast<QWidget*>(FRM_OnlyOutPut), static_cast<QWidget*>(FRM_LED),
                           static_cast<QWidget*>(FRM_MiniCtrl)})
            w->show();
        FRM_OnlyOutPut->resize(1920, 1080);
        FRM_MiniCtrl->m_Pages->setCurrentIndex(2);
        paints.Watch(FRM_OnlyOutPut->m_VoteResult->PieView()->viewport());
        paints.Watch(FRM_LED->m_VoteCounts[3]);
        paints.Watch(FRM_MiniCtrl->m_VoteValues[3]);
    }
    ~TWorld()
    {
        delete FRM_MiniCtrl;
        delete FRM_LED;
        delete FRM_OnlyOutPut;
        FRM_MiniCtrl = nullptr;
        FRM_LED = nullptr;
        FRM_OnlyOutPut = nullptr;
        g_ProposalOpt = nullptr;
        delete g_SkinUnit1;
        delete g_SkinUnit2;
        delete g_SkinUnit3;
        delete g_Language;
        delete g_Config;
        g_SkinUnit1 = g_SkinUnit2 = g_SkinUnit3 = nullptr;
        g_Language = nullptr;
        g_Config = nullptr;
    }

    // The vote started as its window and the start handler start it, the
    // displays set up by their start message, the result panels in front.
    bool StartVote()
    {
        if (store.SetProposalState(0, 2) != 1)
            return false;
        FindMsgHandler(plxvote::kStartVote)(nullptr, plxvote::kStartVote, 0);
        Settle();
        plxwnd::Post(W_OnlyOutPut, plxvote::kProjectResult);
        Settle();
        FRM_MiniCtrl->ShowVoteResultPanel();
        FRM_OnlyOutPut->m_VoteResult->ShowView(TCountPanelDef::vPie);
        Settle();
        return FRM_OnlyOutPut->CurrentPage() == FRM_OnlyOutPut->m_VoteResult;
    }
    void EndVote() { store.EndRunningProposal(); }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The final counts of the 4,000-press stream on all three windows.
    bool ShowFinal(const std::string& k1, const std::string& k2, const std::string& k3) const
    {
        const TCountPanel* keys = FRM_OnlyOutPut->m_KeyCount;
        const TCountPanel* result = FRM_OnlyOutPut->m_VoteResult;
        return keys->Value(1) == "3999" && result->Value(0).toStdString() == k1 &&
               result->Value(1).toStdString() == k2 && result->Value(2).toStdString() == k3 &&
               FRM_MiniCtrl->m_KeyValues[1]->text() == "3999" &&
               FRM_MiniCtrl->m_VoteValues[2]->text().toStdString() == k3 &&
               FRM_LED->m_VoteCounts[2]->text().toStdString().rfind(k3, 0) == 0;
    }

    plxbench::TProject project;
    TProposalOpt store;
    TPaints paints;
};

void BM_ResultUpdateRepaint(benchmark::State& state)
{
    TWorld world;
    if (!world.StartVote()) {
        state.SkipWithError("vote did not start");
        return;
    }
    int unit = 0;
    double worstMs = 0;
    for (auto _ : state) {
        ++unit;
        std::uint32_t tallies[5] = {};
        world.store.RecordKey(tagVoteKeyRec{unit, 1 + unit % 3}, tallies);
        // One update after a quiet spell, as a press during a vote comes.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(FRM_OnlyOutPut->RefreshPeriod() + 5));
        world.Settle();
        state.ResumeTiming();
        world.paints.Clear();
        const auto t0 = Clock::now();
        plxwnd::Post(W_OnlyOutPut, plxvote::kTalliesChanged);
        const auto limit = t0 + std::chrono::seconds(5);
        while (!world.paints.All() && Clock::now() < limit)
            QCoreApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!world.paints.All()) {
            state.SkipWithError("a window did not repaint");
            break;
        }
        worstMs = std::max(worstMs, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["worst ms"] = worstMs;
    state.counters["goal worst ms"] = 16;
    world.EndVote();
}
BENCHMARK(BM_ResultUpdateRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PressesToFinalCounts(benchmark::State& state)
{
    // 0: as fast as the terminal takes them; 1: 115,200 baud; else the baud.
    const long baud = state.range(0) == 1 ? 115200 : long(state.range(0));
    const double framesPerSecond = double(baud) / 10.0 / 5.0;
    TWorld world;
    plxbench::TUnitLine link(*g_MsgCon, 115200, false);
    std::string why;
    if (!link.Open(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    RegisterVotingHandlers();
    // Units 1..3,999 press keys 1, 2, 3 in turn; then unit 1 changes to 3.
    Bytes stream;
    int tally[3] = {0, 0, 0};
    for (int u = 1; u <= kUnits; ++u) {
        const int key = 1 + u % 3;
        ++tally[key - 1];
        TCuSim::TFrame f = TCuSim::UnitFrame(0x12, u, key);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    --tally[1 + 1 % 3 - 1];
    ++tally[2];
    TCuSim::TFrame last = TCuSim::UnitFrame(0x12, 1, 3);
    stream.insert(stream.end(), last.begin(), last.end());
    const std::string k1 = std::to_string(tally[0]), k2 = std::to_string(tally[1]), k3 = std::to_string(tally[2]);
    {
        TThreadCon pool(*g_MsgCon, false, 30);
        double worstMs = 0;
        for (auto _ : state) {
            if (!world.StartVote()) {
                state.SkipWithError("vote did not start");
                break;
            }
            std::atomic<long long> lastByteNs{0};
            std::thread writer([&] {
                lastByteNs = plxbench::WriteFrames(link.Sim, stream, framesPerSecond);
            });
            const auto limit = Clock::now() + std::chrono::seconds(120);
            bool final = false;
            while (Clock::now() < limit) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                if (lastByteNs.load() != 0 && world.ShowFinal(k1, k2, k3)) {
                    final = true;
                    break;
                }
            }
            // The windows paint what they show.
            QCoreApplication::processEvents();
            const long long doneNs = Clock::now().time_since_epoch().count();
            writer.join();
            if (!final) {
                state.SkipWithError("the windows did not show the final counts");
                break;
            }
            const double ms = double(std::max(0LL, doneNs - lastByteNs.load())) / 1e6;
            worstMs = std::max(worstMs, ms);
            state.SetIterationTime(ms / 1000.0);
            world.EndVote();
        }
        state.counters["worst ms last byte to final counts"] = worstMs;
        if (baud > 0)
            state.counters["goal worst ms"] = 20;
    }
}
BENCHMARK(BM_PressesToFinalCounts)->Arg(0)->ArgName("paced")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PressesToFinalCounts)->Arg(1)->ArgName("paced")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PressesToFinalCounts)->Arg(9600)->ArgName("paced")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
}

int main(int argc, char** argv)
{
    return plxbench::RunQtBenchmarks(argc, argv);
}
