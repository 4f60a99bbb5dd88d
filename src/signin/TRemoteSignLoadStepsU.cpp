/*
 * Loads the remote tasks and then their delegates, and passes the sign-in seat map to the shared
 * seat loader.
 */
#include "TRemoteSignLoadStepsU.h"

#include "TSeatsLoadStepsU.h"
#include "TSignByMemOptU.h"
#include "TSignCtrlArrangeU.h"
#include "VaruU.h"

namespace plxsignload {
int LoadRemoteSignTasks()
{
    if (!g_SignByMemOpt || g_SignByMemOpt->LoadTasks() <= 0)
        return -1;
    g_SignByMemOpt->LoadTaskMembers();
    return 1;
}

int LoadSignCtrlArrange()
{
    return plxseatload::LoadSeatMap(g_SignCtrlArrange);
}
}
