// The delegate store on a real project file: loading 10,000 delegates, and
// inserting 1,000 new ones through the pending list (the way the delegate
// editor and the import hand them over). Targets: both under 200 ms.
#include "BenchProjectU.h"
#include "TMemberVectorOptU.h"
#include "TMsgConU.h"
#include "VaruU.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {
using plxbench::TProject;

TOneMember Delegate(int i)
{
    std::string n = std::to_string(i);
    return TOneMember("D" + n, "代表" + n, "男", "代表团 " + std::to_string(i % 40), "汉族", "中文",
                      std::to_string(i % 900), "A", std::to_string(i / 30), std::to_string(i % 30),
                      "Unit of delegate " + n, "Member", "No. " + n + " Long Street", "100000",
                      "+86 10 5555 " + n, "d" + n + "@example.org", nullptr, "", "0", "D" + n + ".jpg");
}

void BM_LoadAll10000(benchmark::State& state)
{
    TProject p;
    TMemberVectorOpt store;
    TMemberVector all;
    for (int i = 0; i < 10000; ++i)
        all.push_back(Delegate(i));
    store.AddList.AppendAll(all);
    if (store.Insert() != 1)
        state.SkipWithError("insert failed");
    for (auto _ : state) {
        if (store.LoadAll() != 1)
            state.SkipWithError("load failed");
    }
    state.counters["delegates"] = double(store.Items.Count());
}
BENCHMARK(BM_LoadAll10000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Insert1000(benchmark::State& state)
{
    TProject p;
    TMemberVectorOpt store;
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TMemberVector batch;
        for (int i = 0; i < 1000; ++i)
            batch.push_back(Delegate(next++));
        state.ResumeTiming();
        for (auto& m : batch)
            store.AddList.Append(std::move(m));   // as the editor appends them, one by one
        if (store.Insert() != 1)
            state.SkipWithError("insert failed");
    }
}
BENCHMARK(BM_Insert1000)->Unit(benchmark::kMillisecond)->Iterations(10);
}

BENCHMARK_MAIN();
