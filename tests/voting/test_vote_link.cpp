// A whole vote through the central-unit link: the start, the presses of 300
// units sent by the simulated unit over a pseudo-terminal, the end and the
// saving of the details, with the real worker pool running the handlers.
#include "LinkFixture.h"
#include "TMsgProcessThreadU.h"
#include "TVotingCodesU.h"
#include "TVotingHandlersU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "VotingFixture.h"

#include <atomic>
#include <memory>
#include <thread>

namespace {
using Bytes = std::vector<unsigned char>;
using T5 = std::vector<std::uint32_t>;

// The voting handler of the vote key, counted, so that a test knows when
// every key press it sent has been handled (also those that change nothing).
TMsgHandler g_VoteKeyHandler = nullptr;
std::atomic<int> g_KeysHandled{0};
int CountingVoteKey(TMsgProcessThread* w, int code, std::uintptr_t data)
{
    int r = g_VoteKeyHandler(w, code, data);
    ++g_KeysHandled;
    return r;
}

class VoteLink : public VotingFixture {
protected:
    void SetUp() override
    {
        VotingFixture::SetUp();
        plxtest::EnsureApp();
        for (TWndId id : {W_VoteControl, W_OnlyOutPut, W_LED, W_MiniCtrl, W_Proposal, W_SaveVoteDetailProc}) {
            m_Sinks[id] = std::make_unique<plxtest::TMsgSink>();
            plxwnd::Register(id, m_Sinks[id].get());
        }
    }
    void TearDown() override
    {
        m_Rig.reset();
        for (auto& [id, sink] : m_Sinks)
            plxwnd::Unregister(id, sink.get());
        VotingFixture::TearDown();
    }
    void StartRig()
    {
        m_Rig = std::make_unique<cutest::TLinkRig>(7, 30);
        cutest::TRecorder::HandOver(RegisterVotingHandlers);   // the vote key goes to the voting handler
        g_VoteKeyHandler = FindMsgHandler(cucode::VoteKey);
        // Counted on its way to the voting handler.
        RegisterMsgHandler(cucode::VoteKey, nullptr);
        RegisterMsgHandler(cucode::VoteKey, CountingVoteKey);
        g_KeysHandled = 0;
        ASSERT_EQ(m_Rig->Port->OpenCom(), 1);
    }
    // Writes the queued commands one by one, as the send timer does, each
    // after the unit's echo has taken the one before.
    void Flush()
    {
        for (int guard = 0; guard < 20 && !m_Rig->Link->QueuedCells().empty(); ++guard) {
            size_t before = m_Rig->Link->QueuedCells().size();
            m_Rig->Link->SendQueueHead();
            ASSERT_TRUE(m_Rig->PumpUntil([&] { return m_Rig->Link->QueuedCells().size() < before; }));
        }
    }
    bool WaitCells(size_t n)
    {
        return m_Rig->PumpUntil([&] { return m_Rig->Link->QueuedCells().size() >= n; });
    }
    std::vector<Bytes> Frames()
    {
        std::vector<Bytes> out;
        for (const auto& r : m_Rig->Sim.Received())
            out.push_back(r.Frame);
        return out;
    }
    int Count(TWndId id, int msg) { return m_Sinks[id]->CountOf(msg); }
    bool WaitTallies(const T5& want)
    {
        return plxtest::WaitUntil([&] { return Tallies() == want; });
    }

    std::map<TWndId, std::unique_ptr<plxtest::TMsgSink>> m_Sinks;
    std::unique_ptr<cutest::TLinkRig> m_Rig;
};

// A burst of 4,000 frames: 2,000 units press twice, each pair a few frames
// apart with two different keys, and the limit lets fewer units in than
// press. Counted are exactly the first units to arrive, in the order they
// arrived, each with the key its rule names: the first of its pair, or the
// last.
TEST_F(VoteLink, ABurstIsCountedInTheOrderItsFramesArrived)
{
    constexpr int kUnits = 2000, kLimit = 1500;
    auto key = [](int unit, int press) { return 1 + (unit + press) % 3; };
    const std::vector<int> order = cutest::Shuffled(kUnits, 29);
    const Bytes burst = cutest::PairedBurst(
        order, [&](int unit, int press) { return TCuSim::UnitFrame(0x12, unit, key(unit, press)); });
    ASSERT_EQ(burst.size(), 5u * 2 * kUnits);
    AddProposals({Proposal("F", 0, 0, 1), Proposal("L", 0, 0, 0)});
    StartRig();
    struct {
        int Pos;
        int Press;   // the press whose key counts
    } rules[] = {{0, 0}, {1, 1}};
    for (const auto& rule : rules) {
        Open(rule.Pos, kLimit);
        g_KeysHandled = 0;
        // Written from another thread: this one reads the port.
        std::atomic<bool> written{false};
        std::thread unit([&] { written = m_Rig->Sim.SendRaw(burst); });
        const bool handled =
            plxtest::WaitUntil([] { return g_KeysHandled.load() == 2 * kUnits; }, std::chrono::seconds(60));
        unit.join();
        ASSERT_TRUE(written.load());
        ASSERT_TRUE(handled);
        const TVoteDetailVector live = m_Store->LiveDetails();
        ASSERT_EQ(live.size(), size_t(kLimit));
        int wrongUnit = 0, wrongKey = 0;
        for (size_t i = 0; i < live.size(); ++i) {
            const int unit = order[i];
            wrongUnit += live[i].UnitNo != std::to_string(unit);
            wrongKey += live[i].Key != key(unit, rule.Press);
        }
        EXPECT_EQ(wrongUnit, 0) << "rule " << rule.Pos;
        EXPECT_EQ(wrongKey, 0) << "rule " << rule.Pos;
        ASSERT_EQ(m_Store->EndRunningProposal(), 1);
    }
}

TEST_F(VoteLink, A300UnitVoteUnderTheLastPressRuleFromStartToSavedDetails)
{
    AddSeats(300, "AG1");
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    TOneProposal p = Proposal("P1", 0, 1, 0);
    p.E004 = "AG1";
    p.E008 = 1;
    p.E025 = 300;
    AddProposals({p});
    StartRig();

    // The window's part: the state, then the start code.
    ASSERT_EQ(m_Store->SetProposalState(0, 2), 1);
    g_MsgCon->PutMsg(plxvote::kStartVote);
    ASSERT_TRUE(m_Sinks[W_MiniCtrl]->WaitFor(plxvote::kVoteStartedPanel));
    EXPECT_EQ(m_Store->FirstPressLimit(), 300u);   // in place before the start goes out
    ASSERT_TRUE(WaitCells(4));
    Flush();
    EXPECT_EQ(Frames(), (std::vector<Bytes>{{0xFE, 0x02, 0x03, 0x01, 0xFC},
                                            {0xFE, 0x02, 0x00, 0x00, 0xFC},
                                            {0xFE, 0x00, 0x00, 0x02, 0xFC},
                                            {0xFE, 0x02, 0x02, 0x00, 0xFC}}));
    EXPECT_TRUE(m_Sinks[W_VoteControl]->WaitFor(plxvote::kVoteStarted));
    EXPECT_TRUE(m_Sinks[W_OnlyOutPut]->WaitFor(plxvote::kVoteOpened));
    EXPECT_TRUE(m_Sinks[W_LED]->WaitFor(plxvote::kVoteOpened));

    // Wave 1: units 1..289 press keys 1..3, units 290..300 keys 0 and 6..15.
    T5 want{0, 0, 0, 0, 0};
    for (int u = 1; u <= 289; ++u) {
        ASSERT_TRUE(m_Rig->Sim.SendVoteKey(u, u % 3 + 1));
        ++want[size_t(u % 3)];
    }
    for (int u = 290; u <= 300; ++u)
        ASSERT_TRUE(m_Rig->Sim.SendVoteKey(u, u == 290 ? 0 : u - 285));
    // Units 0 and 4000 are no units: their frames are not even taken.
    ASSERT_TRUE(m_Rig->Sim.SendVoteKey(0, 1));
    ASSERT_TRUE(m_Rig->Sim.SendVoteKey(4000, 1));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return m_Store->LiveDetails().size() == 300; }));
    ASSERT_TRUE(WaitTallies(want));

    // Wave 2: eleven more units fill the limit of 300 tallied presses; the
    // nine after them are refused.
    for (int u = 301; u <= 320; ++u)
        ASSERT_TRUE(m_Rig->Sim.SendVoteKey(u, 1));
    want[0] += 11;
    ASSERT_TRUE(WaitTallies(want));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return m_Store->LiveDetails().size() == 311; }));

    // Wave 3: units 1..30 change to key 3 (those on key 3 already change nothing).
    int changed = 0;
    for (int u = 1; u <= 30; ++u) {
        ASSERT_TRUE(m_Rig->Sim.SendVoteKey(u, 3));
        if (u % 3 + 1 != 3) {
            --want[size_t(u % 3)];
            ++want[2];
            ++changed;
        }
    }
    ASSERT_TRUE(WaitTallies(want));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Count(W_OnlyOutPut, plxvote::kTalliesChanged) == 311 + changed; }));
    EXPECT_EQ(Count(W_VoteControl, plxvote::kSeatVoted), 311);
    EXPECT_EQ(Count(W_OnlyOutPut, plxvote::kOneMoreVote), 311);

    // The end.
    m_Rig->Sim.ClearReceived();
    g_MsgCon->PutMsg(plxvote::kEndVote);
    ASSERT_TRUE(WaitCells(2));
    Flush();
    EXPECT_EQ(Frames(), (std::vector<Bytes>{{0xFE, 0x02, 0x07, 0x00, 0xFC}, {0xFE, 0x02, 0x01, 0x00, 0xFC}}));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Value("select E003 from E05") == "3"; }));
    EXPECT_TRUE(m_Sinks[W_VoteControl]->WaitFor(plxvote::kVoteEndedPanel));
    EXPECT_TRUE(m_Sinks[W_Proposal]->WaitFor(plxvote::kListChanged));
    // want[0] of 300 expected is not more than half: not passed.
    ASSERT_TRUE(m_Sinks[W_LED]->WaitFor(plxvote::kNotPassed));
    EXPECT_FALSE(m_Sinks[W_LED]->Has(plxvote::kPassed));
    auto row = Rows("select E049, E050, E051, E052, E053 from E05").at(0);
    EXPECT_EQ(row.at("E049"), std::to_string(want[0]));
    EXPECT_EQ(row.at("E050"), std::to_string(want[1]));
    EXPECT_EQ(row.at("E051"), std::to_string(want[2]));
    EXPECT_EQ(row.at("E052"), "0");

    // Presses after the end are neither counted nor recorded.
    for (int u = 1; u <= 5; ++u)
        ASSERT_TRUE(m_Rig->Sim.SendVoteKey(u, 2));
    ASSERT_TRUE(m_Rig->Sim.SendVoteKey(350, 1));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return g_KeysHandled == 320 + 30 + 6; }));
    EXPECT_EQ(Tallies(), want);
    EXPECT_EQ(m_Store->Items[0].Details.size(), 311u);
    EXPECT_EQ(Count(W_VoteControl, plxvote::kSeatVoted), 311);

    // The details saved, named: every unit once, with its delegate.
    g_MsgCon->PutMsg(plxvote::kSaveDetails);
    ASSERT_TRUE(m_Sinks[W_SaveVoteDetailProc]->WaitFor(plxvote::kSaveAllDone));
    EXPECT_EQ(Value("select count(*) from N14 where N001 = 'P1'"), "311");
    EXPECT_EQ(Value("select count(distinct N002) from N14"), "311");
    EXPECT_EQ(Value("select N003 || '/' || N004 from N14 where N002 = '1'"), "against/D1");
    EXPECT_EQ(Value("select N003 || '/' || N004 from N14 where N002 = '33'"), "for/D33");
    EXPECT_EQ(Value("select N003 from N14 where N002 = '290'"), "0");
    EXPECT_EQ(Value("select N003 from N14 where N002 = '300'"), "15");
    // Eleven of the units 301..320 (whichever came first) have no seat, so no delegate.
    EXPECT_EQ(Value("select count(*) from N14 where cast(N002 as integer) > 300 and N004 = ''"), "11");
    // Step codes are relayed by other workers and may still arrive after the done code.
    EXPECT_TRUE(plxtest::WaitUntil([&] { return m_Sinks[W_SaveVoteDetailProc]->CountOf(plxvote::kSaveStep) >= 311; }));
    EXPECT_EQ(m_Sinks[W_SaveVoteDetailProc]->CountOf(plxvote::kSaveStep), 311);
    std::string n;
    EXPECT_EQ(m_Store->FindProposalWithDetails(n), -1);
}

TEST_F(VoteLink, AFirstPressVoteKeepsFirstKeysAndSavesAnonymously)
{
    TOneProposal p = Proposal("P2", 0, 0, 1);
    p.E025 = 20;
    p.E067 = 1;
    p.E068 = 0.5f;
    AddProposals({p});
    StartRig();
    ASSERT_EQ(m_Store->SetProposalState(0, 2), 1);
    g_MsgCon->PutMsg(plxvote::kStartVote);
    ASSERT_TRUE(WaitCells(4));
    Flush();
    EXPECT_EQ(Frames().at(0), (Bytes{0xFE, 0x02, 0x03, 0x10, 0xFC}));
    for (int u = 1; u <= 20; ++u)
        ASSERT_TRUE(m_Rig->Sim.SendVoteKey(u, u <= 10 ? 1 : 2));
    ASSERT_TRUE(WaitTallies({10, 10, 0, 0, 0}));
    for (int u = 1; u <= 20; ++u)
        ASSERT_TRUE(m_Rig->Sim.SendVoteKey(u, 3));   // changes do not count
    ASSERT_TRUE(plxtest::WaitUntil([&] { return g_KeysHandled == 40; }));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Count(W_OnlyOutPut, plxvote::kTalliesChanged) == 20; }));
    g_MsgCon->PutMsg(plxvote::kEndVote);
    ASSERT_TRUE(m_Sinks[W_LED]->WaitFor(plxvote::kPassed));   // 10 of 20 is at least 50%
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Value("select E003 from E05") == "3"; }));
    EXPECT_EQ(Tallies(), (T5{10, 10, 0, 0, 0}));
    EXPECT_EQ(Count(W_OnlyOutPut, plxvote::kTalliesChanged), 20);
    g_MsgCon->PutMsg(plxvote::kSaveDetails);
    ASSERT_TRUE(m_Sinks[W_SaveVoteDetailProc]->WaitFor(plxvote::kSaveAllDone));
    EXPECT_EQ(Value("select count(*) from N14 where N003 = '不记名'"), "20");
}

TEST_F(VoteLink, AFailedSaveTellsItsWindowAndAnEndWithoutAVoteOnlyResetsTheWindows)
{
    AddProposals({Proposal("P3")});
    StartRig();
    m_Store->Items.Lock();
    m_Store->Items[0].Details = {{"P3", "4", 1, ""}};
    m_Store->Items.Unlock();
    Exec("drop table N14");
    g_MsgCon->PutMsg(plxvote::kSaveDetails);
    ASSERT_TRUE(m_Sinks[W_SaveVoteDetailProc]->WaitFor(plxvote::kVoteDetailsSaveFailed));
    EXPECT_FALSE(m_Sinks[W_SaveVoteDetailProc]->Has(plxvote::kSaveAllDone));
    EXPECT_EQ(m_Store->Items[0].Details.size(), 1u);

    g_MsgCon->PutMsg(plxvote::kEndVote);
    ASSERT_TRUE(m_Sinks[W_VoteControl]->WaitFor(plxvote::kVoteEndedPanel));
    ASSERT_TRUE(m_Sinks[W_MiniCtrl]->WaitFor(plxvote::kShowResult));
    EXPECT_FALSE(m_Sinks[W_LED]->Has(plxvote::kPassed) || m_Sinks[W_LED]->Has(plxvote::kNotPassed));
    EXPECT_EQ(m_Store->Items[0].Details.size(), 1u);
    EXPECT_EQ(Value("select E003 from E05"), "1");
}
}

namespace {
TEST_F(VoteLink, ClosingTheMainWindowEndsTheRunningVoteAsEndDoesAndKeepsItsDetails)
{
    AddProposals({Proposal("P4"), Proposal("P5")});
    StartRig();
    EXPECT_FALSE(plxvote::HasRunningVote());
    Open(1, 10);
    ASSERT_EQ(Press(3, 1), 1);
    ASSERT_EQ(Press(4, 2), 1);
    EXPECT_TRUE(plxvote::HasRunningVote());
    EXPECT_FALSE(plxvote::HasUnsavedDetails());
    size_t before = m_Rig->Link->QueuedCells().size();
    plxvote::EndVote();
    auto cells = m_Rig->Link->QueuedCells();
    ASSERT_EQ(cells.size(), before + 2);
    EXPECT_EQ(cells[before].Frame, (Bytes{0xFE, 0x02, 0x07, 0x00, 0xFC}));
    EXPECT_EQ(cells[before + 1].Frame, (Bytes{0xFE, 0x02, 0x01, 0x00, 0xFC}));
    EXPECT_FALSE(plxvote::HasRunningVote());
    EXPECT_TRUE(plxvote::HasUnsavedDetails());
    EXPECT_EQ(Value("select E003 || ',' || E049 || ',' || E050 from E05 where E001 = 'P5'"), "3,1,1");
    // The windows learn of the end and the status window of the result (1
    // for of 10 expected), as after End.
    EXPECT_TRUE(m_Sinks[W_VoteControl]->WaitFor(plxvote::kVoteEndedPanel));
    EXPECT_TRUE(m_Sinks[W_LED]->WaitFor(plxvote::kNotPassed));
}
}
