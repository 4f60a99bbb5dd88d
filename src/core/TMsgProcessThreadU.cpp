/*
 * Keeps one handler per request code in a table of atomics, so that workers look handlers up
 * without a lock. Execute takes a message, calls its handler and then settles the message's turn.
 * A handler reaches that turn through RunInMsgTurn, which goes by way of the worker's RunInTurn to
 * the queue's TMsgTurns.
 */
#include "TMsgProcessThreadU.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {
constexpr int kFirstCode = 0x8101;
constexpr int kLastCode = 0x8315;
std::array<std::atomic<TMsgHandler>, kLastCode - kFirstCode + 1> g_Handlers{};
}

void RegisterMsgHandler(int code, TMsgHandler handler)
{
    // The first code is refused too: it equals the quit code, which Execute deals with before any
    // lookup.
    if (code <= kFirstCode || code > kLastCode)
        return;
    std::atomic<TMsgHandler>& slot = g_Handlers[size_t(code - kFirstCode)];
    if (!handler) {
        slot.store(nullptr, std::memory_order_release);
        return;
    }
    TMsgHandler none = nullptr;
    // When the exchange fails it puts the handler already there into none, so registering the same
    // one again passes.
    if (slot.compare_exchange_strong(none, handler, std::memory_order_acq_rel) || none == handler)
        return;
    std::fprintf(stderr, "request code 0x%X registered twice: a second handler would replace the first\n",
                 unsigned(code));
    std::fflush(stderr);
    std::abort();
}

TMsgHandler FindMsgHandler(int code)
{
    if (code <= kFirstCode || code > kLastCode)
        return nullptr;
    return g_Handlers[size_t(code - kFirstCode)].load(std::memory_order_acquire);
}

int RunInMsgTurn(TMsgProcessThread* worker, const std::function<int()>& step)
{
    if (worker)
        return worker->RunInTurn(&step);
    try {
        return step();
    } catch (...) {
        return -1;
    }
}

TMsgProcessThread::TMsgProcessThread(TMsgCon& queue, bool createSuspended)
    : TPlxThread(createSuspended), m_Queue(queue)
{
}

TMsgProcessThread::~TMsgProcessThread()
{
    WaitFor();
}

int TMsgProcessThread::RunInTurn(const std::function<int()>* step)
{
    if (!m_TurnHeld) {
        try {
            return step ? (*step)() : 0;
        } catch (...) {
            return -1;
        }
    }
    // Cleared before the step runs, so that a later call for the same message, from Execute or
    // runOnExit, cannot hand the turn in twice.
    m_TurnHeld = false;
    return m_Queue.Turns().Run(m_Current.turn, step);
}

void TMsgProcessThread::Execute()
{
    // A turn taken is run on every way out, a failure included, or the
    // turns after it would wait for ever.
    struct TRunOnExit {
        TMsgProcessThread* W;
        ~TRunOnExit() { W->RunInTurn(nullptr); }
    } runOnExit{this};
    try {
        for (;;) {
            if (m_Queue.GetMsg(&m_Current, true) <= 0)
                break;
            m_TurnHeld = m_Current.turn != 0;
            if (m_Current.code == TMsgCon::kQuitCode)
                break;
            if (TMsgHandler h = FindMsgHandler(m_Current.code))
                h(this, m_Current.code, m_Current.data);
            else
                TMsgCon::FreePayload(m_Current.code, m_Current.data);
            // Hands in an empty step if the handler left its turn unused; otherwise this does
            // nothing.
            RunInTurn(nullptr);
            m_Current = tagMsgItem{};
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "worker ended by a failure in handler 0x%X: %s\n", unsigned(m_Current.code), e.what());
    } catch (...) {
        std::fprintf(stderr, "worker ended by a failure in handler 0x%X\n", unsigned(m_Current.code));
    }
}
