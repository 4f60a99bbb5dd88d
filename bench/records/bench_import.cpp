// The delegate import as the operator runs it, in the whole program: logged
// in to a project of 20,000 delegates (the import's cap), the delegate
// window and the import window shown, the exported list of the same
// delegates imported back. Timed from Start to the end of the import with
// every delegate list reloaded in its windows; the program's resident memory
// is compared before and after, once the windows have settled.
//
// BM_ImportMembers/20000: goals under 3 s, memory back within 10 MB.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include "AppWindowsU.h"
#include "BenchStatusU.h"
#include "BenchWindowsU.h"
#include "ReportCodesU.h"
#include "TDBConU.h"
#include "TExcelConU.h"
#include "TFRM_ImportU.h"
#include "TFileOpsU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TRecordsCodesU.h"
#include "TSqlQueryU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruInitU.h"
#include "VaruU.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
using plxbench::StatusKB;

double MB(long kb)
{
    return kb / 1024.0;
}

// Counts the reloaded delegate lists that reach the windows.
class TReloadCount : public QObject {
public:
    int Lists = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (int(e->type()) == plxrec::kMemberLoad + 1)
            ++Lists;
        return false;
    }
};

void MakeProject(const std::string& dir, int delegates)
{
    const std::string project = plxbench::MakeAutoLoginProject(dir, PLX_ASSETS_DIR);
    TSqlQuery q;
    q.SetConnectionString(project);
    q.ExecScript("BEGIN");
    q.SetSQL("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(delegates)
             + ") insert into D04 (D001, D002, D003, D004, D005, D006, D007, D008, D009, D010, D011, D012, D013, "
               "D014, D015, D016, D018, D019, D020) select printf('M%05d', i), '代表' || i, '男', "
               "'第' || (i % 35) || '代表团', '汉族', '中文', i, 'A', i / 100, i % 100, '某某市第' || (i % 300) || '单位', "
               "'代表', '某某路' || i || '号', '518000', '0755-' || (80000000 + i), 'd' || i || '@example.org', "
               "printf('%016X', 300000 + i), '0', printf('M%05d.bmp', i) from n");
    q.ExecSQL();
    q.ExecScript("COMMIT");
}

void Settle(int ms = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms || (g_MsgCon && g_MsgCon->Count() > 0)) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    plxbench::SettleWindows();
}
}

static void BM_ImportMembers(benchmark::State& state)
{
    const int delegates = int(state.range(0));
    const std::string dir = (fs::temp_directory_path() / ("plenvox-bench-import-" + std::to_string(getpid()))).string()
                          + "/";
    MakeProject(dir, delegates);
    plxbench::UseSilentSerialPorts();
    setenv("PLENVOX_KEY_FILE", (dir + "secret.key").c_str(), 1);
    VaruInit(dir.c_str());
    plxui::UseInterfaceLanguage(g_Config->LanguageFile);
    CreateAppWindows();
    // Every box is answered as the operator would: go on.
    auto previous = plxmsg::SetResponder([](const plxmsg::TBox& box) {
        return (box.Buttons & plxmsg::mbYes) ? int(plxmsg::mrYes) : int(plxmsg::mrOK);
    });
    if (!RunLogin()) {
        state.SkipWithError("the program did not log in");
        return;
    }
    ShowMainWindow();
    Settle();

    // The same delegates, exported as the operator would before the import.
    const std::string book = dir + "delegates.xlsx";
    {
        TExcelCon excel;
        excel.ExportMembers(book);
        Settle();
    }
    plxui::ShowForm(W_Members);
    plxui::ShowForm(W_Import);
    Settle(1000);
    TFRM_Import* import = FRM_Import;
    TReloadCount reloads;
    qApp->installEventFilter(&reloads);

    double seconds = 0, growthMB = 0, beforeMB = 0, afterMB = 0;
    for (auto _ : state) {
        beforeMB = MB(StatusKB("VmRSS"));
        reloads.Lists = 0;
        QElapsedTimer t;
        t.start();
        import->m_FileEdit->setText(QString::fromStdString(book));
        if (import->StartImport() != 1) {
            state.SkipWithError("the import was not started");
            break;
        }
        // The end: the window shows the import done and the four delegate
        // lists have been reloaded.
        const std::string done = g_Language->FRM_Import_Text7;
        while (import->ProgressText() != done || reloads.Lists < 4 || g_MsgCon->Count() > 0) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (t.elapsed() > 600000) {
                state.SkipWithError("the import did not end");
                break;
            }
        }
        plxbench::SettleWindows();
        seconds = double(t.elapsed()) / 1000.0;
        state.SetIterationTime(seconds);
        Settle(2000);
        afterMB = MB(StatusKB("VmRSS"));
        growthMB = afterMB - beforeMB;
    }
    qApp->removeEventFilter(&reloads);
    state.counters["seconds"] = seconds;
    state.counters["RSS before MB"] = beforeMB;
    state.counters["growth MB"] = growthMB;
    state.SetLabel("goal: < 3 s, growth < 10 MB");
    std::printf("import of %d delegates: %.2f s (goal < 3 s), memory %.1f -> %.1f MB, growth %.1f MB (goal < 10 MB)\n",
                delegates, seconds, beforeMB, afterMB, growthMB);

    plxmsg::SetResponder(previous);
    ReleaseThreads();
    DestroyAppWindows();
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_ImportMembers)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
