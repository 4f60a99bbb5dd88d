/*
 * Counts on a worker and turns each result into two records, one posted to the output screen and
 * one queued for the doors. RequestRemoteCount marks the shared state busy and queues a message;
 * its handler, registered beforehand, loops in RunRemoteCounts until no request came in during a
 * round.
 */
#include "TRemoteCounterU.h"

#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TProjectionCodesU.h"
#include "TProjectionCountsU.h"
#include "TSignByMemOptU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "tagDoorCountsU.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {
struct TCountState {
    std::mutex Mutex;
    bool Busy = false;    // a count is queued or running
    bool Again = false;   // asked for while it runs
    std::uint64_t Seq = 0;
};

TCountState& State()
{
    static TCountState s;
    return s;
}

std::uint32_t NonNegative(int n)
{
    return n > 0 ? std::uint32_t(n) : 0;
}

void FreeRemoteCounts(int, WPARAM data)
{
    delete reinterpret_cast<tagRemoteCounts*>(data);
}

// One count, handed to the screen and the doors.
void CountOnce()
{
    TSignByMemOpt::TCounts c;
    if (!g_SignByMemOpt || g_SignByMemOpt->CountRunningTask(c) <= 0)
        return;
    const auto held = TProjectionCounts::Held(NonNegative(c.Kind0Members), NonNegative(c.Kind0Signed));
    auto shown = std::make_unique<tagRemoteCounts>();
    shown->Expected = held.Expected;
    shown->Signed = held.Done;
    shown->Kind1 = NonNegative(c.Kind1Signed);
    shown->Kind2 = NonNegative(c.Kind2Signed);
    auto doors = std::make_unique<tagDoorCounts>();
    // Copied before the post, since the screen may free its record as soon as it has it.
    doors->Signed = shown->Signed;
    doors->Kind1 = shown->Kind1;
    doors->Kind2 = shown->Kind2;
    {
        std::lock_guard<std::mutex> g(State().Mutex);
        doors->Seq = ++State().Seq;
    }
    if (plxwnd::PostOwned(W_OnlyOutPut, plxlive::kRemoteCounted, WPARAM(shown.get()), FreeRemoteCounts))
        shown.release();
    // A full queue refuses the record: it is freed here.
    if (g_MsgCon && g_MsgCon->TryPutMsg(plxproj::kDoorCounts, std::uintptr_t(doors.get())))
        doors.release();
}

int OnCountRemote(TMsgProcessThread*, int, std::uintptr_t)
{
    return plxlive::RunRemoteCounts();
}
}

namespace plxlive {
void RequestRemoteCount()
{
    TCountState& s = State();
    {
        std::lock_guard<std::mutex> g(s.Mutex);
        if (s.Busy) {
            s.Again = true;
            return;
        }
        s.Busy = true;
        s.Again = false;
    }
    // Without the reset below, Busy would stay set and later requests would only set Again, with
    // no count running to see it.
    if (!g_MsgCon || !g_MsgCon->TryPutMsg(kCountRemote)) {
        std::lock_guard<std::mutex> g(s.Mutex);
        s.Busy = false;   // the next request tries again
    }
}

int RunRemoteCounts()
{
    TCountState& s = State();
    for (;;) {
        {
            std::lock_guard<std::mutex> g(s.Mutex);
            s.Busy = true;
            // Cleared before the reading, so a request made during the count asks for another
            // round.
            s.Again = false;
        }
        const auto started = std::chrono::steady_clock::now();
        // An exception must not leave the loop, or Busy would stay set.
        try {
            CountOnce();
        } catch (...) {
        }
        {
            std::lock_guard<std::mutex> g(s.Mutex);
            // Test and reset share one lock: a request either sets Again in time or finds Busy
            // clear and queues a new count.
            if (!s.Again) {
                s.Busy = false;
                return 1;
            }
        }
        // Measured from the start: a count of 30 ms waits 70 more, one of 150 ms not at all.
        std::this_thread::sleep_until(started + std::chrono::milliseconds(kCountGapMs));
    }
}

void RegisterRemoteCountHandlers()
{
    RegisterMsgHandler(kCountRemote, OnCountRemote);
}
}
