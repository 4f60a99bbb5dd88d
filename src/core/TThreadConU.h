#pragma once
// The pool of 30 workers on the one request queue.
#include "TMsgProcessThreadU.h"

#include <vector>

using TMsgProcessThreadVector = std::vector<TMsgProcessThread*>;

class TThreadCon {
public:
    static constexpr int kWorkers = 30;

    TThreadCon(TMsgCon& queue, bool createSuspended, int workers = kWorkers);
    // Puts the quit code once per worker behind every waiting message, then
    // waits for and deletes each worker in order.
    ~TThreadCon();

    int WorkerCount() const { return int(m_Workers.size()); }

private:
    TMsgCon& m_Queue;
    bool m_CreateSuspended;
    TMsgProcessThreadVector m_Workers;
};
