#pragma once
// A simulated conference central unit on a pseudo-terminal pair.
//
// The program opens the slave side (SlavePath(), e.g. PLENVOX_COM1=<path>);
// the simulator works the master side. It speaks the unit's line protocol
// from its own tables: five-byte frames FE class sub data FC, 12-bit unit
// numbers packed as sub = (s >> 8) << 4 | op, data = s & 0xFF.
//
// As the unit does, it echoes every command it receives (the echo is the
// acknowledgement), answers the request of its microphone settings with its
// mode and volume frames, answers a poll with a poll (and takes a poll that
// arrives while it waits for an answer to its own as that answer), and sends
// nothing back for a service-done command. It can be told to send key
// presses, microphone events and polls, to stay silent, to garble its
// echoes, or to send arbitrary bytes.
//
// With its microphone desk on (SetMicDesk) it also keeps every unit's
// microphone as its mode allows (FIFO, NORMAL, FREE, APPLY with the maximum
// of open microphones) and reports each change it makes, as a unit does
// after the echo of a command: an open it carries out is reported as the
// unit's open (the second open as the second open), a unit it puts on the
// waiting list as waiting, a speaker it cuts off to make room (FIFO) as
// closed, and in NORMAL mode the first waiting unit that takes a freed
// place as opened. A delegate's microphone key (PressMicKey) is carried out
// the same way. A mode command and a mode change at the unit switch every
// microphone off; close-all switches the delegates' off (and keeps the
// requests in APPLY mode); a sign-in or vote starting in APPLY mode switches
// every microphone but the chairmen's off, requests included.
#include "TPtyPeerU.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TCuSim : public TPtyPeer {
public:

    TCuSim();
    ~TCuSim();
    TCuSim(const TCuSim&) = delete;
    TCuSim& operator=(const TCuSim&) = delete;

    // Start() opens the pseudo-terminal pair and starts answering; what the
    // program wrote is read with the peer's Received(), CountOf() and
    // WaitFor...().

    // --- behaviour ----------------------------------------------------------
    // Silent: receive and record, answer nothing.
    void SetSilent(bool on) { m_Silent = on; }
    // Garbled echoes: every echo goes out with its data byte inverted and its
    // end byte replaced, so no echo matches the command it answers.
    void SetGarbleEchoes(bool on) { m_GarbleEchoes = on; }
    // Ignore the next n commands (no echo, as if they were lost on the line).
    void DropNext(int n) { m_DropNext = n; }
    // Late echoes: the echo of every command (and what the desk reports
    // after it) goes out minMs..maxMs after the command arrived, drawn at
    // random (seeded), in the order the commands came. A program that writes
    // again before the echo is back gets an echo for each write. 0, 0: at
    // once.
    void SetLateEchoes(int minMs, int maxMs, unsigned seed = 1);
    // The settings the unit reports when asked.
    void SetMicSettings(int mode, int maxCode, int bass, int treble, int master);

    // --- frames the unit sends ---------------------------------------------
    bool SendSignKey(int unit);                  // FE 03 (s,3) FC
    bool SendVoteKey(int unit, int key);         // FE 12 (s,k) FC
    bool SendMicOpened(int unit);                // FE 11 (s,0) FC
    bool SendMicClosed(int unit);                // FE 11 (s,1) FC
    bool SendMicWaiting(int unit);               // FE 11 (s,2) FC
    bool SendMicWaitCancelled(int unit);         // FE 11 (s,3) FC
    bool SendMicOpened2(int unit);               // FE 11 (s,7) FC
    bool SendMicClosed2(int unit);               // FE 11 (s,8) FC
    bool SendSpeakRequest(int unit);             // FE 11 (s,B) FC
    bool SendPoll();                             // FE 00 0E 00 FC
    bool SendMicMode(int mode, int maxCode);     // FE 01 00 m<<4|x FC
    bool SendVolume(int bass, int treble, int master);
    bool SendRaw(const std::vector<unsigned char>& bytes);
    // Frames written one after another, paced as a line of the given baud
    // rate (10 bits a byte) carries them.
    bool SendPaced(const std::vector<TFrame>& frames, int baud);
    // n random bytes (seeded, so a run can be repeated).
    bool SendGarbage(int n, unsigned seed = 1);

    // --- the microphone desk ---------------------------------------------------
    void SetMicDesk(bool on);
    // Chairman units: their key opens and closes at once, outside every
    // limit, FIFO never cuts them off and close-all leaves them open.
    void SetChairUnits(const std::vector<int>& units);
    // A delegate's microphone key at a unit: FIFO opens (closing the oldest
    // speaker when full); NORMAL opens, or queues when full, or takes the
    // unit off the list or closes it; FREE opens up to 20; APPLY requests
    // (a second press withdraws) and closes a speaker. Reports what changed.
    bool PressMicKey(int unit);
    // The mode changed at the unit's own panel: reported, microphones off.
    // The keys of pressBehind are then pressed at once: their reports go out
    // in the same write as the mode report.
    bool ChangeModeAtUnit(int mode, int maxCode, const std::vector<int>& pressBehind = {});
    // A unit's own report the desk makes at once, whatever the limits: op 7
    // (the second open: the unit speaks; a speaker keeps its place), 8 (the
    // second close: the unit is off, and in NORMAL mode the first waiting
    // unit takes the freed place, reported as opened) or 0x0B (the speak
    // request: the delegates' microphones off as close-all leaves them, then
    // the unit speaks). The keys of pressBehind are then pressed at once:
    // their reports go out in the same write. False for another op.
    bool ReportAtUnit(int op, int unit, const std::vector<int>& pressBehind = {});
    // The keys of these units are pressed right behind the echo of the next
    // command of class cls (-1: of any class) the unit takes: their reports
    // go out in one write with the echo and what the desk reports after it.
    void PressBehindNextEcho(const std::vector<int>& units, int cls = -1);
    // The desk's state of a unit: 1 off, 3 waiting or requesting, 4 speaking.
    int MicState(int unit) const;
    // The desk's delegates speaking, in the order they opened, and waiting
    // (requesting), in the order they asked.
    std::vector<int> Speakers() const;
    std::vector<int> WaitingUnits() const;
    // A noisy line during a vote: `presses` vote-key frames (units 1..3999,
    // keys 1..3), each after a run of uniform random bytes of 0 to
    // 2 * meanNoise - 1 bytes that, every other time, ends in the first
    // bytes of a frame cut short (FE, FE 12, FE 12 s, FE 03 s d ...). The
    // presses as sent, {unit, key} in order, go to *sent. Seeded, so a run
    // can be repeated.
    static TFrame NoisyVotePresses(unsigned seed, int presses, int meanNoise,
                                   std::vector<std::pair<int, int>>* sent);

    // Frame builders of the unit's protocol.
    static TFrame Frame(int cls, int sub, int data);
    static TFrame UnitFrame(int cls, int unit, int op);

    // --- what the program wrote (besides the peer's record) -----------------
    // Bytes the program wrote that formed no frame.
    std::uint64_t StrayBytes() const { return m_Stray.load(); }

private:
    // The desk (under m_DeskMutex); each step answers the frames it reports.
    enum : int { kOff = 1, kWaiting = 3, kSpeaking = 4 };
    std::vector<TFrame> DeskCommand(int op, int unit);
    std::vector<TFrame> DeskKey(int unit);
    std::vector<TFrame> DeskOpen(int unit, int reportOp);
    std::vector<TFrame> DeskClose(int unit);
    // The unit speaks whatever the limits (a speaker keeps its place).
    void DeskSpeaks(int unit);
    void DeskAllOff(bool keepRequests);
    void DeskCloseAll();
    void DeskRunStarted();
    int DeskMax() const;
    void OnBytes(const unsigned char* p, int n);
    void OnFrame(const TFrame& f);
    // Sends a command's echo and reports, now or late.
    void Reply(std::vector<TFrame> frames);
    void RunLate();
    void StopLate();

    std::atomic<bool> m_Silent{false};
    std::atomic<bool> m_GarbleEchoes{false};
    std::atomic<int> m_DropNext{0};
    std::atomic<bool> m_AwaitingPollAnswer{false};
    std::atomic<std::int64_t> m_LastOwnPollNs{0};
    std::atomic<int> m_Mode{1}, m_MaxCode{2}, m_Bass{2}, m_Treble{2}, m_MasterVol{3};

    std::atomic<bool> m_Desk{false};
    mutable std::mutex m_DeskMutex;
    std::vector<int> m_DeskState = std::vector<int>(4096, 1);   // by unit
    std::vector<int> m_DeskSpeakers;   // in the order they opened
    std::vector<int> m_DeskWaiting;    // in the order they asked
    std::vector<int> m_DeskChairs;
    std::vector<int> m_BehindEcho;   // PressBehindNextEcho's units
    int m_BehindEchoClass = -1;

    // Late echoes (under m_LateMutex).
    std::mutex m_LateMutex;
    std::condition_variable m_LateCv;
    int m_LateMin = 0, m_LateMax = 0;
    bool m_LateStop = false;
    std::mt19937 m_LateRng;
    std::chrono::steady_clock::time_point m_LateLastDue;
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::vector<TFrame>>> m_Late;
    std::thread m_LateThread;

    std::vector<unsigned char> m_Pending;   // reader thread only
    std::atomic<std::uint64_t> m_Stray{0};
};
