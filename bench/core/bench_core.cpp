// Creating the template database in a fresh program folder and loading the
// user accounts from it; the login check against the first account.
#include "TConfigU.h"
#include "TDBConU.h"
#include "TLoginVectorOperatorU.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
std::string FreshFolder()
{
    static int n = 0;
    auto dir = std::filesystem::temp_directory_path() / ("plenvox-bench-" + std::to_string(::getpid()) + "-" +
                                                         std::to_string(n++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

struct TKeyFile {
    TKeyFile()
    {
        dir = FreshFolder();
        setenv("PLENVOX_KEY_FILE", (dir + "secret.key").c_str(), 1);
    }
    ~TKeyFile() { std::filesystem::remove_all(dir); }
    std::string dir;
};

// EnsureDatabase with the project file and the template missing, then LoadAll.
void BM_CreateTemplateAndLoadAccounts(benchmark::State& state)
{
    TKeyFile keys;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string app = FreshFolder();
        std::string project = app + "meeting.plx";
        state.ResumeTiming();

        TDBCon db(app, [&] { return project; });
        TLoginVectorOperator store(&db, nullptr);
        if (db.EnsureDatabase() != 1 || store.LoadAll() != 1)
            state.SkipWithError("creation or load failed");

        state.PauseTiming();
        std::filesystem::remove_all(app);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateTemplateAndLoadAccounts)->Unit(benchmark::kMillisecond);

// LoadAll on an existing template (one account).
void BM_LoadAccounts(benchmark::State& state)
{
    TKeyFile keys;
    const std::string app = FreshFolder();
    std::string project = app + "DB_MYSYS.mdb";
    TDBCon db(app, [&] { return project; });
    project = app + "none.plx";
    db.EnsureDatabase();
    project = app + "DB_MYSYS.mdb";
    TLoginVectorOperator store(&db, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.LoadAll());
    std::filesystem::remove_all(app);
}
BENCHMARK(BM_LoadAccounts)->Unit(benchmark::kMillisecond);

// The login check of the first account (verifies its password hash).
void BM_CheckLogin(benchmark::State& state)
{
    TKeyFile keys;
    const std::string app = FreshFolder();
    TConfig cfg(app);
    TDBCon db(app, [&] { return cfg.GetLastProjectFileName(); });
    db.EnsureDatabase();
    TLoginVectorOperator store(&db, &cfg);
    store.LoadAll();
    cfg.LastUser = "Admin";
    cfg.LastPassword = "";
    for (auto _ : state)
        if (store.CheckLogin() != 1)
            state.SkipWithError("login refused");
    std::filesystem::remove_all(app);
}
BENCHMARK(BM_CheckLogin)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
