/*
 * Loads the seat store, or a map's seats and then its background, clearing the map's changed mark
 * only when both of its loads succeeded.
 */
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
    if (map->LoadBackground() <= 0)
        return -1;
    // The map shows the plan of the project file.
    map->SetPlanChanged(false);
    return 1;
}

int LoadEditArrange()
{
    return LoadSeatMap(g_EditArrange);
}
}
