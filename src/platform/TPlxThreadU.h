#pragma once
// A thread in the manner the program expects: it may be created suspended,
// it may park itself (Suspend from inside Execute) until another thread
// wakes it (Resume), and the owner can wait for it to end. The wake gate
// keeps one "parked" state so that no wake-up is lost or doubled: a Resume
// that arrives while the thread is not parked is remembered once.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class TPlxThread {
public:
    explicit TPlxThread(bool createSuspended);
    virtual ~TPlxThread();   // waits for the thread to end
    TPlxThread(const TPlxThread&) = delete;
    TPlxThread& operator=(const TPlxThread&) = delete;

    // Starts the thread's body. Threads created not suspended start at once.
    void Start();
    // Called by the thread itself: parks until Resume.
    void Suspend();
    // Wakes a parked thread, or starts one created suspended.
    void Resume();
    // True while the thread is parked in Suspend (or created and not started).
    bool IsSuspended() const;
    // Waits until Execute has returned. Returns at once when it never ran.
    void WaitFor();
    bool Finished() const { return m_Finished.load(); }

    void Terminate() { m_Terminated = true; }
    bool Terminated() const { return m_Terminated.load(); }

    // A thread that frees itself when Execute returns (delete this). Only for
    // threads allocated with new and never deleted by their owner.
    void SetFreeOnTerminate(bool v) { m_FreeOnTerminate = v; }

protected:
    virtual void Execute() = 0;

private:
    void Run();

    std::thread m_Thread;
    mutable std::mutex m_GateMutex;
    std::condition_variable m_Gate;
    bool m_Parked = false;
    bool m_WakePending = false;
    bool m_Started = false;
    std::atomic<bool> m_Terminated{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_FreeOnTerminate{false};
};
