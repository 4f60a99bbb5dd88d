#pragma once
// Which window a message box or dialog belongs to: the window whose action
// raised it, whatever the window manager has made active at that moment.
//
// The active window is no guide just after a modal progress window has
// closed: the window manager has not yet handed the focus back, so no
// window is active, and a box owned by the main window would raise the main
// window over the one the operator works in. This filter follows the
// operator instead: the window last pressed, typed into or closed, and any
// window that opens (a window the operator will work in) becomes the asking
// window; a window that opens remembers the one that asked before it, so
// when it goes (a progress window, a dialog) the asking window is again the
// one that opened it.
//
// Windows that show without taking the focus (the status window, the
// projector's output screen, tool windows) never become the asking window
// by opening, only when the operator works in them.
#include <QObject>
#include <QPointer>

class QWidget;

class TAskingWindow : public QObject {
public:
    // Installs the one filter on the application; later calls do nothing.
    static void Install();
    // The visible window that asked, or null when none is known.
    static QWidget* Current();
    // The window that was asking when w opened (null when none).
    static QWidget* OpenerOf(const QWidget* w);
    // Forgets what was followed (tests start each case afresh).
    static void Reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static bool OpensAsAsker(const QWidget* w);
    static bool CanAsk(const QWidget* w);
};
