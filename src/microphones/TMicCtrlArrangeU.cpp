/*
 * Keeps microphone states by unit number, apart from the seats that show them, so they can survive
 * a replaced seat list. A report changes the unit's state and its list place in SetUnitState, then
 * reaches the drawn seat through m_UnitIndex. Delegates are found the same way, from seat number
 * through m_NumberIndex to an assignment. Both tables hold positions, so whatever replaces a list
 * must rebuild its table in the same hold of the map's lock.
 */
#include "TMicCtrlArrangeU.h"

#include "TMicRulesU.h"
#include "TSeatWithMemOptU.h"
#include "TSeatsHandlersU.h"
#include "VaruU.h"

#include <algorithm>
#include <exception>

namespace {
// Entry 0 is refused too, though the arrays have it. Callers cast unsigned numbers to long: a huge
// one either turns negative or stays above the table, and fails either way.
bool InTable(long n)
{
    return n >= 1 && n < TMicCtrlArrange::kTableSize;
}
}

TMicCtrlArrange::TMicCtrlArrange()
{
    // The tables start zeroed, and 0 is a real position; without the fill every number would point
    // at the first entry.
    m_UnitIndex.fill(-1);
    m_NumberIndex.fill(-1);
    m_UnitState.fill(std::uint8_t(plxmic::kStateOff));
}

TMicCtrlArrange::TMicCtrlArrange(const std::string& imagesDir) : TEditArrange(imagesDir)
{
    m_UnitIndex.fill(-1);
    m_NumberIndex.fill(-1);
    m_UnitState.fill(std::uint8_t(plxmic::kStateOff));
}

int TMicCtrlArrange::LoadSeatsAndStates(bool keepStates)
{
    try {
        TSeatList seats;
        // Read before the lock is taken, so that a slow or failed read neither holds up the
        // reports nor touches the map.
        if (ReadSeats(seats) < 0)
            return -1;
        TScopedLock lock(*this);
        if (!lock.Held())
            return 1;
        // Done before the new seats go in, because SeatsReplaced copies m_UnitState onto them.
        if (!keepStates) {
            m_UnitState.fill(std::uint8_t(plxmic::kStateOff));
            m_Speaking.clear();
            m_Waiting.clear();
        }
        ReplaceSeats(std::move(seats));
        return 1;
    } catch (...) {
        return -1;
    }
}

void TMicCtrlArrange::Install(TMicCtrlArrange* map)
{
    if (!map) {
        plxseats::SetSeatMapReload(plxseats::smMicCtrl, {});
        return;
    }
    plxseats::SetSeatMapReload(plxseats::smMicCtrl, [map] { return map->ReloadSeatsKeepingStates(); });
}

// Two passes, so that only the seat the table ends up with shows the unit's state. If positions 5
// and 9 both carry unit 12, the entry ends at 9; seat 5 stays off even while unit 12 speaks.
// m_NumberIndex is left alone, as it points into the assignments, not the seats.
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
    // Each unit's seat shows what the unit holds.
    for (size_t u = 1; u < kTableSize; ++u)
        if (const int i = m_UnitIndex[u]; i >= 0)
            m_Seats[size_t(i)]->L008 = m_UnitState[u];
}

// The pointer leads into m_SeatMembers and is good only until the lock is released, since
// LoadAgendaMembers swaps that list.
const TOneSeatWithMem* TMicCtrlArrange::MemberOfNumber(int n) const
{
    if (!InTable(n))
        return nullptr;
    const int j = m_NumberIndex[size_t(n)];
    return j >= 0 && size_t(j) < m_SeatMembers.size() ? &m_SeatMembers[size_t(j)] : nullptr;
}

// A seat set to show a name but without an assignment gets an empty caption, not its title.
std::string TMicCtrlArrange::CaptionText(const TOneSeat& seat) const
{
    if (seat.L005 <= 0)
        return seat.L004;
    const TOneSeatWithMem* m = MemberOfNumber(plxmic::NumberOf(seat.L001));
    return m ? m->Member->D002 : std::string();
}

// The caller must have checked n, as it indexes the arrays directly. A waiting unit 7 that starts
// speaking is erased from m_Waiting and appended to m_Speaking; with the off state there is no own
// list, so it is erased from both.
void TMicCtrlArrange::SetUnitState(unsigned n, int state)
{
    m_UnitState[n] = std::uint8_t(state);
    const int unit = int(n);
    std::vector<int>* own = state == plxmic::kStateSpeaking  ? &m_Speaking
                            : state == plxmic::kStateWaiting ? &m_Waiting
                                                              : nullptr;
    for (std::vector<int>* list : {&m_Speaking, &m_Waiting})
        if (list != own)
            list->erase(std::remove(list->begin(), list->end(), unit), list->end());
    if (own && std::find(own->begin(), own->end(), unit) == own->end())
        own->push_back(unit);
    const int i = m_UnitIndex[n];
    if (i >= 0 && size_t(i) < m_Seats.size())
        m_Seats[size_t(i)]->L008 = state;
}

// Walks the state table rather than the two lists, because SetUnitState erases from those lists on
// the way. Units without a seat are reset as well, so which must accept a null seat. Units already
// off are skipped and cost no redraw.
int TMicCtrlArrange::ResetUnits(bool (*which)(const TOneSeat* seat, int state))
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        for (unsigned n = 1; n < kTableSize; ++n) {
            const int i = m_UnitIndex[n];
            const TOneSeat* seat = i >= 0 && size_t(i) < m_Seats.size() ? m_Seats[size_t(i)].get() : nullptr;
            if (m_UnitState[n] == plxmic::kStateOff || !which(seat, m_UnitState[n]))
                continue;
            SetUnitState(n, plxmic::kStateOff);
            if (seat)
                TEditArrange::RedrawSeat(*m_Seats[size_t(i)]);
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

// A unit without a seat counts as a delegate's.
int TMicCtrlArrange::ResetAllSeats()
{
    return ResetUnits([](const TOneSeat*, int) { return true; });
}

int TMicCtrlArrange::ResetNonChairSeats()
{
    // L003 of 0 marks a chairman's seat.
    return ResetUnits([](const TOneSeat* s, int) { return !s || s->L003 != 0; });
}

int TMicCtrlArrange::ResetNonChairSpeakers()
{
    return ResetUnits([](const TOneSeat* s, int state) { return (!s || s->L003 != 0) && state == plxmic::kStateSpeaking; });
}

int TMicCtrlArrange::TakeModeReport(int mode)
{
    TScopedLock lock(*this);
    if (!lock.Held())
        return -1;
    m_ReportedMode = mode;
    return ResetAllSeats();
}

int TMicCtrlArrange::TakeResetByB()
{
    // The lock is recursive: the mode and the reset are one step.
    TScopedLock lock(*this);
    if (!lock.Held())
        return -1;
    return m_ReportedMode == plxmic::kApply ? ResetNonChairSpeakers() : ResetNonChairSeats();
}

// Requests are dropped here as well as speakers, unlike a B event in the same mode, which keeps
// them.
int TMicCtrlArrange::TakeRunStarted()
{
    TScopedLock lock(*this);
    if (!lock.Held())
        return -1;
    if (m_ReportedMode != plxmic::kApply)
        return 0;
    return ResetNonChairSeats();
}

// Read without the lock, which the atomic allows; the resets that go with a new mode may still be
// running.
int TMicCtrlArrange::ReportedMode()
{
    return m_ReportedMode.load();
}

// Both outputs are emptied first and again on an exception, so a failed call never hands out half
// a list.
int TMicCtrlArrange::DeskLists(std::vector<TDeskEntry>& speaking, std::vector<TDeskEntry>& waiting)
{
    speaking.clear();
    waiting.clear();
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        // The seats of the listed units; chairman seats and units without a
        // seat are left out.
        auto seats = [this](const std::vector<int>& units, std::vector<TDeskEntry>& out) {
            for (int u : units) {
                const int i = m_UnitIndex[size_t(u)];
                if (i < 0 || size_t(i) >= m_Seats.size() || m_Seats[size_t(i)]->L003 == 0)
                    continue;
                out.push_back({u, i, m_Seats[size_t(i)]->L002, m_Seats[size_t(i)]->L001});
            }
        };
        seats(m_Speaking, speaking);
        seats(m_Waiting, waiting);
        return 1;
    } catch (...) {
        speaking.clear();
        waiting.clear();
        return -1;
    }
}

// 0 is a valid answer, the chairman's kind, so callers must test for a negative result.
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

// Draws nothing itself, unlike the resets: OnUnitReport posts the index to the window, which draws
// the seat.
int TMicCtrlArrange::SetSeatMicState(unsigned n, int state, int& index)
{
    if (!InTable(long(n)))
        return 0;
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        SetUnitState(n, state);
        const int i = m_UnitIndex[n];
        if (i >= 0 && size_t(i) < m_Seats.size())
            index = i;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TMicCtrlArrange::LoadAgendaMembers(const std::string& agendaId)
{
    try {
        // Declared before the lock, so after the swap the old assignments are freed once the lock
        // is released. Without an assignment store it stays empty, and the map's assignments are
        // cleared.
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

// Compares keys along the whole list instead of using m_NumberIndex, so the seat ID need not read
// as a number.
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

// An answer of 1 does not mean a name was found. Pass an empty string and test it afterwards, as
// OnService does.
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

// The position holds only until the next seat reload, since the lock is released on return.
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
