#include "TSeatsLoadStepsU.h"

#include "TSeatOptU.h"
#include "VaruU.h"

namespace plxseatload {
int LoadSeatStore()
{
    return g_SeatOpt ? g_SeatOpt->LoadAll() : -1;
}
}
