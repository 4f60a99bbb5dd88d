#pragma once
// The states the live steps set (start, continue and end of key sign-in, of
// remote sign-in and of a vote) that the project file refused: read-only,
// locked past the engine's wait, full, gone. The store that set them keeps
// them in memory, the live step goes on (the unit, the doors and the windows
// follow memory), and each store holds one TKeptStates, which it tells after
// every write of its states whether the file took it (Settle).
//
//  - The operator is told once per run of refusals: the first refusal since
//    the last good write posts the store's code to the window that runs the
//    step; refusals after it tell nobody until a write has succeeded.
//  - The log (stderr) says when the kept states are written at last.
//  - While any store keeps states, the window that told the operator asks
//    on its retry tick (QueueRetry) for kWriteKeptStates, whose worker writes
//    every store's kept states again (RetryAll). Leaving the project and
//    ending the program try once more.
//
// A store's retry writes all it keeps in one transaction (the states of a
// step together, an ended key task's count with its state), and it writes
// them under the same mutex as its live steps, so a retry never writes a
// state older than the one a step has just written.
#include "TWndRegistryU.h"

#include <functional>
#include <mutex>
#include <string>

namespace plxkept {
// The retry tick's request: write every store's kept states (no data). A code
// of its own: 0x830A is the remote sign-in detail export's start code.
constexpr int kWriteKeptStates = 0x82FF;
// A live step's answer when its state is set in memory and kept because the
// file refused it (1: written; -1: nothing changed).
constexpr int kKept = 2;
}

class TKeptStates {
public:
    // what: how the log names the store's states; wnd, code: the window that
    // is told and its code; retry: the store's write of what it keeps (1
    // written, 0 nothing kept, -1 refused again; it calls Settle itself).
    TKeptStates(std::string what, TWndId wnd, int code, std::function<int()> retry);
    ~TKeptStates();
    TKeptStates(const TKeptStates&) = delete;
    TKeptStates& operator=(const TKeptStates&) = delete;

    // After a write of the store's states, under the store's mutex of its
    // state writes: written, or refused (what was not written is kept by the
    // store). Answers 1 written, plxkept::kKept refused.
    int Settle(bool written);
    // States wait to be written (the last write was refused).
    bool Kept() const;
    // The project is left: nothing of it is written in the next one.
    void Drop();

    // Every store's kept states written again. 1 all written or nothing
    // kept, -1 some refused again (they stay kept).
    static int RetryAll();
    // Whether any store keeps states (no lock: the windows' tick asks it).
    static bool AnyKept();
    // The retry tick: puts kWriteKeptStates unless one waits already.
    // Answers whether anything is kept (false: the tick may stop).
    static bool QueueRetry();
    // Registers the worker handler of kWriteKeptStates; each subsystem's
    // handler registration calls it (once more does no harm).
    static void RegisterHandler();

private:
    void SetKept(bool kept);   // the caller holds m_Mutex

    const std::string m_What;
    const TWndId m_Wnd;
    const int m_Code;
    const std::function<int()> m_Retry;
    mutable std::mutex m_Mutex;
    bool m_Kept = false;   // guarded by m_Mutex
    bool m_Told = false;   // the operator was told since the last good write
};
