#include "TWinMsgU.h"

#include "TOSMutexU.h"
#include "TWakeLatchU.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <mutex>
#include <set>

// A sent message's hand-back: the receiver's thread answers through the
// latch, which costs it one store while the sender still waits actively and
// a wake-up call only when the sender has gone to sleep (TWakeLatch), so
// that a flood of sends (a vote's key presses, each told to the output
// screen) spends less of the UI thread's time on waking the workers.
struct TWinMsgEvent::TSendState {
    // Set by the one completion that counts (the reply, a discard, or the
    // cancel at shutdown); the others do nothing.
    std::atomic<bool> Claimed{false};
    LRESULT Result = 0;
    TWakeLatch Replied;
};

namespace {
// A message is handed from the poster's thread to the window's thread
// through Qt's event queue, whose lock ThreadSanitizer cannot see (Qt is
// not built for it). In a ThreadSanitizer build the poster marks the
// hand-over when it posts, and the receiving thread takes it over before
// any handler looks at the event (Qt calls the hook first for every event
// it delivers), so the message and what its parameters point to count as
// published by the post, as they are.
#if defined(__SANITIZE_THREAD__)
#define PLX_TSAN_HANDOVER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PLX_TSAN_HANDOVER 1
#endif
#endif
#ifdef PLX_TSAN_HANDOVER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
void HandOver(QEvent* e) { __tsan_release(e); }
bool TakeOver(void** data)
{
    // data: receiver, event, result; false lets the event go on as usual.
    if (data[1])
        __tsan_acquire(data[1]);
    return false;
}
// Registered before main, while no other thread delivers events.
[[maybe_unused]] const bool g_TakeOverHooked = QInternal::registerCallback(QInternal::EventNotifyCallback, TakeOver);
#else
void HandOver(QEvent*) {}
#endif

void Post(HWND wnd, QEvent* e)
{
    HandOver(e);
    QCoreApplication::postEvent(wnd, e);
}

using TSendState = TWinMsgEvent::TSendState;
constexpr int kWinMsgFirst = QEvent::User;        // 1000
constexpr int kWinMsgLast = QEvent::MaxUser;      // 65535

std::atomic<bool> g_SendsCancelled{false};
std::mutex g_WaitingMutex;
std::set<std::shared_ptr<TSendState>> g_Waiting;

// The completion of a send: the first call counts.
void Finish(TSendState& s, LRESULT result)
{
    if (s.Claimed.exchange(true, std::memory_order_acq_rel))
        return;
    s.Result = result;
    s.Replied.Open();
}
}

TWinMsgEvent::TWinMsgEvent(int msg, WPARAM wParam, LPARAM lParam)
    : QEvent(QEvent::Type(msg)), Msg(msg), WParam(wParam), LParam(lParam)
{
}

TWinMsgEvent::~TWinMsgEvent()
{
    // A sent message that was discarded unhandled still releases its sender.
    if (Send)
        Complete(Result);
    if (Free) {
        const TPayloadFree f = Free;
        Free = nullptr;
        f(Msg, WParam);
    }
}

WPARAM TWinMsgEvent::TakeWParam()
{
    Free = nullptr;
    return WParam;
}

bool TWinMsgEvent::Abandoned() const
{
    return Send && Send->Claimed.load(std::memory_order_acquire);
}

void TWinMsgEvent::Complete(LRESULT result)
{
    if (!Send)
        return;
    auto s = std::move(Send);
    Finish(*s, result);
}

bool TWinMsgEvent::IsWinMsg(const QEvent* e)
{
    return e && e->type() >= kWinMsgFirst && e->type() <= kWinMsgLast
        && dynamic_cast<const TWinMsgEvent*>(e) != nullptr;
}

bool PostMessage(HWND wnd, int msg, WPARAM wParam, LPARAM lParam)
{
    if (!wnd)
        return false;
    Post(wnd, new TWinMsgEvent(msg, wParam, lParam));
    return true;
}

bool PostMessage(HWND wnd, int msg, WPARAM wParam, LPARAM lParam, TPayloadFree free)
{
    if (!wnd)
        return false;
    auto* e = new TWinMsgEvent(msg, wParam, lParam);
    e->Free = free;
    Post(wnd, e);
    return true;
}

LRESULT SendMessage(HWND wnd, int msg, WPARAM wParam, LPARAM lParam)
{
    if (!wnd)
        return 0;
    if (wnd->thread() == QThread::currentThread()) {
        TWinMsgEvent e(msg, wParam, lParam);
        QCoreApplication::sendEvent(wnd, &e);
        return e.Result;
    }
    if (g_SendsCancelled)
        return 0;
    if (TOSMutex::HeldByThisThread() > 0) {
        PostMessage(wnd, msg, wParam, lParam);
        return 0;
    }
    auto state = std::make_shared<TWinMsgEvent::TSendState>();
    {
        std::lock_guard<std::mutex> g(g_WaitingMutex);
        // Looked at again under the mutex: a cancel that came after the
        // look above has released the senders it found, not this one.
        if (g_SendsCancelled)
            return 0;
        g_Waiting.insert(state);
    }
    auto* e = new TWinMsgEvent(msg, wParam, lParam);
    e->Send = state;
    Post(wnd, e);
    state->Replied.Wait();
    const LRESULT result = state->Result;
    std::lock_guard<std::mutex> g(g_WaitingMutex);
    g_Waiting.erase(state);
    return result;
}

void CancelPendingSends()
{
    g_SendsCancelled = true;
    std::lock_guard<std::mutex> g(g_WaitingMutex);
    for (const auto& s : g_Waiting)
        Finish(*s, 0);
}

void ResumeSends()
{
    g_SendsCancelled = false;
}
