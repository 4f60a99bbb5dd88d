/*
 * Moves bytes and commands between the program and the central unit. Received bytes enter through
 * PushRevData and are scanned by ProcessRevData. Each Send function has Queue build a cell; the
 * send timer writes the head cell, again on later ticks, until AckCmd matches its echo or its
 * writes are used up. The link check polls when the unit has been silent. Receive buffer, send
 * queue and link flags each have their own mutex, and timers are started through queued calls
 * because workers ask for them.
 */
#include "TComConOptU.h"

#include "CentralUnitDeletersU.h"
#include "TCodeUnitU.h"
#include "TComControlU.h"
#include "TMicImpactU.h"
#include "TMsgConU.h"
#include "VaruU.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <stdexcept>
#include <string>

namespace {
// How soon a scan that stopped on a full request queue is tried again.
constexpr int kRescanDelayMs = 20;
}

namespace {
// Gives the missing global a clear error at construction, so the codec, the microphone map and the
// message queue have to be created before the default constructor runs.
template <class T> T& Required(T* global, const char* name)
{
    if (!global)
        throw std::logic_error(std::string("the central-unit command queue needs ") + name + " first");
    return *global;
}
}

// Passes no port, so Port looks up g_ComControl at each call and the port may be created later
// than this object.
TComConOpt::TComConOpt()
    : TComConOpt(Required(g_CodeUnit, "g_CodeUnit"), Required(g_MicImpact, "g_MicImpact"),
                 Required(g_MsgCon, "g_MsgCon"), nullptr, true)
{
}

TComConOpt::TComConOpt(const TCodeUnit& codec, TMicImpact& mic, TMsgCon& queue, TComControl* port, bool runTimers)
    : m_Codec(codec), m_Mic(mic), m_Queue(queue), m_Port(port),
      m_SendBuf(std::make_unique<TOneSendBuf>()),
      m_RevBuf(std::make_unique<TOneRevBuf>(codec, mic, queue))
{
    RegisterCentralUnitDeleters();
    // The send timer runs from the start. The link timer is only set up here and waits for
    // StartLinkCheck or the first acknowledgement.
    if (runTimers) {
        m_SendTimer = new QTimer();
        m_SendTimer->setInterval(kSendPeriodMs);
        QObject::connect(m_SendTimer, &QTimer::timeout, m_SendTimer, [this] { SendQueueHead(); });
        m_SendTimer->start();
        m_LinkTimer = new QTimer();
        m_LinkTimer->setInterval(kLinkCheckPeriodMs);
        QObject::connect(m_LinkTimer, &QTimer::timeout, m_LinkTimer, [this] { LinkCheckTick(); });
    }
    // Does not depend on runTimers. Without an application object there is no rescan timer, and
    // RequestRescan does nothing.
    if (QCoreApplication::instance()) {
        m_RescanTimer = new QTimer();
        m_RescanTimer->setSingleShot(true);
        m_RescanTimer->setInterval(kRescanDelayMs);
        QObject::connect(m_RescanTimer, &QTimer::timeout, m_RescanTimer, [this] {
            // Cleared before the message is put: a worker may scan at once and stop again, and its
            // new request would be lost if the flag were still set.
            m_RescanPending = false;
            m_Queue.PutMsg(cucode::BytesReceived, 0);
        });
    }
}

TComConOpt::~TComConOpt()
{
    // The timers' callbacks hold this object, so they go first, while the members they use still
    // exist.
    delete m_SendTimer;
    delete m_LinkTimer;
    delete m_RescanTimer;
}

TComControl* TComConOpt::Port() const
{
    return m_Port ? m_Port : g_ComControl;
}

int TComConOpt::WriteFrame(const unsigned char* bytes, int count)
{
    TComControl* port = Port();
    return port ? port->WriteData(bytes, count) : -1;
}

// --- receive side ------------------------------------------------------------
int TComConOpt::PushRevData(const unsigned char* bytes, int length)
{
    try {
        TOSMutexLock lock(m_RevMutex);
        if (!lock.Held())
            return 0;
        // Answers 1 only when the buffer took all the bytes; a partial append counts as 0.
        return m_RevBuf->Append(bytes, length) == length ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

int TComConOpt::ProcessRevData()
{
    int r;
    try {
        TOSMutexLock lock(m_RevMutex);
        if (!lock.Held())
            return 1;
        // An answer of 0 means that the scan stopped on a full message queue with bytes left. The
        // lock ends with the try block, so the rescan is requested without holding it.
        r = m_RevBuf->Scan();
    } catch (...) {
        return -1;
    }
    if (r == 0)
        RequestRescan();
    return 1;
}

int TComConOpt::RevRoom()
{
    TOSMutexLock lock(m_RevMutex);
    return lock.Held() ? int(m_RevBuf->Room()) : 0;
}

std::uint64_t TComConOpt::RevRefused()
{
    TOSMutexLock lock(m_RevMutex);
    return m_RevBuf->Refused();
}

void TComConOpt::RequestRescan()
{
    // The exchange lets only the first caller through until the timer fires, so repeated requests
    // neither pile up nor push the rescan back.
    if (!m_RescanTimer || m_RescanPending.exchange(true))
        return;
    QTimer* t = m_RescanTimer;
    // A QTimer has to be started in its own thread, and the caller is usually a worker; the queued
    // call carries the start over.
    QMetaObject::invokeMethod(t, [t] { t->start(); }, Qt::QueuedConnection);
}

// --- send side ---------------------------------------------------------------
int TComConOpt::Queue(const TEncoder& encode, int tagCode, int tagParam, int initialCount)
{
    try {
        // The cell is built before the lock is taken, so encoding and allocation do not hold up
        // the send timer. If anything fails, the unique pointer frees it.
        auto cell = std::make_unique<tagSendCell>();
        cell->Bytes.reset(new unsigned char[tagSendCell::kBufSize]());
        int count = 0;
        encode(cell->Bytes.get(), count);
        cell->Length = count;
        // A cell that begins at kMaxWrites is written once: the first write in SendQueueHead takes
        // the count past the limit and removes it.
        cell->SendCount = initialCount;
        // Takes the parameter from the encoded bytes, so that it equals what an echo of the frame
        // carries. Volume bytes 31 21 give 0x321, and unit 300 with bytes 15 2C gives 0x12C.
        if (tagParam == kParamOfFrame) {
            const unsigned char* f = cell->Bytes.get();
            tagParam = (f[2] >> 4) << 8 | f[3];
        }
        cell->Tag = std::make_unique<tagAckCode>(tagAckCode{tagCode, tagParam});
        TOSMutexLock lock(m_SendMutex);
        if (!lock.Held())
            return 0;
        m_SendBuf->PushBack(std::move(cell));
        return 1;
    } catch (...) {
        return -1;
    }
}

// Writes at most one frame per timer tick. The head stays queued after its write, so the next tick
// repeats it unless AckCmd has removed it, and later commands wait their turn.
int TComConOpt::SendQueueHead()
{
    try {
        TOSMutexLock lock(m_SendMutex);
        if (!lock.Held())
            return 0;
        // Counted on an empty queue too, because owed echoes expire by ticks.
        ++m_Ticks;
        // The mutex is held through the write, so AckCmd cannot free the cell while its bytes are
        // being written.
        tagSendCell* head = m_SendBuf->Head();
        if (!head)
            return 1;
        WriteFrame(head->Bytes.get(), head->Length);   // a failed write counts too
        // Unanswered after its last write: the unit is taken to be away, so
        // no echo is owed (its next answer acknowledges the next command).
        if (++head->SendCount >= kMaxWrites)
            m_SendBuf->PopHead();
        return 1;
    } catch (...) {
        return -1;
    }
}

// Gives the acknowledgement code a command waits for. Three commands are answered under a
// different code, and 0 means that no acknowledgement can remove the command.
int TComConOpt::EchoCode(int tagCode)
{
    switch (tagCode) {
    case cucode::Poll:
    case cucode::SignStart:
    case cucode::SignPrelude:
    case cucode::SignEnd:
    case cucode::CtrlSign:
    case cucode::VotePrelude:
    case cucode::VoteType:
    case cucode::VoteParams:
    case cucode::VoteStart:
    case cucode::VoteEnd:
    case cucode::VoteClear:
    case cucode::Sys0100:
    case cucode::Cmd1601:
    case cucode::MicMode:
    case cucode::Volume:
    case cucode::MicOpen:
    case cucode::MicClose:
    case cucode::MicWait:
    case cucode::MicCancelWait:
        return tagCode;
    case cucode::CloseAllMics:
        return cucode::CloseAllAck;
    case cucode::Broadcast09:
        return cucode::Broadcast09Ack;
    case cucode::Broadcast0A:
        return cucode::Broadcast0AAck;
    default:
        return 0;   // the settings request and service-done wait for nothing
    }
}

// A close queued for unit 12 is acknowledged by MicClose with 12, not with 13. The test for 0
// keeps a command without an echo from matching an acknowledgement whose code is 0.
bool TComConOpt::AckFits(const tagAckCode& head, const tagAckCode& ack)
{
    // The echo names what the command carried (its unit or values, or 0).
    const int echo = EchoCode(head.Code);
    return echo != 0 && ack.Code == echo && ack.Param == head.Param;
}

// Notes the repeats of an acknowledged command whose echoes may still arrive. The caller holds the
// send mutex.
void TComConOpt::OweEchoes(const tagAckCode& tag, int owed)
{
    if (owed <= 0 || EchoCode(tag.Code) == 0)
        return;
    // At the limit the oldest entry makes room for the new one.
    if (int(m_Owed.size()) >= kMaxOwedCommands)
        m_Owed.erase(m_Owed.begin());
    m_Owed.push_back(TOwedEchoes{tag, owed, m_Ticks + kLateEchoTicks});
}

int TComConOpt::AckCmd(const tagAckCode* ack)
{
    if (!ack)
        return 0;
    try {
        TOSMutexLock lock(m_SendMutex);
        if (!lock.Held())
            return 0;
        // Any acknowledgement shows that the unit is alive, so the timer starts over even when
        // nothing below matches.
        RestartLinkTimer();
        // Echoes are answered in the order of the writes, so one owed to a
        // command that already left comes before any echo of the head.
        std::erase_if(m_Owed, [this](const TOwedEchoes& o) { return o.UntilTick < m_Ticks; });
        // Say a command was written three times: its first echo removes it and leaves two owed.
        // This loop absorbs those two, so they cannot acknowledge an identical command queued
        // right after it.
        for (auto it = m_Owed.begin(); it != m_Owed.end(); ++it) {
            if (AckFits(it->Tag, *ack)) {
                // The erase makes the iterator invalid, which is harmless only because the
                // function returns straight after it.
                if (--it->Owed <= 0)
                    m_Owed.erase(it);
                return 1;   // a late echo of a command already gone
            }
        }
        tagSendCell* head = m_SendBuf->Head();
        // A head that has not been written yet cannot have been answered, hence the test of
        // SendCount.
        if (head && head->Tag && head->SendCount > 0 && AckFits(*head->Tag, *ack)) {
            // One of the writes is answered by this echo, the rest are owed. This comes before
            // PopHead because the tag belongs to the cell.
            OweEchoes(*head->Tag, head->SendCount - 1);
            m_SendBuf->PopHead();
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

// Entries past their tick still count here until the next AckCmd clears them out.
int TComConOpt::LateEchoesOwed()
{
    TOSMutexLock lock(m_SendMutex);
    int n = 0;
    if (lock.Held())
        for (const auto& o : m_Owed)
            n += o.Owed;
    return n;
}

// Starting a running QTimer begins its interval again, so the link check ticks only after a full
// period without an acknowledgement.
void TComConOpt::RestartLinkTimer()
{
    m_LinkTimerOn = true;
    ++m_LinkRestarts;
    if (QTimer* t = m_LinkTimer)
        QMetaObject::invokeMethod(t, [t] { t->start(); }, Qt::QueuedConnection);
}

// Does the same start but leaves m_LinkRestarts alone, which counts only the restarts by
// acknowledgements.
void TComConOpt::StartLinkCheck()
{
    m_LinkTimerOn = true;
    if (QTimer* t = m_LinkTimer)
        QMetaObject::invokeMethod(t, [t] { t->start(); }, Qt::QueuedConnection);
}

// --- link check --------------------------------------------------------------
int TComConOpt::GetLinkUp(int& out)
{
    TOSMutexLock lock(m_LinkMutex);
    // out stays untouched when the lock is not obtained, so callers give it a starting value.
    if (lock.Held())
        out = m_LinkUp;
    return lock.Held() ? 1 : 0;
}

int TComConOpt::GetLinkCheck(int& out)
{
    TOSMutexLock lock(m_LinkMutex);
    if (lock.Held())
        out = m_LinkCheck;
    return lock.Held() ? 1 : 0;
}

// The timer keeps running at 0; only the work of its tick is skipped.
int TComConOpt::SetLinkCheck(int value)
{
    TOSMutexLock lock(m_LinkMutex);
    if (!lock.Held())
        return 0;
    m_LinkCheck = value;
    return 1;
}

int TComConOpt::SetLinkUp()
{
    bool cameUp = false;
    {
        TOSMutexLock lock(m_LinkMutex);
        if (!lock.Held())
            return 0;
        if (m_LinkUp == 0) {
            m_LinkUp = 1;
            // LinkCheckTick clears the flag as a matter of routine, so 0 alone does not mean that
            // the link was lost. An answer after one poll is normal and stays quiet. The very
            // first answer, or one after two or more polls, puts LinkUp, and OnLinkUp then asks
            // for the microphone settings.
            cameUp = !m_Answered || m_PollsUnanswered >= 2;
        }
        m_Answered = true;
        m_PollsUnanswered = 0;
    }
    // Put after the link mutex is released, so that it is not held while the message queue does
    // its work.
    if (cameUp)
        m_Queue.PutMsg(cucode::LinkUp, 0);
    return 1;
}

// Works over two ticks: the first finds the flag at 1 and clears it, and the next polls if nothing
// has set it again. A silent unit is then polled on each further tick, and m_PollsUnanswered grows
// until SetLinkUp resets it.
int TComConOpt::LinkCheckTick()
{
    try {
        // The starting 0 makes a failed read count as check off, so the tick does nothing.
        int check = 0;
        GetLinkCheck(check);
        if (check == 0)
            return 1;
        int up = 0;
        GetLinkUp(up);
        if (up != 1) {
            {
                TOSMutexLock lock(m_LinkMutex);
                if (lock.Held())
                    ++m_PollsUnanswered;
            }
            // The link mutex is already released here, so it is not held together with the send
            // mutex that Queue takes.
            SendPoll();
        } else {
            TOSMutexLock lock(m_LinkMutex);
            if (lock.Held())
                m_LinkUp = 0;
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

// Goes round the queue: no cell is made, so the frame is not repeated and no echo is awaited. The
// answer is 1 even when the write fails.
int TComConOpt::WritePollNow()
{
    unsigned char frame[tagSendCell::kBufSize] = {};
    int count = 0;
    m_Codec.EncPoll(frame, count);
    WriteFrame(frame, count);
    return 1;
}

// --- command functions ---------------------------------------------------------
int TComConOpt::SendPoll()
{
    return Queue([this](unsigned char* b, int& n) { return m_Codec.EncPoll(b, n); }, cucode::Poll, 0, 0);
}

int TComConOpt::SendCloseAllMics()
{
    return Queue([this](unsigned char* b, int& n) { return m_Codec.EncCloseAllMics(b, n); }, cucode::CloseAllMics, 0, 0);
}

int TComConOpt::SendBroadcast09()
{
    return Queue([this](unsigned char* b, int& n) { return m_Codec.EncBroadcast09(b, n); }, cucode::Broadcast09, 0, 0);
}

int TComConOpt::SendBroadcast0A()
{
    return Queue([this](unsigned char* b, int& n) { return m_Codec.EncBroadcast0A(b, n); }, cucode::Broadcast0A, 0, 0);
}

int TComConOpt::SendSignPrelude()
{
    return Queue([this](unsigned char* b, int& n) { return m_Codec.EncSignPrelude(b, n); }, cucode::SignPrelude, 0, 0);
}

// The count is not kept in the tag: the acknowledgement has to carry 0.
int TComConOpt::SendSignStart(int count)
{
    return Queue([this, count](unsigned char* b, int& n) { return m_Codec.EncSignStart(count, b, n); },
                 cucode::SignStart, 0, 0);
}

int TComConOpt::SendSignEnd()
{
    return Queue([this](unsigned char* b, int& n) { return m_Codec.EncSignEnd(b, n); }, cucode::SignEnd, 0, 0);
}

int TComConOpt::SendCtrlSign(int s)
{
    return Queue([this, s](unsigned char* b, int& n) { return m_Codec.EncCtrlSign(s, b, n); }, cucode::CtrlSign,
                 kParamOfFrame, 0);
}

int TComConOpt::SendVotePrelude()
{
    return Queue([this](unsigned char* b, int& n) { return m_Codec.EncVotePrelude(b, n); }, cucode::VotePrelude, 0, 0);
}

// Any v other than 0 and 1 sends type 2. The three types share one tag, so their acknowledgements
// look the same.
int TComConOpt::SendVoteType(int v)
{
    return Queue(
        [this, v](unsigned char* b, int& n) {
            return v == 0 ? m_Codec.EncVoteType0(b, n) : v == 1 ? m_Codec.EncVoteType1(b, n) : m_Codec.EncVoteType2(b, n);
        },
        cucode::VoteType, 0, 0);
}

int TComConOpt::SendVoteParams(int x, int p, int q)
{
    return Queue([this, x, p, q](unsigned char* b, int& n) { return m_Codec.EncVoteParams(x, p, q, b, n); },
                 cucode::VoteParams, 0, 0);
}

int TComConOpt::SendVoteStart()
{
    return Queue([this](unsigned char* b, int& n) { return m_Codec.EncVoteStart(b, n); }, cucode::VoteStart, 0, 0);
}

int TComConOpt::SendVoteEnd()
{
    return Queue([this](unsigned char* b, int& n) { return m_Codec.EncVoteEnd(b, n); }, cucode::VoteEnd, 0, 0);
}

int TComConOpt::SendVoteClear()
{
    return Queue([this](unsigned char* b, int& n) { return m_Codec.EncVoteClear(b, n); }, cucode::VoteClear, 0, 0);
}

// The unit is marked once the command is queued, before it is written, and not at all when
// queueing fails. The tag holds s itself while the frame carries twelve bits, so only 0..4095 can
// match an echo.
int TComConOpt::SendMicOpen(int s)
{
    int r = Queue([this, s](unsigned char* b, int& n) { return m_Codec.EncMicOpen(s, b, n); }, cucode::MicOpen, s, 0);
    if (r > 0)
        m_Mic.MarkOpenSent(s);
    return r;
}

int TComConOpt::SendMicClose(int s)
{
    return Queue([this, s](unsigned char* b, int& n) { return m_Codec.EncMicClose(s, b, n); }, cucode::MicClose, s, 0);
}

int TComConOpt::SendMicWait(int s)
{
    int r = Queue([this, s](unsigned char* b, int& n) { return m_Codec.EncMicWait(s, b, n); }, cucode::MicWait, s, 0);
    if (r > 0)
        m_Mic.MarkWaitSent(s);
    return r;
}

int TComConOpt::SendMicCancelWait(int s)
{
    return Queue([this, s](unsigned char* b, int& n) { return m_Codec.EncMicCancelWait(s, b, n); },
                 cucode::MicCancelWait, s, 0);
}

// Uses the tag of SendMicOpen although the frame differs, so it waits for an acknowledgement with
// code MicOpen.
int TComConOpt::SendMicOpen2(int s)
{
    int r = Queue([this, s](unsigned char* b, int& n) { return m_Codec.EncMicOpen2(s, b, n); }, cucode::MicOpen, s, 0);
    if (r > 0)
        m_Mic.MarkOpenSent(s);
    return r;
}

int TComConOpt::SendMicClose2(int s)
{
    return Queue([this, s](unsigned char* b, int& n) { return m_Codec.EncMicClose2(s, b, n); }, cucode::MicClose, s, 0);
}

// EchoCode has no echo for this tag, so the frame is repeated until kMaxWrites writes are done and
// holds up the commands behind it that long.
int TComConOpt::SendServiceDone(int s)
{
    return Queue([this, s](unsigned char* b, int& n) { return m_Codec.EncServiceDone(s, b, n); },
                 cucode::ServiceDone, s, 0);
}

int TComConOpt::SendSys0100()
{
    return Queue([this](unsigned char* b, int& n) { return m_Codec.EncSys0100(b, n); }, cucode::Sys0100, 0, 0);
}

int TComConOpt::SendCmd826A()
{
    // Written once: the unit answers with its mode and volumes, not an echo.
    return Queue([this](unsigned char* b, int& n) { return m_Codec.EncSys0300(b, n); }, cucode::MicSettingsRequest, 0,
                 kMaxWrites);
}

// Mode 2 with maximum 3 is tagged 0x023, the value its echo carries.
int TComConOpt::SendMicMode(int mode, int maxCode)
{
    return Queue([this, mode, maxCode](unsigned char* b, int& n) { return m_Codec.EncMicMode(mode, maxCode, b, n); },
                 cucode::MicMode, kParamOfFrame, 0);
}

// Null queues nothing and answers 0. The values are copied out and the record is not freed here.
int TComConOpt::SendMicMode(const tagMicModeRec* rec)
{
    return rec ? SendMicMode(rec->Mode, rec->MaxCode) : 0;
}

int TComConOpt::SendVolume(int bass, int treble, int master)
{
    return Queue([this, bass, treble, master](unsigned char* b,
                                              int& n) { return m_Codec.EncVolume(bass, treble, master, b, n); },
                 cucode::Volume, kParamOfFrame, 0);
}

int TComConOpt::SendVolume(const tagVolumeRec* rec)
{
    return rec ? SendVolume(rec->Bass, rec->Treble, rec->Master) : 0;
}

// Copies frames and tags under the lock, so the result stays valid after the cells are gone. An
// empty result can also mean that the lock was not obtained.
std::vector<TComConOpt::TCellView> TComConOpt::QueuedCells()
{
    std::vector<TCellView> out;
    TOSMutexLock lock(m_SendMutex);
    if (!lock.Held())
        return out;
    for (int i = 0; i < m_SendBuf->Count(); ++i) {
        const tagSendCell* c = m_SendBuf->At(i);
        TCellView v;
        v.Frame.assign(c->Bytes.get(), c->Bytes.get() + c->Length);
        v.Tag = c->Tag ? *c->Tag : tagAckCode{};
        v.SendCount = c->SendCount;
        out.push_back(std::move(v));
    }
    return out;
}
