#include "TMicCtrlArrangeU.h"

#include "TMicRulesU.h"
#include "TSeatWithMemOptU.h"
#include "TSeatsHandlersU.h"
#include "VaruU.h"

#include <exception>

namespace {
bool InTable(long n)
{
    return n >= 1 && n < TMicCtrlArrange::kTableSize;
}
}

TMicCtrlArrange::TMicCtrlArrange()
{
    m_UnitIndex.fill(-1);
    m_NumberIndex.fill(-1);
}

TMicCtrlArrange::TMicCtrlArrange(const std::string& imagesDir) : TEditArrange(imagesDir)
{
    m_UnitIndex.fill(-1);
    m_NumberIndex.fill(-1);
}

void TMicCtrlArrange::Install(TMicCtrlArrange* map)
{
    if (!map) {
        plxseats::SetSeatMapReload(plxseats::smMicCtrl, {});
        return;
    }
    plxseats::SetSeatMapReload(plxseats::smMicCtrl, [map] { return map->LoadSeats(); });
}

void TMicCtrlArrange::SeatsReplaced()
{
    m_UnitIndex.fill(-1);
    for (size_t i = 0; i < m_Seats.size(); ++i) {
        TOneSeat& s = *m_Seats[i];
        s.L008 = plxmic::kStateOff;
        const int u = plxmic::UnitOf(s.L002);
        if (u > 0)
            m_UnitIndex[size_t(u)] = std::int32_t(i);   // a later seat of the same unit wins
    }
}

const TOneSeatWithMem* TMicCtrlArrange::MemberOfNumber(int n) const
{
    if (!InTable(n))
        return nullptr;
    const int j = m_NumberIndex[size_t(n)];
    return j >= 0 && size_t(j) < m_SeatMembers.size() ? &m_SeatMembers[size_t(j)] : nullptr;
}

std::string TMicCtrlArrange::CaptionText(const TOneSeat& seat) const
{
    if (seat.L005 <= 0)
        return seat.L004;
    const TOneSeatWithMem* m = MemberOfNumber(plxmic::NumberOf(seat.L001));
    return m ? m->Member->D002 : std::string();
}

int TMicCtrlArrange::ResetWhere(bool (*which)(const TOneSeat&))
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        for (auto& s : m_Seats)
            if (which(*s)) {
                s->L008 = plxmic::kStateOff;
                TEditArrange::RedrawSeat(*s);
            }
        return 1;
    } catch (...) {
        return -1;
    }
}

int TMicCtrlArrange::ResetAllSeats()
{
    return ResetWhere([](const TOneSeat&) { return true; });
}

int TMicCtrlArrange::ResetNonChairSeats()
{
    return ResetWhere([](const TOneSeat& s) { return s.L003 != 0; });
}

int TMicCtrlArrange::ResetNonChairSpeakers()
{
    return ResetWhere([](const TOneSeat& s) { return s.L003 != 0 && s.L008 == plxmic::kStateSpeaking; });
}

int TMicCtrlArrange::RedrawSeat(unsigned index)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held() || index >= m_Seats.size())
            return -1;
        TEditArrange::RedrawSeat(*m_Seats[index]);
        return m_Seats[index]->L003;
    } catch (...) {
        return -1;
    }
}

int TMicCtrlArrange::SetSeatMicState(unsigned n, int state, int& index)
{
    if (!InTable(long(n)))
        return 0;
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        const int i = m_UnitIndex[n];
        if (i >= 0 && size_t(i) < m_Seats.size()) {
            m_Seats[size_t(i)]->L008 = state;
            index = i;
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

int TMicCtrlArrange::LoadAgendaMembers(const std::string& agendaId)
{
    try {
        TSeatWithMemVector scratch;
        if (g_SeatWithMemOpt && g_SeatWithMemOpt->CopyAgendaItem(agendaId, scratch) < 0)
            return -1;
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        m_SeatMembers.swap(scratch);
        m_NumberIndex.fill(-1);
        for (size_t j = 0; j < m_SeatMembers.size(); ++j) {
            const int n = plxmic::NumberOf(m_SeatMembers[j].SeatId);
            if (InTable(n))
                m_NumberIndex[size_t(n)] = std::int32_t(j);
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

int TMicCtrlArrange::SeatMember(const std::string& seatNo, TOneMember& out)
{
    try {
        const std::string key = TSeatWithMemOpt::Key(seatNo);
        TScopedLock lock(*this);
        if (!lock.Held())
            return 0;
        for (const TOneSeatWithMem& e : m_SeatMembers)
            if (TSeatWithMemOpt::Key(e.SeatId) == key) {
                out = e.Member;
                return 1;
            }
        return 0;
    } catch (...) {
        return 0;
    }
}

int TMicCtrlArrange::GetSeatMemberName(unsigned n, std::string& name)
{
    if (!InTable(long(n)))
        return 0;
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        if (const TOneSeatWithMem* m = MemberOfNumber(int(n)))
            name = m->Member->D002;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TMicCtrlArrange::SeatIds(unsigned index, std::string& unitId, std::string& seatNo)
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held() || index >= m_Seats.size())
            return -1;
        unitId = m_Seats[index]->L002;
        seatNo = m_Seats[index]->L001;
        return m_Seats[index]->L003;
    } catch (...) {
        return -1;
    }
}

int TMicCtrlArrange::SeatOfUnit(unsigned n)
{
    if (!InTable(long(n)))
        return -1;
    TScopedLock lock(*this);
    if (!lock.Held())
        return -1;
    const int i = m_UnitIndex[n];
    return i >= 0 && size_t(i) < m_Seats.size() ? i : -1;
}
