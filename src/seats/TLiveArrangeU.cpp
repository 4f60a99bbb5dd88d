/*
 * Unit numbers and seat IDs are resolved to delegates here through three tables of positions: unit
 * to seat, trimmed seat ID to assignment, and seat to assignment. SeatsReplaced rebuilds the two
 * that depend on the seat list, while LoadMembers and ForgetMembers replace the assignments and
 * rebuild the two that depend on those. Since the tables hold positions, not pointers, they must
 * change under the same lock as the lists they point into. Look-ups by unit then need two array
 * reads, and captions go by the seat ID.
 */
#include "TLiveArrangeU.h"

#include "TPendingStoreU.h"
#include "TSeatWithMemOptU.h"
#include "VaruU.h"

#include <exception>

namespace {
using TS = TPendingStore;
}

TLiveArrange::TLiveArrange()
{
    // -1 marks a unit without a seat; the zeros from the member initialiser would point every unit
    // at the first seat.
    m_UnitIndex.fill(-1);
}

TLiveArrange::TLiveArrange(const std::string& imagesDir) : TEditArrange(imagesDir)
{
    m_UnitIndex.fill(-1);
}

void TLiveArrange::SeatsReplaced()
{
    m_UnitIndex.fill(-1);
    for (size_t i = 0; i < m_Seats.size(); ++i) {
        // Text that is no whole number reads as 0 and fails InRange, so such seats get no entry.
        // "0012" is stored under 12, while "4000" is dropped.
        const int u = TOneSeat::UnitNumber(m_Seats[i]->L002);
        if (InRange(unsigned(u)))
            m_UnitIndex[size_t(u)] = std::int32_t(i);   // a later seat of the same unit wins
    }
    IndexSeatMembers();
}

void TLiveArrange::IndexSeatMembers()
{
    // Positions are taken from m_SeatMemberIndex, so that index must already match the current
    // assignment list when this runs.
    m_MemberOfSeat.assign(m_Seats.size(), -1);
    for (size_t i = 0; i < m_Seats.size(); ++i) {
        const auto it = m_SeatMemberIndex.find(TSeatWithMemOpt::Key(m_Seats[i]->L001));
        if (it != m_SeatMemberIndex.end())
            m_MemberOfSeat[i] = std::int32_t(it->second);
    }
}

int TLiveArrange::SeatOfUnit(unsigned unit) const
{
    if (!InRange(unit))
        return -1;
    const int at = m_UnitIndex[unit];
    // A stored position past the end of the seat list counts as no seat.
    return at >= 0 && size_t(at) < m_Seats.size() ? at : -1;
}

TOneSeatWithMem* TLiveArrange::MemberOfSeat(const std::string& seatId)
{
    const auto it = m_SeatMemberIndex.find(TSeatWithMemOpt::Key(seatId));
    return it == m_SeatMemberIndex.end() ? nullptr : &m_SeatMembers[it->second];
}

const TOneSeatWithMem* TLiveArrange::MemberOfSeat(const std::string& seatId) const
{
    const auto it = m_SeatMemberIndex.find(TSeatWithMemOpt::Key(seatId));
    return it == m_SeatMemberIndex.end() ? nullptr : &m_SeatMembers[it->second];
}

const TOneSeatWithMem* TLiveArrange::MemberOfUnit(unsigned unit) const
{
    const int seat = SeatOfUnit(unit);
    if (seat < 0 || size_t(seat) >= m_MemberOfSeat.size())
        return nullptr;
    const int j = m_MemberOfSeat[size_t(seat)];
    return j >= 0 && size_t(j) < m_SeatMembers.size() ? &m_SeatMembers[size_t(j)] : nullptr;
}

int TLiveArrange::LoadMembers(const std::string& agendaId)
{
    try {
        const std::string agenda = TS::Trim(agendaId);
        if (agenda.empty())
            return -1;
        // The list and its index are built aside before the map's lock is taken. A failed copy
        // therefore leaves the current assignments alone, and the store's lock is not held
        // together with the map's.
        TSeatWithMemVector scratch;
        if (g_SeatWithMemOpt && g_SeatWithMemOpt->CopyAgendaItem(agenda, scratch) < 0)
            return -1;
        std::unordered_map<std::string, std::size_t> index;
        for (size_t j = 0; j < scratch.size(); ++j)
            index.emplace(TSeatWithMemOpt::Key(scratch[j].SeatId), j);   // the first of a seat wins
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        // List and index are swapped together because the index holds positions in exactly this
        // list. The old contents are freed after the lock is released, since scratch and index
        // were declared before it.
        m_SeatMembers.swap(scratch);
        m_SeatMemberIndex.swap(index);
        IndexSeatMembers();
        // The unit ID is the one of the seat on the plan (an assignment made
        // since the store was loaded knows none).
        for (const auto& seat : m_Seats)
            if (TOneSeatWithMem* m = MemberOfSeat(seat->L001))
                m->UnitId = seat->L002;
        // Called last and still under the lock, so an override sees the new assignments with their
        // unit IDs filled in.
        MembersReplaced();
        return 1;
    } catch (...) {
        return -1;
    }
}

int TLiveArrange::ForgetMembers()
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        m_SeatMembers.clear();
        m_SeatMemberIndex.clear();
        // With the index already empty, this sets every seat's entry to -1.
        IndexSeatMembers();
        for (auto& s : m_Seats)
            s->L008 = 1;
        MembersReplaced();
        return 1;
    } catch (...) {
        return -1;
    }
}

TSeatWithMemVector TLiveArrange::CopySeatMembers()
{
    TScopedLock lock(*this);
    return lock.Held() ? m_SeatMembers : TSeatWithMemVector{};
}

int TLiveArrange::RedrawSeat(unsigned index)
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

// Answers 1 whether or not a delegate was found, so a caller that must tell the two apart has to
// preset the text.
int TLiveArrange::UnitMember(unsigned unit, std::string TOneMember::*field, std::string& out)
{
    return ForUnit(unit, [&] {
        if (const TOneSeatWithMem* m = MemberOfUnit(unit))
            out = (*m->Member).*field;
        return 1;
    });
}

int TLiveArrange::UnitMemberId(unsigned unit, std::string& id)
{
    return UnitMember(unit, &TOneMember::D001, id);
}

int TLiveArrange::UnitMemberName(unsigned unit, std::string& name)
{
    return UnitMember(unit, &TOneMember::D002, name);
}

int TLiveArrange::SeatMember(const std::string& seatId, TOneMember& member)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return 0;
        const TOneSeatWithMem* m = MemberOfSeat(seatId);
        if (!m)
            return 0;
        // 0 is reserved for a seat without an assignment, so a copy that yields 0 or less is
        // reported as -1.
        return member.CopyFrom(&m->Member.Get()) > 0 ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

std::string TLiveArrange::CaptionText(const TOneSeat& seat) const
{
    // A seat set to show the delegate's name stays blank when nobody is assigned; it does not fall
    // back to the title. No lock is taken here, so the caller must hold it.
    if (seat.L005 > 0) {
        const TOneSeatWithMem* m = MemberOfSeat(seat.L001);
        return m ? m->Member->D002 : std::string();
    }
    return seat.L004;
}

std::string TLiveArrange::SeatNumber(int index)
{
    TScopedLock lock(*this);
    if (!lock.Held() || index < 0 || size_t(index) >= m_Seats.size())
        return {};
    return m_Seats[size_t(index)]->L001;
}
