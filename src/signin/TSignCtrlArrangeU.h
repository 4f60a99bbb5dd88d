#pragma once
// The seat map of the sign-in control window (g_SignCtrlArrange): the hall
// plan as every seat map paints it, each seat not signed (state 1) or
// signed (state 2), and the seat assignments of the agenda item that the
// current key sign-in task names, so that captions show delegates' names
// and the key sign-in store, the status window and the not-signed list can
// ask which delegate a unit belongs to.
//
// Delegates and units are found as every live map finds them (TLiveArrange:
// the assignments as the seat-assignment store holds them now, saved or
// not; a unit through its seat's ID).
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
#include "TLiveArrangeU.h"
#include "TSignSeatMapLinkU.h"

#include <string>
#include <unordered_set>

class TSignCtrlArrange : public TLiveArrange, public TSignSeatMapLink {
public:
    TSignCtrlArrange();
    explicit TSignCtrlArrange(const std::string& imagesDir);

    // Installs the map where the key sign-in store and the seat reload after
    // a hall-plan save find it (null: uninstalls). The map stays the
    // caller's and must outlive its installation.
    static void Install(TSignCtrlArrange* map);

    // --- the key sign-in's updates (TSignSeatMapLink) --------------------
    // The assignments of the current task's agenda item. -1 when the task
    // names none (the list then stays as it was).
    int LoadTaskMembers() override;
    // Every seat and assignment not signed; the remembered signed seats forgotten.
    int ResetSeatStates() override;
    // The seats of the current task's rows in G07 that hold a sign time
    // shown signed (the others keep their state). -1 with no current task.
    int RestoreSignedSeats() override;
    // Leaving the project: ResetSeatStates, and the assignments dropped.
    int ForgetProject() override;
    // The unit's seat and its assignment signed; position := the seat's
    // position (left as it is when the unit has no seat). 0 for a unit
    // outside 1..3999.
    int SetSeatSigned(unsigned unit, int& position) override;
    // The D001 of the delegate at the unit's seat (TLiveArrange).
    int UnitMemberId(unsigned unit, std::string& id) override { return TLiveArrange::UnitMemberId(unit, id); }

    // --- the window's -------------------------------------------------------
    // The first seat with this seat ID shown signed (supplementary sign-in).
    int MarkSeatSigned(const std::string& seatId);

protected:
    // Every seat loaded not signed, except those remembered signed; the unit index rebuilt.
    void SeatsReplaced() override;
    // An assignment is signed exactly while its seat is.
    void MembersReplaced() override;

private:
    // The seat shown signed, remembered, and its assignment signed.
    void MarkSigned(TOneSeat& seat);

    std::unordered_set<std::string> m_SignedSeats;   // seat IDs shown signed
};
