#include "TMsgProcessThreadU.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <exception>

namespace {
constexpr int kFirstCode = 0x8101;
constexpr int kLastCode = 0x8315;
std::array<std::atomic<TMsgHandler>, kLastCode - kFirstCode + 1> g_Handlers{};
}

void RegisterMsgHandler(int code, TMsgHandler handler)
{
    if (code > kFirstCode && code <= kLastCode)
        g_Handlers[size_t(code - kFirstCode)] = handler;
}

TMsgHandler FindMsgHandler(int code)
{
    if (code <= kFirstCode || code > kLastCode)
        return nullptr;
    return g_Handlers[size_t(code - kFirstCode)].load(std::memory_order_acquire);
}

void PassMsgTurn(TMsgProcessThread* worker)
{
    if (worker)
        worker->PassTurn();
}

TMsgProcessThread::TMsgProcessThread(TMsgCon& queue, bool createSuspended)
    : TPlxThread(createSuspended), m_Queue(queue)
{
}

TMsgProcessThread::~TMsgProcessThread()
{
    WaitFor();
}

void TMsgProcessThread::PassTurn()
{
    if (!m_TurnHeld)
        return;
    m_TurnHeld = false;
    m_Queue.Turns().Pass(m_Current.turn);
}

void TMsgProcessThread::Execute()
{
    // A turn taken is passed on every way out, a failure included, or the
    // turns after it would wait for ever.
    struct TPassOnExit {
        TMsgProcessThread* W;
        ~TPassOnExit() { W->PassTurn(); }
    } passOnExit{this};
    try {
        for (;;) {
            if (m_Queue.GetMsg(&m_Current, true) <= 0)
                break;
            if (m_Current.turn != 0) {
                m_Queue.Turns().Wait(m_Current.turn);
                m_TurnHeld = true;
            }
            if (m_Current.code == TMsgCon::kQuitCode)
                break;
            if (TMsgHandler h = FindMsgHandler(m_Current.code))
                h(this, m_Current.code, m_Current.data);
            else
                TMsgCon::FreePayload(m_Current.code, m_Current.data);
            PassTurn();
            m_Current = tagMsgItem{};
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "worker ended by a failure in handler 0x%X: %s\n", unsigned(m_Current.code), e.what());
    } catch (...) {
        std::fprintf(stderr, "worker ended by a failure in handler 0x%X\n", unsigned(m_Current.code));
    }
}
