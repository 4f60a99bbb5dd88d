// The voting handlers run directly: which window gets which reply, the
// relays, and the start with no current proposal.
#include "LinkFixture.h"
#include "TMsgProcessThreadU.h"
#include "TVotingCodesU.h"
#include "TVotingHandlersU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "VotingFixture.h"
#include "WindowSinks.h"

#include <QCoreApplication>

#include <memory>
#include <set>

namespace {
using Bytes = std::vector<unsigned char>;
// The windows that get a sink. The tests compare whole sets of receivers, so a message that also
// reaches another window of this list fails the test.
const std::vector<TWndId> kWindows = {W_Proposal, W_VoteControl, W_MiniCtrl, W_AllReport, W_OnlyOutPut,
                                      W_LED,      W_SaveVoteDetailProc};

// Runs a handler by its code and reads from the sinks which windows got which message. The store
// and the map come from the base fixture, and the sinks collect messages until they are cleared.
class VoteHandlers : public VotingFixture {
protected:
    void SetUp() override
    {
        VotingFixture::SetUp();
        plxtest::EnsureApp();
        RegisterVotingHandlers();
        m_Sinks.Open(kWindows);
    }
    // Undone in the reverse order of SetUp: the sinks close before the base fixture is taken down.
    void TearDown() override
    {
        m_Sinks.CloseAll();
        VotingFixture::TearDown();
    }
    plxtest::TWindowSinks m_Sinks;
};

TEST_F(VoteHandlers, StoreRequestsReplyToTheirWindows)
{
    using namespace plxvote;
    const std::set<TWndId> loaded = {W_Proposal, W_VoteControl, W_MiniCtrl, W_AllReport};
    plxtest::RunHandler(kLoad);
    EXPECT_EQ(m_Sinks.Receivers(kLoaded), loaded);
    // For these three requests the code of the success reply is the request's code plus one.
    for (int code : {kInsert, kUpdate, kRemove}) {
        plxtest::RunHandler(code);   // empty pending lists: done
        EXPECT_EQ(m_Sinks.Receivers(code + 1), std::set<TWndId>{W_Proposal}) << std::hex << code;
    }
    // Cleared because the kLoaded messages of the first load would still be counted in the last
    // check.
    m_Sinks.Clear();
    Exec("drop table E05");
    plxtest::RunHandler(kLoad);
    // A failed load is reported to the proposal window alone, while a good one goes to four
    // windows.
    EXPECT_EQ(m_Sinks.Receivers(kLoadFailed), std::set<TWndId>{W_Proposal});
    EXPECT_TRUE(m_Sinks.Receivers(kLoaded).empty());
}

TEST_F(VoteHandlers, AnInsertRefusedForItsNumberSaysSo)
{
    using namespace plxvote;
    AddProposals({Proposal("A1")});
    ASSERT_TRUE(m_Store->AddList.Append(Proposal("A1")));
    plxtest::RunHandler(kInsert);
    ASSERT_TRUE(m_Sinks[W_Proposal]->Has(kInsertFailed));
    // WParam tells the two causes of kInsertFailed apart: kNumberExists for a number already in
    // the table, and 0 for a row the table refuses, as with the 200-character name below.
    EXPECT_EQ(m_Sinks[W_Proposal]->Received().back().WParam, WPARAM(kNumberExists));
    // Without this the kInsertFailed of the first insert would satisfy the second check by itself.
    m_Sinks.Clear();
    TOneProposal tooLong = Proposal("A2");
    tooLong.E002 = std::string(200, 'x');
    ASSERT_TRUE(m_Store->AddList.Append(tooLong));
    plxtest::RunHandler(kInsert);
    ASSERT_TRUE(m_Sinks[W_Proposal]->Has(kInsertFailed));
    EXPECT_EQ(m_Sinks[W_Proposal]->Received().back().WParam, WPARAM(0));
}

TEST_F(VoteHandlers, RelaysGoOnToTheirWindows)
{
    using namespace plxvote;
    // Some relays change the code on the way: kStatesWritten arrives as kListChanged and
    // kCountOneVote as kOneMoreVote, while kProjectProcess and kProjectResult keep theirs.
    plxtest::RunHandler(kStatesWritten);
    EXPECT_EQ(m_Sinks.Receivers(kListChanged), (std::set<TWndId>{W_Proposal, W_VoteControl}));
    plxtest::RunHandler(kProjectProcess);
    plxtest::RunHandler(kProjectResult);
    plxtest::RunHandler(kCountOneVote);
    EXPECT_EQ(m_Sinks.Receivers(kProjectProcess), std::set<TWndId>{W_OnlyOutPut});
    EXPECT_EQ(m_Sinks.Receivers(kProjectResult), std::set<TWndId>{W_OnlyOutPut});
    EXPECT_EQ(m_Sinks.Receivers(kOneMoreVote), std::set<TWndId>{W_OnlyOutPut});
    plxtest::RunHandler(kTalliesChanged);
    // Running this handler passes its code to none of the open windows.
    EXPECT_TRUE(m_Sinks.Receivers(kTalliesChanged).empty());
    plxtest::RunHandler(kSaveBegin, 42);
    plxtest::RunHandler(kSaveStep);
    plxtest::RunHandler(kSaveProposalDone);
    plxtest::RunHandler(kSaveAllDone);
    auto got = m_Sinks[W_SaveVoteDetailProc]->Received();
    // The four save codes arrive one for one and in the order they were run, and the data of the
    // first, 42, travels on as WParam.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].Msg, kSaveBegin);
    EXPECT_EQ(got[0].WParam, WPARAM(42));
    EXPECT_EQ(got[3].Msg, kSaveAllDone);
}

TEST_F(VoteHandlers, AStartWithoutACurrentProposalSendsZeroParametersAndTellsTheWindows)
{
    using namespace plxvote;
    cutest::TLinkRig rig(7, 0);
    g_ComConOpt = rig.Link.get();
    plxtest::RunHandler(kStartVote);
    // The global pointer is reset before the first assertion, because a failed ASSERT leaves the
    // test at once and destroys the rig, and with it the link pointed to.
    g_ComConOpt = nullptr;
    // The test does not send the queue, so it still holds the four frames in the order the handler
    // put them there.
    auto cells = rig.Link->QueuedCells();
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].Frame, (Bytes{0xFE, 0x02, 0x03, 0x00, 0xFC}));
    EXPECT_EQ(cells[1].Frame, (Bytes{0xFE, 0x02, 0x00, 0x00, 0xFC}));
    EXPECT_EQ(cells[2].Frame, (Bytes{0xFE, 0x00, 0x00, 0x02, 0xFC}));
    EXPECT_EQ(cells[3].Frame, (Bytes{0xFE, 0x02, 0x02, 0x00, 0xFC}));
    EXPECT_EQ(m_Sinks.Receivers(kVoteStarted), std::set<TWndId>{W_VoteControl});
    EXPECT_EQ(m_Sinks.Receivers(kVoteOpened), (std::set<TWndId>{W_OnlyOutPut, W_LED}));
    EXPECT_EQ(m_Sinks.Receivers(kVoteStartedPanel), (std::set<TWndId>{W_MiniCtrl, W_VoteControl}));
    // The windows are told of a start, yet with no current proposal the store has no open vote.
    EXPECT_FALSE(m_Store->VoteOpen());
}

TEST_F(VoteHandlers, TheVoteTypeFrameOfAnElectionAndARating)
{
    using namespace plxvote;
    // E is built with the first-press argument and expects 0x10 in the fourth byte of its
    // parameter frame; R is built without it and expects 0x00. In the type frame that byte equals
    // the second argument, 1 for E and 2 for R.
    AddProposals({Proposal("E", 1, 0, 1), Proposal("R", 2)});
    struct {
        int Pos;
        Bytes Params, Type;
    } cases[] = {{0, {0xFE, 0x02, 0x03, 0x10, 0xFC}, {0xFE, 0x02, 0x00, 0x01, 0xFC}},
                 {1, {0xFE, 0x02, 0x03, 0x00, 0xFC}, {0xFE, 0x02, 0x00, 0x02, 0xFC}}};
    for (const auto& c : cases) {
        // Each case gets a new rig, so its queue holds the four frames of this start only.
        cutest::TLinkRig rig(7, 0);
        g_ComConOpt = rig.Link.get();
        // State 2 makes the proposal the current one. It has to be set before the start code runs,
        // or the start would find no proposal and open no vote.
        ASSERT_EQ(m_Store->SetProposalState(c.Pos, 2), 1);
        plxtest::RunHandler(kStartVote);
        g_ComConOpt = nullptr;
        auto cells = rig.Link->QueuedCells();
        ASSERT_EQ(cells.size(), 4u);
        EXPECT_EQ(cells[0].Frame, c.Params);
        EXPECT_EQ(cells[1].Frame, c.Type);
        EXPECT_TRUE(m_Store->VoteOpen());
        // No pass message for an election or a rating.
        m_Sinks.Clear();
        // The end runs with no link set. It also closes the vote of E before the loop starts R.
        plxtest::RunHandler(kEndVote);
        EXPECT_TRUE(m_Sinks.Receivers(kPassed).empty());
        EXPECT_TRUE(m_Sinks.Receivers(kNotPassed).empty());
        // The result is still shown for both kinds, although neither is judged as passed or not
        // passed.
        EXPECT_EQ(m_Sinks.Receivers(kShowResult), (std::set<TWndId>{W_OnlyOutPut, W_MiniCtrl}));
    }
}
}

namespace {
TEST_F(VoteHandlers, LoadStepsFillTheStoreAndTheMapAndFailOnAnUnreadableTable)
{
    AddSeats(4);
    Exec("insert into E05 (E001, E068) values ('A1', 0.5)");
    Exec("insert into M13 (M001, M002) values (900, 700)");
    EXPECT_EQ(plxvote::LoadProposals(), 1);
    EXPECT_EQ(m_Store->Items.Count(), 1u);
    EXPECT_EQ(plxvote::LoadVoteSeats(), 1);
    // One call fills both parts of the map: the four seats, and the hall size of 900 by 700 from
    // M13.
    EXPECT_EQ(m_Map->SeatCount(), 4);
    {
        // The map is locked while the hall size is read, and the inner block releases it before
        // the next load works on the same map.
        TEditArrange::TScopedLock lock(*m_Map);
        EXPECT_EQ(m_Map->HallWidth(), 900);
        EXPECT_EQ(m_Map->HallHeight(), 700);
    }
    Exec("drop table E05");
    Exec("drop table L12");
    EXPECT_EQ(plxvote::LoadProposals(), -1);
    EXPECT_EQ(plxvote::LoadVoteSeats(), -1);
    // The failed load leaves the map as it was, with the four seats of the load before.
    EXPECT_EQ(m_Map->SeatCount(), 4);
}
}
