#pragma once
// The program's one request queue: a ring of 10,240 message records (at most
// 10,239 stored), a counting semaphore of stored messages and a mutex. A put
// never blocks: a put into a full queue drops the message. A take waits.
#include <array>
#include <cstdint>
#include <mutex>
#include <semaphore>

struct tagMsgItem {
    int code = 0;
    std::uintptr_t data = 0;   // a plain value or a pointer the sender allocated
};

class TMsgCon {
public:
    static constexpr int kSlots = 10240;
    static constexpr int kQuitCode = 0x8101;

    TMsgCon();

    // 1 when the call completed (stored, or dropped because the queue was full).
    int PutMsg(int code, std::uintptr_t data = 0);
    // Like PutMsg, but waits for a free slot instead of dropping; used for the
    // quit codes so that a full queue cannot lose them. Gives up (0) after
    // the given number of milliseconds without progress.
    int PutMsgWait(int code, std::uintptr_t data, unsigned patienceMs);
    // Waits for a message and copies the oldest into item; 1 when taken.
    int GetMsg(tagMsgItem* item);

    int Count() const;             // messages stored and not yet taken
    std::uint64_t Dropped() const; // messages dropped because the queue was full

    // A record attached to a message that is dropped is freed by the deleter
    // registered for its code, when one is.
    using TPayloadDeleter = void (*)(int code, std::uintptr_t data);
    static void SetPayloadDeleter(int code, TPayloadDeleter deleter);
    static void FreePayload(int code, std::uintptr_t data);

private:
    std::array<tagMsgItem, kSlots> m_Items{};
    int m_Head = 0;
    int m_Tail = 0;
    std::counting_semaphore<kSlots> m_Sem{0};
    mutable std::mutex m_Mutex;
    std::uint64_t m_Dropped = 0;
};
