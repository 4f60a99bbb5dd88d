#pragma once
// Turns of the request queue's in-order messages. The queue numbers every
// message of an in-order code as a worker takes it (1, 2, 3 ... in queue
// order). The in-order step of each such message (a key press judged by its
// store) runs in that order, one at a time; everything else the workers do
// goes on beside it.
//
// How: the worker that holds a turn hands its step in (Run) and waits until
// it has run. Whoever finds the next turn's step handed in runs it, then the
// one after, as long as they are there: a burst of steps runs back to back
// on one thread while their workers wait, and no step waits for a sleeping
// thread to wake up before the next can run. Each worker then carries on
// with the rest of its message.
//
// Every turn handed out must be run exactly once, with a step or without
// one, or the turns after it wait for ever: the worker loop runs the turn a
// handler did not use. A step must not wait for the queue, nor for a window
// (it may run on another worker while its own waits).
#include "TWakeLatchU.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TMsgTurns {
public:
    // More than the workers of a pool can ever hold at once.
    static constexpr unsigned kSlots = 1024;

    TMsgTurns();
    // Runs step in the turn's place in the order (a null step only lets the
    // turns after it go on) and answers what it answered; -1 when it failed.
    // Returns once it has run.
    int Run(std::uint64_t turn, const std::function<int()>* step);
    // The turn whose step runs next (tests).
    std::uint64_t Next() const { return m_Next.load(); }
    // One pause of a spinning wait (the queue's takers spin this way too).
    static void Relax();

private:
    // A turn handed in. The step, the answer and the latch that tells the
    // waiting worker its step has run live with that worker; the slot is
    // used again by a later turn once this one has run.
    struct TSlot {
        std::atomic<std::uint64_t> Turn{0};       // the turn handed in here
        const std::function<int()>* Step = nullptr;
        int* Result = nullptr;
        TWakeLatch* Ran = nullptr;
    };
    TSlot& SlotOf(std::uint64_t turn) { return m_Slots[turn % kSlots]; }
    // Runs the steps handed in, in turn order, while the next one is there.
    void Drain();

    std::unique_ptr<TSlot[]> m_Slots;
    std::atomic<std::uint64_t> m_Next{1};
    // Set while a thread runs the steps (an atomic flag, not a mutex: a
    // failed attempt must mean another thread drains, never a spurious miss).
    std::atomic<bool> m_Draining{false};
};
