#pragma once
// The seat map of the seat assignment window (g_MemSetArrange): the hall
// plan as the editor's map paints it, each seat captioned with the name of
// the delegate assigned to it for the agenda item the window shows, never
// with its title. It keeps no selection and edits no seat.
//
// The assignments are the map's own copies, replaced whole by
// SetAssignments; loading the seats leaves them, so after a reload the
// captions still follow the seat IDs of the agenda item last set. A seat is
// matched to its assignment by seat ID, trimmed as the assignment store
// compares ids; the first assignment of a seat gives the caption.
//
// Locking as the base map: SetAssignments and HitTestSeat take the map's
// lock themselves. The assignment store's lock is never held with it: the
// window copies an agenda item out of the store first.
#include "TEditArrangeU.h"
#include "TOneSeatWithMemU.h"

#include <string>
#include <unordered_map>

class TMemSetArrange : public TEditArrange {
public:
    TMemSetArrange();
    explicit TMemSetArrange(const std::string& imagesDir);

    // Replaces the assignment list by copies of the given assignments (which
    // stay the caller's). Locks. 1, or -1 (the list then empty).
    int SetAssignments(const TSeatWithMemVector& assignments);
    // The seat ID (L001) of the first seat in list order whose rectangle
    // holds the point (edges included); seatId is left as it was when no
    // seat does. Locks. 1, or -1 on failure.
    int HitTestSeat(int x, int y, std::string& seatId);

    // The assignment list (caller holds the lock).
    const TSeatWithMemVector& Assignments() const { return m_Assignments; }

protected:
    // The assigned delegate's name; empty when the seat has no assignment.
    std::string CaptionText(const TOneSeat& seat) const override;

private:
    TSeatWithMemVector m_Assignments;
    std::unordered_map<std::string, size_t> m_BySeat;   // trimmed seat ID -> first assignment
};
