/*
 * Cuts the bytes a program writes into five-byte frames, answers each as the simulated unit does,
 * and keeps a model of which microphones are off, waiting or speaking. Received bytes pass through
 * OnBytes and OnFrame to Reply, which writes at once or queues the frames for a thread that sends
 * them when they fall due. Key presses and changes at the unit work on the same desk state from
 * the caller's thread, so m_DeskMutex guards it and the private Desk helpers expect the caller to
 * hold that lock. m_LateMutex guards the late queue, and neither lock is held while bytes are
 * written.
 */
#include "TCuSimU.h"

#include <algorithm>
#include <random>
#include <chrono>
#include <thread>

namespace {
// The unit's frame bytes.
constexpr unsigned char kStart = 0xFE;
constexpr unsigned char kEnd = 0xFC;
// Classes of the unit's protocol.
constexpr int kSystem = 0x00;
constexpr int kMicSettings = 0x01;
constexpr int kVote = 0x02;
constexpr int kSignIn = 0x03;
constexpr int kService = 0x0F;
constexpr int kMic = 0x11;
constexpr int kVoteKey = 0x12;
// The desk's modes and FREE mode's limit.
constexpr int kDeskFifo = 0, kDeskNormal = 1, kDeskFree = 2, kDeskApply = 3;
constexpr int kFreeSpeakers = 20;
// A poll that arrives this soon after the unit's own poll is its answer.
constexpr std::int64_t kPollAnswerWindowNs = 1000000000;

std::int64_t NowNs()
{
    // The steady clock doesn't jump when the system time is set, so only differences between two
    // of these values mean anything.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}

// The base is built before this class's members, so the lambda may only be stored here and must
// not run until construction is done.
TCuSim::TCuSim() : TPtyPeer([this](const unsigned char* p, int n) { OnBytes(p, n); })
{
}

TCuSim::~TCuSim()
{
    // The late thread writes through the peer, so it is joined before the peer stops. Both calls
    // belong here and not in the base, because the callback and the thread use members that are
    // gone once this destructor ends.
    StopLate();
    Stop();
}

void TCuSim::SetLateEchoes(int minMs, int maxMs, unsigned seed)
{
    std::lock_guard<std::mutex> g(m_LateMutex);
    m_LateMin = minMs;
    m_LateMax = std::max(minMs, maxMs);
    m_LateRng.seed(seed);
    // One thread serves all later calls; these only change the range and the seed. With 0, 0 it
    // stays and sends what is still queued.
    if (m_LateMax > 0 && !m_LateThread.joinable()) {
        m_LateStop = false;
        m_LateThread = std::thread([this] { RunLate(); });
    }
}

void TCuSim::StopLate()
{
    {
        // The flag is set under the lock so that RunLate can't miss it between its check and its
        // wait. The lock is let go before the join, as RunLate needs it to finish. Frames still
        // queued are not sent.
        std::lock_guard<std::mutex> g(m_LateMutex);
        m_LateStop = true;
    }
    m_LateCv.notify_all();
    if (m_LateThread.joinable())
        m_LateThread.join();
}

void TCuSim::Reply(std::vector<TFrame> frames)
{
    {
        std::lock_guard<std::mutex> g(m_LateMutex);
        if (m_LateMax > 0) {
            // Both ends of the range count: 20 and 50 give a span of 31, so the remainder is 0 to
            // 30 and the delay 20 to 50 ms.
            const int span = m_LateMax - m_LateMin + 1;
            auto due = std::chrono::steady_clock::now()
                + std::chrono::milliseconds(m_LateMin + int(m_LateRng() % unsigned(span)));
            // A unit answers in the order the commands came.
            due = std::max(due, m_LateLastDue);
            // Due times never go back, so the front of the queue is the earliest entry and RunLate
            // need look at no other. If one reply is due at 50 ms and the next draws 30 ms, the
            // next also waits until 50 ms.
            m_LateLastDue = due;
            m_Late.emplace_back(due, std::move(frames));
            m_LateCv.notify_all();
            return;
        }
    }
    for (const TFrame& f : frames)
        Write(f);
}

void TCuSim::RunLate()
{
    std::unique_lock<std::mutex> g(m_LateMutex);
    while (!m_LateStop) {
        if (m_Late.empty()) {
            // Each wake goes back to the loop's head, so a stop, a spurious wake and a new entry
            // all meet the same checks.
            m_LateCv.wait(g);
            continue;
        }
        const auto due = m_Late.front().first;
        if (std::chrono::steady_clock::now() < due) {
            m_LateCv.wait_until(g, due);
            continue;
        }
        // The frames are taken out of the queue before the lock is released, so Reply can go on
        // queueing while they are written.
        std::vector<TFrame> frames = std::move(m_Late.front().second);
        m_Late.pop_front();
        g.unlock();
        for (const TFrame& f : frames)
            Write(f);
        g.lock();
    }
}

TCuSim::TFrame TCuSim::Frame(int cls, int sub, int data)
{
    return {kStart, static_cast<unsigned char>(cls), static_cast<unsigned char>(sub), static_cast<unsigned char>(data),
            kEnd};
}

// Unit 300 is 0x12C, so with op 2 the sub byte is 0x12 and the data byte 0x2C. Only the low 12
// bits of the unit and the low 4 of the op are carried.
TCuSim::TFrame TCuSim::UnitFrame(int cls, int unit, int op)
{
    return Frame(cls, ((unit >> 8) & 0x0F) << 4 | (op & 0x0F), unit & 0xFF);
}

// Changes the stored values only: nothing is sent and open microphones stay open, unlike
// ChangeModeAtUnit.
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
    // A read may end inside a frame, so bytes are collected here and the unfinished rest waits for
    // the next call.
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
        // Only the start byte is skipped, not five bytes, so a real frame that begins inside a
        // broken one is still found. For FE 12 FE 12 05 07 FC the first two bytes count as stray
        // and the last five form a frame.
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
    // Recorded ahead of the checks below, so dropped and unanswered commands are recorded too.
    Record(f);

    if (int d = m_DropNext.load(); d > 0) {
        m_DropNext = d - 1;
        return;
    }
    // A silent unit also doesn't carry the command out: mode, volume and desk stay as they were,
    // as for a dropped one.
    if (m_Silent)
        return;

    const int cls = f[1], sub = f[2], data = f[3];
    if (cls == kSystem && sub == 0x0E && data == 0x00) {
        std::int64_t now = NowNs();
        // The exchange clears the flag however late the poll is, so one poll of our own excuses at
        // most one incoming poll.
        if (m_AwaitingPollAnswer.exchange(false) && now - m_LastOwnPollNs.load() < kPollAnswerWindowNs)
            return;   // the answer to our own poll
        // This sets the waiting flag again, so a poll the program sends back within the window
        // ends the exchange instead of starting an endless one.
        SendPoll();
        return;
    }
    // These two frames take the place of an echo and are written directly, so the late-echo delay
    // doesn't apply to them.
    if (cls == kSystem && sub == 0x03 && data == 0x00) {
        // Request of the microphone settings: the unit reports them.
        SendMicMode(m_Mode, m_MaxCode);
        SendVolume(m_Bass, m_Treble, m_MasterVol);
        return;
    }
    if (cls == kService)
        return;   // service done: the unit answers nothing
    // The mode is the high half of the data byte and the maximum's code the low half: 0x12 means
    // NORMAL with code 2, which DeskMax turns into 4 microphones.
    if (cls == kMicSettings && sub == 0x00) {
        m_Mode = data >> 4;
        m_MaxCode = data & 0x0F;
        std::lock_guard<std::mutex> g(m_DeskMutex);
        DeskAllOff(false);   // the echo reports the new mode
    } else if (cls == kMicSettings && (sub & 0x0F) == 0x01) {
        // The reverse of SendVolume: sub 0x31 with data 0x24 gives master 3, treble 2 and bass 4.
        m_MasterVol = sub >> 4;
        m_Treble = data >> 4;
        m_Bass = data & 0x0F;
    }
    TFrame echo = f;
    // Only the echo is spoilt. The command still takes effect, and the desk's reports behind the
    // echo go out whole.
    if (m_GarbleEchoes) {
        echo[3] = static_cast<unsigned char>(~echo[3]);
        echo[4] = 0x00;
    }
    std::vector<TFrame> replies{echo};

    // The desk carries a microphone command out after its echo.
    if (cls == kMic && m_Desk) {
        std::lock_guard<std::mutex> g(m_DeskMutex);
        // Close-all must be told apart first: read as a unit frame, these bytes would be op 0x0B
        // for unit 0xFD2, which DeskCommand ignores.
        if (sub == 0xFB && data == 0xD2)
            DeskCloseAll();   // its echo tells
        else
            for (TFrame& r : DeskCommand(sub & 0x0F, ((sub >> 4) & 0x0F) << 8 | data))
                replies.push_back(std::move(r));
    }
    // A sign-in start, a vote's type or its start: the program takes each
    // echo as a run starting.
    const bool runStart = (cls == kSignIn && (sub & 0x0F) == 0x02) ||
                          (cls == kVote && ((sub == 0x00 && data <= 0x02) || (sub == 0x02 && data == 0x00)));
    if (runStart && m_Desk) {
        std::lock_guard<std::mutex> g(m_DeskMutex);
        DeskRunStarted();
    }
    {
        std::lock_guard<std::mutex> g(m_DeskMutex);
        // The keys are pressed after the desk has carried the command out, so they meet the state
        // it left. A command of another class leaves them armed, as do frames that returned
        // earlier, such as polls; once used they are cleared.
        if (!m_BehindEcho.empty() && (m_BehindEchoClass < 0 || m_BehindEchoClass == cls)) {
            for (int unit : m_BehindEcho)
                for (TFrame& r : DeskKey(unit))
                    replies.push_back(std::move(r));
            m_BehindEcho.clear();
            // One write: the frames as one run of bytes.
            TFrame all;
            for (const TFrame& r : replies)
                all.insert(all.end(), r.begin(), r.end());
            replies = {std::move(all)};
        }
    }
    Reply(std::move(replies));
}

// --- the microphone desk ------------------------------------------------------

void TCuSim::SetMicDesk(bool on)
{
    std::lock_guard<std::mutex> g(m_DeskMutex);
    // Switching the desk on or off starts it afresh: speakers and requests are forgotten without a
    // report.
    DeskAllOff(false);
    m_Desk = on;
}

void TCuSim::SetChairUnits(const std::vector<int>& units)
{
    std::lock_guard<std::mutex> g(m_DeskMutex);
    // The numbers index m_DeskState directly in DeskAllOff, so they must lie in 0 to 4095.
    m_DeskChairs = units;
}

int TCuSim::MicState(int unit) const
{
    std::lock_guard<std::mutex> g(m_DeskMutex);
    return unit >= 0 && unit < int(m_DeskState.size()) ? m_DeskState[size_t(unit)] : kOff;
}

int TCuSim::DeskMax() const
{
    static const int kCounts[] = {1, 2, 4, 6};
    const int code = m_MaxCode;
    // An unknown code gives 0. In NORMAL mode no delegate then opens or queues by DeskOpen; in
    // FIFO each new speaker replaces the last.
    return code >= 0 && code <= 3 ? kCounts[code] : 0;
}

void TCuSim::DeskAllOff(bool keepRequests)
{
    for (int u : m_DeskSpeakers)
        m_DeskState[size_t(u)] = kOff;
    m_DeskSpeakers.clear();
    // Chairmen are not kept in m_DeskSpeakers, so they need a loop of their own.
    for (int u : m_DeskChairs)
        m_DeskState[size_t(u)] = kOff;
    if (keepRequests)
        return;
    for (int u : m_DeskWaiting)
        m_DeskState[size_t(u)] = kOff;
    m_DeskWaiting.clear();
}

std::vector<TCuSim::TFrame> TCuSim::DeskOpen(int unit, int reportOp)
{
    std::vector<TFrame> out;
    // Opening an open microphone changes nothing, so nothing is reported.
    if (m_DeskState[size_t(unit)] == kSpeaking)
        return out;
    if (std::find(m_DeskChairs.begin(), m_DeskChairs.end(), unit) != m_DeskChairs.end()) {
        m_DeskState[size_t(unit)] = kSpeaking;   // outside every limit
        out.push_back(UnitFrame(kMic, unit, reportOp));
        return out;
    }
    // The count holds delegates only. APPLY has no branch below, so there a command opens the unit
    // however many speak.
    const int mode = m_Mode;
    const size_t speakers = m_DeskSpeakers.size();
    // With room for two and units 5 and 9 speaking, opening 12 reports 5 closed, then 12 opened,
    // and leaves 9 and 12. The test for an empty list protects front() when DeskMax is 0.
    if (mode == kDeskFifo && speakers >= size_t(DeskMax()) && !m_DeskSpeakers.empty()) {
        // The oldest speaker makes room.
        const int oldest = m_DeskSpeakers.front();
        m_DeskSpeakers.erase(m_DeskSpeakers.begin());
        m_DeskState[size_t(oldest)] = kOff;
        out.push_back(UnitFrame(kMic, oldest, 1));
    } else if (mode == kDeskNormal && speakers >= size_t(DeskMax())) {
        // No room: the unit waits its turn, while the list has room.
        if (m_DeskState[size_t(unit)] != kWaiting && m_DeskWaiting.size() < size_t(DeskMax())) {
            m_DeskWaiting.push_back(unit);
            m_DeskState[size_t(unit)] = kWaiting;
            out.push_back(UnitFrame(kMic, unit, 2));
        }
        return out;
    } else if (mode == kDeskFree && speakers >= size_t(kFreeSpeakers)) {
        return out;
    }
    // The unit may have been waiting; it must leave that list so that it is never both waiting and
    // speaking.
    m_DeskWaiting.erase(std::remove(m_DeskWaiting.begin(), m_DeskWaiting.end(), unit), m_DeskWaiting.end());
    m_DeskSpeakers.push_back(unit);
    m_DeskState[size_t(unit)] = kSpeaking;
    out.push_back(UnitFrame(kMic, unit, reportOp));
    return out;
}

void TCuSim::DeskCloseAll()
{
    // The chairmen stay open; in APPLY mode the requests stay.
    for (int u : m_DeskSpeakers)
        m_DeskState[size_t(u)] = kOff;
    m_DeskSpeakers.clear();
    if (m_Mode == kDeskApply)
        return;
    for (int u : m_DeskWaiting)
        m_DeskState[size_t(u)] = kOff;
    m_DeskWaiting.clear();
}

void TCuSim::DeskRunStarted()
{
    // Sends nothing: the program learns of it from the command's echo. Speaking chairmen are in
    // neither list and stay open.
    if (m_Mode != kDeskApply)
        return;
    for (std::vector<int>* list : {&m_DeskSpeakers, &m_DeskWaiting}) {
        for (int u : *list)
            m_DeskState[size_t(u)] = kOff;
        list->clear();
    }
}

// Takes a unit out of both lists, so it serves closing and withdrawing alike. It doesn't report
// the unit's own close, which is left to the caller; the answer holds just the unit that moves up,
// if there is one.
std::vector<TCuSim::TFrame> TCuSim::DeskClose(int unit)
{
    std::vector<TFrame> out;
    m_DeskWaiting.erase(std::remove(m_DeskWaiting.begin(), m_DeskWaiting.end(), unit), m_DeskWaiting.end());
    // Read before the state is overwritten, as only a speaker frees a place.
    const bool spoke = m_DeskState[size_t(unit)] == kSpeaking;
    m_DeskSpeakers.erase(std::remove(m_DeskSpeakers.begin(), m_DeskSpeakers.end(), unit), m_DeskSpeakers.end());
    m_DeskState[size_t(unit)] = kOff;
    // NORMAL: the first waiting unit takes the freed place.
    if (spoke && m_Mode == kDeskNormal && !m_DeskWaiting.empty() && m_DeskSpeakers.size() < size_t(DeskMax())) {
        const int next = m_DeskWaiting.front();
        m_DeskWaiting.erase(m_DeskWaiting.begin());
        m_DeskSpeakers.push_back(next);
        m_DeskState[size_t(next)] = kSpeaking;
        out.push_back(UnitFrame(kMic, next, 0));
    }
    return out;
}

std::vector<TCuSim::TFrame> TCuSim::DeskCommand(int op, int unit)
{
    // Unit 0 and numbers past the table change nothing, though OnFrame still echoes the command.
    if (unit < 1 || unit >= int(m_DeskState.size()))
        return {};
    switch (op) {
    case 0:
    case 7:
        return DeskOpen(unit, op);
    case 1:
    case 8:
        return DeskClose(unit);   // the echo itself reports the close
    case 2:
        // Queues in whatever mode, without DeskOpen's length limit. Taking only units that are off
        // keeps a unit from being listed twice.
        if (m_DeskState[size_t(unit)] == kOff) {
            m_DeskWaiting.push_back(unit);
            m_DeskState[size_t(unit)] = kWaiting;
            return {UnitFrame(kMic, unit, 2)};
        }
        return {};
    case 3:
        // Without this test a cancel sent to a speaking unit would close its microphone.
        if (m_DeskState[size_t(unit)] == kWaiting)
            DeskClose(unit);   // the echo itself reports the cancel
        return {};
    default:
        return {};
    }
}

std::vector<TCuSim::TFrame> TCuSim::DeskKey(int unit)
{
    if (unit < 1 || unit >= int(m_DeskState.size()))
        return {};
    const int state = m_DeskState[size_t(unit)];
    const int mode = m_Mode;
    if (state == kSpeaking) {
        // No echo tells of a key press, so the close is reported here, ahead of the unit that
        // takes the place.
        std::vector<TFrame> out{UnitFrame(kMic, unit, 1)};
        for (TFrame& f : DeskClose(unit))
            out.push_back(std::move(f));
        return out;
    }
    if (std::find(m_DeskChairs.begin(), m_DeskChairs.end(), unit) != m_DeskChairs.end())
        return DeskOpen(unit, 0);   // a chairman opens at once
    // In FIFO and FREE a unit can wait only by command or from an earlier setting; its key falls
    // through to DeskOpen, which takes it off the list.
    if (state == kWaiting && (mode == kDeskNormal || mode == kDeskApply)) {
        DeskClose(unit);
        return {UnitFrame(kMic, unit, 3)};
    }
    // A key only asks in APPLY mode; the unit opens when the program sends an open command.
    if (mode == kDeskApply) {
        m_DeskWaiting.push_back(unit);
        m_DeskState[size_t(unit)] = kWaiting;
        return {UnitFrame(kMic, unit, 2)};
    }
    return DeskOpen(unit, 0);
}

bool TCuSim::PressMicKey(int unit)
{
    std::vector<TFrame> reports;
    {
        std::lock_guard<std::mutex> g(m_DeskMutex);
        reports = DeskKey(unit);
    }
    // Written after the lock is released. A failed write ends the loop, but the desk keeps the
    // change. A press that changes nothing also returns true.
    for (const TFrame& r : reports)
        if (!Write(r))
            return false;
    return true;
}

bool TCuSim::ChangeModeAtUnit(int mode, int maxCode, const std::vector<int>& pressBehind)
{
    TFrame all = Frame(kMicSettings, 0x00, (mode << 4) + maxCode);
    {
        std::lock_guard<std::mutex> g(m_DeskMutex);
        // The new mode is set and the desk cleared before the keys are pressed, so DeskKey judges
        // them by the new rules.
        m_Mode = mode;
        m_MaxCode = maxCode;
        DeskAllOff(false);
        for (int unit : pressBehind)
            for (const TFrame& r : DeskKey(unit))
                all.insert(all.end(), r.begin(), r.end());
    }
    return Write(all);
}

void TCuSim::DeskSpeaks(int unit)
{
    m_DeskWaiting.erase(std::remove(m_DeskWaiting.begin(), m_DeskWaiting.end(), unit), m_DeskWaiting.end());
    const bool chair = std::find(m_DeskChairs.begin(), m_DeskChairs.end(), unit) != m_DeskChairs.end();
    // Chairmen stay out of the list because it is what the limits count, and a unit already in it
    // keeps its place.
    if (!chair && std::find(m_DeskSpeakers.begin(), m_DeskSpeakers.end(), unit) == m_DeskSpeakers.end())
        m_DeskSpeakers.push_back(unit);
    m_DeskState[size_t(unit)] = kSpeaking;
}

bool TCuSim::ReportAtUnit(int op, int unit, const std::vector<int>& pressBehind)
{
    if ((op != 7 && op != 8 && op != 0x0B) || unit < 1 || unit >= int(m_DeskState.size()))
        return false;
    // The unit's own report leads; what follows from it and from the keys is appended in the order
    // it happened.
    TFrame all = UnitFrame(kMic, unit, op);
    {
        std::lock_guard<std::mutex> g(m_DeskMutex);
        std::vector<TFrame> follow;
        if (op == 8) {
            follow = DeskClose(unit);
        } else {
            // All delegates go off first, so a unit that was already speaking ends up as the only
            // one in the list.
            if (op == 0x0B)
                DeskCloseAll();
            DeskSpeaks(unit);
        }
        for (int u : pressBehind)
            for (TFrame& r : DeskKey(u))
                follow.push_back(std::move(r));
        for (const TFrame& r : follow)
            all.insert(all.end(), r.begin(), r.end());
    }
    return Write(all);
}

std::vector<int> TCuSim::Speakers() const
{
    std::lock_guard<std::mutex> g(m_DeskMutex);
    return m_DeskSpeakers;
}

std::vector<int> TCuSim::WaitingUnits() const
{
    std::lock_guard<std::mutex> g(m_DeskMutex);
    return m_DeskWaiting;
}

void TCuSim::PressBehindNextEcho(const std::vector<int>& units, int cls)
{
    std::lock_guard<std::mutex> g(m_DeskMutex);
    // Replaces presses that are still waiting for their echo; an empty list calls them off.
    m_BehindEcho = units;
    m_BehindEchoClass = cls;
}

bool TCuSim::SendSignKey(int unit) { return Write(UnitFrame(kSignIn, unit, 3)); }
bool TCuSim::SendVoteKey(int unit, int key) { return Write(UnitFrame(kVoteKey, unit, key)); }
// This and the senders below only write a frame. The desk's state doesn't follow, so MicState and
// Speakers stay as they were.
bool TCuSim::SendMicOpened(int unit) { return Write(UnitFrame(kMic, unit, 0)); }
bool TCuSim::SendMicClosed(int unit) { return Write(UnitFrame(kMic, unit, 1)); }
bool TCuSim::SendMicWaiting(int unit) { return Write(UnitFrame(kMic, unit, 2)); }
bool TCuSim::SendMicWaitCancelled(int unit) { return Write(UnitFrame(kMic, unit, 3)); }
bool TCuSim::SendMicOpened2(int unit) { return Write(UnitFrame(kMic, unit, 7)); }
bool TCuSim::SendMicClosed2(int unit) { return Write(UnitFrame(kMic, unit, 8)); }
bool TCuSim::SendSpeakRequest(int unit) { return Write(UnitFrame(kMic, unit, 0x0B)); }

bool TCuSim::SendPoll()
{
    // The time is stored before the flag, so a reader that sees the flag also sees the new time.
    // Both come before the write, as the answer may arrive before it returns.
    m_LastOwnPollNs = NowNs();
    m_AwaitingPollAnswer = true;
    return Write(Frame(kSystem, 0x0E, 0x00));
}

bool TCuSim::SendMicMode(int mode, int maxCode) { return Write(Frame(kMicSettings, 0x00, (mode << 4) + maxCode)); }

bool TCuSim::SendVolume(int bass, int treble, int master)
{
    // Master 3, treble 2 and bass 2 give FE 01 31 22 FC; the 1 in the low half of sub marks a
    // volume frame.
    return Write(Frame(kMicSettings, (master << 4) + 1, (treble << 4) + bass));
}

bool TCuSim::SendRaw(const std::vector<unsigned char>& bytes)
{
    return Write(bytes);
}

bool TCuSim::SendPaced(const std::vector<TFrame>& frames, int baud)
{
    const auto start = std::chrono::steady_clock::now();
    // At 9600 baud a frame takes about 5.2 ms. A rate of 0 or less means no pacing.
    const double secondsPerFrame = baud > 0 ? 50.0 / baud : 0.0;   // 5 bytes of 10 bits
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!Write(frames[i]))
            return false;
        // Each deadline counts from the start, not from the frame before, so a late wake doesn't
        // add up over a long run.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(secondsPerFrame * double(i + 1))));
    }
    return true;
}

bool TCuSim::SendGarbage(int n, unsigned seed)
{
    return WriteGarbage(n, seed);
}

TCuSim::TFrame TCuSim::NoisyVotePresses(unsigned seed, int presses, int meanNoise,
                                        std::vector<std::pair<int, int>>* sent)
{
    std::mt19937 rng(seed);
    // A mean of 10 gives a span of 20 and so 0 to 19 bytes; a mean of 0 gives a span of 1, which
    // is no noise.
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
        // The draws happen in a fixed order, so a seed repeats its run. Adding, removing or moving
        // a draw changes the result for every seed.
        const int unit = int(1 + rng() % 3999), key = int(1 + rng() % 3);
        const TFrame f = UnitFrame(kVoteKey, unit, key);
        out.insert(out.end(), f.begin(), f.end());
        // Pairs are appended to what the list already holds; a null pointer skips them.
        if (sent)
            sent->emplace_back(unit, key);
    }
    return out;
}
