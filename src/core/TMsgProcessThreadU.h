#pragma once
// One worker of the pool: takes messages from the queue and runs the
// handler registered for each code until it takes the quit code.
#include "TMsgConU.h"
#include "TPlxThreadU.h"

#include <cstdint>

class TMsgProcessThread;

// A request handler: the worker, the code and the data word; 1 when it ran
// to its end, -1 when a step failed (the loop does not read it).
using TMsgHandler = int (*)(TMsgProcessThread* worker, int code, std::uintptr_t data);

// Handlers are registered by each subsystem before the pool starts.
void RegisterMsgHandler(int code, TMsgHandler handler);
TMsgHandler FindMsgHandler(int code);

class TMsgProcessThread : public TPlxThread {
public:
    TMsgProcessThread(TMsgCon& queue, bool createSuspended);
    ~TMsgProcessThread() override;

    // The message being handled (code 0 between messages).
    const tagMsgItem& Current() const { return m_Current; }

protected:
    void Execute() override;

private:
    TMsgCon& m_Queue;
    tagMsgItem m_Current;
};
