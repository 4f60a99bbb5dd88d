// Messages per second through put -> worker -> handler with the 30 workers,
// from one and from four producers. Reported beside the rate: how many
// messages the full queue dropped (the goal: none).
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TThreadConU.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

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
    const long total = perIteration / producers * producers;
    // Each producer looks for room once every kBatch puts: it waits until
    // every producer's batch still fits, so that the queue never overruns.
    constexpr long kBatch = 1024;
    const int roomNeeded = int(producers * kBatch) + 1;
    std::uint64_t dropped = 0;
    bool lost = false;
    for (auto _ : state) {
        g_Handled = 0;
        const std::uint64_t droppedBefore = q.Dropped();
        std::vector<std::thread> ps;
        for (int p = 0; p < producers; ++p)
            ps.emplace_back([&] {
                for (long i = 0; i < perIteration / producers; ++i) {
                    // A put never blocks: wait for room so that nothing is dropped.
                    if (i % kBatch == 0)
                        while (q.Count() > TMsgCon::kSlots - roomNeeded)
                            std::this_thread::yield();
                    q.PutMsg(kCode, std::uintptr_t(i));
                }
            });
        for (auto& t : ps)
            t.join();
        // Every message is handled or was dropped; the wait ends either way.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto accounted = [&] { return g_Handled.load() + long(q.Dropped() - droppedBefore); };
        while (accounted() < total && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        dropped += q.Dropped() - droppedBefore;
        if (accounted() < total) {
            lost = true;
            break;
        }
    }
    state.counters["dropped"] = double(dropped);
    if (lost)
        state.SkipWithError("messages neither handled nor dropped within 30 s");
    state.SetItemsProcessed(state.iterations() * total);
}
}

BENCHMARK(BM_QueueThroughPool)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
