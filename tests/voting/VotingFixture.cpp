/*
 * Gives each test new stores, published through the globals for the test's duration, and the steps
 * to bring a vote to the point where presses count. A test adds proposals, opens one by its list
 * position, then presses keys and reads the tallies.
 */
#include "VotingFixture.h"

#include "HallRows.h"

#include "CentralUnitTypesU.h"
#include "VaruU.h"

#include <cstdio>

void VotingFixture::SetUp()
{
    ProjectFileFixture::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so it is checked here
    // before the stores are made.
    if (HasFatalFailure())
        return;
    m_Store = new TProposalOpt();
    m_Map = new TVoteCtrlArrange();
    m_Assign = new TSeatWithMemOpt();
    g_ProposalOpt = m_Store;
    g_VoteCtrlArrange = m_Map;
    g_SeatWithMemOpt = m_Assign;
}

void VotingFixture::TearDown()
{
    // The globals are cleared first so that none points to a deleted store.
    g_ProposalOpt = nullptr;
    g_VoteCtrlArrange = nullptr;
    g_SeatWithMemOpt = nullptr;
    delete m_Assign;
    delete m_Map;
    delete m_Store;
    ProjectFileFixture::TearDown();
}

std::string VotingFixture::Value(const std::string& sql, const std::map<std::string, std::string>& params)
{
    auto rows = Rows(sql, params);
    if (rows.empty() || rows[0].empty())
        return "<none>";
    return rows[0].begin()->second;
}

std::vector<int> VotingFixture::TakeCodes()
{
    std::vector<int> out;
    for (const auto& m : TakeQueued())
        out.push_back(m.code);
    return out;
}

TOneProposal VotingFixture::Proposal(const std::string& number, int type, int named, int firstPress)
{
    TOneProposal p;
    p.E001 = number;
    p.E002 = "proposal " + number;
    p.E005 = type;
    p.E006 = named;
    p.E007 = firstPress;
    p.E033 = "for";
    p.E035 = "abstain";
    p.E037 = "against";
    p.E039 = "key four";
    p.E041 = "key five";
    return p;
}

void VotingFixture::AddProposals(const std::vector<TOneProposal>& proposals)
{
    for (const auto& p : proposals)
        ASSERT_TRUE(m_Store->AddList.Append(p));
    ASSERT_EQ(m_Store->Insert(), 1);
    ASSERT_EQ(m_Store->LoadAll(), 1);
    // Drops the codes queued by the setup, so TakeCodes later shows only what the test caused.
    TakeQueued();
}

void VotingFixture::AddSeats(int n, const std::string& agenda)
{
    plxtest::THall hall;
    hall.Seats = n;
    hall.Agenda = agenda;
    plxtest::WriteHall(m_ProjectFile, hall);
    ASSERT_EQ(m_Assign->LoadAll(), 1);
}

void VotingFixture::Open(int p, std::uint32_t limit)
{
    // A custom expected total, in the list and in the file, as the editor
    // would have stored it.
    std::string number;
    ASSERT_EQ(m_Store->LockItems(), 0);
    if (p >= 0 && size_t(p) < m_Store->Items.size()) {
        auto& x = m_Store->Items[size_t(p)];
        x.E024 = 0;
        x.E025 = int(limit);
        number = x.E001;
    }
    m_Store->UnlockItems();
    // Checked after the unlock, because a failing ASSERT returns at once and would leave the list
    // locked. The number is empty when p is outside the list.
    ASSERT_FALSE(number.empty());
    Exec("update E05 set E024 = 0, E025 = :n where E001 = :e", {{"n", std::to_string(limit)}, {"e", number}});
    // The order matters: presses are refused with -1 until the reset has followed the state
    // change. The reset also deletes saved details, which could otherwise raise the expected total
    // above limit.
    ASSERT_EQ(m_Store->SetProposalState(p, 2), 1);
    ASSERT_EQ(m_Store->ClearVoteDetails(), 1);
    std::uint32_t n = 0;
    ASSERT_EQ(m_Store->ExpectedTotal(n), 1);
    ASSERT_EQ(n, limit);
    TakeQueued();
}

// Answers 1 for a unit's first counted press, 2 for a changed key, 0 for a press that changes
// nothing and -1 when no vote is open.
int VotingFixture::Press(int unit, int key, std::uint32_t* tallies)
{
    std::uint32_t t[5] = {};
    tagVoteKeyRec rec{unit, key};
    int r = m_Store->RecordKey(rec, tallies ? tallies : t);
    return r;
}

std::vector<std::uint32_t> VotingFixture::Tallies()
{
    std::uint32_t t[5] = {};
    m_Store->GetTallies(t);
    return {t[0], t[1], t[2], t[3], t[4]};
}
