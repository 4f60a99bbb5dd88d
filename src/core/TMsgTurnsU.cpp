#include "TMsgTurnsU.h"

void TMsgTurns::Relax()
{
    TWakeLatch::Relax();
}

TMsgTurns::TMsgTurns() : m_Slots(new TSlot[kSlots]) {}

int TMsgTurns::Run(std::uint64_t turn, const std::function<int()>* step)
{
    int result = 0;
    // The thread that runs the step opens the latch; the worker waits on it
    // without a wake-up when the step runs soon (TWakeLatch).
    TWakeLatch ran;
    TSlot& slot = SlotOf(turn);
    slot.Step = step;
    slot.Result = &result;
    slot.Ran = &ran;
    slot.Turn.store(turn);   // handed in
    Drain();
    ran.Wait();
    return result;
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
            TWakeLatch* ran = slot.Ran;
            m_Next.store(next + 1);
            ran->Open();
        }
        m_Draining.store(false);
        // A step handed in while this thread still drained, after it had
        // looked, found the lock taken: it is run here.
        const std::uint64_t next = m_Next.load();
        if (SlotOf(next).Turn.load() != next)
            return;
    }
}
