#include "TVoteCtrlArrangeU.h"

#include "TPendingStoreU.h"
#include "TProposalOptU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include <cstdlib>
#include <exception>

namespace {
using TS = TPendingStore;

struct THold {
    explicit THold(TOSMutex& m) : M(m), Held(m.Lock() == 0) {}
    ~THold()
    {
        if (Held)
            M.Unlock();
    }
    TOSMutex& M;
    bool Held;
};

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

TOneSeat ReadSeat(const TSqlQuery& q)
{
    auto text = [&](const char* c) { return TS::Trim(q.FieldByName(c).AsString()); };
    auto num = [&](const char* c) { return int(q.FieldByName(c).AsInt64()); };
    auto pic = [&](const char* c) {
        const TSqlValue& v = q.FieldByName(c);
        return v.IsNull() ? std::string() : v.AsBlob();
    };
    TOneSeat s;
    s.L001 = text("L001");
    s.L002 = text("L002");
    s.L003 = num("L003");
    s.L004 = text("L004");
    s.L005 = num("L005");
    s.L006 = num("L006");
    s.L007 = num("L007");
    s.L008 = 1;   // the map shows every seat not voted
    s.L009 = text("L009");
    s.L010 = text("L010");
    s.L011 = text("L011");
    s.L012 = text("L012");
    s.L013 = num("L013");
    s.L014 = num("L014");
    s.L015 = num("L015");
    s.L016 = num("L016");
    s.L017 = pic("L017");
    s.L018 = pic("L018");
    s.L019 = pic("L019");
    s.L020 = pic("L020");
    s.L021 = pic("L021");
    s.L022 = text("L022");
    s.L023 = num("L023");
    s.L024 = num("L024");
    s.L025 = num("L025");
    s.L026 = num("L026");
    s.L027 = num("L027");
    s.L028 = num("L028");
    s.L029 = num("L029");
    s.L030 = num("L030");
    s.L031 = num("L031");
    s.L032 = num("L032");
    s.L033 = num("L033");
    return s;
}
}

TVoteCtrlArrange::TVoteCtrlArrange()
{
    m_UnitIndex.fill(-1);
    m_MemberIndex.fill(-1);
}

int TVoteCtrlArrange::Lock()
{
    try {
        return m_Lock.Lock();
    } catch (...) {
        return -1;
    }
}

int TVoteCtrlArrange::Unlock()
{
    return m_Lock.Unlock();
}

int TVoteCtrlArrange::LoadSeats()
{
    try {
        TSeatVector seats;
        if (!TS::ReadLocked([&] {
                TSqlQuery& q = TS::Statement("select * from L12 order by L001");
                q.Open();
                for (q.First(); !q.Eof(); q.Next())
                    seats.push_back(ReadSeat(q));
            }))
            return -1;
        THold h(m_Lock);
        if (!h.Held)
            return -1;
        m_Seats.swap(seats);
        m_UnitIndex.fill(-1);
        for (size_t i = 0; i < m_Seats.size(); ++i) {
            int u = IntOf(m_Seats[i].L002);
            if (InIndex(u))
                m_UnitIndex[size_t(u)] = int(i);
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

int TVoteCtrlArrange::LoadHallPlan()
{
    try {
        int w = 0, hgt = 0;
        std::string pic;
        if (!TS::ReadLocked([&] {
                TSqlQuery& q = TS::Statement("select * from M13");
                q.Open();
                for (q.First(); !q.Eof(); q.Next()) {
                    w = int(q.FieldByName("M001").AsInt64());
                    hgt = int(q.FieldByName("M002").AsInt64());
                    const TSqlValue& v = q.FieldByName("M003");
                    pic = v.IsNull() ? std::string() : v.AsBlob();
                }
            }))
            return -1;
        THold h(m_Lock);
        if (!h.Held)
            return -1;
        m_HallWidth = w;
        m_HallHeight = hgt;
        m_Background.swap(pic);
        return 1;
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
        THold h(m_Lock);
        if (!h.Held)
            return -1;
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
        THold h(m_Lock);
        if (!h.Held)
            return -1;
        for (TOneSeat& s : m_Seats)
            s.L008 = 1;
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
    int n = IntOf(m_Seats[size_t(seat)].L001);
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
        THold h(m_Lock);
        if (!h.Held)
            return -1;
        int seat = m_UnitIndex[u];
        if (seat >= 0 && size_t(seat) < m_Seats.size()) {
            m_Seats[size_t(seat)].L008 = 2;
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
        THold h(m_Lock);
        if (!h.Held)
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
        THold h(m_Lock);
        if (!h.Held)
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
        THold h(m_Lock);
        if (!h.Held)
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
        THold h(m_Lock);
        if (!h.Held)
            return 0;
        for (const TOneSeat& s : m_Seats)
            if (s.L014 <= x && x <= s.L014 + s.L015 && s.L013 <= y && y <= s.L013 + s.L016) {
                out = s;
                return 1;
            }
        return 0;
    } catch (...) {
        return -1;
    }
}

int TVoteCtrlArrange::SeatCount()
{
    THold h(m_Lock);
    return h.Held ? int(m_Seats.size()) : 0;
}

int TVoteCtrlArrange::SeatState(int index)
{
    THold h(m_Lock);
    if (!h.Held || index < 0 || size_t(index) >= m_Seats.size())
        return -1;
    return m_Seats[size_t(index)].L008;
}

std::string TVoteCtrlArrange::SeatNumber(int index)
{
    THold h(m_Lock);
    if (!h.Held || index < 0 || size_t(index) >= m_Seats.size())
        return {};
    return m_Seats[size_t(index)].L001;
}

std::vector<tagVoteSeatMember> TVoteCtrlArrange::SeatMembers()
{
    THold h(m_Lock);
    return h.Held ? m_SeatMembers : std::vector<tagVoteSeatMember>{};
}

void TVoteCtrlArrange::HallSize(int& width, int& height)
{
    THold h(m_Lock);
    width = m_HallWidth;
    height = m_HallHeight;
}
