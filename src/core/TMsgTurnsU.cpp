#include "TMsgTurnsU.h"

#include <thread>

namespace {
// A few microseconds: a step handed in is often run sooner than a sleep and
// a wake-up would take; longer spins only take the processor from the
// thread that runs the steps.
constexpr int kSpins = 200;
}

void TMsgTurns::Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

TMsgTurns::TMsgTurns() : m_Slots(new TSlot[kSlots]) {}

int TMsgTurns::Run(std::uint64_t turn, const std::function<int()>* step)
{
    int result = 0;
    TSlot& slot = SlotOf(turn);
    slot.Step = step;
    slot.Result = &result;
    slot.Turn.store(turn);   // handed in
    Drain();
    for (int spin = 0; spin < kSpins && slot.Ran.load() < turn; ++spin)
        Relax();
    for (;;) {
        // The bell is read before the turn is looked at: a run that comes
        // in between rings it, and the wait returns at once.
        const std::uint32_t rung = slot.Bell.load();
        if (slot.Ran.load() >= turn)
            return result;
        slot.Bell.wait(rung);
    }
}

void TMsgTurns::Drain()
{
    for (;;) {
        if (m_Draining.exchange(true))
            return;   // the thread that drains looks again once it stops
        for (;;) {
            const std::uint64_t next = m_Next.load();
            TSlot& slot = SlotOf(next);
            if (slot.Turn.load() != next)
                break;
            int r = 0;
            try {
                r = slot.Step ? (*slot.Step)() : 0;
            } catch (...) {
                r = -1;
            }
            *slot.Result = r;
            m_Next.store(next + 1);
            slot.Ran.store(next);
            slot.Bell.fetch_add(1);
            slot.Bell.notify_all();
        }
        m_Draining.store(false);
        // A step handed in while this thread still drained, after it had
        // looked, found the lock taken: it is run here.
        const std::uint64_t next = m_Next.load();
        if (SlotOf(next).Turn.load() != next)
            return;
    }
}
