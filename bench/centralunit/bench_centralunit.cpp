// Central-unit link benchmarks.
//
// Scanner throughput: frames decoded and queued per second on one core,
// against the line rate of 2,304 frames/s (115,200 baud, ten bits a byte,
// five bytes a frame); the target is at least 1,000 times the line rate.
//
// Line noise: 52 MB of random bytes among 4,000 vote presses; how many
// vote-key codes were no press, and how many presses were lost or changed.
//
// End to end: 3,999 vote-key frames written by the simulated unit through a
// pseudo-terminal, read by the port, scanned by workers; the time from the
// last byte written to the last vote-key code handled.
#include "CentralUnitDeletersU.h"
#include "CentralUnitTypesU.h"
#include "CentralUnitU.h"
#include "TCodeUnitU.h"
#include "TComConOptU.h"
#include "TComControlU.h"
#include "TCuSimU.h"
#include "TMicImpactU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TOneRevBufU.h"
#include "TThreadConU.h"
#include "VaruU.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;
constexpr double kLineFramesPerSecond = 115200.0 / 10.0 / 5.0;   // 2,304

void Drain(TMsgCon& q)
{
    tagMsgItem item;
    while (q.Count() > 0 && q.GetMsg(&item) > 0)
        FreeCentralUnitRecord(item.code, item.data);
}

// A stream of frames of one kind (or a realistic mix).
Bytes MakeStream(int kind, int frames)
{
    Bytes s;
    std::mt19937 rng(1);
    for (int i = 0; i < frames; ++i) {
        int unit = 1 + i % 3999;
        TCuSim::TFrame f;
        switch (kind) {
        case 0: f = TCuSim::UnitFrame(0x12, unit, 1 + i % 3); break;   // vote keys
        case 1: f = TCuSim::UnitFrame(0x03, unit, 3); break;          // sign-in keys
        case 2: f = TCuSim::UnitFrame(0x11, unit, 8); break;          // last decoder in the order
        default: {                                                    // a mix of everything the unit sends
            static const TCuSim::TFrame fixed[] = {TCuSim::Frame(0, 0x0E, 0), TCuSim::Frame(2, 0, 1),
                                                   TCuSim::Frame(3, 1, 0), TCuSim::Frame(1, 0x41, 0x32)};
            unsigned r = rng() % 10;
            f = r < 5 ? TCuSim::UnitFrame(0x12, unit, 1 + r % 3)
                : r < 7 ? TCuSim::UnitFrame(0x03, unit, 3)
                : r < 9 ? TCuSim::UnitFrame(0x11, unit, r % 4)
                        : fixed[rng() % 4];
        }
        }
        s.insert(s.end(), f.begin(), f.end());
    }
    return s;
}

void BM_ScanThroughput(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const int batch = 2000;   // frames per scan; the queue is emptied between scans
    TMsgCon queue;
    TCodeUnit codec;
    TMicImpact mic;
    TOneRevBuf ring(codec, mic, queue);
    RegisterCentralUnitDeleters();
    const Bytes stream = MakeStream(kind, batch);
    long long frames = 0;
    std::chrono::steady_clock::duration busy{};
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (size_t off = 0; off < stream.size(); off += 1024) {
            int n = int(std::min<size_t>(1024, stream.size() - off));
            ring.Append(stream.data() + off, n);
        }
        ring.Scan();
        busy += std::chrono::steady_clock::now() - t0;
        frames += batch;
        state.PauseTiming();
        Drain(queue);
        state.ResumeTiming();
    }
    const double perSecond = double(frames) / std::chrono::duration<double>(busy).count();
    state.counters["frames/s"] = perSecond;
    state.counters["x line rate"] = perSecond / kLineFramesPerSecond;
}
BENCHMARK(BM_ScanThroughput)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("kind(0 vote,1 sign,2 last decoder,3 mix)");

// Line noise during a vote: 52 MB of uniform random bytes with 4,000 vote
// presses among them, scanned in port-sized pieces. Counts the vote-key
// codes that were no press (phantom), the presses that never came out
// (lost) and the units whose last counted key differs from the last key
// they pressed (changed). A noise-free line would give 0, 0, 0; random
// bytes still form a whole vote-key frame by chance about once in 17 million
// positions.
void BM_NoiseAmongPresses(benchmark::State& state)
{
    const int presses = 4000;
    const int meanNoise = int(52'000'000 / presses);
    std::vector<std::pair<int, int>> sent;
    const Bytes stream = TCuSim::NoisyVotePresses(1, presses, meanNoise, &sent);
    RegisterCentralUnitDeleters();
    double phantom = 0, lost = 0, changed = 0;
    for (auto _ : state) {
        TMsgCon queue;
        TCodeUnit codec;
        TMicImpact mic;
        TOneRevBuf ring(codec, mic, queue);
        std::vector<std::pair<int, int>> got;
        for (size_t off = 0; off < stream.size(); off += 1024) {
            int n = int(std::min<size_t>(1024, stream.size() - off));
            ring.Append(stream.data() + off, n);
            ring.Scan();
            tagMsgItem item;
            while (queue.Count() > 0 && queue.GetMsg(&item) > 0) {
                if (item.code == cucode::VoteKey) {
                    auto* r = reinterpret_cast<tagVoteKeyRec*>(item.data);
                    got.emplace_back(r->Unit, r->Key);
                }
                FreeCentralUnitRecord(item.code, item.data);
            }
        }
        // Presses as counts of {unit, key}: what came out beyond them is
        // phantom, what they lack was lost.
        std::map<std::pair<int, int>, int> count;
        for (const auto& p : sent)
            ++count[p];
        for (const auto& g : got)
            --count[g];
        int extra = 0, missing = 0;
        for (const auto& [press, n] : count) {
            extra += n < 0 ? -n : 0;
            missing += n > 0 ? n : 0;
        }
        std::map<int, int> want, have;
        for (const auto& p : sent)
            want[p.first] = p.second;
        for (const auto& p : got)
            have[p.first] = p.second;
        int diff = 0;
        for (const auto& [unit, key] : want)
            diff += have.count(unit) == 0 || have[unit] != key;
        phantom = extra;
        lost = missing;
        changed = diff;
    }
    state.counters["bytes"] = double(stream.size());
    state.counters["phantom presses"] = phantom;
    state.counters["lost presses"] = lost;
    state.counters["units changed"] = changed;
}
BENCHMARK(BM_NoiseAmongPresses)->Unit(benchmark::kMillisecond)->Iterations(1);

std::atomic<int> g_VoteKeys{0};
std::atomic<long long> g_LastVoteKeyNs{0};

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int CountVoteKey(TMsgProcessThread*, int code, std::uintptr_t data)
{
    g_VoteKeys.fetch_add(1);
    g_LastVoteKeyNs = NowNs();
    FreeCentralUnitRecord(code, data);
    return 1;
}

// paced: write at the line rate of 115,200 baud instead of as fast as the
// pseudo-terminal takes the bytes.
void BM_PtyEndToEnd(benchmark::State& state)
{
    const bool paced = state.range(0) != 0;
    const int frames = 3999;
    TCuSim sim;
    if (!sim.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    setenv("PLENVOX_COM1", sim.SlavePath().c_str(), 1);
    TMsgCon queue;
    TCodeUnit codec;
    TMicImpact mic;
    TComControl port(nullptr, nullptr, &queue);
    port.SetComParam(1, 115200, 8, "None", 1.0f);
    TComConOpt link(codec, mic, queue, &port, false);
    port.SetLink(&link, &queue);
    g_ComConOpt = &link;
    g_MsgCon = &queue;
    RegisterCentralUnitHandlers();
    RegisterMsgHandler(cucode::VoteKey, &CountVoteKey);
    if (port.OpenCom() != 1) {
        state.SkipWithError("port did not open");
        return;
    }
    Bytes stream = MakeStream(0, frames);
    {
        TThreadCon pool(queue, false, 30);
        double worstMs = 0;
        for (auto _ : state) {
            g_VoteKeys = 0;
            std::atomic<long long> lastByteNs{0};
            std::thread writer([&] {
                if (!paced) {
                    sim.SendRaw(stream);
                } else {
                    auto next = std::chrono::steady_clock::now();
                    const auto period = std::chrono::nanoseconds(long(1e9 / kLineFramesPerSecond));
                    for (size_t off = 0; off < stream.size(); off += 5) {
                        std::this_thread::sleep_until(next);
                        sim.SendRaw(Bytes(stream.begin() + long(off), stream.begin() + long(off) + 5));
                        next += period;
                    }
                }
                lastByteNs = NowNs();
            });
            auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while ((g_VoteKeys.load() < frames || lastByteNs.load() == 0) && std::chrono::steady_clock::now() < limit)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            writer.join();
            if (g_VoteKeys.load() != frames) {
                state.SkipWithError("not every frame arrived");
                break;
            }
            double ms = double(std::max(0LL, g_LastVoteKeyNs.load() - lastByteNs.load())) / 1e6;
            worstMs = std::max(worstMs, ms);
            state.SetIterationTime(ms / 1000.0);
        }
        state.counters["worst ms last byte to last code"] = worstMs;
    }
    RegisterMsgHandler(cucode::VoteKey, nullptr);
    port.CloseCom();
    g_ComConOpt = nullptr;
    g_MsgCon = nullptr;
}
BENCHMARK(BM_PtyEndToEnd)->Arg(0)->ArgName("paced")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PtyEndToEnd)->Arg(1)->ArgName("paced")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
