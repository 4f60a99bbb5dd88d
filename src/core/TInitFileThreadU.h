#pragma once
// The project-loading thread: each show of the loading progress window wakes
// it for one pass of the load steps, reported to that window.
#include "TOSMutexU.h"
#include "TPlxThreadU.h"

class TInitFileThread : public TPlxThread {
public:
    explicit TInitFileThread(bool createSuspended);
    ~TInitFileThread() override;

    int SetStop(int value);
    int GetStop(int* value);
    int LockStop();
    int UnlockStop();

protected:
    void Execute() override;

private:
    int m_Stop = 0;
    TOSMutex m_StopMutex;
};
