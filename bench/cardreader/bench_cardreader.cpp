// Card-reader benchmarks.
//
// Scanner throughput: bytes of a ring of random bytes with embedded replies
// (statuses and card frames) scanned per second on one core, against the
// reader's line rate at 9,600 baud (960 bytes/s, ten bits a byte); the target
// is at least 1,000 times the line rate.
//
// Issuing: 4,000 delegates get a card each in batch issuing, one after
// another: the simulated reader reports a card the moment it is asked (so
// the reader's own timing is left out), and the program polls it, scans the
// reply, looks the card up, assigns it in the card-issuing window, moves to
// the next delegate and writes the card number into the project file. The
// time per card is the wall time from laying a card on the reader to the
// window showing the next delegate; the last card numbers are written when
// the run ends.
//
// Around the close: the card window's polling against a reader that answers
// at once, on the program's own timers and four workers. While the window
// is shown: read-card commands a second (at most one per 20 ms, 50 a second),
// the UI thread's busy share (its CPU
// time over the wall time) and the worst delay of an event posted to the UI
// thread (what a click waits); after the close: read-card commands a second
// (the goal is 0) and whether the port is closed.
#include "BenchMainU.h"
#include "BenchProjectU.h"
#include "CardReaderFormsU.h"
#include "CardReaderTypesU.h"
#include "CardReaderU.h"
#include "TConfigU.h"
#include "TFRM_SaveCardU.h"
#include "TLanguageU.h"
#include "TMemberVectorOptU.h"
#include "TMsgConU.h"
#include "TOneRFRevBufU.h"
#include "TRFCodeUnitU.h"
#include "TRFComConOptU.h"
#include "TRFComControlU.h"
#include "TRFReaderOptU.h"
#include "TRecordsHandlersU.h"
#include "TRfSimU.h"
#include "TSkinUnitU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TWinMsgU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QApplication>
#include <QTimer>

#include <sys/resource.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;
constexpr double kLineBytesPerSecond = 9600.0 / 10.0;

// Random bytes (never 04 or 0D, which could begin a reply) with a reply
// after every few of them: three statuses for each card frame.
Bytes MakeStream(std::size_t size)
{
    std::mt19937 rng(3);
    Bytes s;
    s.reserve(size + 64);
    const Bytes statuses[4] = {TRfSim::Frame(0x0E, {}), TRfSim::Frame(0x00, {}), TRfSim::Frame(0x0A, {}),
                               TRfSim::Frame(0x0B, {})};
    int n = 0;
    while (s.size() < size) {
        for (int k = int(rng() % 32); k > 0; --k) {
            unsigned char b;
            do
                b = static_cast<unsigned char>(rng());
            while (b == 0x04 || b == 0x0D);
            s.push_back(b);
        }
        Bytes f;
        if (++n % 4 == 0) {
            TRfSim::TCard c;
            for (auto& x : c)
                x = static_cast<unsigned char>(rng());
            f = TRfSim::CardFrame(c);
        } else {
            f = statuses[rng() % 4];
        }
        s.insert(s.end(), f.begin(), f.end());
    }
    return s;
}

void BM_ScanThroughput(benchmark::State& state)
{
    const Bytes stream = MakeStream(150000);
    TRFCodeUnit codec;
    TOneRFRevBuf ring(codec, nullptr);
    long long bytes = 0, replies = 0;
    std::chrono::steady_clock::duration busy{};
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (std::size_t off = 0; off < stream.size(); off += 1024) {
            const int n = int(std::min<std::size_t>(1024, stream.size() - off));
            ring.Append(stream.data() + off, n);
            ring.Scan([&](int, const std::string&) { ++replies; });
        }
        busy += std::chrono::steady_clock::now() - t0;
        bytes += static_cast<long long>(stream.size());
    }
    const double perSecond = double(bytes) / std::chrono::duration<double>(busy).count();
    state.counters["bytes/s"] = perSecond;
    state.counters["x line rate"] = perSecond / kLineBytesPerSecond;
    state.counters["replies"] = double(replies);
}
BENCHMARK(BM_ScanThroughput);

// The delegate window's part in batch issuing: on "next" it hands the card
// window the next delegate of the list.
class TDelegateList : public QObject {
public:
    TMemberVector Members;
    int Current = 0;
protected:
    bool event(QEvent* e) override
    {
        if (!TWinMsgEvent::IsWinMsg(e))
            return QObject::event(e);
        auto* m = static_cast<TWinMsgEvent*>(e);
        if (m->Msg == plxrf::kNextMember && Current + 1 < int(Members.size()))
            FRM_SaveCard->SetMember(Members[size_t(++Current)]);
        return true;
    }
};

void BM_IssueCards(benchmark::State& state)
{
    const int kDelegates = 4000;
    plxbench::TProject project;
    {
        TSqlQuery q;
        q.SetConnectionString(project.File);
        q.SetSQL("begin");
        q.ExecSQL();
        for (int i = 0; i < kDelegates; ++i) {
            q.SetSQL("insert into D04 (D001, D002, D003, D004) values (:n, :name, '男', 'A')");
            char number[8];
            std::snprintf(number, sizeof number, "%05d", i + 1);
            q.ParamByName("n").SetString(number);
            q.ParamByName("name").SetString(std::string("代表") + number);
            q.ExecSQL();
        }
        q.SetSQL("commit");
        q.ExecSQL();
    }
    TRfSim sim;
    if (!sim.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    setenv("PLENVOX_COM2", sim.SlavePath().c_str(), 1);
    TMemberVectorOpt members;
    TRFReaderOpt reader;
    TRFCodeUnit codec;
    TRFComControl port(nullptr, nullptr, &project.Queue);
    port.SetComParam(2, 115200, 8, "None", 1.0f);
    TRFComConOpt link(codec, project.Queue, &port, std::make_unique<TQtRFTimers>());
    port.SetLink(&link, &project.Queue);
    g_MemberVectorOpt = &members;
    g_RFReaderOpt = &reader;
    g_RFComConOpt = &link;
    g_RFComControl = &port;
    RegisterCardReaderHandlers();
    RegisterRecordsHandlers();
    if (port.OpenCom() != 1) {
        state.SkipWithError("port did not open");
        return;
    }
    members.LoadAll();
    TDelegateList list;
    members.Items.CopyAll(list.Members);
    plxwnd::Register(W_Members, &list);
    FRM_SaveCard = new TFRM_SaveCard();
    double worstMs = 0;
    {
        TThreadCon pool(project.Queue, false, 8);
        for (auto _ : state) {
            list.Current = 0;
            FRM_SaveCard->SetStartMode(1);
            FRM_SaveCard->SetMember(list.Members[0]);
            FRM_SaveCard->show();
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kDelegates; ++i) {
                char card[17];
                std::snprintf(card, sizeof card, "%08X%08X", unsigned(state.iterations()), unsigned(i));
                const auto t0 = std::chrono::steady_clock::now();
                sim.LayCard(card);
                const auto limit = t0 + std::chrono::seconds(30);
                // The next delegate is shown (the last one keeps its place
                // and shows its card).
                auto done = [&] {
                    return i + 1 < kDelegates ? list.Current == i + 1 : FRM_SaveCard->m_Current.D018 == card;
                };
                while (!done() && std::chrono::steady_clock::now() < limit)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                if (!done()) {
                    state.SkipWithError("a card was not issued");
                    break;
                }
                worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - t0).count());
            }
            const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            FRM_SaveCard->close();
            state.SetIterationTime(total / kDelegates);
        }
    }
    // Every card number is in the project file.
    TSqlQuery q;
    q.SetConnectionString(project.File);
    q.SetSQL("select count(*) from D04 where D018 <> ''");
    q.Open();
    state.counters["cards stored"] = double(q.Fields(0).AsInteger());
    state.counters["worst ms per card"] = worstMs;
    delete FRM_SaveCard;
    FRM_SaveCard = nullptr;
    plxwnd::Unregister(W_Members, &list);
    port.CloseCom();
    g_MemberVectorOpt = nullptr;
    g_RFReaderOpt = nullptr;
    g_RFComConOpt = nullptr;
    g_RFComControl = nullptr;
}
BENCHMARK(BM_IssueCards)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

double ThreadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_PollingAroundTheClose(benchmark::State& state)
{
    TMsgCon queue;
    TRfSim sim;
    if (!sim.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    setenv("PLENVOX_COM3", sim.SlavePath().c_str(), 1);
    TRFCodeUnit codec;
    TRFComControl port(nullptr, nullptr, &queue);
    port.SetComParam(3, 115200, 8, "None", 1.0f);
    TRFComConOpt link(codec, queue, &port, std::make_unique<TQtRFTimers>());
    port.SetLink(&link, &queue);
    g_RFComConOpt = &link;
    g_RFComControl = &port;
    RegisterCardReaderHandlers();
    const auto kPhase = std::chrono::seconds(2);
    double shownRate = 0, closedRate = 0, uiBusy = 0, worstEventMs = 0;
    {
        TThreadCon pool(queue, false, 4);
        for (auto _ : state) {
            auto reads = [&] { return sim.CountOf(TRfSim::ReadCardCommand()); };
            port.OpenCom();
            link.StartReader();
            if (!port.IsOpen()) {
                state.SkipWithError("port did not open");
                break;
            }
            // An event posted every 10 ms: how long it waits for the UI thread.
            auto posted = std::chrono::steady_clock::now();
            QTimer probe;
            probe.setInterval(10);
            QObject::connect(&probe, &QTimer::timeout, [&] {
                worstEventMs = std::max(worstEventMs, std::chrono::duration<double, std::milli>(
                                                          std::chrono::steady_clock::now() - posted).count() - 10.0);
                posted = std::chrono::steady_clock::now();
            });
            probe.start();
            auto run = [&] {
                QEventLoop loop;
                QTimer::singleShot(kPhase, &loop, &QEventLoop::quit);
                loop.exec();
            };
            const int before = reads();
            const double cpu0 = ThreadCpuSeconds();
            const auto t0 = std::chrono::steady_clock::now();
            run();
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            uiBusy = (ThreadCpuSeconds() - cpu0) / wall;
            shownRate = (reads() - before) / wall;
            probe.stop();
            link.StopReader();
            // Frames the port is handed after the close (one already on the
            // line may still reach the reader).
            const int atClose = port.Writes();
            const auto t1 = std::chrono::steady_clock::now();
            run();
            closedRate = (port.Writes() - atClose) / std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        }
    }
    state.counters["reads/s shown (goal <= 50)"] = shownRate;
    state.counters["UI busy shown"] = uiBusy;
    state.counters["worst UI wait ms"] = worstEventMs;
    state.counters["writes/s after close (goal 0)"] = closedRate;
    state.counters["port open after close"] = port.IsOpen() ? 1 : 0;
    g_RFComConOpt = nullptr;
    g_RFComControl = nullptr;
}
BENCHMARK(BM_PollingAroundTheClose)->Unit(benchmark::kMillisecond)->Iterations(1);
}

int main(int argc, char** argv)
{
    return plxbench::RunQtBenchmarks(argc, argv);
}
