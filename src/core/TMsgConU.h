#pragma once
// The program's one request queue: a ring of 10,240 message records (at most
// 10,239 stored) guarded by a mutex, and a count of stored messages that no
// worker has claimed yet, on which the workers wait. A put never blocks: a
// put into a full queue drops the message. A take waits.
//
// In-order codes (SetInOrder): a worker that takes a message of such a code
// also takes its turn (TMsgTurns), numbered in queue order, and the
// message's in-order step runs in that order; the key presses of the
// central unit are counted this way in the order their frames arrived.
#include "TMsgTurnsU.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

struct tagMsgItem {
    int code = 0;
    std::uintptr_t data = 0;   // a plain value or a pointer the sender allocated
    std::uint64_t turn = 0;    // the message's turn (TMsgTurns), 0 for none
};

class TMsgCon {
public:
    static constexpr int kSlots = 10240;
    static constexpr int kQuitCode = 0x8101;

    TMsgCon();
    // Frees the payloads of the messages still stored.
    ~TMsgCon();
    TMsgCon(const TMsgCon&) = delete;
    TMsgCon& operator=(const TMsgCon&) = delete;

    // 1 when the call completed (stored, or dropped because the queue was full).
    int PutMsg(int code, std::uintptr_t data = 0);
    // Stores the message: true; false when the queue is full, the message
    // counted as dropped and its payload left with the caller (not freed).
    bool TryPutMsg(int code, std::uintptr_t data = 0);
    // Like PutMsg, but waits for a free slot instead of dropping; used for the
    // quit codes so that a full queue cannot lose them. Gives up (0) when the
    // queue has made no progress for the given number of milliseconds.
    int PutMsgWait(int code, std::uintptr_t data, unsigned patienceMs);
    // Waits for a message and copies the oldest into item; 1 when taken.
    // With takeTurn (the workers) a message of an in-order code gets the
    // next turn, which the taker must run (Turns().Run) once, whatever
    // becomes of the message; without, no message gets a turn.
    int GetMsg(tagMsgItem* item, bool takeTurn = false);
    TMsgTurns& Turns() { return m_Turns; }

    int Count() const;             // messages stored and not yet taken
    std::uint64_t Dropped() const; // messages dropped because the queue was full

    // A record attached to a message that is dropped (queue full, no handler
    // for its code, still stored when the queue is destroyed) is freed by the
    // deleter registered for its code. Whoever allocates a payload registers
    // the deleter of its code.
    using TPayloadDeleter = void (*)(int code, std::uintptr_t data);
    static void SetPayloadDeleter(int code, TPayloadDeleter deleter);
    static void FreePayload(int code, std::uintptr_t data);
    static TPayloadDeleter PayloadDeleter(int code);

    // Marks a code in-order (for every queue); the subsystem that handles
    // the code sets it when it registers the handler.
    static void SetInOrder(int code, bool on = true);
    static bool InOrder(int code);

private:
    bool TryStoreLocked(int code, std::uintptr_t data);
    // Takes the head; answers whether another sleeper should be woken.
    bool TakeLocked(tagMsgItem* item, bool takeTurn);

    std::array<tagMsgItem, kSlots> m_Items{};
    int m_Head = 0;
    int m_Tail = 0;
    std::uint64_t m_Dropped = 0;
    // One mutex guards the ring and the count of sleeping workers. Before
    // sleeping, a worker spins briefly on the stored count (read without the
    // mutex), so that under load most messages are taken without a sleep and
    // a wake-up. A put wakes one sleeper when no worker is spinning; a worker
    // that takes a message and sees more waiting passes the wake-up on. A
    // sleeper also looks again every few milliseconds, so that no interleaving
    // of these hints can leave a message waiting with every worker asleep.
    mutable std::mutex m_Mutex;
    std::condition_variable m_NotEmpty;
    int m_Sleepers = 0;
    std::atomic<int> m_Stored{0};
    std::atomic<int> m_Spinners{0};
    std::uint64_t m_LastTurn = 0;   // guarded by m_Mutex
    TMsgTurns m_Turns;
};
