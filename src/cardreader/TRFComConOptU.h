#pragma once
// The conversation with the RF card reader.
//
// While the card-issuing window is shown (state 1) the reader is asked for a
// card with the read-card frame, and every reply to it (a card or a status)
// queues the next read-card frame and writes the head of the send queue at
// once, so the reader is polled as fast as it answers, but never faster than
// one read-card frame per kReadGapMs: a read-card frame due sooner waits for
// the pace timer, which writes it when the gap has passed (a reader on a real
// serial line answers more slowly than that and never waits). A 2 s step queues one
// more read-card frame and writes the head when replies stop; a 10 s watchdog
// closes and opens the port while the reader stays silent; both begin their
// full interval anew at every reply. A card that was read is answered with
// the two feedback frames, the second 300 ms after the first, each put right
// behind the head of the queue. A frame leaves the queue when its reply
// arrives, or on the first write attempt after its third write.
//
// The window's show opens the reader's port and its close closes it (see
// TRFComControl). Closing stops the conversation for good: the queue is
// emptied, nothing is queued or written in state 0, and a reply that
// arrives after the close is dropped (it neither wakes a timer nor asks for
// feedback).
//
// A reply only notes its time: the step and the watchdog are one-shot
// timers that their own handlers set again, for the rest of the interval
// when a reply came within it. The pace timer repeats while read-card frames
// wait for their gap and stops itself at its first tick that finds none, so
// a reader answering at once costs one tick per kReadGapMs on the timers'
// (UI) thread and no timer call per reply.
//
// The send queue is bounded: at most kMaxReadCells read-card frames and
// kMaxCells frames in all wait, so a silent reader does not make it grow
// for as long as the window stays open.
//
// Timers: TRFTimers, the UI thread's timers in the program, a clock the test
// moves in tests; the timer handlers are plain methods.
//
// Locks: the send-queue mutex (re-entrant for its owner: OnReply calls
// RequeueReadCard and SendNext while it holds it), the ring mutex and the
// state mutex; the send-queue mutex may be held while the state is read,
// never the other way round. An operation that cannot obtain its mutex
// answers 0 and does nothing.
#include "TOSMutexU.h"
#include "TOneRFRevBufU.h"
#include "TOneRFSendBufU.h"
#include "TRFTimersU.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TMsgCon;
class TRFCodeUnit;
class TRFComControl;

class TRFComConOpt {
public:
    enum TTimerId { kFirstStepTimer = 1, kStepTimer = 2, kWatchdogTimer = 3, kFeedbackTimer = 4, kPaceTimer = 5 };
    static constexpr int kFirstStepMs = 300;
    // The least time between two read-card frames handed to the port.
    static constexpr int kReadGapMs = 20;
    static constexpr int kStepMs = 2000;
    static constexpr int kWatchdogMs = 10000;
    static constexpr int kFeedbackGapMs = 300;
    static constexpr int kMaxWrites = 3;
    static constexpr int kMaxReadCells = 8;
    static constexpr int kMaxCells = 32;

    // The program's instance: g_RFCodeUnit, g_MsgCon, the port g_RFComControl
    // (looked up at each write) and the UI thread's timers.
    TRFComConOpt();
    // An instance on the given parts. port null: g_RFComControl at write time.
    TRFComConOpt(const TRFCodeUnit& codec, TMsgCon& queue, TRFComControl* port, std::unique_ptr<TRFTimers> timers);
    ~TRFComConOpt();
    TRFComConOpt(const TRFComConOpt&) = delete;
    TRFComConOpt& operator=(const TRFComConOpt&) = delete;

    // -1 before the card-issuing window was first shown, 1 while it is
    // shown, 0 after it closed; only a state above 0 polls.
    int GetState();
    void SetState(int state);
    // The window has closed (state 0): what the reader said is dropped.
    bool Stopped() { return GetState() == 0; }

    // The card-issuing window's show and close: the state, the three timers
    // of the polling, the send queue and the port.
    void StartReader();
    void StopReader();
    // Milliseconds since the last reply (since the show when none came).
    std::int64_t QuietMs();
    bool Replied() const { return m_LastReplyAt.load() != kNever; }

    // --- receive side (ring mutex) -------------------------------------
    // 1 when every byte went into the ring, 0 when some did not fit or the
    // mutex was not obtained.
    int PushRevData(const unsigned char* bytes, int count);
    // The scan (worker of 0x8169): 1, 0 when the mutex was not obtained, -1
    // on a failure. Lets a port that stopped reading for want of room read again.
    int ScanReceived();
    int RevRoom();

    // --- send side (send-queue mutex) ----------------------------------
    // A read-card frame at the back (none while kMaxReadCells wait): 1 queued,
    // 0 not.
    int QueuePoll();
    // Writes the head, or drops it after its third write; a read-card frame
    // within kReadGapMs of the last one waits for the pace timer. 1, 0 when
    // the mutex was not obtained.
    int SendNext();
    // A reply of the given kind (worker of 0x8164). 1, 0 when the mutex was
    // not obtained or the window is closed (the reply is dropped).
    int OnReply(const tagMsgItem* reply);
    int OnReply(int kind);
    // The first feedback frame now, the second kFeedbackGapMs later (worker
    // of 0x8166; the wait holds no worker and no lock).
    int QueueFeedback();
    int InsertFeedback1();
    int InsertFeedback2();
    // With the send-queue mutex held: a read-card frame at the back while the
    // state is above 0. 1 queued, 0 not.
    int RequeueReadCard();

    // --- timers --------------------------------------------------------
    int TimerStep();
    void OnFirstStepTimer();
    void OnStepTimer();
    void OnWatchdog();
    void OnFeedbackTimer();
    // Writes the read-card frame that waited for its gap; stops itself when
    // none waits.
    void OnPaceTimer();
    TRFTimers& Timers() { return *m_Timers; }

    // --- inspection (tests, diagnostics) --------------------------------
    struct TCellView {
        std::vector<unsigned char> Frame;
        int Kind = 0;        // the reply kind the cell waits for
        int SendCount = 0;
    };
    std::vector<TCellView> QueuedCells();
    TOneRFRevBuf& RevBuf() { return *m_RevBuf; }
    // What the scans found so far, copied under the ring mutex.
    TOneRFRevBuf::TScanCounts ScanCounts();

private:
    using TEncoder = int (TRFCodeUnit::*)(unsigned char*, int&) const;
    std::unique_ptr<tagRFSendCell> MakeCell(TEncoder encode, int kind) const;
    // With the send-queue mutex held.
    int AppendReadCell();
    int InsertBehindHead(TEncoder encode);
    int WriteFrame(const unsigned char* bytes, int count);
    TRFComControl* Port() const;
    void OnTimer(int id);
    void ClearQueue();
    // A one-shot step or watchdog fired: sets it again and answers whether
    // its interval passed without a reply (base: when it last began).
    bool Rearm(int id, int interval, std::int64_t& base);

    static constexpr std::int64_t kNever = INT64_MIN;

    const TRFCodeUnit& m_Codec;
    TMsgCon& m_Queue;
    TRFComControl* m_Port;
    std::unique_ptr<TRFTimers> m_Timers;

    TOSMutex m_SendMutex;
    TOSMutex m_RevMutex;
    std::mutex m_StateMutex;
    int m_State = -1;
    std::unique_ptr<TOneRFSendBuf> m_SendBuf;
    std::unique_ptr<TOneRFRevBuf> m_RevBuf;
    std::atomic<int> m_PendingFeedback2{0};
    std::atomic<std::int64_t> m_ShownAt{0};
    std::atomic<std::int64_t> m_LastReplyAt{kNever};
    // Send-queue mutex: when the last read-card frame was written, whether the
    // head waits for its gap, whether the pace timer runs.
    std::int64_t m_LastReadWriteAt = kNever;
    bool m_ReadWaiting = false;
    bool m_PaceRunning = false;
    std::int64_t m_StepBase = 0;       // state mutex
    std::int64_t m_WatchdogBase = 0;   // state mutex
};
