#pragma once
// Real input through the X server, for the tests that run on a display
// (TXSession::RunTest): the pointer moved, buttons pressed, the wheel turned
// and keys typed through the XTest extension, so that the window system does
// what it does for an operator's hands before any widget or filter sees the
// event (the focus a wheel gives a box, the window the window manager made
// active for a key). An event sent to a widget with sendEvent skips all that.
//
// Each call flushes its events to the server and then lets the Qt event
// loop run until the server has answered a round trip and the events it
// sent back have been handled, so a check right after a call sees its
// effect. A button pressed or released over a window of the program is
// waited for until Qt has read it: the window manager holds a press before
// it hands it on, and keys typed next would otherwise overtake it.
#include <QPoint>
#include <QString>

#include <string>

#include <functional>

class QWidget;

namespace plxtest {
namespace xinput {
// True when the display has the XTest extension (false off a display).
bool Available();
// Moves the pointer to a point of the screen, or to the centre of w (or to
// a point of w given in its own coordinates).
void MoveTo(const QPoint& global);
void MoveTo(const QWidget* w);
void MoveTo(const QWidget* w, const QPoint& local);
// Presses and releases a button (1 left, 2 middle, 3 right) where the
// pointer is.
void Click(int button = 1);
void Press(int button = 1);
void Release(int button = 1);
// Moves to w's centre and clicks it.
void ClickOn(const QWidget* w, int button = 1);
// A left click at a point of w, in w's own coordinates, that is over only
// once w itself has had the release: the window manager that holds a press
// may hand it on late, after keys typed since, and a click on what is
// already highlighted shows nothing to wait for. False when the release did
// not come within ms.
bool ClickInto(QWidget* w, const QPoint& local, int ms = 60000);
// Where the pointer is and what is under it, the active and the modal
// window: what a failed click is told with.
std::string PointerReport();
// Turns the wheel where the pointer is: clicks > 0 turns it down (away from
// the content's top), < 0 up.
void Wheel(int clicks);
// Types one key by its X key name ("Tab", "Escape", "Return", "a",
// "ISO_Left_Tab"), with modifiers held ("Shift_L", "Control_L" ...).
void Key(const char* keyName, std::initializer_list<const char*> modifiers = {});
// Types a text of Latin letters, digits and spaces.
void Type(const QString& text);
// Runs the event loop until done() is true or ms milliseconds have passed;
// answers done().
bool WaitUntil(const std::function<bool()>& done, int ms = 10000);
// Lets the server and the event loop settle: a round trip to the server,
// then the events that came back are handled.
void Settle();
}
}
