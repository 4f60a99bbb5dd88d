// The card-reader link against the simulated reader over a pseudo-terminal:
// the polling while the issuing window is shown and its end at the close,
// replies against the head of the send queue, the feedback to a card, a
// silent reader's timing on a clock the test moves, garbled and garbage
// bytes, the port opened with the window (never the central unit's), a port
// that cannot be opened, and the reader's state the window shows.
#include "CardReaderTextsU.h"
#include "ReaderRig.h"
#include "TComControlU.h"
#include "TMsgBoxU.h"
#include "TSerialPortU.h"
#include "TestSupport.h"
#include "VaruU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdlib>

using rftest::TCardLog;
using rftest::TReaderRig;

namespace {
using Bytes = std::vector<unsigned char>;
const TRfSim::TCard kCardA = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
const TRfSim::TCard kCardB = {0xA0, 0x0B, 0x0C, 0x0D, 0x04, 0x00, 0x0E, 0xFF};

std::vector<int> Kinds(TRFComConOpt& link)
{
    std::vector<int> out;
    for (const auto& c : link.QueuedCells())
        out.push_back(c.Kind);
    return out;
}

// Replies against the head of the queue, without a port: what is removed,
// what is queued, and whether a card asks for its feedback.
TEST(CardReaderLink, RepliesRemoveOnlyTheHeadTheyAnswer)
{
    const int read = plxrf::kWaitReadCard, fb = plxrf::kStatus00;
    struct TCase {
        const char* Name;
        bool Feedback;               // a feedback frame is the head, else a read-card frame
        int Reply;
        std::vector<int> After;      // the queue's kinds afterwards
        bool FeedbackAsked;
    } cases[] = {
        {"card answers read-card", false, plxrf::kCard, {read}, true},
        {"status 0E answers read-card", false, plxrf::kStatus0E, {read}, false},
        {"status 0A answers read-card", false, plxrf::kStatus0A, {read}, false},
        {"status 0B answers read-card", false, plxrf::kStatus0B, {read}, false},
        {"status 00 does not answer read-card", false, plxrf::kStatus00, {read}, false},
        {"status 00 answers feedback", true, plxrf::kStatus00, {read}, false},
        {"a card does not answer feedback", true, plxrf::kCard, {fb, read}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TReaderRig rig;
        rig.Link->SetState(1);
        ASSERT_EQ(rig.Link->QueuePoll(), 1);
        if (c.Feedback)
            rig.Link->InsertFeedback1();   // behind the head
        if (c.Feedback)
            rig.Link->OnReply(plxrf::kCard);   // the read-card head goes; the feedback leads
        while (rig.Queue.Count() > 0) {
            tagMsgItem m;
            rig.Queue.GetMsg(&m);
        }
        ASSERT_EQ(rig.Link->OnReply(c.Reply), 1);
        EXPECT_EQ(Kinds(*rig.Link), c.After);
        EXPECT_EQ(rig.Queue.Count() == 1, c.FeedbackAsked);
        // The head was written at once (its first write, or once more).
        EXPECT_GE(rig.Link->QueuedCells()[0].SendCount, 1);
    }
}

// The reader has answered the last read-card frame and the next one waits
// for its gap (queued, not yet written).
bool NextReadWaits(TRFComConOpt& link)
{
    auto cells = link.QueuedCells();
    return !cells.empty() && cells[0].Kind == plxrf::kWaitReadCard && cells[0].SendCount == 0;
}

// A reader that answers at once, on a clock the test moves: each answer
// queues the next read-card frame, which goes out when the gap since the
// last one has passed on the link's clock, not a moment before.
void AskOncePerGap(TReaderRig& rig, TVirtualRFTimers& clock, int frames)
{
    for (int n = rig.Port->Writes(); n < frames; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(rig.PumpUntil([&] { return NextReadWaits(*rig.Link); }));
        ASSERT_EQ(rig.Port->Writes(), n);
        clock.Advance(TRFComConOpt::kReadGapMs - 1);
        ASSERT_EQ(rig.Port->Writes(), n) << "asked again within the gap";
        clock.Advance(1);
        ASSERT_EQ(rig.Port->Writes(), n + 1);
        ASSERT_TRUE(rig.PumpUntil([&] { return rig.ReadCommands() == n + 1; }));
    }
}

// Processes events until pred holds, the reader's clock moving on by a gap
// whenever the next read-card frame waits for it.
bool PumpPolling(TReaderRig& rig, const std::function<bool()>& pred)
{
    return rig.PumpUntil([&] {
        if (NextReadWaits(*rig.Link))
            rig.Clock->Advance(TRFComConOpt::kReadGapMs);
        return pred();
    });
}

TEST(CardReaderLink, AnAnsweringReaderIsAskedOncePerGap)
{
    TReaderRig rig(9, 4);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    rig.Link->StartReader();
    rig.Clock->AdvanceTo(TRFComConOpt::kFirstStepMs);
    AskOncePerGap(rig, *rig.Clock, 40);
    EXPECT_EQ(rig.Clock->Now(), TRFComConOpt::kFirstStepMs + 39 * TRFComConOpt::kReadGapMs);
    EXPECT_EQ(rig.Port->Reopens(), 0);
    EXPECT_LE(int(rig.Link->QueuedCells().size()), 2);

    // The window closes: an answer still on its way asks nothing more, and
    // a late answer starts neither the step nor the watchdog.
    rig.Link->StopReader();
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.Link->QueuedCells().empty(); }));
    const int written = rig.Port->Writes();
    rig.Link->OnReply(plxrf::kStatus0E);
    EXPECT_FALSE(rig.Clock->Active(TRFComConOpt::kStepTimer));
    EXPECT_FALSE(rig.Clock->Active(TRFComConOpt::kWatchdogTimer));
    rig.Clock->Advance(60000);
    EXPECT_EQ(rig.Port->Reopens(), 0);
    EXPECT_EQ(rig.Port->Writes(), written);
}

// On the program's own timers, with the reader answering at once: the close
// ends the conversation at once and for good, whatever was on its way
// (replies being scanned, timers started by the workers).
TEST(CardReaderLink, ClosingTheWindowStopsTheConversationForGood)
{
    TReaderRig rig(9, 4, std::make_unique<TQtRFTimers>());
    rig.Link->StartReader();
    ASSERT_TRUE(rig.Port->IsOpen()) << "the window's show opens the port";
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.ReadCommands() >= 30; }));
    rig.Link->StopReader();
    EXPECT_EQ(rig.Link->GetState(), 0);
    EXPECT_FALSE(rig.Port->IsOpen()) << "the close leaves the port quiet";
    EXPECT_TRUE(rig.Link->QueuedCells().empty());
    const int written = rig.Port->Writes();
    rig.PumpUntil([] { return false; }, 500);
    EXPECT_EQ(rig.Port->Writes(), written);
    for (int t : {TRFComConOpt::kStepTimer, TRFComConOpt::kFirstStepTimer, TRFComConOpt::kWatchdogTimer,
                  TRFComConOpt::kFeedbackTimer, TRFComConOpt::kPaceTimer})
        EXPECT_FALSE(rig.Link->Timers().Active(t)) << t;
    // A late reply, even a card, is dropped: nothing queued, no feedback.
    const int queued = rig.Queue.Count();
    EXPECT_EQ(rig.Link->OnReply(plxrf::kCard), 0);
    EXPECT_EQ(rig.Link->QueuePoll(), 0);
    EXPECT_EQ(rig.Link->QueueFeedback(), 0);
    EXPECT_EQ(rig.Link->SendNext(), 1);
    EXPECT_TRUE(rig.Link->QueuedCells().empty());
    EXPECT_EQ(rig.Queue.Count(), queued);
    EXPECT_EQ(rig.Port->Writes(), written);
}

// On the program's own timers, measured by the test's clock: a reader that
// answers at once is asked at most once per gap (a slow machine only asks
// less often), and a card laid on it is still read.
TEST(CardReaderLink, AReaderThatAnswersAtOnceIsAskedAtMostOncePerGap)
{
    TReaderRig rig(9, 4, std::make_unique<TQtRFTimers>());
    rig.Link->StartReader();
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.ReadCommands() >= 1; }));
    const auto t0 = std::chrono::steady_clock::now();
    const int c0 = rig.ReadCommands();
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.ReadCommands() >= c0 + 25; }, 60000));
    const int asked = rig.ReadCommands() - c0;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    // The link's clock counts whole milliseconds: two frames are at least
    // kReadGapMs - 1 apart; one frame may have been on its way at t0.
    EXPECT_LE(asked, ms / (TRFComConOpt::kReadGapMs - 1) + 2) << asked << " read-card frames in " << ms << " ms";
    rig.Sim.LayCard(kCardA);
    ASSERT_TRUE(rig.PumpUntil([&] { return TCardLog::Get().Cards().size() == 1; }));
    EXPECT_EQ(TCardLog::Get().Cards()[0], "1122334455667788");
}

// A reply only notes its time: nothing goes to the timers' thread per
// reply, and the step and the watchdog still begin their intervals anew
// from the last reply.
TEST(CardReaderLink, RepliesLeaveTheTimersAloneButDelayTheStepAndTheWatchdog)
{
    struct TCounting : TVirtualRFTimers {
        std::atomic<int> Calls{0};
        void Start(int id, int ms, bool once) override { ++Calls; TVirtualRFTimers::Start(id, ms, once); }
        void Stop(int id) override { ++Calls; TVirtualRFTimers::Stop(id); }
    };
    {
        auto timers = std::make_unique<TCounting>();
        TCounting* counting = timers.get();
        TReaderRig rig(9, 4, std::move(timers));
        rig.Link->StartReader();
        counting->AdvanceTo(TRFComConOpt::kFirstStepMs);
        const int before = counting->Calls;
        AskOncePerGap(rig, *counting, 60);
        EXPECT_LE(counting->Calls - before, 2) << "timer calls while the reader answered 60 times";
    }
    TReaderRig rig(9, 0);
    rig.Sim.SetSilent(true);
    rig.Link->StartReader();
    rig.Clock->AdvanceTo(1500);
    ASSERT_EQ(rig.Port->Writes(), 1);
    ASSERT_EQ(rig.Link->OnReply(plxrf::kStatus0E), 1);   // written again at once
    ASSERT_EQ(rig.Port->Writes(), 2);
    rig.Clock->AdvanceTo(3499);
    EXPECT_EQ(rig.Port->Writes(), 2) << "the step waits 2 s from the reply";
    rig.Clock->AdvanceTo(3500);
    EXPECT_EQ(rig.Port->Writes(), 3);
    rig.Clock->AdvanceTo(11499);
    EXPECT_EQ(rig.Port->Reopens(), 0) << "the watchdog waits 10 s from the reply";
    rig.Clock->AdvanceTo(11500);
    EXPECT_EQ(rig.Port->Reopens(), 1);
    EXPECT_EQ(rig.Link->QuietMs(), 10000);
}

TEST(CardReaderLink, ACardIsReportedOnceAndAnsweredWithBothFeedbacks)
{
    TReaderRig rig(9, 4);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    rig.Sim.LayCard(kCardA);
    rig.Link->StartReader();
    rig.Clock->AdvanceTo(TRFComConOpt::kFirstStepMs);
    ASSERT_TRUE(rig.PumpUntil([&] { return TCardLog::Get().Cards().size() == 1; }));
    EXPECT_EQ(TCardLog::Get().Cards()[0], "1122334455667788");
    const Bytes first = TRfSim::FeedbackCommand(0x00), second = TRfSim::FeedbackCommand(0x03);
    // (The port's notifications need the events processed while waiting;
    // the feedback waits behind the next read-card frame, which waits for
    // its gap.)
    ASSERT_TRUE(PumpPolling(rig, [&] { return rig.Sim.CountOf(first) == 1; }));
    EXPECT_EQ(rig.Sim.CountOf(second), 0);
    rig.Clock->Advance(TRFComConOpt::kFeedbackGapMs);
    ASSERT_TRUE(PumpPolling(rig, [&] { return rig.Sim.CountOf(second) == 1; }));
    // Each feedback is answered with status 00 and leaves the queue.
    ASSERT_TRUE(PumpPolling(rig, [&] {
        auto k = Kinds(*rig.Link);
        return std::count(k.begin(), k.end(), int(plxrf::kStatus00)) == 0;
    }));
    EXPECT_EQ(rig.Sim.CountOf(first), 1);
    EXPECT_EQ(rig.Sim.CountOf(second), 1);
    auto rx = rig.Sim.Received();
    auto at = [&](const Bytes& f) {
        return std::find_if(rx.begin(), rx.end(), [&](const auto& r) { return r.Frame == f; }) - rx.begin();
    };
    EXPECT_LT(at(first), at(second));
    EXPECT_EQ(TCardLog::Get().Cards().size(), 1u);
}

TEST(CardReaderLink, ASilentReaderIsWrittenDroppedAndReopenedOnTime)
{
    TReaderRig rig(9, 0);
    rig.Sim.SetSilent(true);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    rig.Link->StartReader();
    struct TStep {
        int At;          // ms since the window was shown
        int Writes;      // frames written by then
        int Reopens;
        int HeadWrites;  // writes of the cell at the head after that moment
    } steps[] = {
        {299, 0, 0, 0},
        {300, 1, 0, 1},     // the first read-card frame, 300 ms after the show
        {2000, 2, 0, 2},
        {4000, 3, 0, 3},
        {6000, 3, 0, 0},    // dropped after its third write, nothing written
        {8000, 4, 0, 1},
        {10000, 5, 1, 2},   // the watchdog opens the port again
        {12000, 6, 1, 3},
        {14000, 6, 1, 0},
        {16000, 7, 1, 1},
        {18000, 8, 1, 2},
        {20000, 9, 2, 3},   // eight read-card frames wait: no ninth is queued
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.At);
        rig.Clock->AdvanceTo(s.At);
        EXPECT_EQ(rig.Port->Writes(), s.Writes);
        // The reader has every frame before the port may be opened again.
        ASSERT_TRUE(rig.Sim.WaitForCount(s.Writes));
        EXPECT_EQ(rig.Port->Reopens(), s.Reopens);
        auto cells = rig.Link->QueuedCells();
        if (s.HeadWrites > 0) {
            ASSERT_FALSE(cells.empty());
            EXPECT_EQ(cells[0].SendCount, s.HeadWrites);
        }
    }
    EXPECT_TRUE(rig.Port->IsOpen());
    EXPECT_EQ(rig.Sim.ReceivedCount(), 9);

    // However long the window stays open, the queue stays bounded.
    rig.Clock->AdvanceTo(10 * 60 * 1000);
    EXPECT_LE(int(rig.Link->QueuedCells().size()), TRFComConOpt::kMaxReadCells);
    EXPECT_EQ(rig.Port->Reopens(), 60);
}

TEST(CardReaderLink, GarbledAndGarbageBytesNeverGiveACard)
{
    TReaderRig rig(9, 4);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    rig.Sim.SetGarble(true);
    rig.Sim.LayCard(kCardA);
    rig.Link->StartReader();
    rig.Clock->AdvanceTo(TRFComConOpt::kFirstStepMs);
    // The card went out with a broken CRC: it is dropped, nothing is issued.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.Link->ScanCounts().BadCrc >= 1; }));
    EXPECT_TRUE(TCardLog::Get().Cards().empty());

    // Noise on the line, then a good card: only that card comes through.
    rig.Sim.SetGarble(false);
    ASSERT_TRUE(rig.Sim.SendGarbage(3000, 11));
    rig.Sim.LayCard(kCardB);
    rig.Clock->Advance(TRFComConOpt::kStepMs);   // the polling went quiet with the garbled answers
    ASSERT_TRUE(rig.PumpUntil([&] { return !TCardLog::Get().Cards().empty(); }));
    EXPECT_EQ(TCardLog::Get().Cards(), std::vector<std::string>{"A00B0C0D04000EFF"});
    EXPECT_EQ(rig.Link->RevRoom() > 0, true);
}

TEST(CardReaderLink, APortThatCannotBeOpenedIsReportedOnce)
{
    plxtest::EnsureApp();
    plxmsg::TRecorder boxes;
    setenv("PLENVOX_COM12", "/nonexistent/tty-card-reader", 1);
    TRFComControl port(nullptr);
    port.SetComParam(12, 9600, 8, "None", 1.0f);
    EXPECT_EQ(port.OpenCom(), -1);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
    EXPECT_NE(boxes.Boxes[0].Text.find("12"), std::string::npos);
    // The watchdog tries again and again: no box at each try.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(port.Reopen(), -1);
    EXPECT_EQ(boxes.Boxes.size(), 1u);

    // Not even when it opened in between: the box comes once per showing of
    // the card window (the window's status line tells the rest).
    TRfSim sim;
    ASSERT_TRUE(sim.Start());
    setenv("PLENVOX_COM12", sim.SlavePath().c_str(), 1);
    EXPECT_EQ(port.Reopen(), 1);
    setenv("PLENVOX_COM12", "/nonexistent/tty-card-reader", 1);
    EXPECT_EQ(port.Reopen(), -1);
    EXPECT_EQ(port.Reopen(), -1);
    EXPECT_EQ(boxes.Boxes.size(), 1u);
    port.BeginShowing();
    EXPECT_EQ(port.OpenForReader(), -1);
    EXPECT_EQ(port.Reopen(), -1);
    EXPECT_EQ(boxes.Boxes.size(), 2u);
    unsetenv("PLENVOX_COM12");
}

// The card reader set to the central unit's port must not share its line:
// the second port on a device cannot open it until the first lets go.
TEST(CardReaderLink, APortInUseIsNotOpenedTwice)
{
    plxtest::EnsureApp();
    plxmsg::TRecorder boxes;
    TRfSim sim;
    ASSERT_TRUE(sim.Start());
    setenv("PLENVOX_COM13", sim.SlavePath().c_str(), 1);
    TSerialPort centralUnit;
    centralUnit.SetPort(13);
    ASSERT_TRUE(centralUnit.Open());
    TRFComControl reader(nullptr);
    reader.SetComParam(13, 9600, 8, "None", 1.0f);
    EXPECT_EQ(reader.OpenCom(), -1);
    EXPECT_EQ(boxes.Boxes.size(), 1u);
    centralUnit.Close();
    EXPECT_EQ(reader.Reopen(), 1);
    std::string why;
    EXPECT_FALSE(centralUnit.Open(&why));
    EXPECT_NE(why.find("in use"), std::string::npos);
    reader.CloseCom();
    unsetenv("PLENVOX_COM13");
}

// The window's show opens the reader's port and its close closes it; the
// central unit's port is never tried; the state the window shows follows.
TEST(CardReaderLink, ThePortOpensWithTheWindowAndNeverOnTheCentralUnitsPort)
{
    plxmsg::TRecorder boxes;
    TReaderRig rig(9, 0);
    EXPECT_FALSE(rig.Port->IsOpen()) << "nothing opens the port before the window shows";
    auto state = [&] { return rftext::ReaderState(*rig.Port, rig.Link->QuietMs()); };

    rig.Link->StartReader();
    EXPECT_TRUE(rig.Port->IsOpen());
    bool problem = true;
    EXPECT_EQ(rftext::ReaderState(*rig.Port, rig.Link->QuietMs(), &problem), "读卡器就绪");
    EXPECT_FALSE(problem);
    rig.Sim.SetSilent(true);
    rig.Clock->AdvanceTo(7400);
    EXPECT_EQ(state(), "读卡器已 7 秒无应答");
    rig.Link->StopReader();
    EXPECT_FALSE(rig.Port->IsOpen());
    EXPECT_EQ(rig.Port->State(), TRFComControl::psClosed);

    // The central unit on the same port: not tried, no box, said instead.
    TComControl centralUnit(nullptr);
    centralUnit.Device().SetPort(9);
    g_ComControl = &centralUnit;
    ASSERT_TRUE(rig.Sim.WaitForCount(rig.Port->Writes()));   // what was written while open is in
    const int written = rig.Sim.ReceivedCount();
    rig.Link->StartReader();
    EXPECT_FALSE(rig.Port->IsOpen());
    EXPECT_EQ(rig.Port->State(), TRFComControl::psCentralUnit);
    rig.Clock->Advance(3 * TRFComConOpt::kWatchdogMs);
    EXPECT_FALSE(rig.Port->IsOpen());
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(state(), "读卡器：串口 9 是主机串口，未打开。请在读卡串口设置中选择读卡器的串口。");
    rig.Link->StopReader();
    g_ComControl = nullptr;
    EXPECT_EQ(rig.Sim.ReceivedCount(), written);

    // A port that is missing: one box per showing, the state kept current
    // while the watchdog tries again.
    setenv("PLENVOX_COM9", "/nonexistent/tty-card-reader", 1);
    const int reopens = rig.Port->Reopens();
    rig.Link->StartReader();
    EXPECT_EQ(rig.Port->State(), TRFComControl::psMissing);
    EXPECT_EQ(state(), "读卡器：找不到串口 9");
    rig.Clock->Advance(3 * TRFComConOpt::kWatchdogMs);
    EXPECT_EQ(rig.Port->Reopens() - reopens, 3);
    EXPECT_EQ(state(), "读卡器：找不到串口 9");
    EXPECT_EQ(boxes.Boxes.size(), 1u);
    rig.Link->StopReader();
    rig.Link->StartReader();
    EXPECT_EQ(boxes.Boxes.size(), 2u);
    rig.Link->StopReader();

    // Held by another program (or another port of this one).
    setenv("PLENVOX_COM9", rig.Sim.SlavePath().c_str(), 1);
    TSerialPort other;
    other.SetPort(9);
    ASSERT_TRUE(other.Open());
    rig.Link->StartReader();
    EXPECT_EQ(rig.Port->State(), TRFComControl::psInUse);
    EXPECT_EQ(state(), "读卡器：串口 9 正被其他程序使用");
    rig.Link->StopReader();
}

// A setting the port cannot take (read from config.ini at start) is kept
// for the window's status line, not only written to the console.
TEST(CardReaderLink, ARefusedSettingIsPartOfTheReadersState)
{
    plxmsg::TRecorder boxes;
    TReaderRig rig(9, 0);
    EXPECT_EQ(rig.Port->SetComParam(9, 9600, 4, "None", 1.5f), 0);
    const std::string problem = rig.Port->SettingsProblem();
    EXPECT_NE(problem.find(rftext::NoFourDataBits()), std::string::npos);
    EXPECT_NE(problem.find(rftext::NoOneAndHalfStopBits()), std::string::npos);
    rig.Link->StartReader();
    bool bad = false;
    const std::string state = rftext::ReaderState(*rig.Port, 0, &bad);
    EXPECT_EQ(state.find(problem), 0u);
    EXPECT_TRUE(bad);
    rig.Link->StopReader();
    // Good settings clear it.
    EXPECT_EQ(rig.Port->SetComParam(9, 9600, 8, "None", 1.0f), 1);
    EXPECT_EQ(rig.Port->SettingsProblem(), "");
}

TEST(CardReaderLink, SettersKeepWhatTheyCannotSet)
{
    plxtest::EnsureApp();
    plxmsg::TRecorder boxes;
    TRFComControl port(nullptr);
    ASSERT_EQ(port.SetComParam(1, 19200, 7, "Even", 2.0f), 1);
    TSerialPort& d = port.Device();
    const int baud = d.BaudIndex(), parity = d.ParityIndex(), stop = d.StopBitsIndex(), bits = d.ByteSize();
    EXPECT_EQ(baud, 8);
    EXPECT_EQ(parity, TSerialPort::ParityEven);
    EXPECT_EQ(stop, TSerialPort::StopTwo);
    EXPECT_EQ(bits, 7);
    struct TCase {
        const char* Name;
        std::function<int()> Set;
        int Result;
        bool Box;      // refused with a message
    } cases[] = {
        {"an unknown parity", [&] { return port.SetParity("Space"); }, 1, false},
        {"a blank parity", [&] { return port.SetParity("  "); }, 0, false},
        {"a parity in the wrong case", [&] { return port.SetParity("even"); }, 1, false},
        {"stop bits 1.25", [&] { return port.SetStopBits(1.25f); }, 1, false},
        {"stop bits below 1", [&] { return port.SetStopBits(0.5f); }, 0, false},
        {"stop bits above 2", [&] { return port.SetStopBits(2.5f); }, 0, false},
        {"stop bits 1.5", [&] { return port.SetStopBits(1.5f); }, 0, true},
        {"baud 0", [&] { return port.SetBaud(0); }, 0, false},
        {"a baud not in the table", [&] { return port.SetBaud(12345); }, 1, false},
        {"4 data bits", [&] { return port.SetByteSize(4); }, 0, true},
        {"9 data bits", [&] { return port.SetByteSize(9); }, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        boxes.Boxes.clear();
        EXPECT_EQ(c.Set(), c.Result);
        EXPECT_EQ(d.BaudIndex(), baud);
        EXPECT_EQ(d.ParityIndex(), parity);
        EXPECT_EQ(d.StopBitsIndex(), stop);
        EXPECT_EQ(d.ByteSize(), bits);
        EXPECT_EQ(boxes.Boxes.size(), c.Box ? 1u : 0u);
    }
    // A refused value makes the whole setting answer 0, the others are taken.
    boxes.Boxes.clear();
    EXPECT_EQ(port.SetComParam(3, 9600, 4, "Odd", 1.0f), 0);
    EXPECT_EQ(d.Port(), 3);
    EXPECT_EQ(d.ByteSize(), 7);
    EXPECT_EQ(d.ParityIndex(), TSerialPort::ParityOdd);
    EXPECT_EQ(d.StopBitsIndex(), TSerialPort::StopOne);
    EXPECT_EQ(boxes.Boxes.size(), 1u);
}

TEST(CardReaderLink, RatesOfTheTableThatAreNoLineSpeedAreSetAsCustomSpeeds)
{
    TReaderRig rig(9, 0);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    for (int rate : {14400, 56000, 128000, 256000, 9600}) {
        SCOPED_TRACE(rate);
        ASSERT_EQ(rig.Port->SetBaud(rate), 1);
        TSerialPort::TLineSettings line;
        ASSERT_TRUE(rig.Port->Device().CurrentSettings(line));
        EXPECT_EQ(line.Rate, unsigned(rate));
    }
}
}
