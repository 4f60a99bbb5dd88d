// The load steps of a login on a large project: 4,000 delegates in 50
// groups, 200 agenda items and 50 accounts. Each step is timed on its own
// (the figure per step), and the whole pass through the step runner.
#include "TConfigU.h"
#include "TDBConU.h"
#include "TLoadStepsU.h"
#include "TMsgConU.h"
#include "VaruInitU.h"
#include "VaruU.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Empty until SetUpProgram has run, so it also serves as the mark that setup is done. The text
// ends in '/', so file names are appended to it directly.
std::string g_Dir;

// Fills the database at TemplatePath(), which has to exist with its tables by then. BEGIN and
// COMMIT make one transaction of the 8,300 inserts, so they are not committed one by one.
void FillProject()
{
    TSqlQuery q;
    q.SetConnectionString(g_DBCon->TemplatePath());
    q.ExecScript("BEGIN");
    // Numbers run from 100001 to 104000 and cards from 900001 to 904000. The remainders spread the
    // delegates over 35 delegations and 300 units.
    for (int i = 1; i <= 4000; ++i) {
        q.SetSQL("insert into D04 (D001, D002, D003, D004, D011, D012, D018) values (:n, :name, '男', :dep, :unit, '代表', :card)");
        q.ParamByName("n").SetString(std::to_string(100000 + i));
        q.ParamByName("name").SetString("代表" + std::to_string(i));
        q.ParamByName("dep").SetString("代表团" + std::to_string(i % 35));
        q.ParamByName("unit").SetString("单位" + std::to_string(i % 300));
        q.ParamByName("card").SetString(std::to_string(900000 + i));
        q.ExecSQL();
    }
    for (int g = 1; g <= 50; ++g) {
        q.SetSQL("insert into J10 (J001, J002) values (:n, :name)");
        q.ParamByName("n").SetString(std::to_string(g));
        q.ParamByName("name").SetString("组" + std::to_string(g));
        q.ExecSQL();
        for (int m = 0; m < 80; ++m) {
            q.SetSQL("insert into K11 (K001, K002) values (:g, :m)");
            q.ParamByName("g").SetString(std::to_string(g));
            // Group g takes the next 80 delegates: group 2 gets 100081 to 100160. Fifty groups of
            // 80 thus place each of the 4,000 delegates exactly once.
            q.ParamByName("m").SetString(std::to_string(100000 + (g - 1) * 80 + m + 1));
            q.ExecSQL();
        }
    }
    for (int a = 1; a <= 200; ++a) {
        q.SetSQL("insert into I09 (I001, I002) values (:n, :name)");
        q.ParamByName("n").SetString(std::to_string(a));
        q.ParamByName("name").SetString("议程" + std::to_string(a));
        q.ExecSQL();
    }
    for (int u = 1; u <= 50; ++u) {
        q.SetSQL("insert into A01 (A001, A002, A003) values (:n, '', 'HJ68')");
        q.ParamByName("n").SetString("user" + std::to_string(u));
        q.ExecSQL();
    }
    q.ExecScript("COMMIT");
}

// Each benchmark calls this before its timed loop, so either can be run alone by a filter and
// setup stays out of the figures. Later calls return at once.
void SetUpProgram()
{
    if (!g_Dir.empty())
        return;
    g_Dir = (std::filesystem::temp_directory_path() / "plenvox-bench-startup/").string();
    // The folder name is the same on every run, so files left by an earlier run are removed before
    // new ones are made.
    std::filesystem::remove_all(g_Dir);
    std::filesystem::create_directories(g_Dir);
    setenv("PLENVOX_KEY_FILE", (g_Dir + "key").c_str(), 1);
    VaruInit(g_Dir.c_str());
    g_DBCon->EnsureDatabase();
    FillProject();
}

void BM_LoadStep(benchmark::State& state)
{
    SetUpProgram();
    // Step numbers count from 1 while Steps() is indexed from 0, hence the step - 1 for the label.
    const int step = int(state.range(0));
    for (auto _ : state) {
        if (!plxload::RunSingleStep(step))
            state.SkipWithError("step failed");
    }
    state.SetLabel(plxload::Steps()[size_t(step - 1)].TextDone);
}

void BM_AllSteps(benchmark::State& state)
{
    SetUpProgram();
    for (auto _ : state) {
        if (!plxload::RunLoadSteps(W_Login, [] { return g_DBCon->EnsureDatabase(); }))
            state.SkipWithError("a step failed");
    }
}
}

// Both ends are included, giving one benchmark for each step from 1 to 20. A step numbered higher
// is timed on its own only once this bound is raised.
BENCHMARK(BM_LoadStep)->DenseRange(1, 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllSteps)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
