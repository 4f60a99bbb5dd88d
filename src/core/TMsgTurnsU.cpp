#include "TMsgTurnsU.h"

#include <thread>

namespace {
// About a few microseconds: a turn's in-order part (a key press judged by
// its store) is usually done sooner, and a sleep costs more than that.
constexpr int kSpins = 2000;

}

void TMsgTurns::Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

void TMsgTurns::Wait(std::uint64_t turn)
{
    for (int spin = 0; spin < kSpins; ++spin) {
        if (m_Next.load() == turn)
            return;
        Relax();
    }
    std::atomic<std::uint32_t>& bell = m_Bells[turn % kBells];
    for (;;) {
        // The bell is read before the turn is looked at: a pass that comes
        // in between rings it, and the wait below returns at once.
        const std::uint32_t rung = bell.load();
        if (m_Next.load() == turn)
            return;
        bell.wait(rung);
    }
}

void TMsgTurns::Pass(std::uint64_t turn)
{
    m_Next.store(turn + 1);
    std::atomic<std::uint32_t>& bell = m_Bells[(turn + 1) % kBells];
    bell.fetch_add(1);
    bell.notify_all();
}
