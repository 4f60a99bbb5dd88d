/*
 * Runs the sign-in control window's requests on a worker thread. Both projection codes share
 * OnProject, which forwards whichever code it was called with.
 */
#include "TSignControlHandlersU.h"

#include "TComConOptU.h"
#include "TMsgProcessThreadU.h"
#include "TSignControlCodesU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <exception>

namespace {
int OnCtrlSign(TMsgProcessThread*, int, std::uintptr_t data)
{
    const std::uintptr_t unit = data;
    // Tested at full width, before the cast to int: 4097 cut to 12 bits would be unit 1.
    if (unit < 1 || unit > 4095 || !g_ComConOpt)
        return 0;
    try {
        return g_ComConOpt->SendCtrlSign(int(unit));
    } catch (const std::exception&) {
        return -1;
    }
}

int OnProject(TMsgProcessThread*, int code, std::uintptr_t)
{
    plxwnd::Post(W_OnlyOutPut, code);
    return 1;
}
}

void RegisterSignControlHandlers()
{
    RegisterMsgHandler(plxsignctl::kCtrlSign, OnCtrlSign);
    RegisterMsgHandler(plxsignctl::kProjectKeySign, OnProject);
    RegisterMsgHandler(plxsignctl::kProjectRemoteSign, OnProject);
}
