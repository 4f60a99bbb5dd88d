#pragma once
// One worker of the pool: takes messages from the queue and runs the
// handler registered for each code until it takes the quit code.
#include "TMsgConU.h"
#include "TPlxThreadU.h"

#include <cstdint>
#include <functional>

class TMsgProcessThread;

// A request handler: the worker, the code and the data word; 1 when it ran
// to its end, -1 when a step failed (the loop does not read it).
using TMsgHandler = int (*)(TMsgProcessThread* worker, int code, std::uintptr_t data);

// Handlers are registered by each subsystem before the pool starts. One
// code has one handler: registering a different handler for a code that
// already has one is a programming error (two subsystems taking the same
// code, the later silently replacing the earlier): it is reported on stderr
// and the program aborts, at start-up and in tests alike. Registering the
// same handler again does nothing; a null handler unregisters the code, so
// that another may then be registered.
void RegisterMsgHandler(int code, TMsgHandler handler);
TMsgHandler FindMsgHandler(int code);

// An in-order handler (TMsgCon::SetInOrder) runs its in-order step here:
// after the steps of every earlier message of the in-order codes, one at a
// time (TMsgTurns); the rest of the handler runs beside the other messages.
// Answers what step answers (-1 when it failed). A handler uses its turn
// once; a message without a turn, or a null worker (a handler called
// directly), runs step at once.
int RunInMsgTurn(TMsgProcessThread* worker, const std::function<int()>& step);

class TMsgProcessThread : public TPlxThread {
public:
    TMsgProcessThread(TMsgCon& queue, bool createSuspended);
    ~TMsgProcessThread() override;

    // The message being handled (code 0 between messages).
    const tagMsgItem& Current() const { return m_Current; }
    // Runs step in the current message's turn (RunInMsgTurn); a null step
    // only lets the later turns go on. Once per turn; without a turn left,
    // step runs at once.
    int RunInTurn(const std::function<int()>* step);

protected:
    void Execute() override;

private:
    TMsgCon& m_Queue;
    tagMsgItem m_Current;
    bool m_TurnHeld = false;
};
