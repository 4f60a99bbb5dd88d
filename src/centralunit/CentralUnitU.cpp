/*
 * Ties the queue's message codes to the command queue behind g_ComConOpt and gives the main window
 * its opening steps. RegisterCentralUnitHandlers fills the handler table. After that a worker runs
 * one of the handlers here per message, and the handler passes the work to g_ComConOpt.
 * CentralUnitOpenOnShow opens the port and queues the first command, and
 * CentralUnitReportOpenFailure later shows a failure. The shared state is two atomics: the
 * run-started step and the first-show flag.
 */
#include "CentralUnitU.h"

#include "CentralUnitDeletersU.h"
#include "CentralUnitTypesU.h"
#include "TComConOptU.h"
#include "TComControlU.h"
#include "TMsgProcessThreadU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {
using Data = std::uintptr_t;

int OnBytesReceived(TMsgProcessThread*, int, Data)
{
    try {
        return g_ComConOpt ? g_ComConOpt->ProcessRevData() : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// AckCmd only compares the record with its tags, so the record is still owned here and is freed
// after the call, also when there is no command queue to take it.
int OnAck(TMsgProcessThread*, int code, Data data)
{
    auto* ack = reinterpret_cast<tagAckCode*>(data);
    int r = -1;
    try {
        if (g_ComConOpt && ack)
            r = g_ComConOpt->AckCmd(ack);
    } catch (const std::exception&) {
        r = -1;
    }
    delete ack;
    return r;
}

// The answer is written straight to the port, so it does not wait behind queued commands. Only
// then is the link marked up, which may put LinkUp.
int OnPollFromUnit(TMsgProcessThread*, int, Data)
{
    try {
        if (!g_ComConOpt)
            return -1;
        g_ComConOpt->WritePollNow();
        g_ComConOpt->SetLinkUp();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int OnLinkUp(TMsgProcessThread*, int, Data)
{
    try {
        return g_ComConOpt ? g_ComConOpt->SendCmd826A() : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

std::atomic<TRunStartedStep> g_RunStartedStep{nullptr};

// A sign-in or vote started on the unit: no link check while it runs. In
// order: what the start resets (the microphone map in APPLY mode) lands
// between the unit's reports before and after the echo.
int OnRunStarted(TMsgProcessThread* worker, int, Data)
{
    return RunInMsgTurn(worker, [] {
        if (!g_ComConOpt)
            return -1;
        // While this is 0, LinkCheckTick returns before it polls or clears the up flag. OnRunEnded
        // sets it back to 1.
        g_ComConOpt->SetLinkCheck(0);
        // Loaded once, so the null test and the call use the same pointer even if
        // SetRunStartedStep changes it meanwhile.
        if (TRunStartedStep step = g_RunStartedStep.load())
            step();
        plxwnd::Post(W_MicControl, cucode::RunStartedToMic, 0, 0);
        return 1;
    });
}

int OnRunEnded(TMsgProcessThread*, int, Data)
{
    try {
        if (!g_ComConOpt)
            return -1;
        g_ComConOpt->SetLinkCheck(1);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// A unit report has no consumer: the record is freed.
int OnUnitReport(TMsgProcessThread*, int code, Data data)
{
    FreeCentralUnitRecord(code, data);
    return 1;
}

// The answer tells whether the poll was queued, not whether it was written; the send timer writes
// it later.
int OnPollRequest(TMsgProcessThread*, int, Data)
{
    return g_ComConOpt ? g_ComConOpt->SendPoll() : -1;
}

int OnSys0100Request(TMsgProcessThread*, int, Data)
{
    return g_ComConOpt ? g_ComConOpt->SendSys0100() : -1;
}

int OnBroadcast09Request(TMsgProcessThread*, int, Data)
{
    return g_ComConOpt ? g_ComConOpt->SendBroadcast09() : -1;
}

int OnBroadcast0ARequest(TMsgProcessThread*, int, Data)
{
    return g_ComConOpt ? g_ComConOpt->SendBroadcast0A() : -1;
}

// Stands in for the port's own first-show flag while no port object exists.
std::atomic<bool> g_Shown{false};
}

void RegisterCentralUnitHandlers()
{
    RegisterCentralUnitDeleters();
    RegisterMsgHandler(cucode::BytesReceived, &OnBytesReceived);
    RegisterMsgHandler(cucode::Ack, &OnAck);
    RegisterMsgHandler(cucode::PollFromUnit, &OnPollFromUnit);
    RegisterMsgHandler(cucode::LinkUp, &OnLinkUp);
    RegisterMsgHandler(cucode::SignStartEcho, &OnRunStarted);
    RegisterMsgHandler(cucode::VoteStartEcho, &OnRunStarted);
    TMsgCon::SetInOrder(cucode::SignStartEcho);
    TMsgCon::SetInOrder(cucode::VoteStartEcho);
    RegisterMsgHandler(cucode::SignEndEcho, &OnRunEnded);
    RegisterMsgHandler(cucode::VoteEndEcho, &OnRunEnded);
    RegisterMsgHandler(cucode::UnitReport, &OnUnitReport);
    RegisterMsgHandler(cucode::PollRequest, &OnPollRequest);
    RegisterMsgHandler(cucode::Sys0100Request1, &OnSys0100Request);
    RegisterMsgHandler(cucode::Sys0100Request2, &OnSys0100Request);
    RegisterMsgHandler(cucode::Broadcast09Request, &OnBroadcast09Request);
    RegisterMsgHandler(cucode::Broadcast0ARequest, &OnBroadcast0ARequest);
}

void SetRunStartedStep(TRunStartedStep step)
{
    if (!step) {
        g_RunStartedStep.store(nullptr);
        return;
    }
    TRunStartedStep none = nullptr;
    // A failed exchange leaves the step already set in none, so comparing it with step tells a
    // harmless repeat from a second, different step.
    if (g_RunStartedStep.compare_exchange_strong(none, step) || none == step)
        return;
    std::fprintf(stderr, "run-started step set twice: a second step would replace the first\n");
    std::fflush(stderr);
    std::abort();
}

int CentralUnitOpenOnShow()
{
    // Once per port: a port made afresh (another run of the program, or of a
    // test) opens again on its first show.
    if (g_ComControl ? !g_ComControl->TakeFirstShow() : g_Shown.exchange(true))
        return 0;
    int r = g_ComControl ? g_ComControl->OpenCom(false) : -1;
    if (g_ComConOpt)
        g_ComConOpt->SendCmd826A();
    // A zero or negative answer of OpenCom and a missing port all become -1.
    return r > 0 ? 1 : -1;
}

void CentralUnitReportOpenFailure()
{
    // The port is asked again here, so one that was opened since the first show brings up no box.
    if (g_ComControl && !g_ComControl->IsOpen())
        g_ComControl->ShowPortWarning();
}

void CentralUnitStartLinkCheck()
{
    if (g_ComConOpt)
        g_ComConOpt->StartLinkCheck();
}
