/*
 * Runs the door record requests on the workers and posts each outcome to the windows. The handlers
 * return 1 or the reply helper's result, so success or failure reaches the editor as a Done or
 * Failed code. The reload hook is shared between threads and guarded by g_HookMutex.
 */
#include "DoorsU.h"

#include "TDoorCodesU.h"
#include "TDoorInfoOptU.h"
#include "TMsgProcessThreadU.h"
#include "TStoreRequestU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <mutex>
#include <vector>

namespace {
std::mutex g_HookMutex;
std::function<void()> g_ReloadHook;

int OnLoad(TMsgProcessThread*, int code, std::uintptr_t)
{
    const int r = plxstore::Run(g_DoorInfoOpt, [](TDoorInfoOpt& s) { return s.LoadAll(); });
    if (r <= 0) {
        plxwnd::Post(W_DoorInfo, plxdoor::Failed(code));
        return 1;
    }
    std::function<void()> hook;
    {
        // Only the copy is made under the lock; the hook runs outside it, so a slow reload does
        // not block SetDoorReloadHook.
        std::lock_guard<std::mutex> g(g_HookMutex);
        hook = g_ReloadHook;
    }
    // An exception from the hook stops here, so the windows still get their done code for the
    // store that was loaded.
    try {
        if (hook)
            hook();
    } catch (...) {
    }
    plxwnd::Post(W_DoorInfo, plxdoor::Done(code));
    plxwnd::Post(W_SignControl, plxdoor::Done(code));
    return 1;
}

// Op is the store method to run, fixed at compile time, so insert and update share this body.
template <int (TDoorInfoOpt::*Op)(std::vector<TDoorWriteResult>*)>
int OnWrite(TMsgProcessThread*, int code, std::uintptr_t)
{
    std::vector<TDoorWriteResult> results;
    const int r = plxstore::Run(g_DoorInfoOpt, [&](TDoorInfoOpt& s) { return (s.*Op)(&results); });
    // Stays 0 when the write failed without a refused door, for example when results is empty.
    WPARAM refusal = 0;
    for (const auto& d : results) {
        if (d.Refusal != drNone) {
            refusal = WPARAM(d.Refusal);
            break;
        }
    }
    plxwnd::Post(W_DoorInfo, r > 0 ? plxdoor::Done(code) : plxdoor::Failed(code), r > 0 ? 0 : refusal);
    return 1;
}

int OnRemove(TMsgProcessThread*, int code, std::uintptr_t)
{
    return plxstore::Reply(g_DoorInfoOpt, code, [](TDoorInfoOpt& s) { return s.Remove(); }, {W_DoorInfo},
                           {W_DoorInfo});
}
}

void RegisterDoorHandlers()
{
    RegisterMsgHandler(plxdoor::kLoad, OnLoad);
    RegisterMsgHandler(plxdoor::kInsert, OnWrite<&TDoorInfoOpt::Insert>);
    RegisterMsgHandler(plxdoor::kUpdate, OnWrite<&TDoorInfoOpt::Update>);
    RegisterMsgHandler(plxdoor::kRemove, OnRemove);
}

void SetDoorReloadHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> g(g_HookMutex);
    g_ReloadHook = std::move(hook);
}

namespace plxdoorload {
int LoadDoors()
{
    return g_DoorInfoOpt ? g_DoorInfoOpt->LoadAll() : -1;
}
}
