#pragma once
// An operating-system style mutex: the owning thread may lock again, Lock
// answers 0 when the mutex is obtained, Unlock answers 1 when released and
// 0 (quietly) when the caller does not own it.
//
// Each thread keeps a count of the holds it has on mutexes of this kind
// (HeldByThisThread), so that a call that would wait for another thread can
// tell whether waiting could keep a lock from that thread.
#include <condition_variable>
#include <mutex>
#include <thread>

class TOSMutex {
public:
    TOSMutex() = default;
    TOSMutex(const TOSMutex&) = delete;
    TOSMutex& operator=(const TOSMutex&) = delete;

    int Lock();
    // Like Lock with a limit in milliseconds; 0 obtained, 1 timed out.
    int TryLock(unsigned milliseconds);
    int Unlock();
    bool OwnedByCaller() const;

    // The number of holds the calling thread has on mutexes of this kind
    // (a re-entrant lock counts each time).
    static unsigned HeldByThisThread();

private:
    mutable std::mutex m_Guard;
    std::condition_variable m_Free;
    std::thread::id m_Owner;
    unsigned m_Depth = 0;
};

// Scoped holder: locks in its constructor, unlocks in its destructor when obtained.
class TOSMutexLock {
public:
    explicit TOSMutexLock(TOSMutex& m) : m_Mutex(m), m_Held(m.Lock() == 0) {}
    ~TOSMutexLock() { if (m_Held) m_Mutex.Unlock(); }
    bool Held() const { return m_Held; }
    TOSMutexLock(const TOSMutexLock&) = delete;
    TOSMutexLock& operator=(const TOSMutexLock&) = delete;
private:
    TOSMutex& m_Mutex;
    bool m_Held;
};
