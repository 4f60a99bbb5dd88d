/*
 * Runs the device end of a pseudo-terminal pair with one reader thread and any number of writing
 * threads. Bytes read go to the handler given to the constructor; its owner cuts them into frames
 * and passes these to Record, which wakes the waiting calls. Two locks keep the sides apart: one
 * covers writing and closing the descriptors, the other the list of received frames, so a slow
 * write does not hold up a waiting test.
 */
#include "TPtyPeerU.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <random>
#include <termios.h>
#include <unistd.h>

namespace {
// How long a write waits for the program to take bytes.
constexpr int kWriteWaitMs = 5000;
}

TPtyPeer::TPtyPeer(TBytesHandler onBytes) : m_OnBytes(std::move(onBytes))
{
}

TPtyPeer::~TPtyPeer()
{
    Stop();
}

std::string TPtyPeer::Hex(const TFrame& f)
{
    std::string s;
    char b[4];
    for (unsigned char c : f) {
        std::snprintf(b, sizeof b, "%02X", c);
        if (!s.empty())
            s += ' ';
        s += b;
    }
    return s;
}

// A second call while the pair is open changes nothing and answers true; after Stop a new pair is
// opened, so the path has to be read again.
bool TPtyPeer::Start(std::string* error)
{
    if (m_Master >= 0)
        return true;
    char name[256] = {};
    if (openpty(&m_Master, &m_Slave, name, nullptr, nullptr) != 0) {
        if (error)
            *error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    m_SlavePath = name;
    // The slave side stays open here too, so the master never sees a hang-up
    // while the program has its port closed; the line is raw from the start.
    termios t{};
    tcgetattr(m_Slave, &t);
    cfmakeraw(&t);
    tcsetattr(m_Slave, TCSANOW, &t);
    // Non-blocking, so that a full line gives EAGAIN and Write can keep its own time limit instead
    // of hanging in write().
    fcntl(m_Master, F_SETFL, fcntl(m_Master, F_GETFL) | O_NONBLOCK);
    fcntl(m_Master, F_SETFD, FD_CLOEXEC);
    fcntl(m_Slave, F_SETFD, FD_CLOEXEC);
    m_Stop = false;
    m_Thread = std::thread([this] { Run(); });
    return true;
}

// The reader is joined before the descriptors close, so it never polls a closed or reused number.
// The handler must not call this: it runs on the reader thread, which cannot join itself. A write
// in progress holds the lock and delays the closing.
void TPtyPeer::Stop()
{
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
    std::lock_guard<std::mutex> g(m_WriteMutex);
    if (m_Master >= 0)
        ::close(m_Master);
    if (m_Slave >= 0)
        ::close(m_Slave);
    m_Master = m_Slave = -1;
}

bool TPtyPeer::Write(const unsigned char* p, std::size_t n)
{
    std::lock_guard<std::mutex> g(m_WriteMutex);
    if (m_Master < 0)
        return false;
    // One deadline covers the whole buffer, not each piece. On false, some leading bytes may
    // already have gone out.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteWaitMs);
    std::size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(m_Master, p + done, n - done);
        if (w > 0) {
            done += std::size_t(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd pf{m_Master, POLLOUT, 0};
        ::poll(&pf, 1, int(left.count()));
    }
    return true;
}

// The same seed gives the same bytes; a count of zero or less sends nothing.
bool TPtyPeer::WriteGarbage(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    TFrame bytes(std::size_t(n > 0 ? n : 0));
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng());
    return Write(bytes);
}

void TPtyPeer::Run()
{
    unsigned char buf[4096];
    while (!m_Stop) {
        pollfd pf{m_Master, POLLIN, 0};
        // The 20 ms limit is how soon the loop notices m_Stop when the line is idle.
        int r = ::poll(&pf, 1, 20);
        if (r <= 0 || !(pf.revents & POLLIN))
            continue;
        ssize_t n = ::read(m_Master, buf, sizeof buf);
        if (n > 0 && m_OnBytes)
            m_OnBytes(buf, int(n));
    }
}

void TPtyPeer::Record(const TFrame& f)
{
    {
        std::lock_guard<std::mutex> g(m_RxMutex);
        m_Received.push_back({f, std::chrono::steady_clock::now()});
    }
    // Notified after the lock is released, so a woken waiter can take it at once.
    m_RxCv.notify_all();
}

std::vector<TPtyPeer::TReceived> TPtyPeer::Received() const
{
    std::lock_guard<std::mutex> g(m_RxMutex);
    return m_Received;
}

int TPtyPeer::ReceivedCount() const
{
    std::lock_guard<std::mutex> g(m_RxMutex);
    return int(m_Received.size());
}

int TPtyPeer::CountOf(const TFrame& f) const
{
    std::lock_guard<std::mutex> g(m_RxMutex);
    int n = 0;
    for (const auto& r : m_Received)
        n += r.Frame == f;
    return n;
}

bool TPtyPeer::WaitForCount(int n, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> g(m_RxMutex);
    return m_RxCv.wait_for(g, limit, [&] { return int(m_Received.size()) >= n; });
}

// Counts over all frames since the last ClearReceived, so a frame that came before the call counts
// too and the wait may end immediately.
bool TPtyPeer::WaitForFrame(const TFrame& f, int times, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> g(m_RxMutex);
    return m_RxCv.wait_for(g, limit, [&] {
        int n = 0;
        for (const auto& r : m_Received)
            n += r.Frame == f;
        return n >= times;
    });
}

void TPtyPeer::ClearReceived()
{
    std::lock_guard<std::mutex> g(m_RxMutex);
    m_Received.clear();
}
