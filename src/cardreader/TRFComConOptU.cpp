/*
 * Runs the dialogue with the reader: a queue of frames whose head is written and kept until a
 * fitting reply arrives or its writes are used up. Received bytes go into a ring, a worker scans
 * them, and each recognised reply comes back through OnReply, which moves the queue on. Timers add
 * polls, space out the read frames, delay the second feedback and reopen the port after silence.
 * The send mutex may be held while the state mutex is taken, but not the reverse, and a state of 0
 * stops queuing and writing.
 */
#include "TRFComConOptU.h"

#include "CardReaderTypesU.h"
#include "TMsgConU.h"
#include "TRFCodeUnitU.h"
#include "TRFComControlU.h"
#include "VaruU.h"

#include <stdexcept>
#include <string>

namespace {
// Lets the delegating constructor bind references to globals: a missing one throws with its name
// instead of being dereferenced.
template <class T> T& Required(T* global, const char* name)
{
    if (!global)
        throw std::logic_error(std::string("the card-reader link needs ") + name + " first");
    return *global;
}
}

TRFComConOpt::TRFComConOpt()
    : TRFComConOpt(Required(g_RFCodeUnit, "g_RFCodeUnit"), Required(g_MsgCon, "g_MsgCon"), nullptr,
                   std::make_unique<TQtRFTimers>())
{
}

TRFComConOpt::TRFComConOpt(const TRFCodeUnit& codec, TMsgCon& queue, TRFComControl* port,
                           std::unique_ptr<TRFTimers> timers)
    : m_Codec(codec), m_Queue(queue), m_Port(port), m_Timers(std::move(timers)),
      m_SendBuf(std::make_unique<TOneRFSendBuf>()), m_RevBuf(std::make_unique<TOneRFRevBuf>(codec, &queue))
{
    if (!m_Timers)
        m_Timers = std::make_unique<TVirtualRFTimers>();
    m_Timers->OnFire = [this](int id) { OnTimer(id); };
}

TRFComConOpt::~TRFComConOpt()
{
    // The callback captures this, so it is detached before the timers and the other members go.
    m_Timers->OnFire = nullptr;
    m_Timers.reset();
}

TRFComControl* TRFComConOpt::Port() const
{
    // Looked up on each call, so the global port may be created after this object; callers must
    // still test for null.
    return m_Port ? m_Port : g_RFComControl;
}

int TRFComConOpt::WriteFrame(const unsigned char* bytes, int count)
{
    TRFComControl* port = Port();
    return port ? port->Write(bytes, count) : -1;
}

// --- state ----------------------------------------------------------------------
int TRFComConOpt::GetState()
{
    std::lock_guard<std::mutex> g(m_StateMutex);
    return m_State;
}

void TRFComConOpt::SetState(int state)
{
    std::lock_guard<std::mutex> g(m_StateMutex);
    m_State = state;
}

void TRFComConOpt::StartReader()
{
    // Queue, times and port are prepared while the state is not yet set to 1, so the first timer
    // tick finds them ready.
    ClearQueue();
    m_PendingFeedback2 = 0;
    m_ShownAt = m_Timers->Now();
    m_LastReplyAt = kNever;
    // The port is the window's: opened with it (its failure shown once per
    // showing), closed with it.
    if (TRFComControl* port = Port()) {
        port->BeginShowing();
        port->OpenForReader();
    }
    {
        std::lock_guard<std::mutex> g(m_StateMutex);
        m_State = 1;
        // Both silence intervals start at the showing, as no reply has come yet.
        m_StepBase = m_WatchdogBase = m_ShownAt;
        m_Timers->Start(kStepTimer, kStepMs, true);
        m_Timers->Start(kFirstStepTimer, kFirstStepMs, true);
        m_Timers->Start(kWatchdogTimer, kWatchdogMs, true);
    }
}

void TRFComConOpt::StopReader()
{
    {
        // With the state: a reply handled meanwhile sees 0 and starts nothing.
        std::lock_guard<std::mutex> g(m_StateMutex);
        m_State = 0;
        for (int id : {kStepTimer, kFirstStepTimer, kWatchdogTimer, kFeedbackTimer, kPaceTimer})
            m_Timers->Stop(id);
    }
    m_PendingFeedback2 = 0;
    // This must follow the state change. The methods that queue cells test the state under the
    // send mutex, so a cell added by one that still saw 1 is removed here, and later ones see 0.
    ClearQueue();
    if (TRFComControl* port = Port())
        port->CloseCom();
}

void TRFComConOpt::ClearQueue()
{
    // Without the lock the queue and its pacing fields stay as they were.
    TOSMutexLock lock(m_SendMutex);
    if (!lock.Held())
        return;
    while (m_SendBuf->Count() > 0)
        m_SendBuf->PopHead();
    m_LastReadWriteAt = kNever;
    m_ReadWaiting = false;
    m_PaceRunning = false;   // stopped with the reader (StopReader), or not yet started
}

std::int64_t TRFComConOpt::QuietMs()
{
    const std::int64_t last = m_LastReplyAt.load();
    // Counts from the showing until the first reply. Shown at 1000 and asked at 4000 it gives
    // 3000; after a reply at 3500 it gives 500.
    return m_Timers->Now() - (last == kNever ? m_ShownAt.load() : last);
}

// --- receive side -----------------------------------------------------------------
int TRFComConOpt::PushRevData(const unsigned char* bytes, int count)
{
    try {
        TOSMutexLock lock(m_RevMutex);
        if (!lock.Held())
            return 0;
        // 1 means the ring took every byte; 0 means it did not, or that the lock was not held.
        return m_RevBuf->Append(bytes, count) == count ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

int TRFComConOpt::ScanReceived()
{
    int r = 0;
    try {
        TOSMutexLock lock(m_RevMutex);
        if (!lock.Held())
            return 0;
        r = m_RevBuf->Scan();
    } catch (...) {
        r = -1;
    }
    // The ring lock is released by now, so the port can call back into the ring methods. This also
    // runs after a scan that failed, but not when the lock was not held.
    if (TRFComControl* port = Port())
        port->ResumeReading();
    return r;
}

TOneRFRevBuf::TScanCounts TRFComConOpt::ScanCounts()
{
    TOSMutexLock lock(m_RevMutex);
    return lock.Held() ? m_RevBuf->Counts() : TOneRFRevBuf::TScanCounts{};
}

int TRFComConOpt::RevRoom()
{
    TOSMutexLock lock(m_RevMutex);
    return lock.Held() ? int(m_RevBuf->Room()) : 0;
}

// --- send side --------------------------------------------------------------------
std::unique_ptr<tagRFSendCell> TRFComConOpt::MakeCell(TEncoder encode, int kind) const
{
    auto cell = std::make_unique<tagRFSendCell>();
    cell->Bytes.reset(new unsigned char[tagRFSendCell::kBufSize]());
    // The encoder adds its length to count, so it has to start at 0.
    int count = 0;
    (m_Codec.*encode)(cell->Bytes.get(), count);
    cell->Length = count;
    cell->Tag = std::make_unique<tagMsgItem>(tagMsgItem{kind, 0});
    return cell;
}

// The caller holds the send mutex. The two limits bound the read frames and the whole queue, so
// polls that go unanswered cannot pile up; at a limit nothing is added and the result is 0.
int TRFComConOpt::AppendReadCell()
{
    if (m_SendBuf->CountWaitingFor(plxrf::kWaitReadCard) >= kMaxReadCells || m_SendBuf->Count() >= kMaxCells)
        return 0;
    m_SendBuf->PushBack(MakeCell(&TRFCodeUnit::EncodeReadCard, plxrf::kWaitReadCard));
    return 1;
}

int TRFComConOpt::QueuePoll()
{
    try {
        TOSMutexLock lock(m_SendMutex);
        // The state is tested with the send mutex held, which is what lets StopReader clear away a
        // cell queued at the last moment.
        if (!lock.Held() || GetState() <= 0)
            return 0;
        return AppendReadCell();
    } catch (...) {
        return -1;
    }
}

// Writes the head but leaves it queued: OnReply removes it when a fitting reply comes. Each
// further call without one writes the same frame again, up to kMaxWrites.
int TRFComConOpt::SendNext()
{
    try {
        TOSMutexLock lock(m_SendMutex);
        if (!lock.Held())
            return 0;
        if (GetState() <= 0)
            return 1;   // the window is closed: the reader is told nothing
        tagRFSendCell* head = m_SendBuf->Head();
        m_ReadWaiting = false;
        if (!head)
            return 1;
        // The head was written often enough without a fitting reply. It is given up, and its
        // successor is written by the next call.
        if (head->SendCount >= kMaxWrites) {
            m_SendBuf->PopHead();
            return 1;
        }
        if (head->Tag && head->Tag->code == plxrf::kWaitReadCard) {
            // A reader that answers at once is not asked more often than
            // once per gap: the frame waits for the pace timer.
            const std::int64_t now = m_Timers->Now();
            // Only read frames are paced; feedback frames go out at once. A frame held back here
            // does not count as written, and a gap of exactly kReadGapMs is long enough.
            if (m_LastReadWriteAt != kNever && now - m_LastReadWriteAt < kReadGapMs) {
                m_ReadWaiting = true;
                if (!m_PaceRunning) {
                    // With the state, as the close stops the timers.
                    std::lock_guard<std::mutex> g(m_StateMutex);
                    // Reads m_State directly, because GetState() would lock the same std::mutex a
                    // second time.
                    if (m_State > 0) {
                        m_PaceRunning = true;
                        m_Timers->Start(kPaceTimer, kReadGapMs, false);
                    }
                }
                return 1;
            }
            m_LastReadWriteAt = now;
        }
        WriteFrame(head->Bytes.get(), head->Length);   // a failed write counts as a write
        // Counting failed writes too makes sure that a frame for a dead port reaches the limit and
        // leaves the queue.
        ++head->SendCount;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TRFComConOpt::RequeueReadCard()
{
    TOSMutexLock lock(m_SendMutex);
    if (!lock.Held() || GetState() <= 0)
        return 0;
    return AppendReadCell();
}

int TRFComConOpt::OnReply(const tagMsgItem* reply)
{
    return reply ? OnReply(reply->code) : 0;
}

// Matches the reply against the head alone. A fitting reply removes the head, and any other leaves
// it in place, so the SendNext below writes it again.
int TRFComConOpt::OnReply(int kind)
{
    // A reply after the window closed is dropped: it writes nothing, wakes
    // no timer and asks for no feedback.
    if (GetState() <= 0)
        return 0;
    // The step and the watchdog begin their intervals anew from here (their
    // handlers look at this time; nothing is queued to the timers' thread).
    m_LastReplyAt = m_Timers->Now();
    int r = 0;
    try {
        // RequeueReadCard and SendNext lock this mutex again on the same thread, so it has to
        // allow nested locking.
        TOSMutexLock lock(m_SendMutex);
        if (lock.Held()) {
            tagRFSendCell* head = m_SendBuf->Head();
            if (head && head->Tag) {
                const int expected = head->Tag->code;
                const bool answersRead = kind == plxrf::kCard || kind == plxrf::kStatus0E
                    || kind == plxrf::kStatus0A || kind == plxrf::kStatus0B;
                if (expected == plxrf::kWaitReadCard && answersRead) {
                    // Popped first, so that the new read frame fits within the limits. It goes to
                    // the end: with a read frame and a feedback frame queued, a card reply leaves
                    // feedback, read, and the feedback is written next.
                    m_SendBuf->PopHead();
                    RequeueReadCard();
                    if (kind == plxrf::kCard)
                        m_Queue.PutMsg(plxrf::kFeedback, 0);
                } else if (expected == plxrf::kStatus00 && kind == plxrf::kStatus00) {
                    m_SendBuf->PopHead();
                }
            }
            SendNext();   // the new head, or the same head once more, at once
            r = 1;
        }
    } catch (...) {
        r = -1;
    }
    return r;
}

// The head may already be written and waiting for its reply, and replies are matched with the head
// alone, so a new frame must not take its place. Second place still puts it ahead of the other
// queued frames.
int TRFComConOpt::InsertBehindHead(TEncoder encode)
{
    try {
        TOSMutexLock lock(m_SendMutex);
        if (!lock.Held() || GetState() <= 0 || m_SendBuf->Count() >= kMaxCells)
            return 0;
        m_SendBuf->InsertBehindHead(MakeCell(encode, plxrf::kStatus00));
        return 1;
    } catch (...) {
        return -1;
    }
}

int TRFComConOpt::InsertFeedback1()
{
    return InsertBehindHead(&TRFCodeUnit::EncodeFeedback1);
}

int TRFComConOpt::InsertFeedback2()
{
    return InsertBehindHead(&TRFCodeUnit::EncodeFeedback2);
}

int TRFComConOpt::QueueFeedback()
{
    // The second feedback is due kFeedbackGapMs after the first is queued:
    // its timer runs before the first can be written.
    {
        // Count and timer change under the state mutex, so StopReader, which sets 0 under it
        // before clearing both, leaves no feedback pending.
        std::lock_guard<std::mutex> g(m_StateMutex);
        if (m_State <= 0)
            return 0;
        ++m_PendingFeedback2;
        // A second card within the gap only raises the count; the running timer then queues one
        // second feedback for each.
        if (!m_Timers->Active(kFeedbackTimer))
            m_Timers->Start(kFeedbackTimer, kFeedbackGapMs, true);
    }
    const int r = InsertFeedback1();
    return r > 0 ? 1 : r;
}

// --- timers -----------------------------------------------------------------------
int TRFComConOpt::TimerStep()
{
    // The poll adds a read frame if the limits allow, and SendNext then writes the head, which may
    // be an older frame still without its reply.
    if (GetState() > 0)
        QueuePoll();
    return SendNext();
}

void TRFComConOpt::OnFirstStepTimer()
{
    m_Timers->Stop(kFirstStepTimer);
    if (GetState() > 0)
        TimerStep();
}

// Tells whether a full interval has passed without a reply, and starts the timer again either way
// unless the reader is stopped. With interval 1000, base 5000 and a reply at 5600, a tick at 6000
// moves base to 5600, starts the timer for 600 and returns false, so the next tick is due at 6600.
bool TRFComConOpt::Rearm(int id, int interval, std::int64_t& base)
{
    std::lock_guard<std::mutex> g(m_StateMutex);
    if (m_State <= 0)
        return false;   // closed meanwhile: the timer stays stopped
    const std::int64_t now = m_Timers->Now();
    const std::int64_t last = m_LastReplyAt.load();
    // A reply older than base belongs to an interval that has already been judged, so base only
    // moves forward.
    if (last != kNever && last > base)
        base = last;
    if (now - base < interval) {
        // A reply came within the interval: wait for its full interval.
        m_Timers->Start(id, int(base + interval - now), true);
        return false;
    }
    base = now;
    m_Timers->Start(id, interval, true);
    return true;
}

void TRFComConOpt::OnStepTimer()
{
    // While replies keep coming, OnReply drives the queue, and this step acts only after a silence
    // of kStepMs.
    if (Rearm(kStepTimer, kStepMs, m_StepBase))
        TimerStep();
}

void TRFComConOpt::OnWatchdog()
{
    if (!Rearm(kWatchdogTimer, kWatchdogMs, m_WatchdogBase))
        return;
    // The timer is already running again, so a reopening that brings no reply is followed by
    // another one interval later.
    if (TRFComControl* port = Port())
        port->Reopen();
}

void TRFComConOpt::OnFeedbackTimer()
{
    if (GetState() <= 0)
        return;
    // The exchange takes the whole count in one step, so a card counted meanwhile is neither lost
    // nor served twice.
    for (int n = m_PendingFeedback2.exchange(0); n > 0; --n)
        InsertFeedback2();
}

void TRFComConOpt::OnPaceTimer()
{
    TOSMutexLock lock(m_SendMutex);
    if (!lock.Held())
        return;   // the next tick tries again
    // SendNext either writes the frame or marks it as waiting again, so the timer keeps running.
    // It is stopped by a later tick that finds no frame waiting.
    if (m_ReadWaiting && GetState() > 0) {
        SendNext();
        return;
    }
    m_Timers->Stop(kPaceTimer);
    // Changed under the send mutex together with the timer, so that SendNext knows when it has to
    // start the timer again.
    m_PaceRunning = false;
}

// Reached through OnFire; an id without a handler is ignored.
void TRFComConOpt::OnTimer(int id)
{
    switch (id) {
    case kFirstStepTimer: OnFirstStepTimer(); break;
    case kStepTimer: OnStepTimer(); break;
    case kWatchdogTimer: OnWatchdog(); break;
    case kFeedbackTimer: OnFeedbackTimer(); break;
    case kPaceTimer: OnPaceTimer(); break;
    default: break;
    }
}

// Returns copies, so the result stays valid when the queue changes. An empty result can also mean
// that the lock was not held.
std::vector<TRFComConOpt::TCellView> TRFComConOpt::QueuedCells()
{
    std::vector<TCellView> out;
    TOSMutexLock lock(m_SendMutex);
    if (!lock.Held())
        return out;
    for (int i = 0; i < m_SendBuf->Count(); ++i) {
        const tagRFSendCell* c = m_SendBuf->At(i);
        TCellView v;
        // Only the Length bytes of the frame are copied, not the zero-filled rest of the buffer.
        v.Frame.assign(c->Bytes.get(), c->Bytes.get() + c->Length);
        v.Kind = c->Tag ? c->Tag->code : 0;
        v.SendCount = c->SendCount;
        out.push_back(std::move(v));
    }
    return out;
}
