#include "TWinMsgU.h"

#include "TOSMutexU.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

struct TWinMsgEvent::TSendState {
    std::mutex M;
    std::condition_variable Cv;
    bool Done = false;
    LRESULT Result = 0;
};

namespace {
constexpr int kWinMsgFirst = QEvent::User;        // 1000
constexpr int kWinMsgLast = QEvent::MaxUser;      // 65535

std::atomic<bool> g_SendsCancelled{false};
std::mutex g_WaitingMutex;
std::set<std::shared_ptr<TWinMsgEvent::TSendState>> g_Waiting;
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
    if (!Send)
        return false;
    std::lock_guard<std::mutex> g(Send->M);
    return Send->Done;
}

void TWinMsgEvent::Complete(LRESULT result)
{
    if (!Send)
        return;
    auto s = std::move(Send);
    std::lock_guard<std::mutex> g(s->M);
    if (!s->Done) {
        s->Done = true;
        s->Result = result;
        s->Cv.notify_all();
    }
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
    QCoreApplication::postEvent(wnd, new TWinMsgEvent(msg, wParam, lParam));
    return true;
}

bool PostMessage(HWND wnd, int msg, WPARAM wParam, LPARAM lParam, TPayloadFree free)
{
    if (!wnd)
        return false;
    auto* e = new TWinMsgEvent(msg, wParam, lParam);
    e->Free = free;
    QCoreApplication::postEvent(wnd, e);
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
        g_Waiting.insert(state);
    }
    auto* e = new TWinMsgEvent(msg, wParam, lParam);
    e->Send = state;
    QCoreApplication::postEvent(wnd, e);
    LRESULT result = 0;
    {
        std::unique_lock<std::mutex> g(state->M);
        state->Cv.wait(g, [&] { return state->Done; });
        result = state->Result;
    }
    std::lock_guard<std::mutex> g(g_WaitingMutex);
    g_Waiting.erase(state);
    return result;
}

void CancelPendingSends()
{
    g_SendsCancelled = true;
    std::lock_guard<std::mutex> g(g_WaitingMutex);
    for (const auto& s : g_Waiting) {
        std::lock_guard<std::mutex> sg(s->M);
        s->Done = true;
        s->Cv.notify_all();
    }
}

void ResumeSends()
{
    g_SendsCancelled = false;
}
