#pragma once
// The seat map of the sign-in control window (g_SignCtrlArrange): the hall
// plan as every seat map paints it, each seat not signed (state 1) or
// signed (state 2), and the seat assignments of the agenda item that the
// current key sign-in task names, so that captions show delegates' names
// and the key sign-in store, the status window and the not-signed list can
// ask which delegate a unit belongs to.
//
// Look-ups. Units reach seats through the unit index (entry u: the position
// of the seat whose unit ID L002 reads as u; the later seat in L001 order
// wins when two carry the same unit). Seats reach their delegates through
// one key, the seat ID (L001) as the assignment store compares it: a
// caption, a click and a unit all find the delegate of the same seat, also
// where a seat's ID and its unit ID differ. A unit with no seat finds no
// delegate and marks nothing.
//
// Signed seats are remembered by seat ID from the moment they are marked
// until the next start (ResetSeatStates): a reload of the seats (the hall
// plan saved or imported) shows them signed again, also during a running
// task. The assignments are not reloaded with the seats; an assignment is
// signed (state 2) exactly while its seat is, also after a continue, so the
// not-signed list never names a delegate whose seat shows signed.
//
// Locking as the base map: the operations take the map's lock themselves
// (it is recursive: a caption drawn under the lock looks a name up under
// it). The database, the key sign-in store's and the assignment store's
// locks are taken one at a time into scratch lists before the map's lock.
// When the map's lock cannot be had an operation does nothing and answers
// -1 (the look-ups by point and seat answer 0); other failures are caught
// inside: -1.
#include "TEditArrangeU.h"
#include "TOneSeatWithMemU.h"
#include "TSignSeatMapLinkU.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

class TOneMember;

class TSignCtrlArrange : public TEditArrange, public TSignSeatMapLink {
public:
    static constexpr unsigned kMaxUnit = 3999;

    TSignCtrlArrange();
    explicit TSignCtrlArrange(const std::string& imagesDir);

    // Installs the map where the key sign-in store and the seat reload after
    // a hall-plan save find it (null: uninstalls). The map stays the
    // caller's and must outlive its installation.
    static void Install(TSignCtrlArrange* map);

    // Hall size and background from M13 (LoadBackground).
    int LoadHallPlan() { return LoadBackground(); }
    // Every seat over the current picture (DrawSeats).
    int DrawAllSeats() { return DrawSeats(); }
    // One seat by its position; a position beyond the list draws nothing.
    int RedrawSeat(unsigned index);
    using TEditArrange::RedrawSeat;

    // --- the key sign-in's updates (TSignSeatMapLink) --------------------
    // The assignments of the current task's agenda item. -1 when the task
    // names none (the list then stays as it was).
    int LoadTaskMembers() override;
    // Every seat and assignment not signed; the remembered signed seats forgotten.
    int ResetSeatStates() override;
    // The seats of the current task's rows in G07 that hold a sign time
    // shown signed (the others keep their state). -1 with no current task.
    int RestoreSignedSeats() override;
    // The unit's seat and its assignment signed; position := the seat's
    // position (left as it is when the unit has no seat). 0 for a unit
    // outside 1..3999.
    int SetSeatSigned(unsigned unit, int& position) override;
    // The D001 / D002 of the delegate at the unit's seat; the text is left
    // as it is when there is none. 0 for a unit outside 1..3999.
    int UnitMemberId(unsigned unit, std::string& id) override;
    int UnitMemberName(unsigned unit, std::string& name);

    // --- the window's -------------------------------------------------------
    // The first seat with this seat ID shown signed (supplementary sign-in).
    int MarkSeatSigned(const std::string& seatId);
    // A copy of the first seat holding the point (edges included): 1 found,
    // 0 none (or the lock not had), -1 failure.
    int HitTestSeat(int x, int y, TOneSeat& seat);
    // A copy of the delegate assigned to the seat: 1 found, 0 none, -1 failure.
    int SeatMember(const std::string& seatId, TOneMember& member);

    // The assignment list (caller holds the lock; the not-signed list reads
    // the entries still in state 1).
    const TSeatWithMemVector& SeatMembers() const { return m_SeatMembers; }
    // The position of the seat of a unit, or -1 (caller holds the lock).
    int SeatOfUnit(unsigned unit) const;

protected:
    // The delegate's name for a seat that shows it (L005 above 0), else the title.
    std::string CaptionText(const TOneSeat& seat) const override;
    // Every seat loaded not signed, except those remembered signed; the unit index rebuilt.
    void SeatsReplaced() override;

private:
    void ClearIndexes();
    // The assignment of a seat ID, or nullptr (caller holds the lock).
    const TOneSeatWithMem* MemberOfSeat(const std::string& seatId) const;
    const TOneSeatWithMem* MemberOfUnit(unsigned unit) const;
    // The seat shown signed, remembered, and its assignment signed.
    void MarkSigned(TOneSeat& seat);

    TSeatWithMemVector m_SeatMembers;
    std::array<std::int32_t, kMaxUnit + 1> m_UnitIndex{};                // entry 0 unused
    std::unordered_map<std::string, std::size_t> m_SeatMemberIndex;     // seat ID -> first assignment
    std::unordered_set<std::string> m_SignedSeats;                      // seat IDs shown signed
};
