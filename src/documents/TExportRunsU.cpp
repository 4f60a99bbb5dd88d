/*
 * Tracks each export run in one mutex-guarded table shared by the window that opens it and the
 * worker that claims it. Open enters a run under its code and payload, and Claim later turns that
 * pair back into the run number. Cancel and Commit settle under the lock whether the run may still
 * write. An entry is erased once both sides let go: the window through Close, the worker through
 * Finish, or Drop for a payload that was not claimed.
 */
#include "TExportRunsU.h"

static_assert(sizeof(std::uintptr_t) >= 8, "a progress code carries its run beside its value");

namespace {
// Each thread has its own current run, set and restored by TScope, so it needs no lock.
thread_local TExportRuns::TRun t_Current = 0;
TExportRuns::TRun g_Last = 0;   // guarded by the runs' mutex
}

std::mutex& TExportRuns::Mutex()
{
    static std::mutex m;
    return m;
}

std::unordered_map<TExportRuns::TRun, TExportRuns::TEntry>& TExportRuns::Runs()
{
    static std::unordered_map<TRun, TEntry> runs;
    return runs;
}

// Call with the mutex held; the iterator may be invalid afterwards.
void TExportRuns::ForgetIfFree(std::unordered_map<TRun, TEntry>::iterator it)
{
    if (!it->second.WindowHolds && !it->second.WorkerHolds)
        Runs().erase(it);
}

TExportRuns::TRun TExportRuns::Open(int code, std::uintptr_t payload)
{
    std::lock_guard<std::mutex> g(Mutex());
    // Skips 0, which stands for no run, and any number still in the table should the counter come
    // round.
    do
        ++g_Last;
    while (g_Last == 0 || Runs().count(g_Last));
    TEntry e;
    e.Code = code;
    e.Payload = payload;
    Runs()[g_Last] = e;
    return g_Last;
}

void TExportRuns::Close(TRun run)
{
    std::lock_guard<std::mutex> g(Mutex());
    auto it = Runs().find(run);
    if (it == Runs().end())
        return;
    it->second.WindowHolds = false;
    ForgetIfFree(it);
}

TExportRuns::TRun TExportRuns::Claim(int code, std::uintptr_t payload)
{
    if (!payload)
        return 0;
    std::lock_guard<std::mutex> g(Mutex());
    for (auto& [run, e] : Runs()) {
        if (e.Payload != payload || e.Code != code || !e.WorkerHolds)
            continue;
        e.Payload = 0;   // the address may be used again once freed
        // A run cancelled while queued stays cancelled, yet its number is returned so that the
        // worker can see this and finish it.
        if (e.State == rsQueued)
            e.State = rsRunning;
        return run;
    }
    return 0;
}

void TExportRuns::Drop(int code, std::uintptr_t payload)
{
    if (!payload)
        return;
    std::lock_guard<std::mutex> g(Mutex());
    for (auto it = Runs().begin(); it != Runs().end(); ++it) {
        if (it->second.Payload != payload || it->second.Code != code)
            continue;
        it->second.Payload = 0;
        if (it->second.State == rsQueued)
            it->second.State = rsOver;
        it->second.WorkerHolds = false;
        ForgetIfFree(it);
        return;
    }
}

void TExportRuns::Finish(TRun run)
{
    std::lock_guard<std::mutex> g(Mutex());
    auto it = Runs().find(run);
    if (it == Runs().end())
        return;
    // A cancelled run keeps that state for the window to read; a committed one becomes over, with
    // its Committed flag still set.
    if (it->second.State != rsCancelled)
        it->second.State = rsOver;
    it->second.WorkerHolds = false;
    ForgetIfFree(it);
}

bool TExportRuns::Cancel(TRun run)
{
    std::lock_guard<std::mutex> g(Mutex());
    auto it = Runs().find(run);
    if (it == Runs().end())
        return run == 0 ? false : true;
    TState& s = it->second.State;
    // A committed run is left alone and the answer is false: the cancel came too late.
    if (s == rsQueued || s == rsRunning)
        s = rsCancelled;
    // A run that ended without committing wrote nothing either.
    return s == rsCancelled || (s == rsOver && !it->second.Committed);
}

bool TExportRuns::Cancelled(TRun run)
{
    return State(run) == rsCancelled;
}

// Shares the mutex with Cancel, so whichever comes first wins. Run 0 has no entry to cancel and
// may always go ahead.
bool TExportRuns::Commit(TRun run)
{
    if (run == 0)
        return true;
    std::lock_guard<std::mutex> g(Mutex());
    auto it = Runs().find(run);
    if (it == Runs().end() || it->second.State == rsCancelled)
        return false;
    it->second.State = rsCommitted;
    it->second.Committed = true;
    return true;
}

// Takes the mutex itself, so neither it nor Cancelled or Alive may be called while holding it.
TExportRuns::TState TExportRuns::State(TRun run)
{
    std::lock_guard<std::mutex> g(Mutex());
    auto it = Runs().find(run);
    return it == Runs().end() ? rsUnknown : it->second.State;
}

void TExportRuns::SetReason(TRun run, const std::string& reason)
{
    std::lock_guard<std::mutex> g(Mutex());
    auto it = Runs().find(run);
    if (it != Runs().end())
        it->second.Reason = reason;
}

std::string TExportRuns::Reason(TRun run)
{
    std::lock_guard<std::mutex> g(Mutex());
    auto it = Runs().find(run);
    return it == Runs().end() ? std::string() : it->second.Reason;
}

bool TExportRuns::Alive(TRun run)
{
    const TState s = State(run);
    return s == rsQueued || s == rsRunning || s == rsCommitted;
}

TExportRuns::TRun TExportRuns::Current()
{
    return t_Current;
}

// Remembers the outer run, so nested scopes unwind in order.
TExportRuns::TScope::TScope(TRun run) : m_Previous(t_Current)
{
    t_Current = run;
}

TExportRuns::TScope::~TScope()
{
    t_Current = m_Previous;
}

// The run fills the upper 32 bits: run 3 with value 1 gives 0x300000001.
std::uintptr_t TExportRuns::CodeData(TRun run, std::uint32_t value)
{
    return std::uintptr_t((std::uint64_t(run) << 32) | value);
}
