#pragma once
// A one-shot hand-back between two threads: one thread waits on the latch
// until another opens it, once.
//
// The waiter spins for a few microseconds, then sleeps; the opener wakes it
// only when it sleeps. Waking a sleeping thread is a system call that costs
// the waker several microseconds, which adds up where one thread opens the
// latches of many (the UI thread answering the messages the workers send
// it, the thread that runs the workers' in-order steps): an answer that
// comes while its waiter still spins costs the opener one store.
//
// A latch must outlive its Wait (the waiter owns it); Open may be called from
// any thread, also before the waiter waits.
#include <atomic>

class TWakeLatch {
public:
    TWakeLatch() = default;
    TWakeLatch(const TWakeLatch&) = delete;
    TWakeLatch& operator=(const TWakeLatch&) = delete;

    // Returns once the latch is open. One waiter only.
    void Wait();
    // Opens the latch: true for the call that opened it, false when it was
    // open already. What the opener wrote before the call is seen by the
    // waiter once Wait returns.
    bool Open();
    bool IsOpen() const { return m_Word.load(std::memory_order_acquire) == kOpen; }

    // One pause of a spinning wait.
    static void Relax();

private:
    enum : int { kWaiting = 0, kSleeping = 1, kOpen = 2 };
    std::atomic<int> m_Word{kWaiting};
};
