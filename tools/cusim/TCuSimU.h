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
#include "TPtyPeerU.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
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
    // n random bytes (seeded, so a run can be repeated).
    bool SendGarbage(int n, unsigned seed = 1);

    // Frame builders of the unit's protocol.
    static TFrame Frame(int cls, int sub, int data);
    static TFrame UnitFrame(int cls, int unit, int op);

    // --- what the program wrote (besides the peer's record) -----------------
    // Bytes the program wrote that formed no frame.
    std::uint64_t StrayBytes() const { return m_Stray.load(); }

private:
    void OnBytes(const unsigned char* p, int n);
    void OnFrame(const TFrame& f);

    std::atomic<bool> m_Silent{false};
    std::atomic<bool> m_GarbleEchoes{false};
    std::atomic<int> m_DropNext{0};
    std::atomic<bool> m_AwaitingPollAnswer{false};
    std::atomic<std::int64_t> m_LastOwnPollNs{0};
    std::atomic<int> m_Mode{1}, m_MaxCode{2}, m_Bass{2}, m_Treble{2}, m_MasterVol{3};

    std::vector<unsigned char> m_Pending;   // reader thread only
    std::atomic<std::uint64_t> m_Stray{0};
};
