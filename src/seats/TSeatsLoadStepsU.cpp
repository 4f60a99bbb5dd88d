#include "TSeatsLoadStepsU.h"

#include "TEditArrangeU.h"
#include "TSeatOptU.h"
#include "VaruU.h"

namespace plxseatload {
int LoadSeatStore()
{
    return g_SeatOpt ? g_SeatOpt->LoadAll() : -1;
}

int LoadSeatMap(TEditArrange* map)
{
    if (!map)
        return -1;
    if (map->LoadSeats() <= 0)
        return -1;
    return map->LoadBackground() > 0 ? 1 : -1;
}

int LoadEditArrange()
{
    return LoadSeatMap(g_EditArrange);
}
}
