#include "TSignCtrlArrangeU.h"

#include "TPendingStoreU.h"
#include "TSeatWithMemOptU.h"
#include "TSeatsHandlersU.h"
#include "TSignBySeatOptU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

namespace {
using TS = TPendingStore;

// The integer value of a unit ID text; 0 when it is not a number.
long UnitValue(const std::string& text)
{
    const std::string t = TS::Trim(text);
    if (t.empty())
        return 0;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0')
        return 0;
    return v;
}

bool InRange(unsigned unit)
{
    return unit >= 1 && unit <= TSignCtrlArrange::kMaxUnit;
}

constexpr int kNotSigned = 1;
constexpr int kSigned = 2;
}

TSignCtrlArrange::TSignCtrlArrange()
{
    ClearIndexes();
}

TSignCtrlArrange::TSignCtrlArrange(const std::string& imagesDir) : TEditArrange(imagesDir)
{
    ClearIndexes();
}

void TSignCtrlArrange::Install(TSignCtrlArrange* map)
{
    if (!map) {
        plxsign::SetSignSeatMap(nullptr);
        plxseats::SetSeatMapReload(plxseats::smSignCtrl, {});
        return;
    }
    plxsign::SetSignSeatMap(std::shared_ptr<TSignSeatMapLink>(map, [](TSignSeatMapLink*) {}));
    plxseats::SetSeatMapReload(plxseats::smSignCtrl, [map] { return map->LoadSeats(); });
}

void TSignCtrlArrange::ClearIndexes()
{
    m_UnitIndex.fill(-1);
    m_SeatMemberIndex.clear();
}

void TSignCtrlArrange::SeatsReplaced()
{
    m_UnitIndex.fill(-1);
    for (size_t i = 0; i < m_Seats.size(); ++i) {
        TOneSeat& s = *m_Seats[i];
        s.L008 = m_SignedSeats.count(TSeatWithMemOpt::Key(s.L001)) ? kSigned : kNotSigned;
        const long u = UnitValue(s.L002);
        if (u >= 1 && u <= long(kMaxUnit))
            m_UnitIndex[size_t(u)] = std::int32_t(i);   // a later seat of the same unit wins
    }
}

int TSignCtrlArrange::SeatOfUnit(unsigned unit) const
{
    if (!InRange(unit))
        return -1;
    const int at = m_UnitIndex[unit];
    return at >= 0 && size_t(at) < m_Seats.size() ? at : -1;
}

const TOneSeatWithMem* TSignCtrlArrange::MemberOfSeat(const std::string& seatId) const
{
    const auto it = m_SeatMemberIndex.find(TSeatWithMemOpt::Key(seatId));
    return it == m_SeatMemberIndex.end() ? nullptr : &m_SeatMembers[it->second];
}

const TOneSeatWithMem* TSignCtrlArrange::MemberOfUnit(unsigned unit) const
{
    const int seat = SeatOfUnit(unit);
    return seat < 0 ? nullptr : MemberOfSeat(m_Seats[size_t(seat)]->L001);
}

void TSignCtrlArrange::MarkSigned(TOneSeat& seat)
{
    const std::string key = TSeatWithMemOpt::Key(seat.L001);
    seat.L008 = kSigned;
    m_SignedSeats.insert(key);
    const auto it = m_SeatMemberIndex.find(key);
    if (it != m_SeatMemberIndex.end())
        m_SeatMembers[it->second].State = kSigned;
}

int TSignCtrlArrange::RedrawSeat(unsigned index)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        if (index >= m_Seats.size())
            return 1;
        return TEditArrange::RedrawSeat(*m_Seats[index]);
    } catch (...) {
        return -1;
    }
}

int TSignCtrlArrange::LoadTaskMembers()
{
    try {
        if (!g_SignBySeatOpt)
            return -1;
        const std::string agenda = TS::Trim(g_SignBySeatOpt->CurrentTask().F004);
        if (agenda.empty())
            return -1;
        TSeatWithMemVector scratch;
        if (g_SeatWithMemOpt && g_SeatWithMemOpt->CopyAgendaItem(agenda, scratch) < 0)
            return -1;
        std::unordered_map<std::string, std::size_t> index;
        for (size_t j = 0; j < scratch.size(); ++j)
            index.emplace(TSeatWithMemOpt::Key(scratch[j].SeatId), j);   // the first of a seat wins
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        m_SeatMembers.swap(scratch);
        m_SeatMemberIndex.swap(index);
        // The assignments follow their seats: a seat shown signed (before a
        // continue, say) has its delegate signed too.
        for (TOneSeatWithMem& e : m_SeatMembers)
            e.State = m_SignedSeats.count(TSeatWithMemOpt::Key(e.SeatId)) ? kSigned : kNotSigned;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TSignCtrlArrange::ResetSeatStates()
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        for (auto& s : m_Seats)
            s->L008 = kNotSigned;
        for (TOneSeatWithMem& e : m_SeatMembers)
            e.State = kNotSigned;
        m_SignedSeats.clear();
        return 1;
    } catch (...) {
        return -1;
    }
}

int TSignCtrlArrange::RestoreSignedSeats()
{
    try {
        if (!g_SignBySeatOpt)
            return -1;
        const std::string id = g_SignBySeatOpt->CurrentTask().F001;
        if (TS::Trim(id).empty())
            return -1;
        std::unordered_set<std::string> seats;
        if (!TS::ReadLocked([&] {
                TSqlQuery& q = TS::Statement("select G002 from G07 where G001 = :G001 and G003 <> :G003");
                q.ParamByName("G001").SetString(id);
                q.ParamByName("G003").SetString(TSignTimes::NotSignedTime);
                q.Open();
                for (q.First(); !q.Eof(); q.Next())
                    seats.insert(TSeatWithMemOpt::Key(q.FieldByName("G002").AsString()));
            }))
            return -1;
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        for (auto& s : m_Seats) {
            const std::string key = TSeatWithMemOpt::Key(s->L001);
            if (seats.count(key))
                MarkSigned(*s);
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

int TSignCtrlArrange::SetSeatSigned(unsigned unit, int& position)
{
    if (!InRange(unit))
        return 0;
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        const int seat = SeatOfUnit(unit);
        if (seat < 0)
            return 1;
        MarkSigned(*m_Seats[size_t(seat)]);
        position = seat;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TSignCtrlArrange::UnitMemberId(unsigned unit, std::string& id)
{
    if (!InRange(unit))
        return 0;
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        if (const TOneSeatWithMem* m = MemberOfUnit(unit))
            id = m->Member->D001;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TSignCtrlArrange::UnitMemberName(unsigned unit, std::string& name)
{
    if (!InRange(unit))
        return 0;
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        if (const TOneSeatWithMem* m = MemberOfUnit(unit))
            name = m->Member->D002;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TSignCtrlArrange::MarkSeatSigned(const std::string& seatId)
{
    try {
        const std::string key = TSeatWithMemOpt::Key(seatId);
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        for (auto& s : m_Seats)
            if (TSeatWithMemOpt::Key(s->L001) == key) {
                MarkSigned(*s);
                break;
            }
        return 1;
    } catch (...) {
        return -1;
    }
}

int TSignCtrlArrange::HitTestSeat(int x, int y, TOneSeat& seat)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 0;
        const int at = SeatIndexAt(x, y);
        if (at < 0)
            return 0;
        return seat.CopyFrom(m_Seats[size_t(at)].get()) > 0 ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

int TSignCtrlArrange::SeatMember(const std::string& seatId, TOneMember& member)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 0;
        const TOneSeatWithMem* m = MemberOfSeat(seatId);
        if (!m)
            return 0;
        return member.CopyFrom(&m->Member.Get()) > 0 ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

std::string TSignCtrlArrange::CaptionText(const TOneSeat& seat) const
{
    if (seat.L005 > 0) {
        const TOneSeatWithMem* m = MemberOfSeat(seat.L001);
        return m ? m->Member->D002 : std::string();
    }
    return seat.L004;
}
