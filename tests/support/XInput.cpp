#include "XInput.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QThread>
#include <QWidget>

#include <algorithm>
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
        if (Display* d = Dpy()) {
            m_Atom = XInternAtom(d, "PLX_TEST_INPUT_MARKER", False);
            int event = 0, error = 0, opcode = 0;
            if (XQueryExtension(d, "XInputExtension", &opcode, &event, &error))
                m_XInput = static_cast<uint8_t>(opcode);
        }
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
    // The button presses and releases Qt has read from the server.
    unsigned long Buttons() const { return m_Buttons; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        const uint8_t kind = ev->response_type & 0x7f;
        if (kind == XCB_BUTTON_PRESS || kind == XCB_BUTTON_RELEASE) {
            ++m_Buttons;
            return false;
        }
        if (kind == XCB_GE_GENERIC) {
            // XI2: 4 is a button pressed, 5 released.
            auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(ev);
            if (m_XInput && ge->extension == m_XInput && (ge->event_type == 4 || ge->event_type == 5))
                ++m_Buttons;
            return false;
        }
        if (kind != XCB_CLIENT_MESSAGE)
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
    unsigned long m_Buttons = 0;
    uint8_t m_XInput = 0;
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
    // The pointer is where it was sent once the server says so: while the
    // window manager holds the pointer (its grab of a press it has not
    // handed on yet) the motion waits in the server, and a press or release
    // sent now would land where the pointer was.
    const QPoint want(std::clamp(global.x(), 0, DisplayWidth(d, DefaultScreen(d)) - 1),
                      std::clamp(global.y(), 0, DisplayHeight(d, DefaultScreen(d)) - 1));
    WaitUntil([d, want] {
        Window root = 0, child = 0;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        return !XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask)
               || QPoint(x, y) == want;
    }, 30000);
}

void MoveTo(const QWidget* w) { MoveTo(w->mapToGlobal(w->rect().center())); }

void MoveTo(const QWidget* w, const QPoint& local) { MoveTo(w->mapToGlobal(local)); }

namespace {
// A button pressed or released over a window of this program. The window
// manager holds each press over a client window (its grab for click to
// focus) and hands it on only once it has looked at it, while keys go on
// straight to the window: on a busy machine a key typed right after a click
// overtook the click, and the click then landed in the middle of the
// typing. So the press or release is waited for (within a bound) until Qt
// has read it, as an operator sees a click take effect before typing on.
void Button(int button, bool down)
{
    Display* d = Dpy();
    if (!d)
        return;
    TMarker& marker = Marker();
    const unsigned long before = marker.Buttons();
    XTestFakeButtonEvent(d, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    Flush();
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    const bool overOurs = XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask)
                          && QGuiApplication::topLevelAt(QPoint(x, y)) != nullptr;
    if (button <= 3 && overOurs)
        WaitUntil([&marker, before] { return marker.Buttons() > before; }, 30000);
    Flush();
}
}

void Press(int button)
{
    Button(button, true);
}

void Release(int button)
{
    Button(button, false);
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

namespace {
// Counts the button releases a widget has had.
class TReleaseCount : public QObject {
public:
    explicit TReleaseCount(QWidget* w) : m_Widget(w) { w->installEventFilter(this); }
    ~TReleaseCount() override
    {
        if (m_Widget)
            m_Widget->removeEventFilter(this);
    }
    int Count() const { return m_Count; }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            ++m_Count;
        return false;
    }

private:
    QPointer<QWidget> m_Widget;
    int m_Count = 0;
};
}

bool ClickInto(QWidget* w, const QPoint& local, int ms)
{
    TReleaseCount released(w);
    MoveTo(w, local);
    Click();
    return WaitUntil([&released] { return released.Count() > 0; }, ms);
}

std::string PointerReport()
{
    Display* d = Dpy();
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (!d || !XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask))
        return "no pointer";
    auto name = [](const QWidget* w) {
        return w ? std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "'"
                 : std::string("nothing");
    };
    const QWidget* under = QApplication::widgetAt(QPoint(x, y));
    return "pointer at " + std::to_string(x) + "," + std::to_string(y) + " over " + name(under) + " in "
           + name(under ? under->window() : nullptr) + ", X window " + std::to_string(child) + "; active "
           + name(QApplication::activeWindow()) + ", modal " + name(QApplication::activeModalWidget()) + ", popup "
           + name(QApplication::activePopupWidget());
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
    // Pressed and released in one go: a key held down while the loop waits
    // for the server (a busy machine can take most of a second for that)
    // is repeated by the server, and the field gets more than was typed.
    for (const char* m : modifiers)
        KeyEvent(m, true);
    KeyEvent(keyName, true);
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
