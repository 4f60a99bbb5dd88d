#include "XInput.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include <X11/Xlib.h>
#include <xcb/xcb.h>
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
    Settle();
}

// The marker that tells when Qt has read everything the server sent it
// before a point in time: a client message that the tests' connection sends
// to a window of Qt's own, after its input. The server hands Qt its events
// in order, so once Qt's connection has read the marker, the input events
// before it have been read too.
class TMarker : public QAbstractNativeEventFilter {
public:
    TMarker()
    {
        m_Window = std::make_unique<QWidget>();
        m_Window->setAttribute(Qt::WA_DontShowOnScreen);
        m_Window->winId();
        if (Display* d = Dpy())
            m_Atom = XInternAtom(d, "PLX_TEST_INPUT_MARKER", False);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // Sends the next marker; answers its number.
    unsigned long Send()
    {
        Display* d = Dpy();
        if (!d || !m_Atom)
            return 0;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = static_cast<Window>(m_Window->winId());
        e.xclient.message_type = m_Atom;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(++m_Sent);
        XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
        XSync(d, False);
        return m_Sent;
    }

    unsigned long Seen() const { return m_Seen; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        if ((ev->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        auto* cm = reinterpret_cast<xcb_client_message_event_t*>(ev);
        if (cm->type != m_Atom)
            return false;
        m_Seen = cm->data.data32[0];
        return true;
    }

private:
    std::unique_ptr<QWidget> m_Window;
    Atom m_Atom = 0;
    unsigned long m_Sent = 0;
    unsigned long m_Seen = 0;
};

TMarker& Marker()
{
    static TMarker* m = new TMarker;
    return *m;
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
    // Everything sent so far has reached Qt once the marker sent after it
    // has; a loaded machine may take its time for that. Then what those
    // events posted in turn is handled too.
    TMarker& marker = Marker();
    const unsigned long sent = marker.Send();
    QElapsedTimer t;
    t.start();
    while (marker.Seen() < sent && t.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (marker.Seen() < sent)
            QThread::msleep(1);
    }
    for (int i = 0; i < 2; ++i) {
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
