// Voting benchmarks.
//
// End to end: a vote of 4,000 key presses (units 1..4000; unit 4000 is no
// unit, and the port does not take its frame) written by the simulated central unit through a
// pseudo-terminal, as fast as the terminal takes them or paced at the line
// rate of 115,200 baud; the port reads them on this (UI) thread, 30 workers
// scan them and record each press in the proposal store, marking the seat on
// the vote map, and the output screen is sent its one-more-vote message and
// answers from this thread. Reported: the time from the last byte written to
// the last press recorded, when the tallies are final. Target: 50 ms.
//
// RecordKey: presses recorded per second by 30 threads at once on one open
// vote (each thread its own units, then every unit changing its key).
#include "BenchUnitLineU.h"
#include "CentralUnitDeletersU.h"
#include "CentralUnitTypesU.h"
#include "CentralUnitU.h"
#include "TCodeUnitU.h"
#include "TComConOptU.h"
#include "TComControlU.h"
#include "TCuSimU.h"
#include "TDBConU.h"
#include "TMicImpactU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TProposalOptU.h"
#include "TSeatWithMemOptU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TVoteCtrlArrangeU.h"
#include "TVotingHandlersU.h"
#include "TWinMsgU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;
constexpr int kUnits = 3999;

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A project with 3,999 seats, a delegate at each, and one proposal whose
// expected total is 4,000 (the program's globals point at it).
class TProject {
public:
    TProject()
    {
        char tmpl[] = "/tmp/plx_bench_voting_XXXXXX";
        m_Dir = std::string(mkdtemp(tmpl)) + "/";
        m_File = m_Dir + "meeting.plx";
        db = std::make_unique<TDBCon>(m_Dir, [this] { return m_File; });
        db->EnsureDatabase();
        std::filesystem::copy_file(db->TemplatePath(), m_File);
        TSqlQuery q;
        q.SetConnectionString(m_File);
        q.SetSQL("BEGIN");
        q.ExecSQL();
        for (int i = 1; i <= kUnits; ++i) {
            char seat[16];
            std::snprintf(seat, sizeof seat, "%04d", i);
            q.SetSQL("insert into L12 (L001, L002, L003, L008, L013, L014, L015, L016) "
                     "values (:s, :u, 1, 1, :t, :l, 30, 30)");
            q.ParamByName("s").SetString(seat);
            q.ParamByName("u").SetString(std::to_string(i));
            q.ParamByName("t").SetInteger((i - 1) / 80 * 32);
            q.ParamByName("l").SetInteger((i - 1) % 80 * 32);
            q.ExecSQL();
            q.SetSQL("insert into D04 (D001, D002) values (:d, :d)");
            q.ParamByName("d").SetString("D" + std::to_string(i));
            q.ExecSQL();
            q.SetSQL("insert into P15 (P001, P002, P003) values ('AG', :s, :d)");
            q.ParamByName("s").SetString(seat);
            q.ParamByName("d").SetString("D" + std::to_string(i));
            q.ExecSQL();
        }
        q.SetSQL("insert into E05 (E001, E002, E003, E004, E024, E025, E068) values ('V1', 'vote', 1, 'AG', 0, 4000, 0.5)");
        q.ExecSQL();
        q.SetSQL("COMMIT");
        q.ExecSQL();
        queue = std::make_unique<TMsgCon>();
        store = std::make_unique<TProposalOpt>();
        map = std::make_unique<TVoteCtrlArrange>(m_Dir);
        assign = std::make_unique<TSeatWithMemOpt>();
        g_DBCon = db.get();
        g_MsgCon = queue.get();
        g_ProposalOpt = store.get();
        g_VoteCtrlArrange = map.get();
        g_SeatWithMemOpt = assign.get();
        store->LoadAll();
        map->LoadSeats();
        assign->LoadAll();
    }
    ~TProject()
    {
        g_DBCon = nullptr;
        g_MsgCon = nullptr;
        g_ProposalOpt = nullptr;
        g_VoteCtrlArrange = nullptr;
        g_SeatWithMemOpt = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    // Starts the vote as the window and the start handler do.
    bool StartVote()
    {
        std::uint32_t n = 0;
        return store->SetProposalState(0, 2) == 1 && store->ClearVoteDetails() == 1 && store->ExpectedTotal(n) == 1
            && map->LoadProposalMembers() == 1 && map->ResetSeatStates() == 1 && n == 4000;
    }
    std::uint32_t TallySum()
    {
        std::uint32_t t[5] = {};
        store->GetTallies(t);
        return t[0] + t[1] + t[2] + t[3] + t[4];
    }

    std::unique_ptr<TDBCon> db;
    std::unique_ptr<TMsgCon> queue;
    std::unique_ptr<TProposalOpt> store;
    std::unique_ptr<TVoteCtrlArrange> map;
    std::unique_ptr<TSeatWithMemOpt> assign;

private:
    std::string m_Dir;
    std::string m_File;
};

// The output screen's part of a press: it answers the one-more-vote message
// that the worker waits for.
class TOutputScreen : public QObject {
protected:
    bool event(QEvent* e) override
    {
        if (TWinMsgEvent::IsWinMsg(e)) {
            static_cast<TWinMsgEvent*>(e)->Complete(0);
            return true;
        }
        return QObject::event(e);
    }
};

TMsgHandler g_VoteKey = nullptr;
std::atomic<int> g_Handled{0};
std::atomic<long long> g_LastHandledNs{0};

int TimedVoteKey(TMsgProcessThread* w, int code, std::uintptr_t data)
{
    int r = g_VoteKey(w, code, data);
    g_LastHandledNs = NowNs();
    g_Handled.fetch_add(1);
    return r;
}

void BM_VotePressesThroughPty(benchmark::State& state)
{
    const bool paced = state.range(0) != 0;
    const int presses = 4000;
    TProject project;
    plxbench::TUnitLine link(*project.queue, 115200, false);
    std::string why;
    if (!link.Open(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    RegisterVotingHandlers();
    g_VoteKey = FindMsgHandler(cucode::VoteKey);
    RegisterMsgHandler(cucode::VoteKey, &TimedVoteKey);
    TOutputScreen screen;
    plxwnd::Register(W_OnlyOutPut, &screen);
    // Unit 4000's frame, which counts for nothing, goes first: the last
    // frame on the line is a press that is recorded, so that the time runs
    // from its last byte to its count (paced, the presses before it are
    // counted before it is even written).
    Bytes stream;
    for (int n = 0; n < presses; ++n) {
        const int u = n == 0 ? presses : n;
        TCuSim::TFrame f = TCuSim::UnitFrame(0x12, u, 1 + u % 3);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    {
        TThreadCon pool(*project.queue, false, 30);
        double worstMs = 0;
        for (auto _ : state) {
            if (!project.StartVote()) {
                state.SkipWithError("vote did not start");
                break;
            }
            link.Link->QueuedCells();
            g_Handled = 0;
            std::atomic<long long> lastByteNs{0};
            std::thread writer([&] {
                lastByteNs = plxbench::WriteFrames(link.Sim, stream, paced ? plxbench::kLineFramesPerSecond : 0);
            });
            auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while ((g_Handled.load() < kUnits || lastByteNs.load() == 0) && std::chrono::steady_clock::now() < limit)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            writer.join();
            if (g_Handled.load() != kUnits || project.TallySum() != std::uint32_t(kUnits)) {
                state.SkipWithError("not every press was recorded");
                break;
            }
            if (g_LastHandledNs.load() < lastByteNs.load()) {
                state.SkipWithError("the last press was counted before its frame was written");
                break;
            }
            double ms = double(g_LastHandledNs.load() - lastByteNs.load()) / 1e6;
            worstMs = std::max(worstMs, ms);
            state.SetIterationTime(ms / 1000.0);
            project.store->EndRunningProposal();
        }
        state.counters["worst ms last byte to final tallies"] = worstMs;
    }
    plxwnd::Unregister(W_OnlyOutPut, &screen);
}
BENCHMARK(BM_VotePressesThroughPty)->Arg(0)->ArgName("paced")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_VotePressesThroughPty)->Arg(1)->ArgName("paced")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RecordKey30Threads(benchmark::State& state)
{
    TProject project;
    const int threads = 30;
    long long calls = 0;
    std::chrono::steady_clock::duration busy{};
    for (auto _ : state) {
        state.PauseTiming();
        if (!project.StartVote()) {
            state.SkipWithError("vote did not start");
            break;
        }
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        std::vector<std::thread> workers;
        for (int w = 0; w < threads; ++w)
            workers.emplace_back([&, w] {
                std::uint32_t t[5];
                for (int round = 0; round < 2; ++round)
                    for (int u = 1 + w; u <= kUnits; u += threads) {
                        tagVoteKeyRec rec{u, 1 + (u + round) % 3};
                        project.store->RecordKey(rec, t);
                    }
            });
        for (auto& t : workers)
            t.join();
        busy += std::chrono::steady_clock::now() - t0;
        calls += 2 * kUnits;
        state.PauseTiming();
        if (project.TallySum() != std::uint32_t(kUnits))
            state.SkipWithError("a press was lost or counted twice");
        project.store->EndRunningProposal();
        state.ResumeTiming();
    }
    state.counters["RecordKey calls/s"] = double(calls) / std::chrono::duration<double>(busy).count();
}
BENCHMARK(BM_RecordKey30Threads)->Unit(benchmark::kMillisecond)->Iterations(20);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
