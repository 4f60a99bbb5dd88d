// The data of the vote seat map: its seats and unit table, the delegates of
// the current proposal's agenda item, and marking units voted.
#include "VotingFixture.h"

namespace {
class VoteMap : public VotingFixture {};

TEST_F(VoteMap, SeatsLoadNotVotedAndUnitsFindTheirSeats)
{
    AddSeats(3);
    // A fourth seat reuses unit 2: the later seat in number order wins.
    Exec("insert into L12 (L001, L002, L003, L008) values ('0004', '2', 1, 2)");
    Exec("insert into L12 (L001, L002, L003) values ('0005', 'x', 1)");
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    ASSERT_EQ(m_Map->SeatCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_Map->SeatState(i), 1);
    unsigned index = 77;
    EXPECT_EQ(m_Map->SetSeatVote(2, index), 1);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(m_Map->SeatState(3), 2);
    EXPECT_EQ(m_Map->SeatState(1), 1);
    // Units out of range, and a unit without a seat.
    index = 77;
    EXPECT_EQ(m_Map->SetSeatVote(0, index), 0);
    EXPECT_EQ(m_Map->SetSeatVote(4000, index), 0);
    EXPECT_EQ(m_Map->SetSeatVote(9, index), 1);
    EXPECT_EQ(index, 77u);
    EXPECT_EQ(m_Map->ResetSeatStates(), 1);
    EXPECT_EQ(m_Map->SeatState(3), 1);
    TOneSeat hit;
    EXPECT_EQ(m_Map->HitTestSeat(130, 60, hit), 1);   // the right and bottom edges of seat 0002
    EXPECT_EQ(hit.L001, "0002");
    EXPECT_EQ(m_Map->HitTestSeat(65, 5, hit), 0);
}

TEST_F(VoteMap, AUnitFindsTheDelegateOfItsSeatEvenWhenSeatNumberAndUnitDiffer)
{
    AddSeats(3, "AG1");
    Exec("update L12 set L002 = '30' where L001 = '0003'");   // seat 0003 is unit 30
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    TOneProposal p = Proposal("A1");
    p.E004 = "AG1";
    AddProposals({p});
    ASSERT_EQ(m_Store->SetProposalState(0, 2), 1);
    ASSERT_EQ(m_Map->LoadProposalMembers(), 1);
    std::string id = "unchanged", name;
    EXPECT_EQ(m_Map->UnitMemberId(30, id), 1);
    EXPECT_EQ(id, "D3");
    EXPECT_EQ(m_Map->UnitMemberName(30, name), 1);
    EXPECT_EQ(name, "delegate 3");
    id = "unchanged";
    EXPECT_EQ(m_Map->UnitMemberId(3, id), 1);   // no seat has unit 3
    EXPECT_EQ(id, "unchanged");
    EXPECT_EQ(m_Map->UnitMemberId(4000, id), 0);
    TOneMember m;
    EXPECT_EQ(m_Map->SeatMember("0002", m), 1);
    EXPECT_EQ(m.D001, "D2");

    unsigned index = 0;
    EXPECT_EQ(m_Map->SetSeatVote(30, index), 1);
    EXPECT_EQ(index, 2u);
    auto members = m_Map->SeatMembers();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[2].State, 2);
    EXPECT_EQ(members[2].UnitId, "30");
    EXPECT_EQ(members[0].State, 1);
}

TEST_F(VoteMap, AProposalWithoutAnAgendaItemKeepsThePreviousDelegates)
{
    AddSeats(2, "AG1");
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    TOneProposal a = Proposal("A1");
    a.E004 = "AG1";
    TOneProposal b = Proposal("B1");
    b.E004 = "  ";
    AddProposals({a, b});
    ASSERT_EQ(m_Store->SetProposalState(0, 2), 1);
    ASSERT_EQ(m_Map->LoadProposalMembers(), 1);
    ASSERT_EQ(m_Store->SetProposalState(1, 2), 1);
    EXPECT_EQ(m_Map->LoadProposalMembers(), -1);
    EXPECT_EQ(m_Map->SeatMembers().size(), 2u);
}
}
