#include "TWakeLatchU.h"

#include <thread>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {
// Looks at the latch before the waiter sleeps: a few microseconds, in which
// an opener that is at work on the latches of others often comes to it.
constexpr int kSpins = 100;

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);

// Sleeps while w holds value (or until a spurious wake-up).
void SleepOn(std::atomic<int>& w, int value)
{
#if defined(__linux__)
    syscall(SYS_futex, reinterpret_cast<int*>(&w), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
#else
    w.wait(value);
#endif
}

void WakeOn(std::atomic<int>& w)
{
#if defined(__linux__)
    syscall(SYS_futex, reinterpret_cast<int*>(&w), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
#else
    w.notify_one();
#endif
}
}

void TWakeLatch::Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

void TWakeLatch::Wait()
{
    for (int spin = 0; spin < kSpins; ++spin) {
        if (IsOpen())
            return;
        Relax();
    }
    int expected = kWaiting;
    if (!m_Word.compare_exchange_strong(expected, kSleeping, std::memory_order_acq_rel))
        return;   // opened meanwhile
    while (m_Word.load(std::memory_order_acquire) != kOpen)
        SleepOn(m_Word, kSleeping);
}

bool TWakeLatch::Open()
{
    const int was = m_Word.exchange(kOpen, std::memory_order_acq_rel);
    if (was == kSleeping)
        WakeOn(m_Word);
    return was != kOpen;
}
