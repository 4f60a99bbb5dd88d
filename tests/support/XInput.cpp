#include "XInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace plxtest::xinput {
namespace {
// The tests' own connection to the X server, apart from Qt's.
Display* Dpy()
{
    static Display* d = XOpenDisplay(nullptr);
    return d;
}

void Flush()
{
    if (Display* d = Dpy())
        XSync(d, False);
    Settle();
}

void KeyEvent(const char* name, bool down)
{
    Display* d = Dpy();
    if (!d)
        return;
    const KeySym sym = XStringToKeysym(name);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (code == 0)
        return;
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
}
}

bool Available()
{
    Display* d = Dpy();
    int event = 0, error = 0, major = 0, minor = 0;
    return d && XTestQueryExtension(d, &event, &error, &major, &minor);
}

void Settle()
{
    // Two passes: what the server sent back may post further events.
    for (int i = 0; i < 2; ++i) {
        QApplication::sync();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents();
    }
}

bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void MoveTo(const QPoint& global)
{
    Display* d = Dpy();
    if (!d)
        return;
    XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
    Flush();
}

void MoveTo(const QWidget* w) { MoveTo(w->mapToGlobal(w->rect().center())); }

void MoveTo(const QWidget* w, const QPoint& local) { MoveTo(w->mapToGlobal(local)); }

void Press(int button)
{
    if (Display* d = Dpy())
        XTestFakeButtonEvent(d, static_cast<unsigned>(button), True, CurrentTime);
    Flush();
}

void Release(int button)
{
    if (Display* d = Dpy())
        XTestFakeButtonEvent(d, static_cast<unsigned>(button), False, CurrentTime);
    Flush();
}

void Click(int button)
{
    Press(button);
    Release(button);
}

void ClickOn(const QWidget* w, int button)
{
    MoveTo(w);
    Click(button);
}

void Wheel(int clicks)
{
    // Buttons 4 and 5 are the wheel turned up and down.
    const int button = clicks > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(clicks); ++i)
        Click(button);
}

void Key(const char* keyName, std::initializer_list<const char*> modifiers)
{
    for (const char* m : modifiers)
        KeyEvent(m, true);
    KeyEvent(keyName, true);
    Flush();
    KeyEvent(keyName, false);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        KeyEvent(*it, false);
    Flush();
}

void Type(const QString& text)
{
    for (const QChar c : text) {
        if (c == ' ') {
            Key("space");
        } else if (c.isUpper()) {
            const QByteArray name = QString(c).toLatin1();
            Key(name.constData(), {"Shift_L"});
        } else {
            const QByteArray name = QString(c).toLatin1();
            Key(name.constData());
        }
    }
}
}
