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

    static bool IsWinMsg(const QEvent* e);
};

// Posts a message to a window; false when the window does not exist (the
// caller then still owns whatever the parameters point to).
bool PostMessage(HWND wnd, int msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Sends a message and waits for the window to handle it. On the window's own
// thread the handler runs at once. From another thread the call waits for
// the window's thread; it gives up (result 0) when the application is
// shutting down so that no worker stays blocked on a closed window.
LRESULT SendMessage(HWND wnd, int msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Releases every sender waiting in SendMessage (result 0); later sends
// return at once. Called once when the program shuts down.
void CancelPendingSends();
