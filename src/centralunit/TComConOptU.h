#pragma once
// The command layer between the program and the central unit.
//
// Send side: every command function encodes one frame into a send cell and
// appends it to the send queue. A 250 ms tick (UI thread) writes the head
// cell to the port until its acknowledgement removes it or it has been
// written three times, so only one command is ever on the wire.
//
// Acknowledgements: the unit echoes every write. An echo removes the head
// only when it echoes that very command (same code and same value: the unit
// of a microphone command or a controlled sign-in, the values of a mode or
// volume command) and the head has been written at least once; a command
// still waiting for its first write is never removed. A command answered
// after more than one write leaves echoes still to come: they are owed to
// it, and when they arrive they are dropped instead of being taken for the
// echo of a later command with the same frame. What is owed is forgotten
// after kLateEchoTicks ticks (an echo lost on the line). A command that
// leaves unanswered after its third write owes nothing: the unit is taken
// to be away, and its first answer acknowledges the command then heading
// the queue.
//
// Receive side: the port's notification appends bytes to the receive ring
// (PushRevData) and queues 0x821E; a worker scans the ring (ProcessRevData).
//
// Link check: once started, every 3,000 ms a set link-up flag is cleared and
// a clear one queues a poll; any poll frame from the unit sets the flag
// again (SetLinkUp). Checking pauses while a sign-in or vote runs. The link
// counts as come up (LinkUp, which asks the unit for its microphone
// settings) at the unit's first answer, and again only after it was lost: a
// poll still unanswered when the next tick polls again. The routine clear
// and answer of a unit that never went away asks nothing: the settings'
// answer would switch every seat of the microphone map off while the
// unit's microphones stay as they are.
//
// Locks: send-queue mutex, ring mutex, link mutex, never nested except that
// the scanner, under the ring mutex, takes the microphone marks' mutex and
// the request queue's. Timers live on the UI thread; other threads reach
// them only through queued calls.
#include "CentralUnitTypesU.h"
#include "TOSMutexU.h"
#include "TOneRevBufU.h"
#include "TOneSendBufU.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TCodeUnit;
class TComControl;
class TMicImpact;
class TMsgCon;

class TComConOpt {
public:
    static constexpr int kSendPeriodMs = 250;
    static constexpr int kLinkCheckPeriodMs = 3000;
    static constexpr int kMaxWrites = 3;
    // How many send ticks an echo still owed to a removed command is waited
    // for, and how many removed commands are remembered at most.
    static constexpr int kLateEchoTicks = 8;
    static constexpr int kMaxOwedCommands = 8;

    // The program's instance: the global codec, microphone marks, request
    // queue and port (g_ComControl, looked up when a frame is written).
    TComConOpt();
    // An instance on the given parts. port null: g_ComControl at write time.
    // Without runTimers no UI timer is made; the tick methods are then driven
    // by the caller (tests).
    TComConOpt(const TCodeUnit& codec, TMicImpact& mic, TMsgCon& queue, TComControl* port, bool runTimers);
    ~TComConOpt();
    TComConOpt(const TComConOpt&) = delete;
    TComConOpt& operator=(const TComConOpt&) = delete;

    // --- receive side (ring mutex) -------------------------------------
    // 1 when every byte went into the ring; 0 when some were refused (ring
    // full, or the mutex not obtained); -1 on a failure.
    int PushRevData(const unsigned char* bytes, int length);
    int ProcessRevData();
    // Bytes the ring can take now.
    int RevRoom();

    // --- ticks (UI thread) ----------------------------------------------
    int SendQueueHead();
    int LinkCheckTick();

    // --- acknowledgement and link flags (workers) -----------------------
    int AckCmd(const tagAckCode* ack);
    int GetLinkUp(int& out);
    int GetLinkCheck(int& out);
    int SetLinkCheck(int value);
    int SetLinkUp();
    int WritePollNow();
    // Enables the link-check timer (from any thread; done once after login).
    void StartLinkCheck();

    // --- command functions ----------------------------------------------
    int SendPoll();
    int SendCloseAllMics();
    int SendBroadcast09();
    int SendBroadcast0A();
    int SendSignPrelude();
    int SendSignStart(int n);
    int SendSignEnd();
    int SendCtrlSign(int s);
    int SendVotePrelude();
    int SendVoteType(int v);
    int SendVoteParams(int x, int p, int q);
    int SendVoteStart();
    int SendVoteEnd();
    int SendVoteClear();
    int SendMicOpen(int s);
    int SendMicClose(int s);
    int SendMicWait(int s);
    int SendMicCancelWait(int s);
    int SendMicOpen2(int s);
    int SendMicClose2(int s);
    int SendServiceDone(int s);
    int SendSys0100();
    int SendCmd826A();
    int SendMicMode(const tagMicModeRec* rec);
    int SendMicMode(int mode, int maxCode);
    int SendVolume(const tagVolumeRec* rec);
    int SendVolume(int bass, int treble, int master);

    // --- inspection (tests, diagnostics) --------------------------------
    struct TCellView {
        std::vector<unsigned char> Frame;
        tagAckCode Tag;
        int SendCount = 0;
    };
    std::vector<TCellView> QueuedCells();
    // True once the link-check timer has been switched on; Restarts counts
    // how often its period was started again by an acknowledgement.
    bool LinkCheckTimerOn() const { return m_LinkTimerOn.load(); }
    int LinkCheckRestarts() const { return m_LinkRestarts.load(); }
    // Echoes still owed to removed commands, summed over them.
    int LateEchoesOwed();
    std::uint64_t RevRefused();
    TOneRevBuf& RevBuf() { return *m_RevBuf; }

private:
    using TEncoder = std::function<int(unsigned char*, int&)>;
    // The tag parameter of a command that is acknowledged by the value its
    // frame carries (12 bits: the sub byte's high nibble, then the data).
    static constexpr int kParamOfFrame = -1;
    int Queue(const TEncoder& encode, int tagCode, int tagParam, int initialCount);
    // Remembers the echoes still owed to a command leaving the queue
    // (send-queue mutex held).
    void OweEchoes(const tagAckCode& tag, int owed);
    int WriteFrame(const unsigned char* bytes, int count);
    TComControl* Port() const;
    void RestartLinkTimer();
    void RequestRescan();
    // The acknowledgement code an echo of the command travels with; 0 for a
    // command the unit does not echo.
    static int EchoCode(int tagCode);
    static bool AckFits(const tagAckCode& head, const tagAckCode& ack);

    const TCodeUnit& m_Codec;
    TMicImpact& m_Mic;
    TMsgCon& m_Queue;
    TComControl* m_Port;

    TOSMutex m_SendMutex;
    TOSMutex m_RevMutex;
    TOSMutex m_LinkMutex;
    QTimer* m_SendTimer = nullptr;
    QTimer* m_LinkTimer = nullptr;
    QTimer* m_RescanTimer = nullptr;
    std::unique_ptr<TOneSendBuf> m_SendBuf;
    std::unique_ptr<TOneRevBuf> m_RevBuf;
    struct TOwedEchoes {
        tagAckCode Tag;
        int Owed = 0;
        long long UntilTick = 0;
    };
    std::vector<TOwedEchoes> m_Owed;   // oldest first; send-queue mutex
    long long m_Ticks = 0;             // send ticks so far; send-queue mutex
    int m_LinkUp = 1;
    int m_LinkCheck = 1;
    bool m_Answered = false;      // the unit has answered a poll since the start
    int m_PollsUnanswered = 0;    // polls of the link check since the last answer
    std::atomic<bool> m_LinkTimerOn{false};
    std::atomic<int> m_LinkRestarts{0};
    std::atomic<bool> m_RescanPending{false};
};
