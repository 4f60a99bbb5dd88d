/*
 * Runs a test on a desktop of its own by starting an X server and a window manager as child
 * processes, then this same test binary again, filtered to one test. RunOnDesktopOf is therefore
 * entered twice for a test: the parent builds a TXSession and calls RunTest, and the child, which
 * finds the marker variable set there, runs the body. The server has to report its display number
 * before the window manager can start, and both are stopped in reverse order. Questions about
 * windows are answered by running xprop and reading ids from its text.
 */
#include "XSession.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace plxtest {
namespace {
// Starts a program with argv in a process group of its own; -1 on failure.
pid_t Spawn(const std::vector<std::string>& args, const std::string& display, int keepFd = -1)
{
    // The pointers borrow the strings of args, which stay alive until the exec; execvp needs the
    // null at the end.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own lets Stop signal whatever the program starts in turn, without
        // touching the test process.
        setpgid(0, 0);
        if (!display.empty())
            setenv("DISPLAY", display.c_str(), 1);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        // Descriptors inherited from the test process are closed; keepFd stays open because the X
        // server writes its display number there.
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd)
                close(fd);
        execvp(argv[0], argv.data());
        // Reached only when the exec failed. _exit skips the exit handlers and stdio buffers
        // copied from the parent, and the constructor reads 127 as a program that cannot be run.
        _exit(127);
    }
    return pid;
}

// Asks with SIGTERM, polls for about 2 seconds (200 times 10 ms), then kills and reaps. The pid
// becomes -1, so a second call does nothing; without the guard, kill with 0 or -1 would reach
// processes other than the child.
void Stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    // The group may not exist yet if the child has not reached setpgid, so the pid is signalled as
    // well.
    kill(-pid, SIGTERM);
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// What xprop says of a property of the root window ("" when it fails).
std::string RootProperty(const char* name, const std::string& display = std::string())
{
    QProcess p;
    // With no display given, xprop inherits DISPLAY, which in a child of RunTest names the
    // session's server.
    if (!display.empty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(display));
        p.setProcessEnvironment(env);
    }
    p.start("xprop", {"-root", "-notype", name});
    if (!p.waitForFinished(10000))
        return std::string();
    return p.exitCode() == 0 ? p.readAllStandardOutput().toStdString() : std::string();
}

// Reads the hex ids after the first # or =: "window id # 0x1c00003, 0x1e00005" gives two. Without
// either sign npos + 1 wraps to 0 and the whole text is searched, so empty text gives no ids.
std::vector<unsigned long> Ids(const std::string& text)
{
    std::vector<unsigned long> ids;
    static const QRegularExpression hex("0x[0-9a-fA-F]+");
    auto it = hex.globalMatch(QString::fromStdString(text.substr(text.find_first_of("#=") + 1)));
    while (it.hasNext())
        ids.push_back(it.next().captured(0).toULong(nullptr, 16));
    return ids;
}
}

TXSession::TXSession(int width, int height)
{
    // The server picks a free display and writes its number when it is ready.
    int fds[2];
    if (pipe(fds) != 0) {
        m_Error = "no pipe";
        return;
    }
    m_Server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                      std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                     std::string(), fds[1]);
    // With the parent's copy of the write end closed, read returns 0 as soon as a failed server
    // exits, instead of waiting out the deadline.
    close(fds[1]);
    std::string number;
    // One deadline of 60 seconds covers both the server and the window manager.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m_Server > 0 && std::chrono::steady_clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char c = 0;
        const ssize_t n = read(fds[0], &c, 1);
        // The newline completes the number: "99" and a newline become display ":99".
        if (n <= 0 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        m_Error = "Xvfb did not start (is it installed?)";
        Stop(m_Server);
        return;
    }
    m_Display = ":" + number;
    // The window manager has taken over once it names itself on the root
    // window. On a busy machine it now and then ends as it starts, with
    // several of them starting at once: it is then started again.
    int exits = 0;
    m_Manager = Spawn({"openbox", "--sm-disable"}, m_Display);
    while (std::chrono::steady_clock::now() < end) {
        if (RootProperty("_NET_SUPPORTING_WM_CHECK", m_Display).find("0x") != std::string::npos) {
            m_Ok = true;
            return;
        }
        int status = 0;
        if (waitpid(m_Manager, &status, WNOHANG) == m_Manager) {
            m_Manager = -1;
            // Gives up at the fifth exit, or at once on 127, where another start would fail the
            // same way.
            if (++exits == 5 || (WIFEXITED(status) && WEXITSTATUS(status) == 127))
                break;
            m_Manager = Spawn({"openbox", "--sm-disable"}, m_Display);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The server is still running here; the destructor stops it.
    m_Error = "openbox did not start (is it installed?)";
}

TXSession::~TXSession()
{
    Stop(m_Manager);
    Stop(m_Server);
}

bool TXSession::RunTest(const std::string& test, std::string& out, const QProcessEnvironment& extra) const
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(m_Display));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("PLX_ON_X_DISPLAY", "1");
    // Applied last, so a caller's value replaces one set above.
    for (const QString& k : extra.keys())
        env.insert(k, extra.value(k));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--gtest_filter=" + test)});
    const bool finished = child.waitForFinished(300000);
    out = child.readAll().toStdString();
    if (!finished) {
        child.kill();
        child.waitForFinished();
        out += "\n(the test did not end in 5 minutes)";
        return false;
    }
    // Exit code 0 is not enough, since gtest also exits with 0 when the filter matches no test or
    // the test was skipped.
    return child.exitCode() == 0 && out.find("[  PASSED  ] 1 test") != std::string::npos;
}

std::vector<unsigned long> StackingOrder()
{
    return Ids(RootProperty("_NET_CLIENT_LIST_STACKING"));
}

unsigned long ActiveXWindow()
{
    // An id of 0x0 and an empty answer both come out as 0.
    const std::vector<unsigned long> ids = Ids(RootProperty("_NET_ACTIVE_WINDOW"));
    return ids.empty() ? 0 : ids.front();
}

bool OnXDisplay()
{
    return std::getenv("PLX_ON_X_DISPLAY") != nullptr;
}

void RunOnDesktop(const std::function<void()>& body, const std::vector<QProcessEnvironment>& envs)
{
    RunOnDesktopOf(1024, 768, body, envs);
}

void RunOnDesktopOf(int width, int height, const std::function<void()>& body,
                    const std::vector<QProcessEnvironment>& envs)
{
    if (OnXDisplay()) {
        body();
        return;
    }
    EnsureApp();
    // This is null outside a running test, so the call must come from a test's body.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string test = std::string(info->test_suite_name()) + "." + info->name();
    std::unique_ptr<TXSession> x;
    std::pair<int, int> size;
    for (const QProcessEnvironment& env : envs.empty() ? std::vector<QProcessEnvironment>{{}} : envs) {
        SCOPED_TRACE(env.toStringList().join(' ').toStdString());
        // The desktop of the size the environment asks for (width x height unless).
        std::pair<int, int> want{width, height};
        // Without the variable sscanf reads nothing and want keeps width x height; "1366x768"
        // replaces both.
        std::sscanf(env.value(kDesktopSize).toStdString().c_str(), "%dx%d", &want.first, &want.second);
        // Consecutive environments of one size share a desktop: sizes A, A, B start two. The reset
        // ends the old session before the next one starts.
        if (!x || want != size) {
            x.reset();
            x = std::make_unique<TXSession>(want.first, want.second);
            size = want;
        }
        // A desktop that fails to start ends the whole run, while a failed test below still lets
        // the next environment run.
        ASSERT_TRUE(x->Ok()) << x->Error();
        std::string out;
        EXPECT_TRUE(x->RunTest(test, out, env)) << out;
    }
}
QProcessEnvironment DesktopEnv(const char* language, const char* size)
{
    QProcessEnvironment env;
    env.insert(kDesktopLanguage, language);
    if (size)
        env.insert(kDesktopSize, size);
    return env;
}
}
