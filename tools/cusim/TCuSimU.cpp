#include "TCuSimU.h"

#include <chrono>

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

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}

TCuSim::TCuSim() : TPtyPeer([this](const unsigned char* p, int n) { OnBytes(p, n); })
{
}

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

void TCuSim::SetMicSettings(int mode, int maxCode, int bass, int treble, int master)
{
    m_Mode = mode;
    m_MaxCode = maxCode;
    m_Bass = bass;
    m_Treble = treble;
    m_MasterVol = master;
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
    Record(f);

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
    return Write(bytes);
}

bool TCuSim::SendGarbage(int n, unsigned seed)
{
    return WriteGarbage(n, seed);
}
