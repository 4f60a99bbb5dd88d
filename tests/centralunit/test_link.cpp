// The whole link against the simulated unit over a pseudo-terminal, with a
// pool of workers running the link's handlers: what the unit sends becomes
// codes on the queue, echoes acknowledge commands, polls are answered.
#include "CentralUnitU.h"
#include "LinkFixture.h"
#include "TestSupport.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

using cutest::TLinkRig;
using cutest::TRecorder;

namespace {
using Bytes = std::vector<unsigned char>;
const Bytes kPoll = {0xFE, 0x00, 0x0E, 0x00, 0xFC};
const Bytes kSettingsRequest = {0xFE, 0x00, 0x03, 0x00, 0xFC};

TEST(CentralUnitLink, UnitEventsBecomeCodesForTheirSubsystems)
{
    TLinkRig rig(7, 4);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    struct {
        const char* Name;
        std::function<bool(TCuSim&)> Send;
        int Code;
        std::uintptr_t Data;
        std::vector<int> Fields;
    } cases[] = {
        {"sign key", [](TCuSim& s) { return s.SendSignKey(3999); }, cucode::SignKey, 3999, {}},
        {"vote key", [](TCuSim& s) { return s.SendVoteKey(12, 3); }, cucode::VoteKey, 0, {12, 3}},
        {"mic opened", [](TCuSim& s) { return s.SendMicOpened(300); }, cucode::MicOpened, 300, {}},
        {"mic closed", [](TCuSim& s) { return s.SendMicClosed(300); }, cucode::MicClosed, 300, {}},
        {"waiting", [](TCuSim& s) { return s.SendMicWaiting(4); }, cucode::MicWaiting, 4, {}},
        {"wait cancelled", [](TCuSim& s) { return s.SendMicWaitCancelled(4); }, cucode::MicWaitCancelled, 4, {}},
        {"speak request", [](TCuSim& s) { return s.SendSpeakRequest(5); }, cucode::SpeakRequest, 5, {}},
        {"second open", [](TCuSim& s) { return s.SendMicOpened2(6); }, cucode::MicOpened2, 6, {}},
        {"second close", [](TCuSim& s) { return s.SendMicClosed2(6); }, cucode::MicClosed2, 6, {}},
        {"mode report", [](TCuSim& s) { return s.SendMicMode(3, 1); }, cucode::MicModeReport, 0, {3, 1}},
        {"volume report", [](TCuSim& s) { return s.SendVolume(0, 2, 4); }, cucode::VolumeReport, 0, {0, 2, 4}},
    };
    for (const auto& c : cases) {
        TRecorder::Get().Clear();
        ASSERT_TRUE(c.Send(rig.Sim)) << c.Name;
        // A frame can give more than one code (a speaking request also opens
        // the second microphone), and the workers may still be putting the
        // previous frame's codes: look for this case's own code and values.
        auto matches = [&] {
            auto taken = TRecorder::Get().Taken();
            return std::any_of(taken.begin(), taken.end(), [&](const auto& m) {
                return m.Code == c.Code && m.Data == c.Data && m.Fields == c.Fields;
            });
        };
        EXPECT_TRUE(rig.PumpUntil(matches)) << c.Name;
    }
}

TEST(CentralUnitLink, EchoesAcknowledgeAndPauseTheLinkCheckDuringASignIn)
{
    plxtest::TMsgSink micWindow;
    plxwnd::Register(W_MicControl, &micWindow);
    TLinkRig rig(7, 4);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    rig.Link->SendSignPrelude();
    rig.Link->SendSignStart(25);
    for (int i = 1; i <= 2; ++i) {
        rig.Link->SendQueueHead();
        ASSERT_TRUE(rig.PumpUntil([&] { return int(rig.Link->QueuedCells().size()) == 2 - i; })) << "echo " << i;
    }
    int check = -1;
    ASSERT_TRUE(rig.PumpUntil([&] { rig.Link->GetLinkCheck(check); return check == 0; }));
    EXPECT_TRUE(micWindow.WaitFor(cucode::RunStartedToMic));
    // Two frames went out, one write each.
    EXPECT_EQ(rig.Sim.ReceivedCount(), 2);

    rig.Link->SendSignEnd();
    rig.Link->SendQueueHead();
    ASSERT_TRUE(rig.PumpUntil([&] { rig.Link->GetLinkCheck(check); return check == 1; }));
    // The echo that removes the command may be handled by another worker.
    EXPECT_TRUE(rig.PumpUntil([&] { return rig.Link->QueuedCells().empty(); }));
    plxwnd::Unregister(W_MicControl, &micWindow);
}

TEST(CentralUnitLink, GarbledEchoesDoNotAcknowledge)
{
    TLinkRig rig(7, 4);
    rig.Sim.SetGarbleEchoes(true);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    rig.Link->SendMicOpen(7);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(rig.Link->QueuedCells().size(), 1u) << "write " << i;
        rig.Link->SendQueueHead();
        ASSERT_TRUE(rig.Sim.WaitForCount(i));
        // Let the garbled echo arrive and be scanned before the next tick.
        ASSERT_TRUE(rig.PumpUntil([&] { return rig.Queue.Count() == 0 && rig.Link->RevBuf().Pending() == 0; }));
    }
    EXPECT_TRUE(rig.Link->QueuedCells().empty());
    EXPECT_EQ(rig.Sim.CountOf({0xFE, 0x11, 0x00, 0x07, 0xFC}), 3);
}

TEST(CentralUnitLink, PollFromTheUnitIsAnsweredAtOnceAndBringsTheLinkUp)
{
    TLinkRig rig(7, 4);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    rig.Link->LinkCheckTick();   // link flag cleared: the unit has to show itself
    ASSERT_TRUE(rig.Sim.SendPoll());
    // Answered without any send tick.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.Sim.CountOf(kPoll) == 1; }));
    // The link came up: the settings request is queued, written once, and the
    // unit's answers reach the microphone codes.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.Link->QueuedCells().size() == 1; }));
    EXPECT_EQ(rig.Link->QueuedCells()[0].Tag.Code, 0x826A);
    rig.Sim.SetMicSettings(2, 3, 1, 2, 4);
    rig.Link->SendQueueHead();
    EXPECT_TRUE(rig.Link->QueuedCells().empty());
    ASSERT_TRUE(rig.PumpUntil([&] {
        return TRecorder::Get().CountOf(cucode::MicModeReport) == 1 && TRecorder::Get().CountOf(cucode::VolumeReport) == 1;
    }));
    for (const auto& m : TRecorder::Get().Taken()) {
        if (m.Code == cucode::MicModeReport)
            EXPECT_EQ(m.Fields, (std::vector<int>{2, 3}));
        if (m.Code == cucode::VolumeReport)
            EXPECT_EQ(m.Fields, (std::vector<int>{1, 2, 4}));
    }
    // A poll while the link is up is answered and queues nothing.
    ASSERT_TRUE(rig.Sim.SendPoll());
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.Sim.CountOf(kPoll) == 2; }));
    EXPECT_TRUE(rig.Link->QueuedCells().empty());
    EXPECT_EQ(rig.Sim.CountOf(kSettingsRequest), 1);
}

TEST(CentralUnitLink, SilentUnitIsPolledAndAnsweringUnitRemovesThePoll)
{
    TLinkRig rig(7, 4);
    rig.Sim.SetSilent(true);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    rig.Link->LinkCheckTick();   // clears
    rig.Link->LinkCheckTick();   // polls
    for (int i = 1; i <= 4; ++i)
        rig.Link->SendQueueHead();
    ASSERT_TRUE(rig.Sim.WaitForFrame(kPoll, 3));
    EXPECT_EQ(rig.Sim.ReceivedCount(), 3) << "three writes, then the poll is dropped";

    // The unit answers again: its answer acknowledges the next poll at once.
    rig.Sim.SetSilent(false);
    rig.Sim.ClearReceived();
    rig.Link->LinkCheckTick();
    rig.Link->SendQueueHead();
    ASSERT_TRUE(rig.PumpUntil([&] {
        auto cells = rig.Link->QueuedCells();
        return cells.size() == 1 && cells[0].Tag.Code == 0x826A;   // the poll acknowledged, the link up again
    }));
    int up = 0;
    rig.Link->GetLinkUp(up);
    EXPECT_EQ(up, 1);
}

// 100,000 frames as fast as the pseudo-terminal takes them: every one is
// decoded and handled, and the ring never refuses a byte.
TEST(CentralUnitLink, FloodOfFramesLosesNothing)
{
    TLinkRig rig(7, 4);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    const int frames = 100000;
    Bytes stream;
    long long expectSum = 0;
    for (int i = 0; i < frames; ++i) {
        int unit = 1 + i % 3999;
        auto f = TCuSim::UnitFrame(0x12, unit, 1 + i % 3);
        stream.insert(stream.end(), f.begin(), f.end());
        expectSum += unit * 4 + 1 + i % 3;
    }
    std::thread writer([&] { rig.Sim.SendRaw(stream); });
    bool all = rig.PumpUntil([&] { return TRecorder::Get().CountOf(cucode::VoteKey) == frames; }, 20000);
    writer.join();
    ASSERT_TRUE(all) << TRecorder::Get().CountOf(cucode::VoteKey);
    long long sum = 0;
    for (const auto& m : TRecorder::Get().Taken())
        if (m.Code == cucode::VoteKey)
            sum += m.Fields[0] * 4 + m.Fields[1];
    EXPECT_EQ(sum, expectSum);
    EXPECT_EQ(rig.Link->RevRefused(), 0u);
}

// Line noise among 4,000 vote presses through the port: the link hands on
// exactly the presses, in order, and nothing else that counts.
TEST(CentralUnitLink, LineNoiseIsNotCountedAsVotes)
{
    TLinkRig rig(7, 0);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    std::vector<std::pair<int, int>> sent;
    Bytes stream = TCuSim::NoisyVotePresses(77, 4000, 256, &sent);
    const Bytes last = TCuSim::UnitFrame(0x03, 3999, 3);   // a sign-in key marks the end
    stream.insert(stream.end(), last.begin(), last.end());
    std::thread writer([&] { rig.Sim.SendRaw(stream); });
    std::vector<std::pair<int, int>> got;
    int signKeys = 0;
    const bool ended = rig.PumpUntil(
        [&] {
            rig.Link->ProcessRevData();
            for (const auto& m : cutest::Drain(rig.Queue)) {
                if (m.Code == cucode::VoteKey)
                    got.push_back({m.Fields[0], m.Fields[1]});
                signKeys += m.Code == cucode::SignKey;
            }
            return signKeys > 0;
        },
        20000);
    writer.join();
    ASSERT_TRUE(ended) << got.size();
    EXPECT_EQ(signKeys, 1);
    EXPECT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent);
}

// The ring fills while no worker scans: the port is then left unread, and
// nothing is lost once scanning resumes.
TEST(CentralUnitLink, FullRingLeavesBytesInThePortInsteadOfDroppingThem)
{
    TLinkRig rig(7, 0);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    const int frames = 60000;   // 300,000 bytes: more than the ring holds
    Bytes stream;
    for (int i = 0; i < frames; ++i) {
        auto f = TCuSim::UnitFrame(0x03, 1 + i % 3999, 3);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    std::thread writer([&] { rig.Sim.SendRaw(stream); });
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.Link->RevRoom() == 0; }, 20000));
    // Now scan and drain, as workers would.
    int got = 0;
    ASSERT_TRUE(rig.PumpUntil(
        [&] {
            rig.Link->ProcessRevData();
            for (const auto& m : cutest::Drain(rig.Queue))
                got += m.Code == cucode::SignKey;
            return got == frames;
        },
        20000))
        << got;
    writer.join();
    EXPECT_EQ(rig.Link->RevRefused(), 0u);
}

TEST(CentralUnitLink, MainWindowShowOpensThePortAndAsksForSettingsOnce)
{
    TLinkRig rig(7, 0);
    g_ComControl = rig.Port.get();
    g_ComConOpt = rig.Link.get();
    EXPECT_EQ(CentralUnitOpenOnShow(), 1);
    EXPECT_TRUE(rig.Port->IsOpen());
    EXPECT_EQ(CentralUnitOpenOnShow(), 0);
    auto cells = rig.Link->QueuedCells();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].Tag.Code, 0x826A);
    rig.Link->SendQueueHead();
    EXPECT_TRUE(rig.Sim.WaitForFrame(kSettingsRequest));

    EXPECT_FALSE(rig.Link->LinkCheckTimerOn());
    std::thread([] { CentralUnitStartLinkCheck(); }).join();   // from the start-up thread
    EXPECT_TRUE(rig.Link->LinkCheckTimerOn());
    g_ComControl = nullptr;
    g_ComConOpt = nullptr;
}

// The program's own timers drive the same methods.
TEST(CentralUnitLink, SendTimerWritesTheHeadOnItsOwn)
{
    TLinkRig rig(7, 0);
    rig.Sim.SetSilent(true);
    TComConOpt timed(rig.Codec, rig.Mic, rig.Queue, rig.Port.get(), true);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    timed.SendSignEnd();
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.Sim.CountOf({0xFE, 0x03, 0x01, 0x00, 0xFC}) == 3; }));
    ASSERT_TRUE(rig.PumpUntil([&] { return timed.QueuedCells().empty(); }));
}

// A unit that echoes late: the send ticks write a command again before its
// echo is back, so most commands get two echoes, the second arriving while
// the next command heads the queue or has just been written. Every command
// must still reach the unit, in the order queued (the ticks and echoes here
// run ten times faster than the program's 250 ms and 300 +- 150 ms, with
// the same overlap).
TEST(CentralUnitLink, LateAndRepeatedEchoesNeverTakeACommandThatWasNotWritten)
{
    struct {
        const char* Name;
        int Count;
        std::function<void(TComConOpt&, int)> Send;
        std::function<TCuSim::TFrame(int)> Frame;
    } cases[] = {
        {"controlled sign-ins", 40, [](TComConOpt& l, int i) { l.SendCtrlSign(i + 1); },
         [](int i) { return TCuSim::UnitFrame(0x03, i + 1, 5); }},
        {"volumes", 40, [](TComConOpt& l, int i) { l.SendVolume(i % 5, i / 5 % 5, i / 25 % 5); },
         [](int i) { return TCuSim::Frame(0x01, (i / 25 % 5) << 4 | 1, (i / 5 % 5) << 4 | i % 5); }},
        {"microphone modes", 15, [](TComConOpt& l, int i) { l.SendMicMode(i % 4, i / 4 % 4); },
         [](int i) { return TCuSim::Frame(0x01, 0x00, (i % 4) << 4 | i / 4 % 4); }},
    };
    for (const auto& c : cases) {
        TLinkRig rig(7, 4);
        rig.Sim.SetLateEchoes(15, 45, 43);
        ASSERT_EQ(rig.Port->OpenCom(), 1);
        for (int i = 0; i < c.Count; ++i)
            c.Send(*rig.Link, i);
        auto last = std::chrono::steady_clock::now();
        ASSERT_TRUE(plxtest::WaitUntil(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                if (now - last >= std::chrono::milliseconds(25)) {
                    rig.Link->SendQueueHead();
                    last = now;
                }
                return rig.Link->QueuedCells().empty();
            },
            std::chrono::seconds(60)))
            << c.Name;
        ASSERT_TRUE(rig.Sim.WaitForFrame(c.Frame(c.Count - 1))) << c.Name;
        // What the unit received, each run of repeated writes taken once.
        std::vector<TCuSim::TFrame> got;
        for (const auto& r : rig.Sim.Received())
            if (got.empty() || got.back() != r.Frame)
                got.push_back(r.Frame);
        std::vector<TCuSim::TFrame> want;
        for (int i = 0; i < c.Count; ++i)
            want.push_back(c.Frame(i));
        EXPECT_EQ(got, want) << c.Name;
    }
}
}
