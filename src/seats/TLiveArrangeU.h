#pragma once
// What the live seat maps (sign-in and vote control) share on top of the
// hall plan: who sits where, and which seat belongs to which unit.
//
// Assignments. A live map keeps copies of the seat assignments of one
// agenda item, taken from the seat-assignment store (g_SeatWithMemOpt): the
// assignments as the operator sees them now, saved or not, the same source
// for every map. Seats reach their delegates through one key, the seat ID
// (L001) trimmed as the store compares it; the first assignment of a seat
// counts. A caption, a click and a unit all find the delegate of the same
// seat.
//
// Units. Entry u of the unit index is the position of the seat whose unit
// ID (L002) reads as u (1..3999); when two seats carry one unit, the later
// in L001 order wins. A unit reaches its delegate through its seat: unit ->
// seat -> seat ID -> assignment, whether or not seat ID and unit ID agree.
// A unit with no seat finds no delegate.
//
// A derived map sets the states of its seats and assignments (its own
// meaning of state 2: signed, voted), overrides SeatsReplaced (calling this
// one first) to give freshly loaded seats their states, and MembersReplaced
// to give new assignments theirs.
//
// Locking as the base map: the operations here take the map's lock (the
// look-ups by point and seat answer 0 when it cannot be had, the others
// -1); the assignment store's lock is taken before it and released first.
#include "TEditArrangeU.h"
#include "TOneMemberU.h"
#include "TOneSeatWithMemU.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>


class TLiveArrange : public TEditArrange {
public:
    static constexpr unsigned kMaxUnit = 3999;

    TLiveArrange();
    explicit TLiveArrange(const std::string& imagesDir);

    // Hall size and background from M13 (LoadBackground).
    int LoadHallPlan() { return LoadBackground(); }
    // Every seat over the current picture (DrawSeats).
    int DrawAllSeats() { return DrawSeats(); }
    // One seat by its position; a position beyond the list draws nothing.
    int RedrawSeat(unsigned index);
    using TEditArrange::RedrawSeat;

    // The D001 / D002 of the delegate at the unit's seat; the text is left
    // as it is when there is none. 0 for a unit outside 1..3999.
    int UnitMemberId(unsigned unit, std::string& id);
    int UnitMemberName(unsigned unit, std::string& name);
    // A copy of the delegate assigned to the seat: 1 found, 0 none, -1 failure.
    int SeatMember(const std::string& seatId, TOneMember& member);
    // The project is left: no assignment any more, every seat and the
    // assignments' states back to 1 (MembersReplaced). 1, or -1.
    int ForgetMembers();

    // The assignment list (caller holds the lock) and a copy of it (locks).
    const TSeatWithMemVector& SeatMembers() const { return m_SeatMembers; }
    TSeatWithMemVector CopySeatMembers();
    // The position of the seat of a unit, or -1 (caller holds the lock).
    int SeatOfUnit(unsigned unit) const;

    // --- copies for readers (windows, tests); each locks ------------------
    // (SeatCount and SeatState are the painter's.)
    std::string SeatNumber(int index);

protected:
    static bool InRange(unsigned unit) { return unit >= 1 && unit <= kMaxUnit; }

    // The assignments of an agenda item from the seat-assignment store, each
    // with the unit ID of its seat on the plan (one made since the store was
    // loaded knows none). -1 for a blank id (the list then stays as it was)
    // or on failure.
    int LoadMembers(const std::string& agendaId);
    // After new assignments came in (or were dropped), under the lock.
    virtual void MembersReplaced() {}
    // The unit index rebuilt; a derived map calls it first, then sets the
    // states of the new seats.
    void SeatsReplaced() override;
    // The delegate's name for a seat that shows it (L005 above 0), else the title.
    std::string CaptionText(const TOneSeat& seat) const override;

    // Runs f() under the map's lock for a unit 1..3999: 0 for another unit,
    // -1 when the lock is not had or f fails, else what f answers.
    template <class F>
    int ForUnit(unsigned unit, F f)
    {
        if (!InRange(unit))
            return 0;
        try {
            TScopedLock lock(*this);
            return lock.Held() ? f() : -1;
        } catch (...) {
            return -1;
        }
    }
    // The assignment of a seat ID / of a unit, or nullptr (caller holds the lock).
    TOneSeatWithMem* MemberOfSeat(const std::string& seatId);
    const TOneSeatWithMem* MemberOfSeat(const std::string& seatId) const;
    const TOneSeatWithMem* MemberOfUnit(unsigned unit) const;
    TSeatWithMemVector& Members() { return m_SeatMembers; }

private:
    // The field of the delegate at the unit's seat (UnitMemberId, UnitMemberName).
    int UnitMember(unsigned unit, std::string TOneMember::*field, std::string& out);

    // Seat position -> its assignment's position, rebuilt whenever the
    // seats or the assignments change, so that a unit finds its delegate
    // without a text look-up (every key press asks).
    void IndexSeatMembers();

    TSeatWithMemVector m_SeatMembers;
    std::array<std::int32_t, kMaxUnit + 1> m_UnitIndex{};                // entry 0 unused
    std::unordered_map<std::string, std::size_t> m_SeatMemberIndex;     // seat ID -> first assignment
    std::vector<std::int32_t> m_MemberOfSeat;                           // seat position -> assignment, -1
};
