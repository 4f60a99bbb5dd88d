#include "TMicHandlersU.h"

#include "CentralUnitTypesU.h"
#include "CentralUnitU.h"
#include "TComConOptU.h"
#include "TMicCodesU.h"
#include "TMicCtrlArrangeU.h"
#include "TMicRulesU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TSeatsLoadStepsU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <memory>
#include <string>
#include <type_traits>

namespace {
using Data = std::uintptr_t;
using namespace plxmic;

bool IsUnit(Data data)
{
    return data >= 1 && data <= Data(kMaxUnit);
}

// One command with a unit number: a unit outside 1..3999 sends nothing.
template <int (TComConOpt::*Send)(int)>
int OnUnitCommand(TMsgProcessThread*, int, Data data)
{
    try {
        if (!g_ComConOpt || !IsUnit(data))
            return -1;
        return (g_ComConOpt->*Send)(int(data)) > 0 ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

// The operator's settings go to the unit in the order they were made (in
// order): two quick clicks on the mode and the limit must not reach the unit
// the other way round and leave it with the first.
template <class TRec, int (TComConOpt::*Send)(const TRec*)>
int OnSetting(TMsgProcessThread* worker, int, Data data)
{
    std::unique_ptr<TRec> rec(reinterpret_cast<TRec*>(data));
    return RunInMsgTurn(worker, [&] {
        return g_ComConOpt && rec && (g_ComConOpt->*Send)(rec.get()) > 0 ? 1 : -1;
    });
}

int OnCloseAll(TMsgProcessThread*, int, Data)
{
    try {
        return g_ComConOpt && g_ComConOpt->SendCloseAllMics() > 0 ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

int OnServiceDone(TMsgProcessThread*, int, Data data)
{
    try {
        // The service number travels in the unit's 12 bits.
        if (!g_ComConOpt || data < 1 || data > 0xFFF)
            return -1;
        return g_ComConOpt->SendServiceDone(int(data)) > 0 ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

// A report of one unit: its seat takes the state and the window is told
// which seat to draw again. In order (the queue's turns), the state and the
// post alike: a unit's open and close a few frames apart reach the map and
// the window's speaker and waiting lists in the order they arrived.
// Every report, the second open and close and the speak request's open
// among them, leaves the unit in the map's list of the state it holds (a
// speaker keeps its place); the window draws the seat and follows the
// map's lists.
template <int State, int Reply>
int OnUnitReport(TMsgProcessThread* worker, int, Data data)
{
    return RunInMsgTurn(worker, [data] {
        if (!g_MicCtrlArrange || !IsUnit(data))
            return 1;
        int index = -1;
        if (g_MicCtrlArrange->SetSeatMicState(unsigned(data), State, index) <= 0)
            return -1;
        if (index >= 0)
            plxwnd::Post(W_MicControl, Reply, WPARAM(index), 0);
        return 1;
    });
}

// In order too: the seats are reset by the reported mode in the B event's
// own step, between the reports before and after it; the window is then
// told to draw the map and its lists again.
int OnReportB(TMsgProcessThread* worker, int, Data)
{
    return RunInMsgTurn(worker, [] {
        if (g_MicCtrlArrange)
            g_MicCtrlArrange->TakeResetByB();
        plxwnd::Post(W_MicControl, kResetByB, 0, 0);
        return 1;
    });
}

// The mode and volume reports: the record goes on to the window, which
// frees it; it is freed here when no window takes it. In order as well: a
// mode report switches every seat off in its own step, between the unit
// reports before and after it, and two reports reach the window in the
// order the unit made them.
template <class TRec>
int OnSettingsReport(TMsgProcessThread* worker, int code, Data data)
{
    auto* rec = reinterpret_cast<TRec*>(data);
    if (!rec)
        return -1;
    return RunInMsgTurn(worker, [&] {
        if constexpr (std::is_same_v<TRec, tagMicModeRec>)
            if (g_MicCtrlArrange)
                g_MicCtrlArrange->TakeModeReport(rec->Mode);
        if (!plxwnd::Post(W_MicControl, code, WPARAM(data), 0))
            delete rec;
        return 1;
    });
}

// A sign-in or vote started on the unit (its echo's in-order step): in
// APPLY mode every seat but the chairman's is off from here on.
void OnRunStarted()
{
    if (g_MicCtrlArrange)
        g_MicCtrlArrange->TakeRunStarted();
}

int OnService(TMsgProcessThread*, int code, Data data)
{
    try {
        if (!g_MicCtrlArrange)
            return -1;
        std::string name;
        if (g_MicCtrlArrange->GetSeatMemberName(unsigned(data), name) <= 0 || name.empty())
            return 1;
        // Sent, not posted: the window copies the name before the call returns.
        plxwnd::Send(W_MicControl, code, WPARAM(data), LPARAM(&name));
        return 1;
    } catch (...) {
        return -1;
    }
}
}

void RegisterMicrophoneHandlers()
{
    RegisterMsgHandler(kOpen, OnUnitCommand<&TComConOpt::SendMicOpen>);
    RegisterMsgHandler(kClose, OnUnitCommand<&TComConOpt::SendMicClose>);
    RegisterMsgHandler(kWait, OnUnitCommand<&TComConOpt::SendMicWait>);
    RegisterMsgHandler(kCancelWait, OnUnitCommand<&TComConOpt::SendMicCancelWait>);
    RegisterMsgHandler(kChairOpen, OnUnitCommand<&TComConOpt::SendMicOpen2>);
    RegisterMsgHandler(kChairClose, OnUnitCommand<&TComConOpt::SendMicClose2>);
    RegisterMsgHandler(kSetMode, OnSetting<tagMicModeRec, &TComConOpt::SendMicMode>);
    RegisterMsgHandler(kSetVolume, OnSetting<tagVolumeRec, &TComConOpt::SendVolume>);
    RegisterMsgHandler(kCloseAll, OnCloseAll);
    RegisterMsgHandler(kServiceDone, OnServiceDone);

    RegisterMsgHandler(kReportOpened, OnUnitReport<kStateSpeaking, kSeatOpened>);
    RegisterMsgHandler(kReportClosed, OnUnitReport<kStateOff, kSeatClosed>);
    RegisterMsgHandler(kReportWaiting, OnUnitReport<kStateWaiting, kSeatWaiting>);
    RegisterMsgHandler(kReportWaitCancelled, OnUnitReport<kStateOff, kSeatWaitCancelled>);
    RegisterMsgHandler(kReportOpened2, OnUnitReport<kStateSpeaking, kReportOpened2>);
    RegisterMsgHandler(kReportClosed2, OnUnitReport<kStateOff, kReportClosed2>);
    RegisterMsgHandler(kReportB, OnReportB);
    for (int code : {kReportOpened, kReportClosed, kReportWaiting, kReportWaitCancelled, kReportOpened2,
                     kReportClosed2, kReportB, kReportMode, kReportVolume, kSetMode, kSetVolume})
        TMsgCon::SetInOrder(code);
    RegisterMsgHandler(kReportMode, OnSettingsReport<tagMicModeRec>);
    RegisterMsgHandler(kReportVolume, OnSettingsReport<tagVolumeRec>);
    RegisterMsgHandler(kServiceRequested, OnService);
    RegisterMsgHandler(kServiceWithdrawn, OnService);
    SetRunStartedStep(OnRunStarted);
}

namespace plxmic {
int LoadMicSeats()
{
    return plxseatload::LoadSeatMap(g_MicCtrlArrange);
}
}
