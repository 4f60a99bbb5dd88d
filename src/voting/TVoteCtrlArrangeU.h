#pragma once
// The seat map of the vote control window, on the shared seat-map painter:
// its own copy of the hall plan's seats, each shown not voted (state 1) or
// voted (state 2), and the seat assignments of the agenda item that the
// current proposal names, so that a unit's delegate can be found for its
// vote detail and seat captions can show delegates' names. One instance,
// g_VoteCtrlArrange.
//
// Delegates and units are found as every live map finds them (TLiveArrange:
// the assignments as the seat-assignment store holds them now, saved or
// not, so a named vote names the delegates the operator has seated; a unit
// through its seat's ID, whether or not seat ID and unit ID agree).
//
// Locking as the live maps: the painter's lock guards everything here and is
// re-entrant for its owner (a caption asks the map for a delegate's name
// while the map draws). Other locks (the assignment store, the proposal
// list) are taken before it and released first.
//
// Interpreter seats are drawn opaque on this map whatever their L007 says:
// the map's copies of them are loaded with L007 cleared.
#include "TLiveArrangeU.h"

#include <string>

class TVoteCtrlArrange : public TLiveArrange {
public:

    TVoteCtrlArrange();
    explicit TVoteCtrlArrange(const std::string& imagesDir);

    // LoadSeats (the painter's) gives every seat state 1 and rebuilds the
    // unit table; a later seat with the same unit ID wins.

    // The seat assignments of the current proposal's agenda item (E004).
    // 1; -1 when the current proposal names no agenda item (the previous
    // entries stay) or on failure.
    int LoadProposalMembers();
    // Every seat and assignment back to not voted. 1, or -1.
    int ResetSeatStates();
    // Marks unit u voted: its seat (its position written to index) and its
    // assignment go to state 2. 0 for unit 0 or 4000 and above; 1 otherwise,
    // also when the unit has no seat (index then as the caller set it).
    int SetSeatVote(unsigned u, unsigned& index);

protected:
    void SeatsReplaced() override;
};
