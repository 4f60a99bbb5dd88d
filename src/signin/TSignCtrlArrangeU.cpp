/*
 * Keeps the states of seats and their assignments in step with m_SignedSeats, the set of signed
 * seat keys. MarkSigned writes all three, while SeatsReplaced and MembersReplaced derive the
 * states back from the set after a load. A start clears the set through ResetSeatStates; a
 * continue adds to it from the database through RestoreSignedSeats. Both run after
 * LoadTaskMembers, so the assignments they mark are the current task's.
 */
#include "TSignCtrlArrangeU.h"

#include "TPendingStoreU.h"
#include "TSeatWithMemOptU.h"
#include "TSeatsHandlersU.h"
#include "TSignBySeatOptU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include <exception>
#include <memory>

namespace {
using TS = TPendingStore;

constexpr int kNotSigned = 1;
constexpr int kSigned = 2;
}

TSignCtrlArrange::TSignCtrlArrange() = default;

TSignCtrlArrange::TSignCtrlArrange(const std::string& imagesDir) : TLiveArrange(imagesDir)
{
}

void TSignCtrlArrange::Install(TSignCtrlArrange* map)
{
    if (!map) {
        plxsign::SetSignSeatMap(nullptr);
        plxseats::SetSeatMapReload(plxseats::smSignCtrl, {});
        return;
    }
    // The deleter does nothing because the caller owns the map: releasing the last shared_ptr must
    // not delete it.
    plxsign::SetSignSeatMap(std::shared_ptr<TSignSeatMapLink>(map, [](TSignSeatMapLink*) {}));
    plxseats::SetSeatMapReload(plxseats::smSignCtrl, [map] { return map->LoadSeats(); });
}

void TSignCtrlArrange::SeatsReplaced()
{
    TLiveArrange::SeatsReplaced();
    // The set is only read here, so the key of a seat missing from this load stays remembered and
    // shows signed if a later load brings the seat back.
    for (auto& s : m_Seats)
        s->L008 = m_SignedSeats.count(TSeatWithMemOpt::Key(s->L001)) ? kSigned : kNotSigned;
}

void TSignCtrlArrange::MembersReplaced()
{
    // The assignments follow their seats: a seat shown signed (before a
    // continue, say) has its delegate signed too.
    for (TOneSeatWithMem& e : Members())
        e.State = m_SignedSeats.count(TSeatWithMemOpt::Key(e.SeatId)) ? kSigned : kNotSigned;
}

void TSignCtrlArrange::MarkSigned(TOneSeat& seat)
{
    seat.L008 = kSigned;
    // Seats are compared by Key() throughout, never by the raw ID. Marking a seat twice leaves one
    // entry.
    m_SignedSeats.insert(TSeatWithMemOpt::Key(seat.L001));
    if (TOneSeatWithMem* m = MemberOfSeat(seat.L001))
        m->State = kSigned;
}

int TSignCtrlArrange::LoadTaskMembers()
{
    if (!g_SignBySeatOpt)
        return -1;
    return LoadMembers(g_SignBySeatOpt->CurrentTask().F004);
}

int TSignCtrlArrange::ResetSeatStates()
{
    try {
        TScopedLock lock(*this);
        if (!lock.Held())
            return -1;
        for (auto& s : m_Seats)
            s->L008 = kNotSigned;
        // Must come before MembersReplaced, which reads the set: otherwise assignments would come
        // out signed beside unsigned seats.
        m_SignedSeats.clear();
        MembersReplaced();
        return 1;
    } catch (...) {
        return -1;
    }
}

int TSignCtrlArrange::ForgetProject()
{
    // Kept in a variable so that ForgetMembers runs even when the reset failed; the answer is 1
    // only if both worked.
    const int reset = ResetSeatStates();
    return ForgetMembers() == 1 && reset == 1 ? 1 : -1;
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
                // Any sign time other than NotSignedTime counts as signed.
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
            // Only adds: if A is already signed and the rows name B, both end signed. A row whose
            // seat is not on the map is not remembered.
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
    return ForUnit(unit, [&] {
        const int seat = SeatOfUnit(unit);
        // A unit without a seat still answers 1, so callers tell the cases apart by position:
        // OnSeatSign passes -1 in and posts only when it comes back 0 or more.
        if (seat >= 0) {
            MarkSigned(*m_Seats[size_t(seat)]);
            position = seat;
        }
        return 1;
    });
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
