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

// An in-order handler (TMsgCon::SetInOrder) runs in its message's turn,
// after every earlier message of the in-order codes had its turn. Once the
// part that must keep that order is done, the handler may pass the turn on
// here, so that the rest of it runs beside the next message; otherwise the
// worker passes it when the handler returns. Does nothing for a message
// without a turn, or a null worker (a handler called directly).
void PassMsgTurn(TMsgProcessThread* worker);

class TMsgProcessThread : public TPlxThread {
public:
    TMsgProcessThread(TMsgCon& queue, bool createSuspended);
    ~TMsgProcessThread() override;

    // The message being handled (code 0 between messages).
    const tagMsgItem& Current() const { return m_Current; }
    // Passes the current message's turn on, once (PassMsgTurn).
    void PassTurn();

protected:
    void Execute() override;

private:
    TMsgCon& m_Queue;
    tagMsgItem m_Current;
    bool m_TurnHeld = false;
};
