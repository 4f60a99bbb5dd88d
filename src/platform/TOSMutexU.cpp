/*
 * Builds a re-entrant lock from a depth and an owner, both guarded by m_Guard, which is held only
 * while they are examined or changed. Waiters sleep on m_Free until the depth is 0, and each
 * successful lock or unlock also moves the calling thread's t_Holds.
 */
#include "TOSMutexU.h"

#include <chrono>

namespace {
thread_local unsigned t_Holds = 0;
}

unsigned TOSMutex::HeldByThisThread()
{
    return t_Holds;
}

int TOSMutex::Lock()
{
    std::unique_lock<std::mutex> g(m_Guard);
    const auto me = std::this_thread::get_id();
    if (m_Depth > 0 && m_Owner == me) {
        ++m_Depth;
        ++t_Holds;
        return 0;
    }
    m_Free.wait(g, [this] { return m_Depth == 0; });
    m_Owner = me;
    m_Depth = 1;
    ++t_Holds;
    return 0;
}

int TOSMutex::TryLock(unsigned milliseconds)
{
    std::unique_lock<std::mutex> g(m_Guard);
    const auto me = std::this_thread::get_id();
    if (m_Depth > 0 && m_Owner == me) {
        ++m_Depth;
        ++t_Holds;
        return 0;
    }
    // A limit of 0 still obtains a free mutex, since the condition is tested before waiting.
    if (!m_Free.wait_for(g, std::chrono::milliseconds(milliseconds), [this] { return m_Depth == 0; }))
        return 1;
    m_Owner = me;
    m_Depth = 1;
    ++t_Holds;
    return 0;
}

int TOSMutex::Unlock()
{
    std::unique_lock<std::mutex> g(m_Guard);
    if (m_Depth == 0 || m_Owner != std::this_thread::get_id())
        return 0;
    --t_Holds;
    if (--m_Depth == 0) {
        m_Owner = std::thread::id();
        // Released first, so the woken thread does not run straight into a held m_Guard.
        g.unlock();
        m_Free.notify_one();
    }
    return 1;
}

bool TOSMutex::OwnedByCaller() const
{
    std::lock_guard<std::mutex> g(m_Guard);
    return m_Depth > 0 && m_Owner == std::this_thread::get_id();
}
