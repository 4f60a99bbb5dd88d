// Saving the vote details to N14: named and anonymous, the progress codes
// per proposal, what a repeated vote leaves, and a save that fails.
#include "TVotingCodesU.h"
#include "VotingFixture.h"

namespace {
class SaveDetails : public VotingFixture {
protected:
    // The codes of the save with the begin code's count, e.g. "54:3".
    std::vector<std::string> Progress()
    {
        std::vector<std::string> out;
        for (const auto& m : TakeQueued()) {
            char buf[32];
            if (m.code == plxvote::kSaveBegin)
                std::snprintf(buf, sizeof buf, "%X:%u", m.code, unsigned(m.data));
            else
                std::snprintf(buf, sizeof buf, "%X", m.code);
            out.push_back(buf);
        }
        return out;
    }
    void Vote(int pos, const std::vector<std::pair<int, int>>& presses)
    {
        Open(pos, 100);
        for (auto [u, k] : presses)
            ASSERT_GT(Press(u, k), 0);
        ASSERT_EQ(m_Store->EndRunningProposal(), 1);
        TakeQueued();
    }
    std::vector<std::string> Saved(const std::string& number)
    {
        std::vector<std::string> out;
        for (auto& r : Rows("select * from N14 where N001 = :n order by rowid", {{"n", number}}))
            out.push_back(r.at("N002") + "|" + r.at("N003") + "|" + r.at("N004"));
        return out;
    }
};

TEST_F(SaveDetails, WithNothingToSaveOnlyTheCloseCodeIsQueued)
{
    AddProposals({Proposal("A1")});
    Exec("insert into N14 (N001, N002, N003) values ('A1', '1', 'for')");
    EXPECT_EQ(m_Store->SaveVoteDetails(), 1);
    EXPECT_EQ(Progress(), std::vector<std::string>{"82CE"});
    EXPECT_EQ(Count("N14"), 1);
}

TEST_F(SaveDetails, NamedAndAnonymousRowsInFirstPressOrderWithTheFinalKey)
{
    AddSeats(5, "AG1");
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    TOneProposal named = Proposal("N", 0, 1);
    named.E004 = "AG1";
    AddProposals({named, Proposal("X", 0, 0)});
    Open(0, 10);
    ASSERT_EQ(m_Map->LoadProposalMembers(), 1);
    for (auto [u, k] : std::vector<std::pair<int, int>>{{3, 2}, {1, 2}, {3, 1}, {5, 7}})
        ASSERT_GT(Press(u, k), 0);
    ASSERT_EQ(m_Store->EndRunningProposal(), 1);
    Vote(1, {{2, 1}, {4, 3}});
    ASSERT_EQ(m_Store->SaveVoteDetails(), 1);
    EXPECT_EQ(Progress(), (std::vector<std::string>{"8254:3", "8255", "8255", "8255", "8256", "8254:2", "8255",
                                                    "8255", "8256", "82CE"}));
    // Unit 3 saved once, with the key it ended on; a key without a caption
    // is written as its number.
    EXPECT_EQ(Saved("N"), (std::vector<std::string>{"3|for|D3", "1|abstain|D1", "5|7|D5"}));
    // X names no agenda item: the map still holds the delegates it had.
    EXPECT_EQ(Saved("X"), (std::vector<std::string>{"2|不记名|D2", "4|不记名|D4"}));
    std::string n;
    EXPECT_EQ(m_Store->FindProposalWithDetails(n), -1);
}

TEST_F(SaveDetails, AProposalVotedTwiceKeepsOnlyTheRowsOfItsLastVote)
{
    AddProposals({Proposal("A1", 0, 1)});
    Vote(0, {{1, 1}, {2, 1}, {3, 3}});
    ASSERT_EQ(m_Store->SaveVoteDetails(), 1);
    Vote(0, {{7, 2}});
    ASSERT_EQ(m_Store->SaveVoteDetails(), 1);
    EXPECT_EQ(Saved("A1"), std::vector<std::string>{"7|abstain|"});
}

TEST_F(SaveDetails, AFailedSaveWritesNothingAndKeepsEveryDetail)
{
    AddProposals({Proposal("A1", 0, 1), Proposal("A2", 0, 1)});
    Vote(0, {{1, 1}});
    Vote(1, {{2, 2}, {3, 3}});
    Exec("insert into N14 (N001, N002, N003) values ('A2', '9', 'old')");
    // The table refuses the second proposal's rows.
    Exec("create trigger refuse before insert on N14 when new.N001 = 'A2' begin select raise(abort, 'refused'); end");
    EXPECT_EQ(m_Store->SaveVoteDetails(), -1);
    auto codes = Progress();
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), "82CE") == codes.end());
    EXPECT_EQ(Saved("A1"), std::vector<std::string>{});
    EXPECT_EQ(Saved("A2"), std::vector<std::string>{"9|old|"});
    EXPECT_EQ(m_Store->Items[0].Details.size(), 1u);
    EXPECT_EQ(m_Store->Items[1].Details.size(), 2u);

    Exec("drop trigger refuse");
    EXPECT_EQ(m_Store->SaveVoteDetails(), 1);
    EXPECT_EQ(Saved("A2"), (std::vector<std::string>{"2|abstain|", "3|against|"}));
}
}
