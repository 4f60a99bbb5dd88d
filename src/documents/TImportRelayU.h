#pragma once
// Carries the delegate import's codes to the import window in the order the
// import made them. The codes still pass through the request queue, where
// any worker may take them, and workers race between taking a code and
// posting it on; so the code and its data word wait here, in order, and the
// queued message is only the signal to pass them on. Whichever worker
// handles a signal posts every waiting entry, oldest first, under one lock:
// the window receives them in the import's order, and a signal dropped by a
// full queue only delays its entry to the next one.
//
// One signal at a time: while a signal waits in the queue, the entries put
// after it travel with it. An import of 20,000 rows puts some 60,000
// entries; a signal for each kept the workers waking, locking and posting
// one entry at a time.
//
// The relay owns the log lines it holds (text buffers of codes that carry
// one) until they are posted; a line that no window takes is freed.
#include <cstdint>
#include <deque>
#include <mutex>

class TMsgCon;

class TImportRelay {
public:
    TImportRelay() = default;
    ~TImportRelay();
    TImportRelay(const TImportRelay&) = delete;
    TImportRelay& operator=(const TImportRelay&) = delete;

    // Keeps the code and its data word and queues the code as a signal.
    void Put(TMsgCon* queue, int code, std::uintptr_t data);
    // Posts every waiting entry to the import window, oldest first.
    void PostWaiting();

    static bool CarriesLine(int code);

private:
    struct TEntry {
        int Code;
        std::uintptr_t Data;
    };
    std::mutex m_Mutex;
    std::deque<TEntry> m_Waiting;
    bool m_Signalled = false;   // a signal is in the queue, not yet handled
};

// The one relay of the program's import.
TImportRelay& ImportRelay();
