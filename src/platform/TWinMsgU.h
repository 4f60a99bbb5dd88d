#pragma once
// Window messages: a code with two parameter words, posted to a window's
// event queue or sent with a blocking call. Codes are event types in Qt's
// user range, so a window handles them in its one overridden event handler.
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HWND = QObject*;

// Frees a record that a posted message carries in wParam.
using TPayloadFree = void (*)(int msg, WPARAM wParam);

class TWinMsgEvent : public QEvent {
public:
    TWinMsgEvent(int msg, WPARAM wParam, LPARAM lParam);
    ~TWinMsgEvent() override;

    int Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result = 0;

    // Set for a sent message: the receiver signals completion through it.
    struct TSendState;
    std::shared_ptr<TSendState> Send;
    void Complete(LRESULT result);
    // A sent message whose sender no longer waits for it (the program is
    // shutting down): it is not handled any more.
    bool Abandoned() const;

    // A record carried in wParam (PostMessage with a TPayloadFree): the
    // receiver takes it over with TakeWParam; a message destroyed before
    // that (its window gone, or a window that does not know the code)
    // frees it, so whoever fails to deliver it, the record is freed.
    TPayloadFree Free = nullptr;
    WPARAM TakeWParam();

    static bool IsWinMsg(const QEvent* e);
};

// Posts a message to a window; false when the window does not exist (the
// caller then still owns whatever the parameters point to).
bool PostMessage(HWND wnd, int msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Posts a message that carries a record in wParam; free releases it when
// the message is destroyed without the receiver taking it. false when the
// window does not exist (the caller then still owns the record).
bool PostMessage(HWND wnd, int msg, WPARAM wParam, LPARAM lParam, TPayloadFree free);

// Sends a message and waits for the window to handle it. On the window's own
// thread the handler runs at once. From another thread the call waits for
// the window's thread; it gives up (result 0) when the application is
// shutting down so that no worker stays blocked on a closed window. A thread
// that holds a TOSMutex never waits (the window's thread may need that
// lock): the message is posted instead, in order with the thread's other
// posts, and the result is 0.
LRESULT SendMessage(HWND wnd, int msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Releases every sender waiting in SendMessage (result 0); later sends
// return at once, and a sent message still waiting in a window's queue is
// no longer handled. Called once when the program's event loop has ended.
void CancelPendingSends();
// Lets sends wait again after CancelPendingSends (a test that ended its
// event loop restores the state for the next one; the program never calls it).
void ResumeSends();
