#pragma once
// The base of every window of the program: a widget whose window messages
// (posted or sent with PostMessage / SendMessage) arrive in one overridden
// handler, its window procedure. Everything else goes to the base class.
#include "TWinMsgU.h"

#include <QWidget>

class TPlxForm : public QWidget {
    Q_OBJECT
public:
    explicit TPlxForm(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::Window);

    HWND Handle() { return this; }

protected:
    // Handles one window message; answer true when handled. Set msg.Result
    // for a sent message.
    virtual bool WndProc(TWinMsgEvent& msg);
    bool event(QEvent* e) override;
};
