/*
 * Both arguments are moved into the members, sparing a second copy.
 */
#include "TOneCalSeatMemU.h"

#include <utility>

TOneCalSeatMem::TOneCalSeatMem(std::string calId, TSeatWithMemVector seats)
    : CalId(std::move(calId)), Seats(std::move(seats))
{
}
