#pragma once
// The seat assignments of one agenda item: the item's id (I001, stored in
// P001) and its assignments in order, at most one per seat.
#include "TOneSeatWithMemU.h"

#include <string>
#include <vector>

class TOneCalSeatMem {
public:
    TOneCalSeatMem() = default;
    TOneCalSeatMem(std::string calId, TSeatWithMemVector seats);

    std::string CalId;
    TSeatWithMemVector Seats;
};

using TCalSeatMemVector = std::vector<TOneCalSeatMem>;
