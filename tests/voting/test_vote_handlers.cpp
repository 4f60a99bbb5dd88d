// The voting handlers run directly: which window gets which reply, the
// relays, and the start with no current proposal.
#include "LinkFixture.h"
#include "TMsgProcessThreadU.h"
#include "TVotingCodesU.h"
#include "TVotingHandlersU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "VotingFixture.h"

#include <QCoreApplication>

#include <memory>
#include <set>

namespace {
using Bytes = std::vector<unsigned char>;
const std::vector<TWndId> kWindows = {W_Proposal, W_VoteControl, W_MiniCtrl, W_AllReport, W_OnlyOutPut,
                                      W_LED,      W_SaveVoteDetailProc};

class VoteHandlers : public VotingFixture {
protected:
    void SetUp() override
    {
        VotingFixture::SetUp();
        plxtest::EnsureApp();
        RegisterVotingHandlers();
        for (TWndId id : kWindows) {
            m_Sinks[id] = std::make_unique<plxtest::TMsgSink>();
            plxwnd::Register(id, m_Sinks[id].get());
        }
    }
    void TearDown() override
    {
        for (auto& [id, sink] : m_Sinks)
            plxwnd::Unregister(id, sink.get());
        VotingFixture::TearDown();
    }
    void Run(int code, std::uintptr_t data = 0)
    {
        TMsgHandler h = FindMsgHandler(code);
        ASSERT_NE(h, nullptr) << std::hex << code;
        h(nullptr, code, data);
        QCoreApplication::processEvents();
    }
    std::set<TWndId> Receivers(int msg)
    {
        QCoreApplication::processEvents();
        std::set<TWndId> out;
        for (auto& [id, sink] : m_Sinks)
            if (sink->Has(msg))
                out.insert(id);
        return out;
    }
    void Clear()
    {
        for (auto& [id, sink] : m_Sinks)
            sink->Clear();
    }
    std::map<TWndId, std::unique_ptr<plxtest::TMsgSink>> m_Sinks;
};

TEST_F(VoteHandlers, StoreRequestsReplyToTheirWindows)
{
    using namespace plxvote;
    const std::set<TWndId> loaded = {W_Proposal, W_VoteControl, W_MiniCtrl, W_AllReport};
    Run(kLoad);
    EXPECT_EQ(Receivers(kLoaded), loaded);
    for (int code : {kInsert, kUpdate, kRemove}) {
        Run(code);   // empty pending lists: done
        EXPECT_EQ(Receivers(code + 1), std::set<TWndId>{W_Proposal}) << std::hex << code;
    }
    Clear();
    Exec("drop table E05");
    Run(kLoad);
    EXPECT_EQ(Receivers(kLoadFailed), std::set<TWndId>{W_Proposal});
    EXPECT_TRUE(Receivers(kLoaded).empty());
}

TEST_F(VoteHandlers, AnInsertRefusedForItsNumberSaysSo)
{
    using namespace plxvote;
    AddProposals({Proposal("A1")});
    ASSERT_TRUE(m_Store->AddList.Append(Proposal("A1")));
    Run(kInsert);
    ASSERT_TRUE(m_Sinks[W_Proposal]->Has(kInsertFailed));
    EXPECT_EQ(m_Sinks[W_Proposal]->Received().back().WParam, WPARAM(kNumberExists));
    Clear();
    TOneProposal tooLong = Proposal("A2");
    tooLong.E002 = std::string(200, 'x');
    ASSERT_TRUE(m_Store->AddList.Append(tooLong));
    Run(kInsert);
    ASSERT_TRUE(m_Sinks[W_Proposal]->Has(kInsertFailed));
    EXPECT_EQ(m_Sinks[W_Proposal]->Received().back().WParam, WPARAM(0));
}

TEST_F(VoteHandlers, RelaysGoOnToTheirWindows)
{
    using namespace plxvote;
    Run(kStatesWritten);
    EXPECT_EQ(Receivers(kListChanged), (std::set<TWndId>{W_Proposal, W_VoteControl}));
    Run(kProjectProcess);
    Run(kProjectResult);
    Run(kCountOneVote);
    EXPECT_EQ(Receivers(kProjectProcess), std::set<TWndId>{W_OnlyOutPut});
    EXPECT_EQ(Receivers(kProjectResult), std::set<TWndId>{W_OnlyOutPut});
    EXPECT_EQ(Receivers(kOneMoreVote), std::set<TWndId>{W_OnlyOutPut});
    Run(kTalliesChanged);
    EXPECT_TRUE(Receivers(kTalliesChanged).empty());
    Run(kSaveBegin, 42);
    Run(kSaveStep);
    Run(kSaveProposalDone);
    Run(kSaveAllDone);
    auto got = m_Sinks[W_SaveVoteDetailProc]->Received();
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
    Run(kStartVote);
    g_ComConOpt = nullptr;
    auto cells = rig.Link->QueuedCells();
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].Frame, (Bytes{0xFE, 0x02, 0x03, 0x00, 0xFC}));
    EXPECT_EQ(cells[1].Frame, (Bytes{0xFE, 0x02, 0x00, 0x00, 0xFC}));
    EXPECT_EQ(cells[2].Frame, (Bytes{0xFE, 0x00, 0x00, 0x02, 0xFC}));
    EXPECT_EQ(cells[3].Frame, (Bytes{0xFE, 0x02, 0x02, 0x00, 0xFC}));
    EXPECT_EQ(Receivers(kVoteStarted), std::set<TWndId>{W_VoteControl});
    EXPECT_EQ(Receivers(kVoteOpened), (std::set<TWndId>{W_OnlyOutPut, W_LED}));
    EXPECT_EQ(Receivers(kVoteStartedPanel), (std::set<TWndId>{W_MiniCtrl, W_VoteControl}));
    EXPECT_FALSE(m_Store->VoteOpen());
}

TEST_F(VoteHandlers, TheVoteTypeFrameOfAnElectionAndARating)
{
    using namespace plxvote;
    AddProposals({Proposal("E", 1, 0, 1), Proposal("R", 2)});
    struct {
        int Pos;
        Bytes Params, Type;
    } cases[] = {{0, {0xFE, 0x02, 0x03, 0x10, 0xFC}, {0xFE, 0x02, 0x00, 0x01, 0xFC}},
                 {1, {0xFE, 0x02, 0x03, 0x00, 0xFC}, {0xFE, 0x02, 0x00, 0x02, 0xFC}}};
    for (const auto& c : cases) {
        cutest::TLinkRig rig(7, 0);
        g_ComConOpt = rig.Link.get();
        ASSERT_EQ(m_Store->SetProposalState(c.Pos, 2), 1);
        Run(kStartVote);
        g_ComConOpt = nullptr;
        auto cells = rig.Link->QueuedCells();
        ASSERT_EQ(cells.size(), 4u);
        EXPECT_EQ(cells[0].Frame, c.Params);
        EXPECT_EQ(cells[1].Frame, c.Type);
        EXPECT_TRUE(m_Store->VoteOpen());
        // No pass message for an election or a rating.
        Clear();
        Run(kEndVote);
        EXPECT_TRUE(Receivers(kPassed).empty());
        EXPECT_TRUE(Receivers(kNotPassed).empty());
        EXPECT_EQ(Receivers(kShowResult), (std::set<TWndId>{W_OnlyOutPut, W_MiniCtrl}));
    }
}
}
