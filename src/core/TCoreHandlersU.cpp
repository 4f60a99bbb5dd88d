/*
 * Answers the login and user-account requests on the worker side: each handler makes one call on
 * g_LoginVectorOperator, translates its integer result into a reply code and posts that to W_Login
 * or W_User. The handlers share nothing but that operator and ignore their arguments. A missing
 * operator counts as -1, just like an operation that failed. RegisterCoreHandlers ties the request
 * codes to the handlers and has to run before such a request can reach them.
 */
#include "TCoreHandlersU.h"

#include "TLoginVectorOperatorU.h"
#include "TMsgProcessThreadU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <exception>

using namespace plxcore;

namespace {
// The login window always gets an answer, so that it never waits for ever:
// a check that could not run is answered like an unknown user, marked.
int OnLoginCheck(TMsgProcessThread*, int, std::uintptr_t)
{
    int r = -1;
    try {
        if (g_LoginVectorOperator)
            r = g_LoginVectorOperator->CheckLogin();
    } catch (const std::exception&) {
        r = -1;
    }
    switch (r) {
    case 1:
        plxwnd::Post(W_Login, kLoginAccepted);
        return 1;
    case 2:
        plxwnd::Post(W_Login, kLoginWrongPassword);
        return 1;
    case 3:
        plxwnd::Post(W_Login, kLoginUnknownUser);
        return 1;
    default:
        // Takes 0, -1 and other unlisted results. The reply code is that of case 3, so wParam is
        // what tells a check that failed from a refused name, and lParam carries r.
        plxwnd::Post(W_Login, kLoginUnknownUser, kLoginCheckFailed, LPARAM(r));
        return -1;
    }
}

int OnUsersLoad(TMsgProcessThread*, int, std::uintptr_t)
{
    try {
        int r = g_LoginVectorOperator ? g_LoginVectorOperator->LoadAll() : -1;
        // A result of 0 is reported as a failed load here, whereas the other account requests give
        // 0 a code apart from kUsersError.
        plxwnd::Post(W_User, r > 0 ? kUsersLoaded : kUsersLoadFailed);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int OnUsersInsert(TMsgProcessThread*, int, std::uintptr_t)
{
    try {
        int r = g_LoginVectorOperator ? g_LoginVectorOperator->Insert() : -1;
        // Only exactly 1 counts as inserted; a result of 2 would post kUsersError, while removing
        // and updating accept any positive result.
        plxwnd::Post(W_User, r == 1 ? kUsersInserted : r == 0 ? kUsersInsertFailed : kUsersError);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int OnUsersRemove(TMsgProcessThread*, int, std::uintptr_t)
{
    try {
        int r = g_LoginVectorOperator ? g_LoginVectorOperator->Remove() : -1;
        plxwnd::Post(W_User, r > 0 ? kUsersRemoved : r == 0 ? kUsersRemoveFailed : kUsersError);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int OnUsersUpdate(TMsgProcessThread*, int, std::uintptr_t)
{
    try {
        int r = g_LoginVectorOperator ? g_LoginVectorOperator->Update() : -1;
        plxwnd::Post(W_User, r > 0 ? kUsersUpdated : r == 0 ? kUsersUpdateFailed : kUsersError);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}
}

void RegisterCoreHandlers()
{
    RegisterMsgHandler(kLoginCheck, OnLoginCheck);
    RegisterMsgHandler(kUsersLoad, OnUsersLoad);
    RegisterMsgHandler(kUsersInsert, OnUsersInsert);
    RegisterMsgHandler(kUsersRemove, OnUsersRemove);
    RegisterMsgHandler(kUsersUpdate, OnUsersUpdate);
}
