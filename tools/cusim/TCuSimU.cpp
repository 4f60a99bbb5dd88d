#include "TCuSimU.h"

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
// The unit's frame bytes.
constexpr unsigned char kStart = 0xFE;
constexpr unsigned char kEnd = 0xFC;
// Classes of the unit's protocol.
constexpr int kSystem = 0x00;
constexpr int kMicSettings = 0x01;
constexpr int kSignIn = 0x03;
constexpr int kService = 0x0F;
constexpr int kMic = 0x11;
constexpr int kVoteKey = 0x12;
// A poll that arrives this soon after the unit's own poll is its answer.
constexpr std::int64_t kPollAnswerWindowNs = 1000000000;
// How long a write waits for the program to take bytes.
constexpr int kWriteWaitMs = 5000;

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}

TCuSim::TCuSim() = default;

TCuSim::~TCuSim()
{
    Stop();
}

TCuSim::TFrame TCuSim::Frame(int cls, int sub, int data)
{
    return {kStart, static_cast<unsigned char>(cls), static_cast<unsigned char>(sub), static_cast<unsigned char>(data),
            kEnd};
}

TCuSim::TFrame TCuSim::UnitFrame(int cls, int unit, int op)
{
    return Frame(cls, ((unit >> 8) & 0x0F) << 4 | (op & 0x0F), unit & 0xFF);
}

std::string TCuSim::Hex(const TFrame& f)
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

bool TCuSim::Start(std::string* error)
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
    fcntl(m_Master, F_SETFL, fcntl(m_Master, F_GETFL) | O_NONBLOCK);
    fcntl(m_Master, F_SETFD, FD_CLOEXEC);
    fcntl(m_Slave, F_SETFD, FD_CLOEXEC);
    m_Stop = false;
    m_Thread = std::thread([this] { Run(); });
    return true;
}

void TCuSim::Stop()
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

void TCuSim::SetMicSettings(int mode, int maxCode, int bass, int treble, int master)
{
    m_Mode = mode;
    m_MaxCode = maxCode;
    m_Bass = bass;
    m_Treble = treble;
    m_MasterVol = master;
}

bool TCuSim::Write(const unsigned char* p, size_t n)
{
    std::lock_guard<std::mutex> g(m_WriteMutex);
    if (m_Master < 0)
        return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteWaitMs);
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(m_Master, p + done, n - done);
        if (w > 0) {
            done += size_t(w);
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

void TCuSim::Run()
{
    unsigned char buf[4096];
    while (!m_Stop) {
        pollfd pf{m_Master, POLLIN, 0};
        int r = ::poll(&pf, 1, 20);
        if (r <= 0 || !(pf.revents & POLLIN))
            continue;
        ssize_t n = ::read(m_Master, buf, sizeof buf);
        if (n > 0)
            OnBytes(buf, int(n));
    }
}

void TCuSim::OnBytes(const unsigned char* p, int n)
{
    m_Pending.insert(m_Pending.end(), p, p + n);
    size_t i = 0;
    while (m_Pending.size() - i >= 1) {
        if (m_Pending[i] != kStart) {
            ++i;
            ++m_Stray;
            continue;
        }
        if (m_Pending.size() - i < 5)
            break;
        if (m_Pending[i + 4] != kEnd) {
            ++i;
            ++m_Stray;
            continue;
        }
        OnFrame(TFrame(m_Pending.begin() + long(i), m_Pending.begin() + long(i) + 5));
        i += 5;
    }
    m_Pending.erase(m_Pending.begin(), m_Pending.begin() + long(i));
}

void TCuSim::OnFrame(const TFrame& f)
{
    {
        std::lock_guard<std::mutex> g(m_RxMutex);
        m_Received.push_back({f, std::chrono::steady_clock::now()});
    }
    m_RxCv.notify_all();

    if (int d = m_DropNext.load(); d > 0) {
        m_DropNext = d - 1;
        return;
    }
    if (m_Silent)
        return;

    const int cls = f[1], sub = f[2], data = f[3];
    if (cls == kSystem && sub == 0x0E && data == 0x00) {
        std::int64_t now = NowNs();
        if (m_AwaitingPollAnswer.exchange(false) && now - m_LastOwnPollNs.load() < kPollAnswerWindowNs)
            return;   // the answer to our own poll
        SendPoll();
        return;
    }
    if (cls == kSystem && sub == 0x03 && data == 0x00) {
        // Request of the microphone settings: the unit reports them.
        SendMicMode(m_Mode, m_MaxCode);
        SendVolume(m_Bass, m_Treble, m_MasterVol);
        return;
    }
    if (cls == kService)
        return;   // service done: the unit answers nothing
    if (cls == kMicSettings && sub == 0x00) {
        m_Mode = data >> 4;
        m_MaxCode = data & 0x0F;
    } else if (cls == kMicSettings && (sub & 0x0F) == 0x01) {
        m_MasterVol = sub >> 4;
        m_Treble = data >> 4;
        m_Bass = data & 0x0F;
    }
    TFrame echo = f;
    if (m_GarbleEchoes) {
        echo[3] = static_cast<unsigned char>(~echo[3]);
        echo[4] = 0x00;
    }
    Write(echo);
}

bool TCuSim::SendSignKey(int unit) { return Write(UnitFrame(kSignIn, unit, 3)); }
bool TCuSim::SendVoteKey(int unit, int key) { return Write(UnitFrame(kVoteKey, unit, key)); }
bool TCuSim::SendMicOpened(int unit) { return Write(UnitFrame(kMic, unit, 0)); }
bool TCuSim::SendMicClosed(int unit) { return Write(UnitFrame(kMic, unit, 1)); }
bool TCuSim::SendMicWaiting(int unit) { return Write(UnitFrame(kMic, unit, 2)); }
bool TCuSim::SendMicWaitCancelled(int unit) { return Write(UnitFrame(kMic, unit, 3)); }
bool TCuSim::SendMicOpened2(int unit) { return Write(UnitFrame(kMic, unit, 7)); }
bool TCuSim::SendMicClosed2(int unit) { return Write(UnitFrame(kMic, unit, 8)); }
bool TCuSim::SendSpeakRequest(int unit) { return Write(UnitFrame(kMic, unit, 0x0B)); }

bool TCuSim::SendPoll()
{
    m_LastOwnPollNs = NowNs();
    m_AwaitingPollAnswer = true;
    return Write(Frame(kSystem, 0x0E, 0x00));
}

bool TCuSim::SendMicMode(int mode, int maxCode) { return Write(Frame(kMicSettings, 0x00, (mode << 4) + maxCode)); }

bool TCuSim::SendVolume(int bass, int treble, int master)
{
    return Write(Frame(kMicSettings, (master << 4) + 1, (treble << 4) + bass));
}

bool TCuSim::SendRaw(const std::vector<unsigned char>& bytes)
{
    return Write(bytes.data(), bytes.size());
}

bool TCuSim::SendGarbage(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> bytes(size_t(n > 0 ? n : 0));
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng());
    return SendRaw(bytes);
}

TCuSim::TFrame TCuSim::NoisyVotePresses(unsigned seed, int presses, int meanNoise,
                                        std::vector<std::pair<int, int>>* sent)
{
    std::mt19937 rng(seed);
    const unsigned span = unsigned(meanNoise > 0 ? 2 * meanNoise : 1);
    // Beginnings of frames cut short, as a glitch on the line leaves them.
    static const TFrame cut[] = {{kStart},
                                 {kStart, kVoteKey},
                                 {kStart, kVoteKey, 0x35},
                                 {kStart, kVoteKey, 0x35, 0x07},
                                 {kStart, kSignIn, 0x03},
                                 {kStart, kSignIn, 0x03, 0x07},
                                 {kStart, kMic, 0x00, 0x07},
                                 {kStart, kSystem, 0x0E, 0x00}};
    TFrame out;
    out.reserve(size_t(presses) * (size_t(meanNoise) + 8));
    for (int i = 0; i < presses; ++i) {
        for (unsigned n = rng() % span; n > 0; --n)
            out.push_back(static_cast<unsigned char>(rng()));
        if (rng() % 2) {
            const TFrame& c = cut[rng() % (sizeof cut / sizeof cut[0])];
            out.insert(out.end(), c.begin(), c.end());
        }
        const int unit = int(1 + rng() % 3999), key = int(1 + rng() % 3);
        const TFrame f = UnitFrame(kVoteKey, unit, key);
        out.insert(out.end(), f.begin(), f.end());
        if (sent)
            sent->emplace_back(unit, key);
    }
    return out;
}

std::vector<TCuSim::TReceived> TCuSim::Received() const
{
    std::lock_guard<std::mutex> g(m_RxMutex);
    return m_Received;
}

int TCuSim::ReceivedCount() const
{
    std::lock_guard<std::mutex> g(m_RxMutex);
    return int(m_Received.size());
}

int TCuSim::CountOf(const TFrame& f) const
{
    std::lock_guard<std::mutex> g(m_RxMutex);
    int n = 0;
    for (const auto& r : m_Received)
        n += r.Frame == f;
    return n;
}

bool TCuSim::WaitForCount(int n, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> g(m_RxMutex);
    return m_RxCv.wait_for(g, limit, [&] { return int(m_Received.size()) >= n; });
}

bool TCuSim::WaitForFrame(const TFrame& f, int times, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> g(m_RxMutex);
    return m_RxCv.wait_for(g, limit, [&] {
        int n = 0;
        for (const auto& r : m_Received)
            n += r.Frame == f;
        return n >= times;
    });
}

void TCuSim::ClearReceived()
{
    std::lock_guard<std::mutex> g(m_RxMutex);
    m_Received.clear();
}
