/*
 * Shared helpers for the tests: temporary folders and files, the application object, waiting,
 * received window messages, synthetic input and database files in awkward states. Several work
 * together: RunOnScreens starts the test program again under a screen of a set size, and
 * ScreenOfRun tells the child that it is one. TMsgSink waits through WaitUntil, which keeps the
 * event loop turning on the UI thread. The classes that change something outside the process undo
 * it in their destructors, so their objects must live as long as the state is needed.
 */
#include "TestSupport.h"

#include "TEntryListU.h"

#include "TSqlQueryU.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload by the argument's type and prints a readable string in failure
// messages.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
#include <QThread>

#include <fcntl.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace plxtest {
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::vector<std::string> FileNames(const std::string& dir)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    // The directory iterator promises no order, so the names are sorted to make them comparable.
    std::sort(out.begin(), out.end());
    return out;
}

TTempDir::TTempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "plenvox-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable buffer with its own
    // terminating zero.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* d = mkdtemp(buf.data());
    m_Path = std::string(d ? d : "/tmp") + "/";
}

TTempDir::~TTempDir()
{
    // With an error code remove_all reports failure without throwing a filesystem error, which
    // must not leave a destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

void EnsureApp()
{
    if (QCoreApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A program started by a test listens for door terminals on a free
    // port, so that parallel runs never compete for the configured one.
    if (!std::getenv("PLENVOX_DOOR_PORT"))
        setenv("PLENVOX_DOOR_PORT", "0", 1);
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static.
    static int argc = 1;
    static char arg0[] = "plenvox-tests";
    static char* argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
}

std::pair<int, int> ScreenOfRun()
{
    const char* size = std::getenv("PLENVOX_TEST_SCREEN");
    int w = 0, h = 0;
    // Both numbers must be read: "1920x1080" gives {1920, 1080}, while "1920" or an unset variable
    // gives {0, 0}, which means no child run.
    if (!size || std::sscanf(size, "%dx%d", &w, &h) != 2)
        return {0, 0};
    return {w, h};
}

// Runs the calling test once per size, each in a child process, because the offscreen platform
// reads its screens when the application starts. The parent never runs body itself; the child
// comes back to this function, finds its size set and runs it directly. It must be called from
// within a running test, whose name becomes the child's filter.
void RunOnScreens(const std::function<void()>& body, const std::vector<std::pair<int, int>>& sizes)
{
    if (ScreenOfRun().first > 0) {
        body();
        return;
    }
    EnsureApp();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string test = std::string(info->test_suite_name()) + "." + info->name();
    for (const auto& [w, h] : sizes) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE("screen " + size);
        TTempDir dir;
        const std::string config = dir.File("screen.json");
        {
            std::FILE* f = std::fopen(config.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fprintf(f,
                         R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": %d, "height": %d, )"
                         R"("logicalDpi": 96, "logicalBaseDpi": 96}]})",
                         w, h);
            std::fclose(f);
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + QString::fromStdString(config));
        env.insert("PLENVOX_TEST_SCREEN", QString::fromStdString(size));
        child.setProcessEnvironment(env);
        // Error output is merged into standard output so that a failure shows the child's whole
        // report in order.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--gtest_filter=" + test)});
        ASSERT_TRUE(child.waitForStarted());
        child.waitForFinished(-1);
        const std::string out = child.readAll().toStdString();
        EXPECT_EQ(child.exitCode(), 0) << out;
        // A filter that matches nothing can also end with exit code 0, so the report must show
        // that one test really passed.
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    }
}

// Returns true as soon as pred holds and otherwise looks a last time once the limit has passed.
// pred is called at least once, even with a limit of zero, and on the UI thread it may run between
// any two rounds of events.
bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    QCoreApplication* app = QCoreApplication::instance();
    const bool uiThread = app && app->thread() == QThread::currentThread();
    // On the UI thread the wait sleeps in the event loop, so that an event
    // posted to it (a worker's send waiting for its reply) is handled as it
    // comes; the tick wakes it to look at pred again when nothing comes.
    std::unique_ptr<QTimer> tick;
    if (uiThread) {
        tick = std::make_unique<QTimer>();
        tick->setTimerType(Qt::PreciseTimer);
        tick->start(1);
    }
    for (;;) {
        if (pred())
            return true;
        // Past the limit the events waiting now are still handled once, so
        // that a thread held up on a busy machine never gives up on what
        // was already there.
        const bool late = std::chrono::steady_clock::now() > end;
        if (uiThread)
            QCoreApplication::processEvents(late ? QEventLoop::AllEvents
                                                 : QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        else if (!late)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (late)
            return pred();
    }
}

// Runs f, which may block in a modal loop, and closes the given windows if it is still running at
// the limit. The timer fires inside that nested loop, so f has to process events for the guard to
// work. Returns true when the limit was reached; when f returns earlier, the timer goes with this
// frame.
bool RunModalGuarded(const std::function<void()>& f, const std::vector<QWidget*>& windows,
                     std::chrono::milliseconds limit)
{
    // Windows may be deleted while f runs; the guarded pointers then turn null and are passed
    // over.
    std::vector<QPointer<QWidget>> watched(windows.begin(), windows.end());
    bool late = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        late = true;
        for (const QPointer<QWidget>& w : watched)
            if (w)
                w->close();
    });
    guard.start(int(limit.count()));
    f();
    return late;
}

std::vector<TMsgSink::TMsg> TMsgSink::Received() const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    return m_Received;
}

bool TMsgSink::Has(int msg) const
{
    // Takes no lock here: CountOf locks the mutex itself, and a std::mutex must not be locked
    // twice by one thread.
    return CountOf(msg) > 0;
}

int TMsgSink::CountOf(int msg) const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    int n = 0;
    for (const auto& m : m_Received)
        n += m.Msg == msg;
    return n;
}

bool TMsgSink::WaitFor(int msg, std::chrono::milliseconds limit)
{
    return WaitUntil([&] { return Has(msg); }, limit);
}

void TMsgSink::Clear()
{
    std::lock_guard<std::mutex> g(m_Mutex);
    m_Received.clear();
}

bool TMsgSink::event(QEvent* e)
{
    if (TWinMsgEvent::IsWinMsg(e)) {
        auto* m = static_cast<TWinMsgEvent*>(e);
        // Called before the lock is taken, so the handler can use Has, CountOf or Clear without a
        // deadlock, and before TakeWParam, so the message still carries its record.
        if (OnMsg)
            OnMsg(*m);
        {
            std::lock_guard<std::mutex> g(m_Mutex);
            // A record the message carries becomes the test's, which reads
            // (and frees) it from what was received.
            m_Received.push_back({m->Msg, m->TakeWParam(), m->LParam});
        }
        // Completed only after it is recorded, so a sender that waits for the reply finds the
        // message in Received afterwards.
        m->Complete(m->Result);
        return true;
    }
    return QObject::event(e);
}

std::string AssetsDir()
{
    if (const char* a = std::getenv("PLENVOX_ASSETS"))
        return std::string(a) + "/";
    return "assets/";
}

void Shot(QWidget* w, const std::string& name)
{
    // grab renders the widget into a pixmap, so this works without a visible screen; the picture
    // is saved only when PLENVOX_SHOTS names a folder.
    const QImage img = w->grab().toImage();
    ASSERT_FALSE(img.isNull()) << name;
    if (const char* dir = std::getenv("PLENVOX_SHOTS"))
        img.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

void PressKey(QWidget* to, int key, Qt::KeyboardModifiers mods)
{
    if (!to)
        return;
    // Sent straight to the widget, so it arrives whichever widget has the focus, and is handled
    // before sendEvent returns.
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(to, &release);
}
}

namespace plxtest {
namespace {
bool SetImmutable(const std::string& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    // The present flags are read first so that only the immutable bit changes and the file's
    // others are kept.
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
}

// Takes away write permission, for example 0644 becomes 0444. A privileged user such as root can
// write regardless of the mode, so when access still allows it the file is marked immutable as
// well. That can fail too, for want of rights or filesystem support, so a test should ask Held
// before relying on it.
TUnwritable::TUnwritable(std::string path) : m_Path(std::move(path))
{
    struct stat st {};
    if (::stat(m_Path.c_str(), &st) != 0)
        return;
    m_Mode = st.st_mode & 07777;
    ::chmod(m_Path.c_str(), m_Mode & ~0222u);
    if (::access(m_Path.c_str(), W_OK) == 0)
        m_Marked = SetImmutable(m_Path, true);
}

TUnwritable::~TUnwritable()
{
    // The mark comes off first, since the mode of an immutable file cannot be changed.
    if (m_Marked)
        SetImmutable(m_Path, false);
    if (m_Mode)
        ::chmod(m_Path.c_str(), m_Mode);
}

bool TUnwritable::Held() const
{
    return ::access(m_Path.c_str(), W_OK) != 0;
}

// Makes a database that looks as if its writer died in the middle of a transaction: the file with
// part of the change in it, and beside it the rollback journal that SQLite uses to undo the change
// at the next opening. It works on a side copy, so from is only read.
void LeaveUnfinishedChange(const std::string& from, const std::string& to)
{
    namespace fs = std::filesystem;
    const std::string work = to + ".work";
    fs::copy_file(from, work, fs::copy_options::overwrite_existing);
    {
        TSqlQuery q;
        q.SetConnectionString(work);
        q.ExecScript("CREATE TABLE IF NOT EXISTS plx_test_fill(b BLOB)");
        // A cache of one page: the change goes to the file before its end.
        q.ExecScript("PRAGMA cache_size=1; PRAGMA cache_spill=1; BEGIN;"
                     "DELETE FROM D04; INSERT INTO plx_test_fill VALUES (zeroblob(1000000));");
        // Both copies are taken while the transaction is open, because ROLLBACK restores the work
        // file and ends the journal's use. The journal must be named after to, or SQLite would not
        // find it.
        fs::copy_file(work, to, fs::copy_options::overwrite_existing);
        fs::copy_file(work + "-journal", to + "-journal", fs::copy_options::overwrite_existing);
        q.ExecScript("ROLLBACK");
    }
    fs::remove(work);
}

// Starts the holder program with a pipe on its standard input and one on its standard output, then
// blocks until it reports the lock or ends. m_Held is true only after the full "held" line.
THeldByAnotherProgram::THeldByAnotherProgram(const std::string& file)
{
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    // Close-on-exec keeps the child from inheriting the pipe ends as they are; only the duplicates
    // made on 0 and 1 stay open. If it held the write end of its own input, it would never see
    // that input close.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string exe = PLX_HOLD_FILE_EXE;
    std::string arg = file;
    char* argv[] = {exe.data(), arg.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ) == 0)
        m_Pid = pid;
    // The child's ends are closed on this side as well; with out[1] still open here, the read
    // below would never see the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_Input = in[1];
    // "held", or the end of its output when it could not lock the file.
    char buf[8] = {};
    size_t got = 0;
    // A pipe may hand over fewer bytes than asked for, so the five are collected over several
    // reads.
    while (m_Pid > 0 && got < 5) {
        const ssize_t n = ::read(out[0], buf + got, 5 - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(out[0]);
    m_Held = got == 5 && std::string(buf, 5) == "held\n";
}

// Closing the pipe ends the holder's read loop, so it rolls back and exits. This has to come
// before waitpid, which would otherwise wait forever; after the wait the lock is gone and the
// process is reaped.
THeldByAnotherProgram::~THeldByAnotherProgram()
{
    if (m_Input >= 0)
        ::close(m_Input);
    if (m_Pid > 0) {
        int status = 0;
        ::waitpid(m_Pid, &status, 0);
    }
}

QRect TickBoxRect(const QTableWidget* list, int row)
{
    return plxui::TEntryList::TickBoxRect(list, row);
}

// The point is in the widget's own coordinates; the global position is derived from it so that
// both agree.
void LeftClickAt(QWidget* on, const QPoint& at)
{
    const QPointF global = on->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(on, &release);
}

void ClickCell(QTableWidget* list, int row, int column)
{
    if (!list || !list->item(row, column))
        return;
    // Scrolling comes first because it moves the item's rectangle. That rectangle is in viewport
    // coordinates, so the click goes to the viewport and not to the table.
    list->scrollToItem(list->item(row, column));
    LeftClickAt(list->viewport(), list->visualItemRect(list->item(row, column)).center());
}

void ClickTickBox(QTableWidget* list, int row)
{
    if (!list || !list->item(row, 0))
        return;
    list->scrollToItem(list->item(row, 0));
    LeftClickAt(list->viewport(), TickBoxRect(list, row).center());
}
}
