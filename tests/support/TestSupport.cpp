#include "TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace plxtest {
TTempDir::TTempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "plenvox-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* d = mkdtemp(buf.data());
    m_Path = std::string(d ? d : "/tmp") + "/";
}

TTempDir::~TTempDir()
{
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
    static int argc = 1;
    static char arg0[] = "plenvox-tests";
    static char* argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
}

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

bool RunModalGuarded(const std::function<void()>& f, const std::vector<QWidget*>& windows,
                     std::chrono::milliseconds limit)
{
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
        if (OnMsg)
            OnMsg(*m);
        {
            std::lock_guard<std::mutex> g(m_Mutex);
            // A record the message carries becomes the test's, which reads
            // (and frees) it from what was received.
            m_Received.push_back({m->Msg, m->TakeWParam(), m->LParam});
        }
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
    const QImage img = w->grab().toImage();
    ASSERT_FALSE(img.isNull()) << name;
    if (const char* dir = std::getenv("PLENVOX_SHOTS"))
        img.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

void PressKey(QWidget* to, int key, Qt::KeyboardModifiers mods)
{
    if (!to)
        return;
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(to, &release);
}
}
