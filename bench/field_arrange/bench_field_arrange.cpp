// The hall-plan editor with 4,000 seats: a pointer move while all of them
// are dragged (the outlines moved and the visible plan repainted, which must
// stay within one frame at 60 Hz), and opening the editor on that plan:
// showing the window with its first paint, and the refresh the editor runs
// when the plan was loaded (hall size and background from M13, the picture
// drawn, the plan sized).
#include "BenchMainU.h"
#include "TConfigU.h"
#include "TDBConU.h"
#include "TEditArrangeU.h"
#include "TFRM_FieldArrangeU.h"
#include "TFieldArrangePlanU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TSeatCodesU.h"
#include "TSeatOptU.h"
#include "TSkinUnitU.h"
#include "TSqlQueryU.h"
#include "TUndoOptU.h"
#include "VaruU.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
constexpr int kSeats = 4000;

struct TWorld {
    std::string Dir;
    std::string Project;
    TFRM_FieldArrange* Wnd = nullptr;
};

TWorld& World()
{
    static TWorld w;
    static bool made = false;
    if (made)
        return w;
    made = true;
    w.Dir = (fs::temp_directory_path() / ("plx_bench_fa_" + std::to_string(getpid()))).string() + "/";
    fs::create_directories(w.Dir);
    const std::string assets = PLX_ASSETS_DIR;
    fs::create_directory_symlink(assets + "Images", w.Dir + "Images");
    fs::create_directory_symlink(assets + "Skin", w.Dir + "Skin");
    for (const char* f : {"Language_chinese.ini", "Language_english.ini"})
        fs::copy_file(assets + f, w.Dir + f);
    g_AppPath = w.Dir;
    g_Config = new TConfig(g_AppPath);
    g_Language = new TLanguage(g_AppPath, "Chinese");
    g_SkinUnit1 = new TSkinUnit(g_AppPath + "Skin/XFactor_Premium/skin.ini");
    g_SkinUnit2 = new TSkinUnit(g_AppPath + "Skin/AquaT/skin.ini");
    g_MsgCon = new TMsgCon();
    w.Project = w.Dir + "meeting.plx";
    g_DBCon = new TDBCon(g_AppPath, [p = w.Project] { return p; });
    g_DBCon->EnsureDatabase();
    fs::copy_file(g_DBCon->TemplatePath(), w.Project);
    g_SeatOpt = new TSeatOpt();
    g_EditArrange = new TEditArrange(g_AppPath + "Images/");
    g_UndoOpt = new TUndoOpt();

    // 4,000 seats, 80 a row, saved as the plan of the project.
    int width = 0, height = 0;
    g_EditArrange->AddSeatsInGrid(width, height, kSeats, 80, 1, 2, 2);
    g_EditArrange->SavePlan(width, height);
    TSeatVector copies;
    {
        TEditArrange::TScopedLock lock(*g_EditArrange);
        for (const auto& s : g_EditArrange->Seats()) {
            copies.emplace_back();
            copies.back().CopyFrom(s.get());
        }
    }
    g_SeatOpt->AddList.ReplaceAll(std::move(copies));
    g_SeatOpt->SaveAll();
    g_UndoOpt->Clear();

    w.Wnd = new TFRM_FieldArrange();
    w.Wnd->setWindowState(Qt::WindowNoState);
    w.Wnd->resize(1024, 768);
    return w;
}

void BM_DragAllSeatsOneMove(benchmark::State& state)
{
    TWorld& w = World();
    TFRM_FieldArrange& f = *w.Wnd;
    f.show();
    QApplication::processEvents();
    f.SelectAllClick();
    const TOneSeat first = *g_EditArrange->Seats().front();
    const QPoint from(first.L014 + 30, first.L013 + 30);
    f.PlanMousePress(Qt::LeftButton, Qt::NoModifier, from);
    f.PlanMouseMove(Qt::LeftButton, Qt::NoModifier, from + QPoint(1, 1));
    int k = 0;
    for (auto _ : state) {
        ++k;
        f.PlanMouseMove(Qt::LeftButton, Qt::NoModifier, from + QPoint(5 + k % 200, 5 + (k * 3) % 200));
        f.m_pbPlan->repaint();   // the frame the move causes
    }
    state.counters["outlines"] = double(f.m_pbPlan->DottedOutlines().size());
    f.CancelDrag();
    f.PlanMouseRelease(Qt::LeftButton, from);
    f.hide();
}
BENCHMARK(BM_DragAllSeatsOneMove)->Unit(benchmark::kMillisecond);

void BM_OpenEditorShowAndPaint(benchmark::State& state)
{
    TWorld& w = World();
    for (auto _ : state) {
        w.Wnd->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.Wnd->grab());   // every control and the visible plan painted
        state.PauseTiming();
        w.Wnd->hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEditorShowAndPaint)->Unit(benchmark::kMillisecond);

void BM_OpenEditorPlanLoaded(benchmark::State& state)
{
    TWorld& w = World();
    for (auto _ : state) {
        // As the loading step and the editor do after a project load:
        // the seats from L12, then the editor's refresh of the plan.
        g_EditArrange->LoadSeats();
        PostMessage(w.Wnd->Handle(), plxseats::kStepPlanDone, 0, 0);
        QApplication::sendPostedEvents(w.Wnd);
        w.Wnd->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.Wnd->grab());
        state.PauseTiming();
        w.Wnd->hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEditorPlanLoaded)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    return plxbench::RunQtBenchmarks(argc, argv, [] {
        std::error_code ec;
        if (!World().Dir.empty())
            fs::remove_all(World().Dir, ec);
    });
}
