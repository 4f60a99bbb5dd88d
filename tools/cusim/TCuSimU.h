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
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TCuSim {
public:
    using TFrame = std::vector<unsigned char>;

    TCuSim();
    ~TCuSim();
    TCuSim(const TCuSim&) = delete;
    TCuSim& operator=(const TCuSim&) = delete;

    // Opens the pseudo-terminal pair and starts answering; false on failure.
    bool Start(std::string* error = nullptr);
    void Stop();
    const std::string& SlavePath() const { return m_SlavePath; }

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
    static std::string Hex(const TFrame& f);

    // --- what the program wrote -----------------------------------------------
    struct TReceived {
        TFrame Frame;
        std::chrono::steady_clock::time_point At;
    };
    std::vector<TReceived> Received() const;
    int ReceivedCount() const;
    int CountOf(const TFrame& f) const;
    // Waits until at least n frames in all have arrived; false on time-out.
    bool WaitForCount(int n, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool WaitForFrame(const TFrame& f, int times = 1, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    void ClearReceived();
    // Bytes the program wrote that formed no frame.
    std::uint64_t StrayBytes() const { return m_Stray.load(); }

private:
    void Run();
    void OnBytes(const unsigned char* p, int n);
    void OnFrame(const TFrame& f);
    bool Write(const unsigned char* p, size_t n);
    bool Write(const TFrame& f) { return Write(f.data(), f.size()); }

    int m_Master = -1;
    int m_Slave = -1;
    std::string m_SlavePath;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::mutex m_WriteMutex;

    std::atomic<bool> m_Silent{false};
    std::atomic<bool> m_GarbleEchoes{false};
    std::atomic<int> m_DropNext{0};
    std::atomic<bool> m_AwaitingPollAnswer{false};
    std::atomic<std::int64_t> m_LastOwnPollNs{0};
    std::atomic<int> m_Mode{1}, m_MaxCode{2}, m_Bass{2}, m_Treble{2}, m_MasterVol{3};

    std::vector<unsigned char> m_Pending;   // reader thread only
    mutable std::mutex m_RxMutex;
    mutable std::condition_variable m_RxCv;
    std::vector<TReceived> m_Received;
    std::atomic<std::uint64_t> m_Stray{0};
};
