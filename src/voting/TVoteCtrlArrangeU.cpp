#include "TVoteCtrlArrangeU.h"

#include "TPendingStoreU.h"
#include "TProposalOptU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include <cstdlib>
#include <exception>

namespace {
using TS = TPendingStore;

// The integer value of a seat number or unit ID text; 0 when it is not a
// whole number.
int IntOf(const std::string& text)
{
    std::string t = TS::Trim(text);
    if (t.empty())
        return 0;
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    if (!end || *end != '\0' || v < 0 || v > 1000000)
        return 0;
    return int(v);
}

bool InIndex(long v)
{
    return v >= 1 && v < TVoteCtrlArrange::kIndexSize;
}
}

TVoteCtrlArrange::TVoteCtrlArrange()
{
    ClearIndexes();
}

TVoteCtrlArrange::TVoteCtrlArrange(const std::string& imagesDir) : TEditArrange(imagesDir)
{
    ClearIndexes();
}

void TVoteCtrlArrange::ClearIndexes()
{
    m_UnitIndex.fill(-1);
    m_MemberIndex.fill(-1);
}

void TVoteCtrlArrange::SeatsReplaced()
{
    m_UnitIndex.fill(-1);
    for (size_t i = 0; i < m_Seats.size(); ++i) {
        TOneSeat& s = *m_Seats[i];
        s.L008 = 1;   // nobody has voted on a freshly loaded plan
        if (s.L003 == 2)
            s.L007 = 0;   // interpreter seats are drawn opaque here
        int u = IntOf(s.L002);
        if (InIndex(u))
            m_UnitIndex[size_t(u)] = int(i);
    }
}

std::string TVoteCtrlArrange::CaptionText(const TOneSeat& seat) const
{
    if (seat.L005 <= 0)
        return seat.L004;
    int n = IntOf(seat.L001);
    if (!InIndex(n))
        return {};
    int j = m_MemberIndex[size_t(n)];
    return (j >= 0 && size_t(j) < m_SeatMembers.size()) ? m_SeatMembers[size_t(j)].Member.D002 : std::string();
}

int TVoteCtrlArrange::RedrawSeat(unsigned index)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        if (index >= m_Seats.size())
            return 1;
        return TEditArrange::RedrawSeat(*m_Seats[index]);
    } catch (...) {
        return -1;
    }
}

std::vector<tagVoteSeatMember> TVoteCtrlArrange::ReadAssignments(const std::string& agendaId)
{
    // The assignments of one agenda item (P15), each with its seat's unit ID
    // (L12) and its delegate (D04); read here until the seat-assignment
    // store offers its own copy.
    std::vector<tagVoteSeatMember> out;
    if (!TS::ReadLocked([&] {
            TSqlQuery& q = TS::Statement(
                "select P.P002 as SeatNo, P.P003 as MemberId, "
                "(select L.L002 from L12 L where L.L001 = P.P002 limit 1) as UnitId, "
                "D.D002, D.D003, D.D004, D.D005, D.D006, D.D007, D.D008, D.D009, D.D010, D.D011, D.D012, "
                "D.D013, D.D014, D.D015, D.D016, D.D018, D.D019, D.D020 "
                "from P15 P left join D04 D on D.D001 = P.P003 where P.P001 = :P001 order by P.P002");
            q.ParamByName("P001").SetString(agendaId);
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                auto text = [&](const char* c) { return TS::Trim(q.FieldByName(c).AsString()); };
                tagVoteSeatMember e;
                e.SeatNo = text("SeatNo");
                e.UnitId = text("UnitId");
                TOneMember& m = e.Member;
                m.D001 = text("MemberId");
                m.D002 = text("D002");
                m.D003 = text("D003");
                m.D004 = text("D004");
                m.D005 = text("D005");
                m.D006 = text("D006");
                m.D007 = text("D007");
                m.D008 = text("D008");
                m.D009 = text("D009");
                m.D010 = text("D010");
                m.D011 = text("D011");
                m.D012 = text("D012");
                m.D013 = text("D013");
                m.D014 = text("D014");
                m.D015 = text("D015");
                m.D016 = text("D016");
                m.D018 = text("D018");
                m.D019 = text("D019");
                m.D020 = text("D020");
                out.push_back(std::move(e));
            }
        }))
        throw EDatabaseError("seat assignments not read");
    return out;
}

int TVoteCtrlArrange::LoadProposalMembers()
{
    try {
        std::string agenda;
        if (!g_ProposalOpt)
            return -1;
        agenda = TS::Trim(g_ProposalOpt->CurrentProposal().E004);
        if (agenda.empty())
            return -1;
        std::vector<tagVoteSeatMember> entries = ReadAssignments(agenda);
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        m_SeatMembers.swap(entries);
        m_MemberIndex.fill(-1);
        for (size_t j = 0; j < m_SeatMembers.size(); ++j) {
            int n = IntOf(m_SeatMembers[j].SeatNo);
            if (InIndex(n))
                m_MemberIndex[size_t(n)] = int(j);
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

int TVoteCtrlArrange::ResetSeatStates()
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        for (auto& s : m_Seats)
            s->L008 = 1;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TVoteCtrlArrange::MemberOfUnitLocked(unsigned u) const
{
    if (!InIndex(long(u)))
        return -1;
    int seat = m_UnitIndex[u];
    if (seat < 0 || size_t(seat) >= m_Seats.size())
        return -1;
    int n = IntOf(m_Seats[size_t(seat)]->L001);
    if (!InIndex(n))
        return -1;
    int j = m_MemberIndex[size_t(n)];
    return (j >= 0 && size_t(j) < m_SeatMembers.size()) ? j : -1;
}

int TVoteCtrlArrange::SetSeatVote(unsigned u, unsigned& index)
{
    if (!InIndex(long(u)))
        return 0;
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        int seat = m_UnitIndex[u];
        if (seat >= 0 && size_t(seat) < m_Seats.size()) {
            m_Seats[size_t(seat)]->L008 = 2;
            index = unsigned(seat);
        }
        int j = MemberOfUnitLocked(u);
        if (j >= 0)
            m_SeatMembers[size_t(j)].State = 2;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TVoteCtrlArrange::SeatMember(const std::string& seatNo, TOneMember& out)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 0;
        for (const auto& e : m_SeatMembers)
            if (e.SeatNo == seatNo) {
                out = e.Member;
                return 1;
            }
        return 0;
    } catch (...) {
        return -1;
    }
}

int TVoteCtrlArrange::UnitMemberName(unsigned u, std::string& out)
{
    if (!InIndex(long(u)))
        return 0;
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        int j = MemberOfUnitLocked(u);
        if (j >= 0)
            out = m_SeatMembers[size_t(j)].Member.D002;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TVoteCtrlArrange::UnitMemberId(unsigned u, std::string& out)
{
    if (!InIndex(long(u)))
        return 0;
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        int j = MemberOfUnitLocked(u);
        if (j >= 0)
            out = m_SeatMembers[size_t(j)].Member.D001;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TVoteCtrlArrange::HitTestSeat(int x, int y, TOneSeat& out)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 0;
        int i = SeatIndexAt(x, y);
        if (i < 0)
            return 0;
        out = *m_Seats[size_t(i)];
        return 1;
    } catch (...) {
        return -1;
    }
}

int TVoteCtrlArrange::SeatCount()
{
    TScopedLock lock(*this);
    return lock.Held() ? int(m_Seats.size()) : 0;
}

int TVoteCtrlArrange::SeatState(int index)
{
    TScopedLock lock(*this);
    if (!lock.Held() || index < 0 || size_t(index) >= m_Seats.size())
        return -1;
    return m_Seats[size_t(index)]->L008;
}

std::string TVoteCtrlArrange::SeatNumber(int index)
{
    TScopedLock lock(*this);
    if (!lock.Held() || index < 0 || size_t(index) >= m_Seats.size())
        return {};
    return m_Seats[size_t(index)]->L001;
}

std::vector<tagVoteSeatMember> TVoteCtrlArrange::SeatMembers()
{
    TScopedLock lock(*this);
    return lock.Held() ? m_SeatMembers : std::vector<tagVoteSeatMember>{};
}
