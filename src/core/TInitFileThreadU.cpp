/*
 * Sleeps in Suspend and, on each wake without a stop request, runs one pass of the load steps,
 * posting kAllLoaded when the pass succeeds.
 */
#include "TInitFileThreadU.h"

#include "TDBConU.h"
#include "TLoadStepsU.h"
#include "VaruU.h"

TInitFileThread::TInitFileThread(bool createSuspended) : TPlxThread(createSuspended)
{
}

TInitFileThread::~TInitFileThread()
{
    // The flag must be set before the wake: Execute reads it just after Suspend returns, and would
    // otherwise start another pass while WaitFor blocks.
    SetStop(1);
    Resume();
    WaitFor();
}

int TInitFileThread::LockStop()
{
    return m_StopMutex.Lock();
}

int TInitFileThread::UnlockStop()
{
    return m_StopMutex.Unlock();
}

int TInitFileThread::SetStop(int value)
{
    if (LockStop() != 0)
        return -1;
    m_Stop = value;
    UnlockStop();
    return 1;
}

int TInitFileThread::GetStop(int* value)
{
    if (!value)
        return -1;
    if (LockStop() != 0)
        return 1;
    *value = m_Stop;
    UnlockStop();
    return 1;
}

void TInitFileThread::Execute()
{
    for (;;) {
        Suspend();
        int stop = 0;
        GetStop(&stop);
        if (stop != 0)
            return;
        if (plxload::RunLoadSteps(W_FileLoadProc, [] { return g_DBCon ? g_DBCon->EnsureDatabase() : 0; }))
            plxwnd::Post(W_FileLoadProc, plxload::kAllLoaded);
    }
}
