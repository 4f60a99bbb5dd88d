#pragma once
// One seat of a key sign-in task (a row of G07): its own copy of the seat
// and the seat's sign time as text ("2000-01-01 00:00:01" while it has not
// signed). Every holder keeps its own copy; copying copies the seat.
#include "TOneSeatU.h"

#include <string>
#include <vector>

class TOneSeatTime {
public:
    TOneSeatTime() = default;
    // A copy of the seat (a null seat leaves the default seat) and the time.
    TOneSeatTime(const TOneSeat* seat, std::string signTime);

    // Copies the source's seat (unless the source is null) and its time:
    // 1, or -1 when copying failed (this record then partly copied).
    int Assign(const TOneSeatTime* source);

    TOneSeat Seat;
    std::string SignTime;   // G003
};

using TSeatTimeVector = std::vector<TOneSeatTime>;
