#pragma once
// What the key sign-in store and its worker handlers need of the sign-in
// seat map: the delegate at a unit's seat, and the map's updates when a task
// starts, continues or a unit signs in.
//
// The seat map is its own object; it installs itself here when it is made
// (SetSignSeatMap). Until then the default below answers as a map with no
// seats would: no delegate for any unit, no seat position, nothing to load.
// Calls come from any worker at any time; the map answers under its own
// lock, and no caller holds a lock of the sign-in store while it calls.
#include <memory>
#include <string>

class TSignSeatMapLink {
public:
    virtual ~TSignSeatMapLink() = default;

    // The D001 of the delegate assigned to unit's seat for the current
    // task's agenda item; id left as it is (empty) when there is none.
    // 0 for a unit outside 1..3999, otherwise 1; -1 on a failure.
    virtual int UnitMemberId(unsigned unit, std::string& id);
    // Marks the unit's seat signed and gives the seat's position in the map
    // (position left as it is when the unit has no seat). 0 for a unit
    // outside 1..3999, otherwise 1; -1 on a failure.
    virtual int SetSeatSigned(unsigned unit, int& position);
    // Start and continue: the seat assignments of the current task's agenda
    // item into the map.
    virtual int LoadTaskMembers();
    // Start: every seat shown not signed.
    virtual int ResetSeatStates();
    // Continue: the seats that signed before shown signed.
    virtual int RestoreSignedSeats();
    // The project is left: no seat shown signed, no assignment kept.
    virtual int ForgetProject();
};

namespace plxsign {
// Installs the seat map (null: back to the default). Thread-safe.
void SetSignSeatMap(std::shared_ptr<TSignSeatMapLink> map);
// The installed map, or the default; the caller keeps it while it calls.
std::shared_ptr<TSignSeatMapLink> SignSeatMap();
}
