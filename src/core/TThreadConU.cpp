#include "TThreadConU.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <thread>

TThreadCon::TThreadCon(TMsgCon& queue, bool createSuspended, int workers)
    : m_Queue(queue), m_CreateSuspended(createSuspended)
{
    for (int i = 0; i < workers; ++i) {
        auto* w = new TMsgProcessThread(m_Queue, createSuspended);
        m_Workers.push_back(w);
        if (!createSuspended)
            w->Start();
    }
}

TThreadCon::~TThreadCon()
{
    // The quit codes wait for room rather than being dropped by a full queue:
    // a lost quit code would leave a worker running and hang the exit.
    for (size_t i = 0; i < m_Workers.size(); ++i) {
        if (m_Queue.PutMsgWait(TMsgCon::kQuitCode, 0, 10000) != 1)
            std::fprintf(stderr, "request queue does not drain; workers may not all stop\n");
    }
    for (auto*& w : m_Workers) {
        if (m_CreateSuspended)
            w->Resume();
        // While waiting, the UI thread keeps handling events, so that a worker
        // blocked in a call to a window can finish and take its quit code.
        auto* app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread()) {
            while (!w->Finished()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        delete w;   // waits until the worker has ended
        w = nullptr;
    }
    m_Workers.clear();
}
