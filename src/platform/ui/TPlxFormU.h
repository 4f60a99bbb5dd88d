#pragma once
// The base of every window of the program: a widget whose window messages
// (posted or sent with PostMessage / SendMessage) arrive in one overridden
// handler, its window procedure. Everything else goes to the base class.
//
// Placement on the screen is kept here too, so that it does not depend on a
// window manager: a window whose state is maximized gets the screen's
// available area each time it is shown, and a window marked as centred
// (SetCentred, or plxui::CentreOnScreen) is centred on that area each time
// it is shown, with its final size. Any other framed window is moved, as it
// is shown, wholly onto the screen that shows most of it.
//
// The keys of a dialog are kept here too, one rule for every window: Esc
// presses the window's Cancel (or Close, Back) button whatever control has
// the focus, unless that control takes Esc itself; in a modal window Enter
// presses the push button that has the focus, else the window's default
// button, unless the focus is in a box that takes Enter itself (a multi-line
// text). A window names its two buttons with SetDialogButtons; a window
// without a Cancel, Close or Back button says with SetEscapeCloses that Esc
// closes it (its close checks run as for any other close).
//
// A modal window comes above the windows that stay on top of the others
// (the status window) while it is open, as message boxes and file dialogs
// do; a window that is not modal leaves them above it.
#include "TWinMsgU.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;

class TPlxForm : public QWidget {
    Q_OBJECT
public:
    explicit TPlxForm(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::Window);

    HWND Handle() { return this; }

    void setVisible(bool visible) override;

    // Centres the window on its screen now and whenever it is shown.
    static void SetCentred(QWidget* w);
    // Gives w its place before it shows: the available area of its screen
    // when its state is maximized, the centre of that area when it is marked
    // as centred, else the nearest place wholly on its screen. Any window
    // may use it.
    static void PlaceOnScreen(QWidget* w);
    // Moves a framed window that is neither maximized nor centred wholly
    // onto the screen that shows most of it; frameless windows keep their
    // places.
    static void KeepWhollyOnScreen(QWidget* w);
    // While a window that stays on top of the others is visible, w (a box,
    // a dialog or a modal window about to open) is made to stay on top as
    // well, so that it opens above it. True when it was.
    static bool KeepAboveStayingWindows(QWidget* w);

    // The buttons that Enter (in a modal window) and Esc press; either may
    // be null: the key is then not handled by the window.
    void SetDialogButtons(QAbstractButton* defaultButton, QAbstractButton* escapeButton);
    // Esc closes the window when it has no escape button to press.
    void SetEscapeCloses(bool on = true) { m_EscapeCloses = on; }

protected:
    // Handles one window message; answer true when handled. Set msg.Result
    // for a sent message.
    virtual bool WndProc(TWinMsgEvent& msg);
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPointer<QAbstractButton> m_DefaultButton;
    QPointer<QAbstractButton> m_EscapeButton;
    bool m_EscapeCloses = false;
};
