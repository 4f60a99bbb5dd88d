// The live vote on the proposal store: which presses count under the first-
// and last-press rules and the limit, the expected total, the pass test,
// starting and ending, and presses from many workers at once.
#include "CentralUnitTypesU.h"
#include "TSignBySeatOptU.h"
#include "TVotingCodesU.h"
#include "VaruU.h"
#include "VotingFixture.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {
class LiveVote : public VotingFixture {};
using T5 = std::vector<std::uint32_t>;

// The pass rule exactly as the vote is judged: tally of key 1 over the
// expected total, rounded to single precision, against the stored rate.
TEST(PassRule, SinglePrecisionRatioAgainstTheStoredRate)
{
    struct {
        std::uint32_t A, N;
        float Rate;
        int AtLeast;
        int Expected;
    } cases[] = {
        {3, 5, 0.60f, 1, 1},      // 0.6 at least 60%
        {3, 5, 0.60f, 0, 0},      // not more than 60%
        {7, 10, 0.70f, 0, 0},     // 0.7 is not more than 70%
        {7, 10, 0.70f, 1, 1},
        {2, 3, 0.665f, 0, 1},     // 0.6666667 more than 66.5%
        {2, 3, 0.6667f, 1, 0},    // 0.6666667 not at least 66.67%
        {2, 3, 2.0f / 3.0f, 1, 1},
        {2, 3, 2.0f / 3.0f, 0, 0},
        {5, 10, 0.5f, 0, 0},
        {5, 10, 0.5f, 1, 1},
        {0, 0, 0.5f, 1, 0},       // nobody expected: not passed
        {0, 0, 0.0f, 1, 0},
        {0, 10, 0.0f, 1, 1},
        {0, 10, 0.0f, 0, 0},
        {10, 10, 1.0f, 1, 1},
        {10, 10, 1.0f, 0, 0},
        {1, 3, 1.0f / 3.0f, 1, 1},
        {4000, 4000, 1.0f, 1, 1},
        {1, 4000, 0.00025f, 1, 1},
        {1, 4000, 0.00025f, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TProposalOpt::PassRule(c.A, c.N, c.Rate, c.AtLeast), c.Expected)
            << c.A << "/" << c.N << " rate " << c.Rate << " at least " << c.AtLeast;
}

TEST_F(LiveVote, IsPassedJudgesAPlainVoteOnTheLiveTallyAndSkipsOtherTypes)
{
    struct {
        int Type, Yes, Expected;
        std::uint32_t Total;
        float Rate;
        int AtLeast;
    } cases[] = {
        {0, 5, 0, 10, 0.5f, 0}, {0, 5, 1, 10, 0.5f, 1}, {0, 3, 1, 5, 0.6f, 1},   {0, 7, 0, 10, 0.7f, 0},
        {0, 2, 1, 3, 0.665f, 0}, {0, 2, 0, 3, 0.6667f, 1}, {0, 0, 0, 0, 0.5f, 1}, {1, 3, -1, 5, 0.5f, 1},
        {2, 3, -1, 5, 0.5f, 1},
    };
    int i = 0;
    for (const auto& c : cases) {
        TOneProposal p = Proposal("V" + std::to_string(i++), c.Type);
        p.E068 = c.Rate;
        p.E067 = c.AtLeast;
        AddProposals({p});
        int pos = int(m_Store->Items.Count()) - 1;
        ASSERT_EQ(m_Store->Items[size_t(pos)].E001, p.E001);
        Open(pos, c.Total);
        for (int u = 1; u <= c.Yes; ++u)
            ASSERT_EQ(Press(u, 1), 1);
        for (int u = c.Yes + 1; u <= int(c.Total); ++u)
            ASSERT_EQ(Press(u, 3), 1);
        EXPECT_EQ(m_Store->IsPassed(), c.Expected) << "case " << i;
        ASSERT_EQ(m_Store->EndRunningProposal(), 1);
    }
}

TEST_F(LiveVote, PressesUnderTheLastPressRule)
{
    AddProposals({Proposal("A1", 0, 0, 0)});
    Open(0, 10);
    std::uint32_t t[5] = {};
    EXPECT_EQ(Press(5, 1, t), 1);
    EXPECT_EQ(T5(t, t + 5), (T5{1, 0, 0, 0, 0}));
    EXPECT_EQ(Press(5, 1), 0);         // the same key again
    EXPECT_EQ(Press(5, 3, t), 2);      // the unit changes its mind
    EXPECT_EQ(T5(t, t + 5), (T5{0, 0, 1, 0, 0}));
    EXPECT_EQ(Press(5, 7), 2);         // to a key without a tally
    EXPECT_EQ(Tallies(), (T5{0, 0, 0, 0, 0}));
    EXPECT_EQ(Press(5, 2), 2);
    EXPECT_EQ(Tallies(), (T5{0, 1, 0, 0, 0}));
    auto live = m_Store->LiveDetails();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0], (tagVoteDetail{"A1", "5", 2, ""}));
}

TEST_F(LiveVote, PressesUnderTheFirstPressRule)
{
    AddProposals({Proposal("A1", 0, 0, 1)});
    Open(0, 10);
    EXPECT_EQ(Press(5, 1), 1);
    EXPECT_EQ(Press(5, 3), 0);
    EXPECT_EQ(Press(5, 1), 0);
    EXPECT_EQ(Tallies(), (T5{1, 0, 0, 0, 0}));
    EXPECT_EQ(m_Store->LiveDetails().at(0).Key, 1);
}

TEST_F(LiveVote, UnitsOutsideOneTo3999AreNotCountedAndOddKeysAreRecordedWithoutATally)
{
    AddProposals({Proposal("A1")});
    Open(0, 3);
    EXPECT_EQ(Press(0, 1), 0);
    EXPECT_EQ(Press(4000, 1), 0);
    EXPECT_EQ(Press(4095, 1), 0);
    EXPECT_EQ(Press(-1, 1), 0);
    EXPECT_EQ(m_Store->Slot(0), -1);
    // Keys 0 and 6..15 mark the unit as voted without a tally, so they do
    // not use up the limit.
    EXPECT_EQ(Press(3999, 0), 1);
    for (int k = 6; k <= 15; ++k)
        EXPECT_EQ(Press(100 + k, k), 1) << k;
    EXPECT_EQ(Tallies(), (T5{0, 0, 0, 0, 0}));
    EXPECT_EQ(m_Store->LiveDetails().size(), 11u);
    EXPECT_EQ(m_Store->Slot(3999), 0);
    EXPECT_EQ(m_Store->LiveDetails().at(0).UnitNo, "3999");
}

TEST_F(LiveVote, TheLimitStopsNewUnitsButNotChangesOfTheCountedOnes)
{
    AddProposals({Proposal("A1")});
    Open(0, 3);
    EXPECT_EQ(Press(1, 1), 1);
    EXPECT_EQ(Press(2, 2), 1);
    EXPECT_EQ(Press(3, 3), 1);
    EXPECT_EQ(Press(4, 1), 0);
    EXPECT_EQ(m_Store->Slot(4), -1);
    EXPECT_EQ(Press(3, 1), 2);
    EXPECT_EQ(Press(4, 2), 0);
    EXPECT_EQ(Tallies(), (T5{2, 1, 0, 0, 0}));
    EXPECT_EQ(m_Store->LiveDetails().size(), 3u);
}

TEST_F(LiveVote, NothingCountsWithoutAnOpenVote)
{
    AddProposals({Proposal("A1")});
    EXPECT_EQ(Press(5, 1), -1);   // no current proposal
    ASSERT_EQ(m_Store->SetProposalState(0, 2), 1);
    EXPECT_EQ(Press(5, 1), -1);   // running, but the start has not reset the state yet
    ASSERT_EQ(m_Store->ClearVoteDetails(), 1);
    std::uint32_t n = 0;
    ASSERT_EQ(m_Store->ExpectedTotal(n), 1);
    EXPECT_EQ(n, 1u);             // the default custom total
    EXPECT_EQ(Press(5, 1), 1);
    ASSERT_EQ(m_Store->EndRunningProposal(), 1);
    EXPECT_EQ(Press(6, 1), -1);   // after the end
    EXPECT_EQ(Press(5, 2), -1);
    EXPECT_EQ(Tallies(), (T5{1, 0, 0, 0, 0}));
}

TEST_F(LiveVote, ExpectedTotalFromItsSourceAndNeverBelowTheSavedVoters)
{
    TOneProposal custom = Proposal("C");
    custom.E025 = 50;
    TOneProposal key = Proposal("K");
    key.E024 = 1;
    key.E026 = "F1";
    TOneProposal remote = Proposal("R");
    remote.E024 = 2;
    remote.E027 = "Q1";
    AddProposals({custom, key, remote});
    // 60 units saved for C; 3 seats (one of them twice) for F1; 2 delegates for Q1.
    for (int u = 1; u <= 60; ++u)
        Exec("insert into N14 (N001, N002) values ('C', :u)", {{"u", std::to_string(u)}});
    for (std::string s : {"0001", "0002", "0003", "0003"})
        Exec("insert into G07 (G001, G002, G003) values ('F1', :s, '2000-01-01 00:00:01')", {{"s", s}});
    Exec("insert into G07 (G001, G002) values ('F2', '0009')");
    for (std::string d : {"D1", "D2", "D2"})
        Exec("insert into R17 (R001, R002) values ('Q1', :d)", {{"d", d}});
    struct {
        int Pos;
        std::uint32_t Expected;
    } cases[] = {{0, 60}, {1, 3}, {2, 2}};
    for (const auto& c : cases) {
        // What the window warns with before the start is what the vote counts.
        std::uint32_t before = 0;
        ASSERT_EQ(m_Store->ExpectedTotalAt(c.Pos, before), 1);
        EXPECT_EQ(before, c.Expected) << c.Pos;
        ASSERT_EQ(m_Store->SetProposalState(c.Pos, 2), 1);
        std::uint32_t n = 0;
        ASSERT_EQ(m_Store->ExpectedTotal(n), 1);
        EXPECT_EQ(n, c.Expected) << c.Pos;
        EXPECT_EQ(m_Store->FirstPressLimit(), c.Expected);
        ASSERT_EQ(m_Store->EndRunningProposal(), 1);
    }
    std::uint32_t voters = 0;
    ASSERT_EQ(m_Store->SetProposalState(0, 2), 1);
    ASSERT_EQ(m_Store->CountVoters(voters), 1);
    EXPECT_EQ(voters, 60u);
}

// A key task that does not sign by seat gives a vote the units that signed
// in: those written to G07 and those the task still holds unsaved, each
// unit once. (By seat it gives every seat of the task, signed or not.)
TEST_F(LiveVote, AKeyTasksSignInsCountForTheExpectedTotalSavedOrNot)
{
    TSignBySeatOpt sign;
    g_SignBySeatOpt = &sign;
    struct TUnset {
        ~TUnset() { g_SignBySeatOpt = nullptr; }
    } unset;
    Exec("insert into F06 (F001, F002, F003, F019, F020) values ('K1', 'not by seat', 1, 1, 5), "
         "('K2', 'by seat', 1, 0, 0)");
    Exec("insert into G07 (G001, G002, G003) values ('K2', '0001', '2000-01-01 00:00:01'), "
         "('K2', '0002', '2000-01-01 00:00:01')");
    ASSERT_EQ(sign.LoadTasks(), 1);
    TOneProposal fromK1 = Proposal("A1");
    fromK1.E024 = 1;
    fromK1.E026 = "K1";
    TOneProposal fromK2 = Proposal("A2");
    fromK2.E024 = 1;
    fromK2.E026 = "K2";
    AddProposals({fromK1, fromK2});
    std::uint32_t total = 99;
    ASSERT_EQ(m_Store->ExpectedTotalAt(0, total), 1);
    EXPECT_EQ(total, 0u) << "nobody has signed in";

    // K1 runs: units 3, 5 and 7 sign in; it ends; nothing is saved yet.
    ASSERT_EQ(sign.SetTaskState(0, 2), 1);
    ASSERT_EQ(sign.StartSign(), 1);
    int limit = 0;
    ASSERT_EQ(sign.GetExpectedCount(limit), 1);
    for (std::uint32_t unit : {3u, 5u, 7u})
        ASSERT_EQ(sign.SeatSigned(unit), 1);
    ASSERT_EQ(sign.EndRunningTask(), 1);
    ASSERT_EQ(m_Store->ExpectedTotalAt(0, total), 1);
    EXPECT_EQ(total, 3u) << "unsaved sign-ins";
    // Two of them saved, one more saved earlier: each unit once.
    Exec("insert into G07 (G001, G002, G003) values ('K1', '3', '2026-03-01 09:00:00'), "
         "('K1', '5', '2026-03-01 09:00:00'), ('K1', '9', '2026-03-01 08:00:00')");
    ASSERT_EQ(m_Store->ExpectedTotalAt(0, total), 1);
    EXPECT_EQ(total, 4u);
    ASSERT_EQ(m_Store->ExpectedTotalAt(1, total), 1);
    EXPECT_EQ(total, 2u) << "by seat: the task's seats";
    // The vote's limit is the same count.
    ASSERT_EQ(m_Store->SetProposalState(0, 2), 1);
    ASSERT_EQ(m_Store->ExpectedTotal(total), 1);
    EXPECT_EQ(m_Store->FirstPressLimit(), 4u);
}

TEST_F(LiveVote, StartingWritesOnlyThatRowAndAPositionOutsideTheListChangesNothing)
{
    AddProposals({Proposal("A1"), Proposal("A2")});
    EXPECT_EQ(m_Store->SetProposalState(5, 2), 0);
    EXPECT_EQ(TakeCodes(), std::vector<int>{plxvote::kStatesWritten});
    EXPECT_TRUE(m_Store->CurrentProposal().E001.empty());
    EXPECT_EQ(Value("select count(*) from E05 where E003 <> 1"), "0");

    ASSERT_EQ(m_Store->SetProposalState(1, 2), 1);
    EXPECT_EQ(TakeCodes(), std::vector<int>{plxvote::kStatesWritten});
    EXPECT_EQ(m_Store->CurrentProposal().E001, "A2");
    EXPECT_EQ(Value("select E003 from E05 where E001 = 'A2'"), "2");
    EXPECT_EQ(Value("select E003 from E05 where E001 = 'A1'"), "1");
    std::string running;
    EXPECT_EQ(m_Store->FindRunningProposal(running), 1);
    EXPECT_EQ(running, "A2");
    int type = -1, named = -1, counting = -1, mode = -1;
    EXPECT_EQ(m_Store->GetCurrentInfo(type, named, counting, mode), 1);
}

TEST_F(LiveVote, TheStartDeletesTheProposalsSavedDetails)
{
    AddProposals({Proposal("A1"), Proposal("A2")});
    Exec("insert into N14 (N001, N002) values ('A1', '1'), ('A1', '2'), ('A2', '1')");
    Open(0, 5);
    EXPECT_EQ(Value("select count(*) from N14 where N001 = 'A1'"), "0");
    EXPECT_EQ(Value("select count(*) from N14 where N001 = 'A2'"), "1");
}

TEST_F(LiveVote, TheEndStoresTalliesAndStateAndHandsTheDetailsToTheProposal)
{
    AddProposals({Proposal("A1"), Proposal("A2")});
    Open(1, 10);
    Press(1, 1);
    Press(2, 1);
    Press(3, 2);
    Press(4, 9);
    ASSERT_EQ(m_Store->EndRunningProposal(), 1);
    EXPECT_EQ(TakeCodes(), std::vector<int>{plxvote::kStatesWritten});
    auto row = Rows("select E003, E049, E050, E051 from E05 where E001 = 'A2'").at(0);
    EXPECT_EQ(row.at("E003"), "3");
    EXPECT_EQ(row.at("E049"), "2");
    EXPECT_EQ(row.at("E050"), "1");
    EXPECT_EQ(row.at("E051"), "0");
    EXPECT_EQ(m_Store->Items[1].E003, 3);
    EXPECT_EQ(m_Store->Items[1].Details.size(), 4u);
    EXPECT_EQ(m_Store->CurrentProposal().E003, 3);
    EXPECT_EQ(m_Store->Slot(1), -1);
    // The tallies stay for the result displays.
    EXPECT_EQ(Tallies(), (T5{2, 1, 0, 0, 0}));
    std::string n;
    EXPECT_EQ(m_Store->FindRunningProposal(n), -1);
    EXPECT_EQ(m_Store->FindProposalWithDetails(n), 1);
}

TEST_F(LiveVote, AnEndWithNoVoteRunningChangesNothingAndLosesNoDetails)
{
    AddProposals({Proposal("A1")});
    Open(0, 10);
    Press(1, 1);
    ASSERT_EQ(m_Store->EndRunningProposal(), 1);
    TakeQueued();
    EXPECT_EQ(m_Store->EndRunningProposal(), 0);
    EXPECT_TRUE(TakeCodes().empty());
    EXPECT_EQ(m_Store->Items[0].Details.size(), 1u);
    EXPECT_EQ(Value("select E049 from E05"), "1");
}

// A vote started here ends only by End (its end frames, its result): a start
// meanwhile is refused and the vote goes on; a proposal a file was left
// with running (no vote behind it) just ends when another starts.
TEST_F(LiveVote, StartingAnotherProposalWhileAVoteRunsIsRefusedAndTheVoteGoesOn)
{
    AddProposals({Proposal("A1"), Proposal("A2")});
    Open(0, 10);
    ASSERT_EQ(Press(1, 1), 1);
    for (int p : {1, 0})
        EXPECT_EQ(m_Store->SetProposalState(p, 2), TProposalOpt::kVoteRunning) << p;
    EXPECT_TRUE(TakeCodes().empty());
    EXPECT_EQ(Value("select E003 from E05 where E001 = 'A1'"), "2");
    EXPECT_EQ(Value("select E003 from E05 where E001 = 'A2'"), "1");
    EXPECT_EQ(m_Store->CurrentProposal().E001, "A1");
    TOneProposal running;
    ASSERT_TRUE(m_Store->RunningVote(running));
    EXPECT_EQ(running.E001, "A1");
    EXPECT_EQ(Press(2, 2), 1);   // still counting
    EXPECT_EQ(Tallies(), (T5{1, 1, 0, 0, 0}));

    ASSERT_EQ(m_Store->EndRunningProposal(), 1);
    EXPECT_FALSE(m_Store->RunningVote(running));
    Open(1, 10);
    EXPECT_EQ(m_Store->Items[0].Details.size(), 2u);
    EXPECT_EQ(Press(1, 3), 1);   // a first press in the new vote
}

TEST_F(LiveVote, AProposalTheFileLeftRunningEndsWhenAnotherStarts)
{
    AddProposals({Proposal("A1"), Proposal("A2")});
    Exec("update E05 set E003 = 2 where E001 = 'A1'");
    ASSERT_EQ(m_Store->LoadAll(), 1);
    TOneProposal running;
    EXPECT_FALSE(m_Store->RunningVote(running));
    Open(1, 10);
    EXPECT_EQ(Value("select E003 from E05 where E001 = 'A1'"), "3");
    std::string n;
    EXPECT_EQ(m_Store->FindRunningProposal(n), 1);
    EXPECT_EQ(n, "A2");
}

// Thirty workers press at once: every unit counted once, nothing lost.
TEST_F(LiveVote, ConcurrentPressesAreEachCountedOnce)
{
    AddProposals({Proposal("A1")});
    Open(0, 3999);
    constexpr int kThreads = 30;
    std::atomic<int> firsts{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kThreads; ++w)
        workers.emplace_back([&, w] {
            for (int u = 1; u <= 3999; ++u) {
                // Every unit is pressed by three workers; only one first press counts.
                if (u % kThreads != w && u % kThreads != (w + 1) % kThreads && u % kThreads != (w + 2) % kThreads)
                    continue;
                if (Press(u, 1 + u % 3) == 1)
                    ++firsts;
            }
        });
    for (auto& t : workers)
        t.join();
    EXPECT_EQ(firsts.load(), 3999);
    auto t = Tallies();
    EXPECT_EQ(t[0] + t[1] + t[2], 3999u);
    EXPECT_EQ(t[0], 1333u);
    auto live = m_Store->LiveDetails();
    ASSERT_EQ(live.size(), 3999u);
    std::vector<int> seen(4000, 0);
    for (size_t i = 0; i < live.size(); ++i) {
        int u = std::stoi(live[i].UnitNo);
        ++seen[size_t(u)];
        EXPECT_EQ(m_Store->Slot(u), int(i));
    }
    EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), 3999);
}

// Presses racing with the end: each is either part of the stored result or
// refused, never counted without being recorded or the other way round.
TEST_F(LiveVote, APressArrivingWhileTheVoteEndsIsNeitherCountedNorRecorded)
{
    for (int round = 0; round < 20; ++round) {
        AddProposals({Proposal("R" + std::to_string(round))});
        int pos = int(m_Store->Items.Count()) - 1;
        Open(pos, 3999);
        std::atomic<bool> go{false};
        std::atomic<int> accepted{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < 30; ++w)
            workers.emplace_back([&, w] {
                while (!go)
                    std::this_thread::yield();
                for (int u = 1 + w; u <= 3999; u += 30)
                    if (Press(u, 1 + u % 2) == 1)
                        ++accepted;
            });
        go = true;
        std::this_thread::yield();
        ASSERT_EQ(m_Store->EndRunningProposal(), 1);
        for (auto& t : workers)
            t.join();
        const TOneProposal& p = m_Store->Items[size_t(pos)];
        auto t = Tallies();
        EXPECT_EQ(int(p.Details.size()), accepted.load());
        EXPECT_EQ(t[0] + t[1], p.Details.size());
        std::uint32_t ones = 0;
        for (const auto& d : p.Details)
            ones += d.Key == 1;
        EXPECT_EQ(t[0], ones);
        EXPECT_EQ(Value("select E049 from E05 where E001 = :e", {{"e", p.E001}}), std::to_string(t[0]));
        EXPECT_TRUE(m_Store->LiveDetails().empty());
    }
}
}
