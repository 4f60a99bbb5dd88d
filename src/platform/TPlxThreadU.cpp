/*
 * Runs Execute on its own std::thread and lets it park and be woken through m_Gate. Start launches
 * Run once; Suspend and Resume pass m_Parked and m_WakePending between threads under m_GateMutex.
 * Terminate only sets a flag, so a parked body needs a Resume to notice it.
 */
#include "TPlxThreadU.h"

TPlxThread::TPlxThread(bool createSuspended)
{
    if (!createSuspended) {
        // Started by the derived constructor's caller through Start(); a
        // thread body must not run before the derived object is complete.
    }
    m_Parked = createSuspended;
}

TPlxThread::~TPlxThread()
{
    if (m_Thread.joinable()) {
        // A thread cannot join itself, so it is detached when the object is destroyed from its own
        // body.
        if (m_Thread.get_id() == std::this_thread::get_id())
            m_Thread.detach();
        else
            m_Thread.join();
    }
}

void TPlxThread::Start()
{
    std::lock_guard<std::mutex> g(m_GateMutex);
    if (m_Started)
        return;
    m_Started = true;
    m_Parked = false;
    m_Thread = std::thread([this] { Run(); });
}

void TPlxThread::Run()
{
    Execute();
    m_Finished = true;
    {
        // Taking the mutex after setting m_Finished means a WaitFor that has just tested the flag
        // is already asleep and gets the notice.
        std::lock_guard<std::mutex> g(m_GateMutex);
        m_Gate.notify_all();
    }
    if (m_FreeOnTerminate) {
        m_Thread.detach();
        delete this;
    }
}

void TPlxThread::Suspend()
{
    std::unique_lock<std::mutex> g(m_GateMutex);
    // An earlier Resume is used up here, so this call does not park.
    if (m_WakePending) {
        m_WakePending = false;
        return;
    }
    m_Parked = true;
    m_Gate.notify_all();
    m_Gate.wait(g, [this] { return !m_Parked; });
}

void TPlxThread::Resume()
{
    bool start = false;
    {
        std::lock_guard<std::mutex> g(m_GateMutex);
        if (!m_Started) {
            start = true;
        } else if (m_Parked) {
            m_Parked = false;
            m_Gate.notify_all();
        } else {
            m_WakePending = true;
        }
    }
    // Called outside the block because Start locks m_GateMutex itself.
    if (start)
        Start();
}

bool TPlxThread::IsSuspended() const
{
    std::lock_guard<std::mutex> g(m_GateMutex);
    return m_Parked || !m_Started;
}

void TPlxThread::WaitFor()
{
    std::unique_lock<std::mutex> g(m_GateMutex);
    if (!m_Started)
        return;
    m_Gate.wait(g, [this] { return m_Finished.load(); });
}
