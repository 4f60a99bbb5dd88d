// Creating the template database in a fresh program folder and loading the
// user accounts from it; the login check against the first account.
#include "TConfigU.h"
#include "TDBConU.h"
#include "TLoginVectorOperatorU.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

// Reading the settings at start-up from a config.ini of 52 MB (a large
// section of foreign keys before the program's own, half of them missing):
// the time, and how often the file was written (once for the defaults).
static void BM_ReadLargeConfig(benchmark::State& state)
{
    TKeyFile key;
    const std::string dir = FreshFolder();
    std::string big = "[Notes]\r\n";
    for (int i = 0; big.size() < (52u << 20); ++i)
        big += "Note" + std::to_string(i) + "=" + std::string(40, 'n') + "\r\n";
    big += "[LastLogin]\r\nLastUser=Admin\r\n[COM_Setup]\r\nComPortNo=1\r\nBaud=9600\r\n";
    unsigned long writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::FILE* f = std::fopen((dir + "config.ini").c_str(), "wb");
        std::fwrite(big.data(), 1, big.size(), f);
        std::fclose(f);
        state.ResumeTiming();
        TConfig config(dir);
        writes = config.FileWrites();
    }
    state.counters["file_MB"] = double(big.size()) / (1 << 20);
    state.counters["writes"] = double(writes);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadLargeConfig)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
