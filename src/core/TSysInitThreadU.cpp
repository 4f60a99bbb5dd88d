/*
 * Runs login attempts on a thread that parks between them. Each pass loads, tells the login window
 * and the queue, then waits for the answer; a failed load or a refused login leads back to
 * parking. An accepted login ends the loop and runs the registered function.
 */
#include "TSysInitThreadU.h"

#include "TDBConU.h"
#include "TLoadStepsU.h"
#include "TMsgConU.h"
#include "VaruU.h"

#include <mutex>

namespace {
std::mutex g_AfterLoginMutex;
std::function<void()> g_AfterLogin;
}

TSysInitThread::TSysInitThread(bool createSuspended) : TPlxThread(createSuspended)
{
}

TSysInitThread::~TSysInitThread()
{
    Stop();
    WaitFor();
}

void TSysInitThread::SetAfterLogin(std::function<void()> fn)
{
    std::lock_guard<std::mutex> g(g_AfterLoginMutex);
    g_AfterLogin = std::move(fn);
}

int TSysInitThread::WaitLogin()
{
    m_LoginSem.acquire();
    // Cleared only after the acquire, so the binary semaphore is never released above its maximum
    // of 1.
    m_LoginPending = false;
    return 0;
}

int TSysInitThread::ReleaseLogin()
{
    bool expected = false;
    if (!m_LoginPending.compare_exchange_strong(expected, true))
        return 0;
    m_LoginSem.release();
    return 1;
}

void TSysInitThread::Stop()
{
    // The flag goes first, then both wake-ups, because the thread may be waiting in WaitLogin or
    // parked in Suspend.
    m_Stop = true;
    ReleaseLogin();
    Resume();
}

void TSysInitThread::Execute()
{
    for (;;) {
        Suspend();
        if (m_Stop)
            return;
        bool loaded = plxload::RunLoadSteps(W_Login, [] { return g_DBCon ? g_DBCon->EnsureDatabase() : 0; });
        if (m_Stop)
            return;
        if (!loaded)
            continue;
        plxwnd::Post(W_Login, plxload::kAllLoaded);
        if (g_MsgCon)
            g_MsgCon->PutMsg(plxload::kAllLoaded, 0);
        WaitLogin();
        if (m_Stop)
            return;
        if (m_LoginOK)
            break;
    }
    // Copied out so that the function runs without the mutex held and may itself call
    // SetAfterLogin.
    std::function<void()> after;
    {
        std::lock_guard<std::mutex> g(g_AfterLoginMutex);
        after = g_AfterLogin;
    }
    if (after)
        after();
}
