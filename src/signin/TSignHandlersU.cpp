#include "TSignHandlersU.h"

#include "TComConOptU.h"
#include "TKeptStatesU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TSignByMemOptU.h"
#include "TSignBySeatOptU.h"
#include "TSignCodesU.h"
#include "TSignSeatMapLinkU.h"
#include "TSignTaskHandlersU.h"
#include "TStoreRequestU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <cstring>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string>

namespace {
using namespace plxsign;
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
    return plxstore::Reply(g_SignBySeatOpt, code, op, okWnds, failWnds);
}

int OnTaskLoad(TMsgProcessThread*, int code, std::uintptr_t)
{
    return Reply(code, [](TSignBySeatOpt& s) { return s.LoadTasks(); },
                 {W_SignSet, W_SignControl, W_Proposal, W_MiniCtrl, W_AllReport}, {W_SignSet});
}

void FreeTextBuffer(int, std::uintptr_t data)
{
    delete[] reinterpret_cast<char*>(data);
}

// The reply reports the write itself as well as the reload after it.
int OnSeatsSave(TMsgProcessThread*, int code, std::uintptr_t data)
{
    std::unique_ptr<char[]> buf(reinterpret_cast<char*>(data));
    std::string id;
    if (buf)
        id.assign(buf.get(), strnlen(buf.get(), 1024));
    const int r = plxstore::Run(g_SignBySeatOpt, [&id](TSignBySeatOpt& s) {
        if (id.empty())
            return -1;
        const int saved = s.SaveTaskSeats(id);
        const int reloaded = s.LoadTaskSeats();
        return (saved > 0 && reloaded > 0) ? 1 : -1;
    });
    if (r > 0)
        plxwnd::Post(W_SignSet, kTaskSeatsLoaded);
    else
        PostTo({W_SignSet, W_MakeSeatSignDetail}, kTaskSeatsFailed);
    return 1;
}

int RelayProgress(TMsgProcessThread*, int code, std::uintptr_t data)
{
    switch (code) {
    case kSeatsSaveBegin:
        plxwnd::Post(W_MakeSeatSignDetail, code, WPARAM(data), 0);
        break;
    case kSeatsSaveStep:
    case kSeatsSaveEnd:
        plxwnd::Post(W_MakeSeatSignDetail, code);
        break;
    case kDetailsRemoveBegin:
        plxwnd::Post(W_DelSeatSignDetailProc, code, WPARAM(data), 0);
        break;
    case kDetailsRemoveStep:
        plxwnd::Post(W_DelSeatSignDetailProc, code);
        break;
    case kDetailsRemoveEnd:
        plxwnd::Post(W_DelSeatSignDetailProc, code);
        plxwnd::Post(W_SignSet, code);   // the settings window refills its seat list
        break;
    default:
        break;
    }
    return 1;
}

int OnDetailsRemove(TMsgProcessThread*, int, std::uintptr_t)
{
    return plxstore::Run(g_SignBySeatOpt, [](TSignBySeatOpt& s) { return s.RemovePendingSeats(); });
}

int OnStatesChanged(TMsgProcessThread*, int, std::uintptr_t)
{
    plxwnd::Post(W_SignSet, kTasksLoaded);
    return 1;
}

void PostRunning()
{
    plxwnd::Post(W_SignControl, kSignStarted);
    plxwnd::Post(W_OnlyOutPut, kSignExpected);
    plxwnd::Post(W_LED, kSignExpected);
    plxwnd::Post(W_MiniCtrl, kSignRunning);
    plxwnd::Post(W_SignControl, kSignRunning);
}

// A run that could not be prepared is not started on the unit: the task goes
// back to idle and the windows that show the run are told it ended.
int Abandon(TSignBySeatOpt& s)
{
    s.AbandonRun();
    plxwnd::Post(W_MiniCtrl, kSignEnded);
    plxwnd::Post(W_SignControl, kSignEnded);
    return -1;
}

// Start: the task's units are opened and the seat map is prepared before the
// expected count, which sets the limit, is computed: until then every press
// is refused, so no press of another unit can slip in between the reset and
// the opening, and no accepted press is drawn unsigned again by the map's
// reset. Continue keeps the task's signed seats and draws them again.
int StartOrContinue(bool start)
{
    try {
        TSignBySeatOpt* s = g_SignBySeatOpt;
        if (!s)
            return -1;
        int n = 0;
        if (start ? (s->StartSign() < 0 || s->OpenTaskUnits() < 0) : s->ContinueSign() < 0)
            return Abandon(*s);
        auto map = plxsign::SignSeatMap();
        map->LoadTaskMembers();
        if (start)
            map->ResetSeatStates();
        else
            map->RestoreSignedSeats();
        if (s->GetExpectedCount(n) < 0)
            return Abandon(*s);
        if (g_ComConOpt) {
            g_ComConOpt->SendSignPrelude();
            g_ComConOpt->SendSignStart(n);
        }
        PostRunning();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int OnStartSign(TMsgProcessThread*, int, std::uintptr_t)
{
    return StartOrContinue(true);
}

int OnContinueSign(TMsgProcessThread*, int, std::uintptr_t)
{
    return StartOrContinue(false);
}

int OnEndSign(TMsgProcessThread*, int, std::uintptr_t)
{
    return plxsign::EndKeySign();
}

// In order (the queue's turns): presses are judged in the order their
// frames arrived, so the first units to press are the ones counted when the
// limit is reached; the seat map and the windows are told beside the next
// press.
int OnSeatSign(TMsgProcessThread* worker, int, std::uintptr_t data)
{
    try {
        if (!g_SignBySeatOpt)
            return -1;
        const auto unit = std::uint32_t(data > 0xFFFFFFFFu ? 0 : data);
        const int accepted = RunInMsgTurn(worker, [&] { return g_SignBySeatOpt->SeatSigned(unit); });
        if (accepted <= 0)
            return 1;
        int position = -1;
        plxsign::SignSeatMap()->SetSeatSigned(unit, position);
        // A unit without a seat on the map has no position to show.
        if (position >= 0)
            plxwnd::Post(W_SignControl, kSeatSigned, WPARAM(position), 0);
        plxwnd::Post(W_OnlyOutPut, kSignCounted, 0, 0);
        plxwnd::Post(W_LED, kSignCounted, WPARAM(unit), 0);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int OnHandSignRefresh(TMsgProcessThread*, int, std::uintptr_t)
{
    plxwnd::Post(W_SignControl, kSignStarted);
    plxwnd::Post(W_OnlyOutPut, kSignCounted, 0, 0);
    return 1;
}
}

void RegisterSigninHandlers()
{
    TKeptStates::RegisterHandler();
    RegisterMsgHandler(kTaskLoad, OnTaskLoad);
    using TTasks = plxsign::TTaskHandlers<TSignBySeatOpt, g_SignBySeatOpt, W_SignSet, &TSignBySeatOpt::LoadTaskSeats>;
    RegisterMsgHandler(kTaskInsert, TTasks::Insert);
    RegisterMsgHandler(kTaskUpdate, TTasks::Update);
    RegisterMsgHandler(kTaskRemove, TTasks::Remove);
    RegisterMsgHandler(kSeatsSave, OnSeatsSave);
    TMsgCon::SetPayloadDeleter(kSeatsSave, FreeTextBuffer);
    for (int code : {kSeatsSaveBegin, kSeatsSaveStep, kSeatsSaveEnd, kDetailsRemoveBegin, kDetailsRemoveStep,
                     kDetailsRemoveEnd})
        RegisterMsgHandler(code, RelayProgress);
    RegisterMsgHandler(kDetailsRemove, OnDetailsRemove);
    RegisterMsgHandler(kStatesChanged, OnStatesChanged);
    RegisterMsgHandler(kStartSign, OnStartSign);
    RegisterMsgHandler(kContinueSign, OnContinueSign);
    RegisterMsgHandler(kEndSign, OnEndSign);
    RegisterMsgHandler(kSeatSign, OnSeatSign);
    TMsgCon::SetInOrder(kSeatSign);
    RegisterMsgHandler(kHandSignRefresh, OnHandSignRefresh);
}

namespace plxsign {
int EndKeySign()
{
    try {
        if (g_ComConOpt)
            g_ComConOpt->SendSignEnd();
        if (g_SignBySeatOpt) {
            g_SignBySeatOpt->EndRunningTask();
            g_SignBySeatOpt->LoadTaskSeats();
        }
        plxwnd::Post(W_MiniCtrl, kSignEnded);
        plxwnd::Post(W_SignControl, kSignEnded);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void ForgetProject()
{
    if (g_SignBySeatOpt)
        g_SignBySeatOpt->ForgetProject();
    if (g_SignByMemOpt)
        g_SignByMemOpt->ForgetProject();
    SignSeatMap()->ForgetProject();
}
}
