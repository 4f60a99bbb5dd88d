/*
 * Loads the tasks, then their seats; a failed task load skips the seats.
 */
#include "TSignLoadStepsU.h"

#include "TSignBySeatOptU.h"
#include "VaruU.h"

namespace plxsignload {
int LoadKeySignTasks()
{
    if (!g_SignBySeatOpt)
        return -1;
    if (g_SignBySeatOpt->LoadTasks() <= 0)
        return -1;
    return g_SignBySeatOpt->LoadTaskSeats() > 0 ? 1 : -1;
}
}
