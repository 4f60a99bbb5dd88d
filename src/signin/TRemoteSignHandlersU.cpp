#include "TRemoteSignHandlersU.h"

#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TRemoteSignDoorLinkU.h"
#include "TSignByMemCodesU.h"
#include "TSignByMemOptU.h"
#include "TSignBySeatOptU.h"
#include "TSignTaskHandlersU.h"
#include "TStoreRequestU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "tagDoorMemIDU.h"

#include <exception>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {
using namespace plxremote;
using TWnds = std::initializer_list<TWndId>;

void PostTo(TWnds wnds, int msg, WPARAM w = 0, LPARAM l = 0)
{
    for (TWndId id : wnds)
        plxwnd::Post(id, msg, w, l);
}

// The store request's reply, as every store's handlers give it.
template <class TOp>
int Reply(int code, TOp op, TWnds okWnds, TWnds failWnds)
{
    return plxstore::Reply(g_SignByMemOpt, code, op, okWnds, failWnds);
}

int OnTaskLoad(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(code, [](TSignByMemOpt& s) { return s.LoadTasks(); },
                 {W_SignByMemSet, W_SignControl, W_Proposal, W_AllReport}, {W_SignByMemSet});
}

int OnMembersSave(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(code,
                 [](TSignByMemOpt& s) {
                     const int saved = s.SaveTaskMembers();
                     const int reloaded = s.LoadTaskMembers();
                     return (saved > 0 && reloaded > 0) ? 1 : -1;
                 },
                 {W_SignByMemSet}, {W_SignByMemSet});
}

int StartOrContinue(bool start)
{
    try {
        if (start && g_SignByMemOpt)
            g_SignByMemOpt->ResetSignTimes();
        auto doors = plxremote::RemoteSignDoors();
        if (start)
            doors->SendStartSign();
        else
            doors->SendContiSign();
        doors->RefreshDoorSigns();
        plxwnd::Post(W_SignControl, kDoorsRedraw);
        plxwnd::Post(W_OnlyOutPut, kShowCounts);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int OnStart(TMsgProcessThread*, int, std::uintptr_t)
{
    return StartOrContinue(true);
}

int OnContinue(TMsgProcessThread*, int, std::uintptr_t)
{
    return StartOrContinue(false);
}

int OnEnd(TMsgProcessThread*, int, std::uintptr_t)
{
    try {
        plxremote::RemoteSignDoors()->SendEndSign();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void FreeDoorSign(int, std::uintptr_t data)
{
    delete reinterpret_cast<tagDoorMemID*>(data);
}

// Door sign-ins are written together: the worker that finds no write under
// way becomes the writer and commits everything that waits, in one
// transaction, again and again until nothing waits; the workers of the
// sign-ins that arrive meanwhile only add theirs. Only after each commit do
// the display, the screen and the doors (the counts) hear of its sign-ins,
// so whatever they show is on disk.
struct TDoorSignWrites {
    std::mutex Mutex;
    std::vector<std::pair<std::string, std::string>> Waiting;   // door, delegate id
    bool Writing = false;
};

TDoorSignWrites& DoorSignWrites()
{
    static TDoorSignWrites w;
    return w;
}

int OnDoorSign(TMsgProcessThread*, int, std::uintptr_t data)
{
    std::unique_ptr<tagDoorMemID> rec(reinterpret_cast<tagDoorMemID*>(data));
    if (!rec) {
        plxwnd::Post(W_OnlyOutPut, kCounts);   // after hand sign-ins: count again
        return 1;
    }
    TDoorSignWrites& w = DoorSignWrites();
    {
        std::lock_guard<std::mutex> g(w.Mutex);
        w.Waiting.emplace_back(std::move(rec->Door), std::move(rec->MemberId));
        if (w.Writing)
            return 1;   // the writer takes it with the next commit
        w.Writing = true;
    }
    int r = 1;
    for (;;) {
        std::vector<std::pair<std::string, std::string>> batch;
        {
            std::lock_guard<std::mutex> g(w.Mutex);
            if (w.Waiting.empty()) {
                w.Writing = false;
                break;
            }
            batch.swap(w.Waiting);
        }
        try {
            if (g_SignByMemOpt && g_SignByMemOpt->RecordMemberSigns(batch) < 0)
                r = -1;
            plxremote::RemoteSignDoors()->RefreshDoorSigns();
            plxwnd::Post(W_SignControl, kDoorsRedraw);
        } catch (const std::exception&) {
            r = -1;
        }
        plxwnd::Post(W_OnlyOutPut, kCounts);   // the screen and the doors count again in every case
    }
    return r;
}

int OnRecount(TMsgProcessThread*, int, std::uintptr_t)
{
    plxwnd::Post(W_OnlyOutPut, kCounts);
    return 1;
}

int RelayToScreen(TMsgProcessThread*, int code, std::uintptr_t)
{
    plxwnd::Post(W_OnlyOutPut, code);
    return 1;
}

int OnStatesChanged(TMsgProcessThread*, int, std::uintptr_t)
{
    PostTo({W_SignByMemSet, W_AllReport}, kTasksLoaded);
    return 1;
}

int OnDetailsSave(TMsgProcessThread*, int, std::uintptr_t)
{
    try {
        if (!g_SignBySeatOpt) {
            plxwnd::Post(W_SaveSignDetailProc, kDetailsEnd);   // the window waits for its close code
            return -1;
        }
        return g_SignBySeatOpt->WriteSignDetails();
    } catch (...) {
        return -1;
    }
}

int RelayDetails(TMsgProcessThread*, int code, std::uintptr_t data)
{
    plxwnd::Post(W_SaveSignDetailProc, code, code == kDetailsBegin ? WPARAM(data) : 0, 0);
    return 1;
}
}

void RegisterRemoteSignHandlers()
{
    RegisterMsgHandler(kTaskLoad, OnTaskLoad);
    using TTasks = plxsign::TTaskHandlers<TSignByMemOpt, g_SignByMemOpt, W_SignByMemSet, &TSignByMemOpt::LoadTaskMembers>;
    RegisterMsgHandler(kTaskInsert, TTasks::Insert);
    RegisterMsgHandler(kTaskUpdate, TTasks::Update);
    RegisterMsgHandler(kTaskRemove, TTasks::Remove);
    RegisterMsgHandler(kMembersSave, OnMembersSave);
    RegisterMsgHandler(kStart, OnStart);
    RegisterMsgHandler(kContinue, OnContinue);
    RegisterMsgHandler(kEnd, OnEnd);
    RegisterMsgHandler(kDoorSign, OnDoorSign);
    TMsgCon::SetPayloadDeleter(kDoorSign, FreeDoorSign);
    RegisterMsgHandler(kRecount, OnRecount);
    RegisterMsgHandler(kShowKeyPanel, RelayToScreen);
    RegisterMsgHandler(kShowRemotePanel, RelayToScreen);
    RegisterMsgHandler(kStatesChanged, OnStatesChanged);
    RegisterMsgHandler(kDetailsSave, OnDetailsSave);
    for (int code : {kDetailsBegin, kDetailsStep, kDetailsTaskDone, kDetailsSaveFailed, kDetailsEnd})
        RegisterMsgHandler(code, RelayDetails);
}
