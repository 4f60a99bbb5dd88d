#include "TSigninUiLinksU.h"

#include "TComConOptU.h"
#include "TCoreUiLinksU.h"
#include "TSignBySeatOptU.h"
#include "VaruU.h"

#include <string>

namespace plxsignui {
void LinkCoreUi()
{
    g_CoreUiLinks.FindRunningSignTask = [] {
        std::string id;
        return g_SignBySeatOpt && g_SignBySeatOpt->FindRunningTask(id) >= 0;
    };
    // On the UI thread: the unit leaves sign-in mode and the task ends with
    // its accepted presses kept as unsaved details.
    g_CoreUiLinks.EndRunningSignTask = [] {
        if (g_ComConOpt)
            g_ComConOpt->SendSignEnd();
        if (g_SignBySeatOpt)
            g_SignBySeatOpt->EndRunningTask();
    };
    g_CoreUiLinks.FindSignTaskWithDetails = [] {
        std::string id;
        return g_SignBySeatOpt && g_SignBySeatOpt->FindTaskWithDetails(id) >= 0;
    };
}
}
