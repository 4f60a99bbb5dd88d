#pragma once
// Worker handlers of the login check and the user-account requests. Each
// calls one operation of the accounts store and posts the reply to the
// window that waits for it.
#include "TWinMsgU.h"

namespace plxcore {
// Request codes and their replies.
constexpr int kLoginCheck = 0x8102;
constexpr int kLoginAccepted = 0x8103;
constexpr int kLoginUnknownUser = 0x8104;
constexpr int kLoginWrongPassword = 0x8105;
constexpr int kUsersLoad = 0x8106;
constexpr int kUsersLoaded = 0x8107;
constexpr int kUsersLoadFailed = 0x8108;
constexpr int kUsersInsert = 0x8109;
constexpr int kUsersInserted = 0x810A;
constexpr int kUsersInsertFailed = 0x810B;
constexpr int kUsersRemove = 0x810C;
constexpr int kUsersRemoved = 0x810D;
constexpr int kUsersRemoveFailed = 0x810E;
constexpr int kUsersUpdate = 0x810F;
constexpr int kUsersUpdated = 0x8110;
constexpr int kUsersUpdateFailed = 0x8111;
constexpr int kUsersError = 0x8112;

// wParam of a refusal (0x8104) that answers a login check which itself
// failed (the accounts could not be read); lParam then holds the check's
// result (0 or -1). A refused user name has wParam 0.
constexpr WPARAM kLoginCheckFailed = 1;
}

// Registers the handlers of 0x8102, 0x8106, 0x8109, 0x810C and 0x810F.
void RegisterCoreHandlers();
