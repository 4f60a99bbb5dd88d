#pragma once
// The device side of a simulated serial peripheral: a pseudo-terminal pair
// whose slave side the program opens (SlavePath(), e.g.
// PLENVOX_COM<N>=<path>) while the simulator works the master side.
//
// A reader thread hands every chunk of bytes the program writes to the
// owner's handler; the owner parses them by its own protocol and records the
// frames it recognised, which tests then wait for. Writes to the program
// wait (up to a few seconds) until the line takes them.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TPtyPeer {
public:
    using TFrame = std::vector<unsigned char>;
    using TBytesHandler = std::function<void(const unsigned char* bytes, int count)>;

    explicit TPtyPeer(TBytesHandler onBytes);
    ~TPtyPeer();
    TPtyPeer(const TPtyPeer&) = delete;
    TPtyPeer& operator=(const TPtyPeer&) = delete;

    // Opens the pseudo-terminal pair (raw) and starts reading; false on failure.
    bool Start(std::string* error = nullptr);
    void Stop();
    const std::string& SlavePath() const { return m_SlavePath; }

    // Writes bytes to the program; false when the line is closed or would
    // not take them in time.
    bool Write(const unsigned char* p, std::size_t n);
    bool Write(const TFrame& f) { return Write(f.data(), f.size()); }
    // n random bytes (seeded, so a run can be repeated).
    bool WriteGarbage(int n, unsigned seed = 1);

    // --- what the program wrote -----------------------------------------
    struct TReceived {
        TFrame Frame;
        std::chrono::steady_clock::time_point At;
    };
    // Called by the owner for every frame it recognised.
    void Record(const TFrame& f);
    std::vector<TReceived> Received() const;
    int ReceivedCount() const;
    int CountOf(const TFrame& f) const;
    // Waits until at least n frames in all have arrived; false on time-out.
    bool WaitForCount(int n, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool WaitForFrame(const TFrame& f, int times = 1, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    void ClearReceived();

    static std::string Hex(const TFrame& f);

private:
    void Run();

    TBytesHandler m_OnBytes;
    int m_Master = -1;
    int m_Slave = -1;
    std::string m_SlavePath;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::mutex m_WriteMutex;

    mutable std::mutex m_RxMutex;
    mutable std::condition_variable m_RxCv;
    std::vector<TReceived> m_Received;
};
