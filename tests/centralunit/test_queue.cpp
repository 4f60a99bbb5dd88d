// The command queue: the frame and tag of every command, stop-and-wait with
// at most three writes, the acknowledgement rules and the link check.
#include "LinkFixture.h"

#include <gtest/gtest.h>

#include <functional>

using cutest::Drain;
using cutest::TLinkRig;

namespace {
using Bytes = std::vector<unsigned char>;

struct TQueueRig {
    TMsgCon Queue;
    TCodeUnit Codec;
    TMicImpact Mic;
    TComConOpt Link{Codec, Mic, Queue, nullptr, false};
    int Count() { return int(Link.QueuedCells().size()); }
    int Ack(int code, int param = 0)
    {
        tagAckCode a{code, param};
        return Link.AckCmd(&a);
    }
};

TEST(ComConOptCommands, EveryCommandQueuesItsFrameAndTag)
{
    tagMicModeRec mode{3, 2};
    tagVolumeRec vol{1, 2, 3};
    struct {
        const char* Name;
        std::function<int(TComConOpt&)> Send;
        Bytes Frame;
        tagAckCode Tag;
        int Count;
    } cases[] = {
        {"Poll", [](auto& l) { return l.SendPoll(); }, {0xFE, 0x00, 0x0E, 0x00, 0xFC}, {0x820F, 0}, 0},
        {"CloseAllMics", [](auto& l) { return l.SendCloseAllMics(); }, {0xFE, 0x11, 0xFB, 0xD2, 0xFC}, {0x8289, 0}, 0},
        {"Broadcast09", [](auto& l) { return l.SendBroadcast09(); }, {0xFE, 0x11, 0x09, 0xD2, 0xFC}, {0x8291, 0}, 0},
        {"Broadcast0A", [](auto& l) { return l.SendBroadcast0A(); }, {0xFE, 0x11, 0x0A, 0xD2, 0xFC}, {0x8293, 0}, 0},
        {"SignPrelude", [](auto& l) { return l.SendSignPrelude(); }, {0xFE, 0x00, 0x00, 0x03, 0xFC}, {0x8212, 0}, 0},
        {"SignStart", [](auto& l) { return l.SendSignStart(0x123); }, {0xFE, 0x03, 0x12, 0x23, 0xFC}, {0x8211, 0}, 0},
        {"SignStart 0", [](auto& l) { return l.SendSignStart(0); }, {0xFE, 0x03, 0x02, 0x00, 0xFC}, {0x8211, 0}, 0},
        {"SignEnd", [](auto& l) { return l.SendSignEnd(); }, {0xFE, 0x03, 0x01, 0x00, 0xFC}, {0x8215, 0}, 0},
        {"CtrlSign", [](auto& l) { return l.SendCtrlSign(0x123); }, {0xFE, 0x03, 0x15, 0x23, 0xFC}, {0x821D, 0x123}, 0},
        {"VotePrelude", [](auto& l) { return l.SendVotePrelude(); }, {0xFE, 0x00, 0x00, 0x02, 0xFC}, {0x822A, 0}, 0},
        {"VoteType 0", [](auto& l) { return l.SendVoteType(0); }, {0xFE, 0x02, 0x00, 0x00, 0xFC}, {0x822B, 0}, 0},
        {"VoteType 1", [](auto& l) { return l.SendVoteType(1); }, {0xFE, 0x02, 0x00, 0x01, 0xFC}, {0x822B, 0}, 0},
        {"VoteType 2", [](auto& l) { return l.SendVoteType(2); }, {0xFE, 0x02, 0x00, 0x02, 0xFC}, {0x822B, 0}, 0},
        {"VoteType 7", [](auto& l) { return l.SendVoteType(7); }, {0xFE, 0x02, 0x00, 0x02, 0xFC}, {0x822B, 0}, 0},
        {"VoteParams", [](auto& l) { return l.SendVoteParams(1, 1, 1); }, {0xFE, 0x02, 0x03, 0x11, 0xFC}, {0x822C, 0}, 0},
        {"VoteParams none", [](auto& l) { return l.SendVoteParams(1, 0, 0); }, {0xFE, 0x02, 0x03, 0x00, 0xFC}, {0x822C, 0}, 0},
        {"VoteStart", [](auto& l) { return l.SendVoteStart(); }, {0xFE, 0x02, 0x02, 0x00, 0xFC}, {0x822D, 0}, 0},
        {"VoteEnd", [](auto& l) { return l.SendVoteEnd(); }, {0xFE, 0x02, 0x01, 0x00, 0xFC}, {0x822E, 0}, 0},
        {"VoteClear", [](auto& l) { return l.SendVoteClear(); }, {0xFE, 0x02, 0x07, 0x00, 0xFC}, {0x825E, 0}, 0},
        {"MicOpen", [](auto& l) { return l.SendMicOpen(0x123); }, {0xFE, 0x11, 0x10, 0x23, 0xFC}, {0x8238, 0x123}, 0},
        {"MicClose", [](auto& l) { return l.SendMicClose(0x123); }, {0xFE, 0x11, 0x11, 0x23, 0xFC}, {0x8239, 0x123}, 0},
        {"MicWait", [](auto& l) { return l.SendMicWait(0x123); }, {0xFE, 0x11, 0x12, 0x23, 0xFC}, {0x8270, 0x123}, 0},
        {"MicCancelWait", [](auto& l) { return l.SendMicCancelWait(0x123); }, {0xFE, 0x11, 0x13, 0x23, 0xFC}, {0x8273, 0x123}, 0},
        {"MicOpen2", [](auto& l) { return l.SendMicOpen2(0x123); }, {0xFE, 0x11, 0x17, 0x23, 0xFC}, {0x8238, 0x123}, 0},
        {"MicClose2", [](auto& l) { return l.SendMicClose2(0x123); }, {0xFE, 0x11, 0x18, 0x23, 0xFC}, {0x8239, 0x123}, 0},
        {"ServiceDone", [](auto& l) { return l.SendServiceDone(0x123); }, {0xFE, 0x0F, 0x10, 0x23, 0xFC}, {0x8316, 0x123}, 0},
        {"Sys0100", [](auto& l) { return l.SendSys0100(); }, {0xFE, 0x00, 0x01, 0x00, 0xFC}, {0x823E, 0}, 0},
        {"Cmd826A", [](auto& l) { return l.SendCmd826A(); }, {0xFE, 0x00, 0x03, 0x00, 0xFC}, {0x826A, 0}, 3},
        {"MicMode", [&](auto& l) { return l.SendMicMode(&mode); }, {0xFE, 0x01, 0x00, 0x32, 0xFC}, {0x8244, 0x32}, 0},
        {"MicMode values", [](auto& l) { return l.SendMicMode(0, 3); }, {0xFE, 0x01, 0x00, 0x03, 0xFC}, {0x8244, 0x03}, 0},
        {"Volume", [&](auto& l) { return l.SendVolume(&vol); }, {0xFE, 0x01, 0x31, 0x21, 0xFC}, {0x8267, 0x321}, 0},
    };
    for (const auto& c : cases) {
        TQueueRig rig;
        ASSERT_EQ(c.Send(rig.Link), 1) << c.Name;
        auto cells = rig.Link.QueuedCells();
        ASSERT_EQ(cells.size(), 1u) << c.Name;
        EXPECT_EQ(TCuSim::Hex(cells[0].Frame), TCuSim::Hex(c.Frame)) << c.Name;
        EXPECT_EQ(cells[0].Tag.Code, c.Tag.Code) << c.Name;
        EXPECT_EQ(cells[0].Tag.Param, c.Tag.Param) << c.Name;
        EXPECT_EQ(cells[0].SendCount, c.Count) << c.Name;
    }
}

TEST(ComConOptCommands, OpenAndWaitCommandsMarkTheirUnit)
{
    TQueueRig rig;
    rig.Link.SendMicOpen(5);
    rig.Link.SendMicOpen2(6);
    rig.Link.SendMicWait(7);
    rig.Link.SendMicClose(8);
    EXPECT_EQ(rig.Mic.TakeOpenSent(5), 1);
    EXPECT_EQ(rig.Mic.TakeOpenSent(6), 1);
    EXPECT_EQ(rig.Mic.TakeWaitSent(7), 1);
    EXPECT_EQ(rig.Mic.TakeOpenSent(8), 0);
    EXPECT_EQ(rig.Mic.TakeOpenSent(5), 0) << "a mark is taken once";
}

// Which acknowledgement removes which head cell.
TEST(ComConOptAck, OnlyTheHeadsOwnAcknowledgementRemovesIt)
{
    struct {
        const char* Name;
        std::function<int(TComConOpt&)> Send;
        std::vector<tagAckCode> Ignored;
        tagAckCode Removes;
    } cases[] = {
        {"poll", [](auto& l) { return l.SendPoll(); }, {{0x8211, 0}, {0x826C, 0}}, {0x820F, 0}},
        {"sign start", [](auto& l) { return l.SendSignStart(9); }, {{0x8212, 0}}, {0x8211, 0}},
        {"ctrl sign needs its unit", [](auto& l) { return l.SendCtrlSign(9); }, {{0x8215, 9}, {0x821D, 8}}, {0x821D, 9}},
        {"vote type", [](auto& l) { return l.SendVoteType(1); }, {{0x822C, 0}}, {0x822B, 0}},
        {"open needs its unit", [](auto& l) { return l.SendMicOpen(7); }, {{0x8238, 8}, {0x8239, 7}}, {0x8238, 7}},
        {"close needs its unit", [](auto& l) { return l.SendMicClose(7); }, {{0x8239, 0}}, {0x8239, 7}},
        {"wait needs its unit", [](auto& l) { return l.SendMicWait(7); }, {{0x8270, 6}}, {0x8270, 7}},
        {"cancel needs its unit", [](auto& l) { return l.SendMicCancelWait(7); }, {{0x8273, 6}}, {0x8273, 7}},
        {"second open", [](auto& l) { return l.SendMicOpen2(7); }, {{0x8238, 1}}, {0x8238, 7}},
        {"second close", [](auto& l) { return l.SendMicClose2(7); }, {{0x8239, 1}}, {0x8239, 7}},
        {"close all by its own echo", [](auto& l) { return l.SendCloseAllMics(); }, {{0x8289, 0}, {0x8279, 12}}, {0x8279, 0}},
        {"fixed 09", [](auto& l) { return l.SendBroadcast09(); }, {{0x8291, 0}}, {0x8283, 0}},
        {"fixed 0A", [](auto& l) { return l.SendBroadcast0A(); }, {{0x8293, 0}}, {0x8286, 0}},
        {"system 01", [](auto& l) { return l.SendSys0100(); }, {{0x8242, 0}}, {0x823E, 0}},
        {"mode needs its values", [](auto& l) { return l.SendMicMode(1, 1); }, {{0x8267, 0x11}, {0x8244, 0x12}}, {0x8244, 0x11}},
        {"volume needs its values", [](auto& l) { return l.SendVolume(1, 2, 3); }, {{0x8244, 0x321}, {0x8267, 0x123}}, {0x8267, 0x321}},
        {"vote clear", [](auto& l) { return l.SendVoteClear(); }, {{0x822E, 0}}, {0x825E, 0}},
    };
    for (const auto& c : cases) {
        TQueueRig rig;
        c.Send(rig.Link);
        rig.Link.SendQueueHead();   // written once
        for (const auto& a : c.Ignored) {
            rig.Ack(a.Code, a.Param);
            EXPECT_EQ(rig.Count(), 1) << c.Name << ": removed by " << std::hex << a.Code << "," << a.Param;
        }
        rig.Ack(c.Removes.Code, c.Removes.Param);
        EXPECT_EQ(rig.Count(), 0) << c.Name;
    }
    // Nothing removes the settings request or the service-done command.
    TQueueRig rig;
    rig.Link.SendServiceDone(3);
    rig.Link.SendQueueHead();
    rig.Ack(0x8316, 3);
    rig.Ack(0x826A, 0);
    EXPECT_EQ(rig.Count(), 1);
}

// An echo answers a command that was written, once per write: a command not
// yet written is never removed, and the echo of a write repeated before the
// first echo was back comes late and is dropped rather than taken for the
// next command with the same frame. Steps: s queues the command, t is a send tick, a its echo
// arrives; the digit is how many cells remain queued after the step.
TEST(ComConOptAck, EchoesRemoveOnlyAWrittenCommandOncePerWrite)
{
    const int forget = TComConOpt::kLateEchoTicks + 1;
    struct {
        const char* Name;
        std::string Steps;
    } cases[] = {
        {"not written yet", "s1 a1 t1 a0"},
        {"queued behind the head", "s1 s2 t2 a1 a1 t1 a0"},
        {"written twice: the second echo is late", "s1 s2 t2 t2 a1 t1 a1 a0"},
        {"late echo before the next write", "s1 s2 t2 t2 a1 a1 t1 a0"},
        {"an echo lost on the line is forgotten", "s1 t1 t1 a0" + std::string(size_t(forget), 't') + " s1 t1 a0"},
    };
    for (const auto& c : cases) {
        TQueueRig rig;
        std::string done;
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            const char op = c.Steps[i];
            if (op == 's')
                rig.Link.SendVolume(1, 2, 3);
            else if (op == 't')
                rig.Link.SendQueueHead();
            else if (op == 'a')
                rig.Ack(cucode::Volume, 0x321);
            else if (op >= '0' && op <= '9')
                EXPECT_EQ(rig.Count(), op - '0') << c.Name << " after " << done;
            done += op;
        }
    }
}

TEST(ComConOptAck, AnAcknowledgementForACellFurtherBackIsDroppedNotKept)
{
    TQueueRig rig;
    rig.Link.SendPoll();
    rig.Link.SendSignEnd();
    rig.Link.SendQueueHead();
    rig.Ack(0x8215);
    EXPECT_EQ(rig.Count(), 2);
    rig.Ack(0x820F);
    ASSERT_EQ(rig.Count(), 1);
    EXPECT_EQ(rig.Link.QueuedCells()[0].Tag.Code, 0x8215) << "the earlier ack was not remembered";
    int restarts = rig.Link.LinkCheckRestarts();
    rig.Ack(0x9999);
    EXPECT_EQ(rig.Link.LinkCheckRestarts(), restarts + 1) << "every acknowledgement restarts the link-check period";
    EXPECT_TRUE(rig.Link.LinkCheckTimerOn());
}

TEST(ComConOptLinkCheck, SilentUnitIsPolledAtEveryTickAfterTheFirst)
{
    TQueueRig rig;
    int up = -1;
    rig.Link.GetLinkUp(up);
    EXPECT_EQ(up, 1);
    rig.Link.LinkCheckTick();   // the unit showed itself: clear the flag
    rig.Link.GetLinkUp(up);
    EXPECT_EQ(up, 0);
    EXPECT_EQ(rig.Count(), 0);
    rig.Link.LinkCheckTick();   // nothing since: poll
    rig.Link.LinkCheckTick();
    auto cells = rig.Link.QueuedCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].Tag.Code, 0x820F);

    // The first poll from the unit brings the link up once.
    rig.Link.SetLinkUp();
    rig.Link.SetLinkUp();
    auto msgs = Drain(rig.Queue);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].Code, cucode::LinkUp);

    // While a sign-in or vote runs, no poll and no clearing.
    rig.Link.SetLinkCheck(0);
    rig.Link.LinkCheckTick();
    rig.Link.LinkCheckTick();
    rig.Link.GetLinkUp(up);
    EXPECT_EQ(up, 1);
    EXPECT_EQ(rig.Count(), 2);
}

// The link comes up at the unit's first answer and again only after it was
// lost (a poll unanswered when the next one goes): the routine clear and
// answer of a unit that is there asks for nothing, so that the unit's
// settings answer does not switch the microphone map off every six seconds.
TEST(ComConOptLinkCheck, OnlyAFirstAnswerOrOneAfterALossBringsTheLinkUp)
{
    TQueueRig rig;
    rig.Link.LinkCheckTick();   // clear
    rig.Link.SetLinkUp();       // the unit's first answer
    auto msgs = Drain(rig.Queue);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].Code, cucode::LinkUp);
    for (int round = 0; round < 3; ++round) {
        rig.Link.LinkCheckTick();   // clear
        rig.Link.LinkCheckTick();   // poll
        rig.Link.SetLinkUp();       // answered before the next tick
        EXPECT_TRUE(Drain(rig.Queue).empty()) << round;
    }
    rig.Link.LinkCheckTick();   // clear
    rig.Link.LinkCheckTick();   // poll
    rig.Link.LinkCheckTick();   // still nothing: polled again, the link was lost
    rig.Link.SetLinkUp();
    msgs = Drain(rig.Queue);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].Code, cucode::LinkUp);
}

// Stop and wait over the wire: the head cell is written on each tick, at most
// three times; the next cell goes out only after it.
TEST(ComConOptSend, EachCommandWrittenAtMostThreeTimesOneAfterTheOther)
{
    TLinkRig rig;
    rig.Sim.SetSilent(true);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    rig.Link->SendMicOpen(7);
    rig.Link->SendMicClose(7);
    rig.Link->SendCmd826A();
    rig.Link->SendServiceDone(9);
    const Bytes open7 = {0xFE, 0x11, 0x00, 0x07, 0xFC}, close7 = {0xFE, 0x11, 0x01, 0x07, 0xFC},
                req = {0xFE, 0x00, 0x03, 0x00, 0xFC}, done9 = {0xFE, 0x0F, 0x00, 0x09, 0xFC};
    std::vector<Bytes> expected = {open7, open7, open7, close7, close7, close7, req, done9, done9, done9};
    for (size_t i = 0; i < expected.size(); ++i) {
        rig.Link->SendQueueHead();
        ASSERT_TRUE(rig.Sim.WaitForCount(int(i) + 1)) << "tick " << i;
    }
    rig.Link->SendQueueHead();   // nothing left
    rig.Link->SendQueueHead();
    EXPECT_TRUE(rig.Link->QueuedCells().empty());
    auto rx = rig.Sim.Received();
    ASSERT_EQ(rx.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rx[i].Frame, expected[i]) << i;
}

TEST(ComConOptSend, AcknowledgedCommandLeavesAfterOneWrite)
{
    TLinkRig rig;
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    rig.Link->SendMicOpen(7);
    rig.Link->SendMicClose(7);
    rig.Link->SendQueueHead();
    ASSERT_TRUE(rig.Sim.WaitForCount(1));
    // The echo comes back; the scanner's acknowledgement removes the head.
    ASSERT_TRUE(rig.PumpUntil([&] {
        rig.Link->ProcessRevData();
        for (const auto& m : Drain(rig.Queue))
            if (m.Code == cucode::Ack) {
                tagAckCode a{m.Fields[0], m.Fields[1]};
                rig.Link->AckCmd(&a);
            }
        return rig.Link->QueuedCells().size() == 1;
    }));
    rig.Link->SendQueueHead();
    ASSERT_TRUE(rig.Sim.WaitForCount(2));
    EXPECT_EQ(rig.Sim.Received()[1].Frame, (Bytes{0xFE, 0x11, 0x01, 0x07, 0xFC}));
}

// A port that is not open: writes fail and are counted all the same, so the
// queue still drains after three ticks per command.
TEST(ComConOptSend, ClosedPortStillCountsWrites)
{
    TQueueRig rig;
    rig.Link.SendPoll();
    rig.Link.SendSignEnd();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rig.Link.SendQueueHead(), 1);
    EXPECT_EQ(rig.Count(), 0);
}
}
