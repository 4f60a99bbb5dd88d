#include "TSigninUiLinksU.h"

#include "TCoreUiLinksU.h"
#include "TSignBySeatOptU.h"
#include "TSignHandlersU.h"
#include "VaruU.h"

#include <string>

namespace plxsignui {
void LinkCoreUi()
{
    g_CoreUiLinks.FindRunningSignTask = [] {
        std::string id;
        return g_SignBySeatOpt && g_SignBySeatOpt->FindRunningTask(id) >= 0;
    };
    // On the UI thread, as the end request does: the unit leaves sign-in
    // mode, the task ends with its accepted presses kept as unsaved details
    // and the windows are told.
    g_CoreUiLinks.EndRunningSignTask = [] { plxsign::EndKeySign(); };
    g_CoreUiLinks.ForgetProject.push_back(plxsign::ForgetProject);
    g_CoreUiLinks.FindSignTaskWithDetails = [] {
        std::string id;
        return g_SignBySeatOpt && g_SignBySeatOpt->FindTaskWithDetails(id) >= 0;
    };
}
}
