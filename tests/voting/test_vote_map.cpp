// The data of the vote seat map: its seats and unit table, the delegates of
// the current proposal's agenda item, and marking units voted.
#include "TSignBySeatOptU.h"
#include "TSignCtrlArrangeU.h"
#include "VaruU.h"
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
    auto members = m_Map->CopySeatMembers();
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
    ASSERT_EQ(m_Store->EndRunningProposal(), 1);
    ASSERT_EQ(m_Store->SetProposalState(1, 2), 1);
    EXPECT_EQ(m_Map->LoadProposalMembers(), -1);
    EXPECT_EQ(m_Map->CopySeatMembers().size(), 2u);
}
}

namespace {
class LiveMaps : public VotingFixture {};

// Every live map takes the seat assignments the operator sees now, those
// made or undone since the last save as much as the saved ones; so a named
// vote records the delegate seated now.
TEST_F(LiveMaps, EveryMapFollowsTheAssignmentsInMemorySavedOrNot)
{
    AddSeats(3, "AG1");   // saved: D1, D2, D3 at 0001..0003
    TOneMember d9;
    d9.D001 = "D9";
    d9.D002 = "delegate 9";
    ASSERT_EQ(m_Assign->AssignMember("AG1", "0002", "", 1, d9), 1);
    ASSERT_EQ(m_Assign->UnassignSeat("AG1", "0003"), 1);

    Exec("insert into F06 (F001, F002, F003, F004, F019, F020) values ('K1', 'key task', 1, 'AG1', 0, 0)");
    TSignBySeatOpt sign;
    g_SignBySeatOpt = &sign;
    struct TUnset {
        ~TUnset() { g_SignBySeatOpt = nullptr; }
    } unset;
    ASSERT_EQ(sign.LoadTasks(), 1);
    ASSERT_EQ(sign.SetTaskState(0, 2), 1);
    TSignCtrlArrange signMap;
    ASSERT_EQ(signMap.LoadSeats(), 1);
    ASSERT_EQ(signMap.LoadTaskMembers(), 1);

    TOneProposal p = Proposal("A1", 0, 1);
    p.E004 = "AG1";
    AddProposals({p});
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    Open(0, 10);
    ASSERT_EQ(m_Map->LoadProposalMembers(), 1);

    struct {
        unsigned Unit;
        std::string Id;
    } cases[] = {{1, "D1"}, {2, "D9"}, {3, "nobody"}};
    for (const auto& c : cases)
        for (TLiveArrange* map : {static_cast<TLiveArrange*>(m_Map), static_cast<TLiveArrange*>(&signMap)}) {
            std::string id = "nobody";
            EXPECT_EQ(map->UnitMemberId(c.Unit, id), 1);
            EXPECT_EQ(id, c.Id) << "unit " << c.Unit << (map == m_Map ? " on the vote map" : " on the sign-in map");
        }
    // The assignment made since the save knows its seat's unit, for the
    // lists of those who have not voted or signed.
    for (const TOneSeatWithMem& e : m_Map->CopySeatMembers())
        if (e.SeatId == "0002")
            EXPECT_EQ(e.UnitId, "2");

    ASSERT_EQ(Press(2, 1), 1);
    auto live = m_Store->LiveDetails();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].MemberId, "D9");
}
}
