/*
 * Runs the seat store's requests for the message workers and tells the windows how they ended. A
 * save that succeeds goes on into ReloadSeats, which refreshes the store and then the maps
 * registered in g_Reloads; a save that does not succeeds only in posting kSeatSaveFailed. The
 * progress codes bypass the store and are passed on to the save window.
 */
#include "TSeatsHandlersU.h"

#include "TMsgProcessThreadU.h"
#include "TSeatCodesU.h"
#include "TSeatOptU.h"
#include "TStoreRequestU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <array>
#include <mutex>

namespace plxseats {
namespace {
std::mutex g_ReloadMutex;
std::array<std::function<int()>, smCount> g_Reloads;

// The store method is a template argument, so each request code gets its own plain function and
// the shared reply logic stays in one place.
template <int (TSeatOpt::*Op)()>
int OnSeatRequest(TMsgProcessThread*, int code, std::uintptr_t)
{
    return plxstore::Reply(g_SeatOpt, code, [](TSeatOpt& s) { return (s.*Op)(); }, {W_FieldArrange},
                           {W_FieldArrange});
}

int OnSaveAll(TMsgProcessThread*, int, std::uintptr_t)
{
    int r = plxstore::Run(g_SeatOpt, [](TSeatOpt& s) { return s.SaveAll(); });
    // A result of 0 takes the failure path too, just as -1 does.
    if (r > 0)
        return ReloadSeats();
    plxwnd::Post(W_FieldArrange, kSeatSaveFailed);
    return 1;
}

int RelaySaveProgress(TMsgProcessThread*, int code, std::uintptr_t data)
{
    plxwnd::Post(W_SeatSaveProc, code, code == kSaveBegin ? WPARAM(data) : 0, 0);
    return 1;
}
}

void SetSeatMapReload(TSeatMapSlot slot, std::function<int()> reload)
{
    if (slot < 0 || slot >= smCount)
        return;
    std::lock_guard<std::mutex> g(g_ReloadMutex);
    g_Reloads[size_t(slot)] = std::move(reload);
}

int ReloadSeats()
{
    int result = 1;
    if (plxstore::Run(g_SeatOpt, [](TSeatOpt& s) { return s.LoadAll(); }) <= 0)
        result = -1;
    for (int slot = 0; slot < smCount; ++slot) {
        std::function<int()> reload;
        {
            // The function is copied under the lock and called after it is released, so a slow
            // reload does not hold up SetSeatMapReload, and a reload that registers a slot itself
            // cannot deadlock.
            std::lock_guard<std::mutex> g(g_ReloadMutex);
            reload = g_Reloads[size_t(slot)];
        }
        if (!reload)
            continue;   // that map does not exist (yet)
        try {
            if (reload() <= 0)
                result = -1;
        } catch (...) {
            result = -1;
        }
    }
    for (TWndId w : {W_FieldArrange, W_SeatByMem, W_SignSet, W_SignControl, W_VoteControl, W_MicControl})
        plxwnd::Post(w, kSeatsReloaded);
    return result;
}
}

void RegisterSeatsHandlers()
{
    using namespace plxseats;
    RegisterMsgHandler(kSeatLoad, OnSeatRequest<&TSeatOpt::LoadAll>);
    RegisterMsgHandler(kSeatInsert, OnSeatRequest<&TSeatOpt::Insert>);
    RegisterMsgHandler(kSeatUpdate, OnSeatRequest<&TSeatOpt::Update>);
    RegisterMsgHandler(kSeatRemove, OnSeatRequest<&TSeatOpt::Remove>);
    RegisterMsgHandler(kSeatSaveAll, OnSaveAll);
    for (int code : {kSaveBegin, kSaveStep, kSaveEnd})
        RegisterMsgHandler(code, RelaySaveProgress);
}
