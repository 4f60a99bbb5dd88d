#pragma once
// A real X server (Xvfb) with a window manager (openbox), for the tests of
// what only a desktop shows: which window is stacked above which, and which
// one has the focus. The offscreen platform stacks no windows.
//
// The X server and the window manager run for the life of the object. A
// test runs its body on that display in a child process of the test binary
// (RunOnDisplay), on Qt's xcb platform, since a process has one platform.
#include <QProcessEnvironment>

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace plxtest {
class TXSession {
public:
    TXSession(int width = 1024, int height = 768);
    ~TXSession();
    TXSession(const TXSession&) = delete;
    TXSession& operator=(const TXSession&) = delete;

    // True once the X server answers and the window manager has taken over.
    bool Ok() const { return m_Ok; }
    const std::string& Error() const { return m_Error; }
    // ":N"
    const std::string& Display() const { return m_Display; }

    // Runs one test of this binary (gtest's full name) in a child process
    // on the display, with env added; true when it passed. out: the child's
    // output.
    bool RunTest(const std::string& test, std::string& out,
                 const QProcessEnvironment& env = QProcessEnvironment()) const;

private:
    pid_t m_Server = -1;
    pid_t m_Manager = -1;
    bool m_Ok = false;
    std::string m_Error;
    std::string m_Display;
};

// Inside a test that runs on a display: the X ids of the client windows
// from the bottom of the stack to its top, as the window manager keeps them,
// and the window it has made active (0 when none).
std::vector<unsigned long> StackingOrder();
unsigned long ActiveXWindow();
// True when the test runs on an X display (in a child of RunTest).
bool OnXDisplay();

// The body of a desktop test: on the display (in the child), runs body;
// otherwise starts a desktop of 1024 x 768 (RunOnDesktopOf: width x height)
// and runs the current test there in a child, once per environment given
// (once with none), and expects it to pass. An environment may ask for a
// desktop of another size as kDesktopSize, "WxH".
inline constexpr const char* kDesktopSize = "PLX_DESKTOP_SIZE";
// The language a desktop run starts the program in ("English", "Chinese").
inline constexpr const char* kDesktopLanguage = "PLX_DESKTOP_LANGUAGE";
// The environment of one desktop run: the program's language, and the
// desktop's size ("WxH") when given.
QProcessEnvironment DesktopEnv(const char* language, const char* size = nullptr);
void RunOnDesktop(const std::function<void()>& body, const std::vector<QProcessEnvironment>& envs = {});
// The same on a desktop of width x height (a large screen, 1366 x 768).
void RunOnDesktopOf(int width, int height, const std::function<void()>& body,
                    const std::vector<QProcessEnvironment>& envs = {});
}
