#pragma once
// The start-up load thread: each OK of the login window wakes it for one
// attempt (database check, the twenty load steps, the login check); after a
// refused login it parks again, after a successful one it starts the
// central unit's link check and ends.
#include "TPlxThreadU.h"

#include <atomic>
#include <functional>
#include <semaphore>

class TSysInitThread : public TPlxThread {
public:
    explicit TSysInitThread(bool createSuspended);
    ~TSysInitThread() override;

    // Waits for the login window's answer; 0 when obtained.
    int WaitLogin();
    // Releases the answer; 1 released, 0 when one is already waiting.
    int ReleaseLogin();
    // The login window's logged-in flag, set before ReleaseLogin.
    void SetLoginOK(bool ok) { m_LoginOK = ok; }
    bool LoginOK() const { return m_LoginOK; }

    // Ends a parked thread at shutdown (the login never succeeded).
    void Stop();

    // Run once after a successful login (starts the link check).
    static void SetAfterLogin(std::function<void()> fn);

protected:
    void Execute() override;

private:
    std::binary_semaphore m_LoginSem{0};
    std::atomic<bool> m_LoginPending{false};
    std::atomic<bool> m_LoginOK{false};
    std::atomic<bool> m_Stop{false};
};
