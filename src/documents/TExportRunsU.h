#pragma once
// The runs of the exports, shared by the progress windows and the workers.
//
// Every show of an export window is a run with its own number. The window
// opens the run with the start payload it queues; the worker that takes the
// payload claims the run and stamps the number on every progress code it
// sends (CodeData), so that a code of an earlier run, arriving late, is told
// apart from the codes of the run the window waits for.
//
// A run says where it is: waiting in the queue for a worker, held by a
// worker (reading under the database lock, writing, closing the workbook),
// or over. While it waits in the queue or a worker holds it, it is alive and
// the window keeps waiting however long it is quiet.
//
// A run can be cancelled until its workbook is about to be put in place: the
// worker asks (Commit) before it renames the workbook over the target, and a
// cancelled run leaves no file. Once the worker has committed, Cancel
// answers false: the workbook is (or is about to be) in place.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class TExportRuns {
public:
    using TRun = std::uint32_t;   // 0: no run (an export called directly)

    enum TState {
        rsUnknown,     // no such run (never opened, or forgotten)
        rsQueued,      // the start payload waits in the queue
        rsRunning,     // a worker runs the export
        rsCommitted,   // the workbook is being (or has been) put in place
        rsCancelled,   // cancelled before it committed: no file from it
        rsOver,        // the worker is done with it, or its payload was dropped
    };

    // The window opens a run for the start payload it is about to queue
    // (code S, the payload's address).
    static TRun Open(int code, std::uintptr_t payload);
    // The window is done with the run (closed, or a new show).
    static void Close(TRun run);
    // The worker takes the payload of a start code: the run it belongs to
    // (0 when none was opened for it), now running unless it was cancelled.
    static TRun Claim(int code, std::uintptr_t payload);
    // The payload is freed (taken or dropped): a run still queued for it is
    // over, since no worker will take it any more.
    static void Drop(int code, std::uintptr_t payload);
    // The worker has ended the run (whatever it did).
    static void Finish(TRun run);

    // The operator cancels: true when the run will write nothing (it had not
    // committed, or never got going); false when its workbook is in place or
    // on its way.
    static bool Cancel(TRun run);
    static bool Cancelled(TRun run);
    // The worker is about to put the workbook in place: true when it may
    // (the run was not cancelled), and from then on it cannot be.
    static bool Commit(TRun run);

    static TState State(TRun run);
    // Why the run failed, told to the operator in the interface's language:
    // the worker sets it before its done code, the window reads it with
    // that code ("" when none was given).
    static void SetReason(TRun run, const std::string& reason);
    static std::string Reason(TRun run);
    // Waiting in the queue or held by a worker.
    static bool Alive(TRun run);

    // The run of the export the calling thread runs (0 when none).
    static TRun Current();
    // Sets the calling thread's run for the scope of an export.
    class TScope {
    public:
        explicit TScope(TRun run);
        ~TScope();
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        TRun m_Previous;
    };

    // A progress code's data word: the run in the upper half, the value
    // (step count, outcome) in the lower; and back.
    static std::uintptr_t CodeData(TRun run, std::uint32_t value);
    static TRun RunOf(std::uintptr_t data) { return TRun(std::uint64_t(data) >> 32); }
    static std::uint32_t ValueOf(std::uintptr_t data) { return std::uint32_t(std::uint64_t(data) & 0xFFFFFFFFu); }

private:
    struct TEntry {
        int Code = 0;
        std::uintptr_t Payload = 0;
        TState State = rsQueued;
        bool WindowHolds = true;   // forgotten once neither side holds it
        bool WorkerHolds = true;
        bool Committed = false;
        std::string Reason;
    };
    static void ForgetIfFree(std::unordered_map<TRun, TEntry>::iterator it);
    static std::mutex& Mutex();
    static std::unordered_map<TRun, TEntry>& Runs();
};
