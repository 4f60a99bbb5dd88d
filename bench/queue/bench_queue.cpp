// Messages per second through put -> worker -> handler with the 30 workers.
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TThreadConU.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {
constexpr int kCode = 0x8310;
std::atomic<long> g_Handled{0};

int Handler(TMsgProcessThread*, int, std::uintptr_t)
{
    g_Handled.fetch_add(1, std::memory_order_relaxed);
    return 1;
}

void BM_QueueThroughPool(benchmark::State& state)
{
    RegisterMsgHandler(kCode, Handler);
    TMsgCon q;
    TThreadCon pool(q, false);
    const int producers = int(state.range(0));
    const long perIteration = 200000;
    for (auto _ : state) {
        g_Handled = 0;
        std::vector<std::thread> ps;
        for (int p = 0; p < producers; ++p)
            ps.emplace_back([&] {
                for (long i = 0; i < perIteration / producers; ++i) {
                    // A put never blocks: wait for room so that nothing is dropped.
                    if ((i & 1023) == 0)
                        while (q.Count() > TMsgCon::kSlots - 2048)
                            std::this_thread::yield();
                    q.PutMsg(kCode, std::uintptr_t(i));
                }
            });
        for (auto& t : ps)
            t.join();
        while (g_Handled.load() < perIteration / producers * producers)
            std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * (perIteration / producers) * producers);
}
}

BENCHMARK(BM_QueueThroughPool)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
