/*
 * Passes coded messages between threads through a ring of fixed size guarded by one mutex. PutMsg,
 * TryPutMsg and PutMsgWait store at the tail and differ in what they do when the ring is full;
 * GetMsg takes from the head, first spinning for a while and then sleeping on m_NotEmpty. The
 * counts of spinners and sleepers decide whether a put or a take has to wake a sleeper. Deleters
 * and in-order marks are kept per code, outside the queues, and apply to every TMsgCon.
 */
#include "TMsgConU.h"

#include <array>
#include <chrono>
#include <thread>

namespace {
constexpr int kFirstCode = 0x8101;
constexpr int kLastCode = 0x8315;
// One slot per code, both ends included: 0x8315 - 0x8101 + 1 = 533. The entries are atomic because
// they are read and set without a queue's mutex.
std::array<std::atomic<TMsgCon::TPayloadDeleter>, kLastCode - kFirstCode + 1> g_Deleters{};
std::array<std::atomic<bool>, kLastCode - kFirstCode + 1> g_InOrder{};
}

TMsgCon::TMsgCon() = default;

TMsgCon::~TMsgCon()
{
    std::lock_guard<std::mutex> g(m_Mutex);
    // Messages still in the ring belong to the queue, so their payloads are released with it.
    for (int i = m_Head; i != m_Tail; i = (i + 1) % kSlots)
        FreePayload(m_Items[size_t(i)].code, m_Items[size_t(i)].data);
    m_Head = m_Tail;
}

void TMsgCon::SetPayloadDeleter(int code, TPayloadDeleter deleter)
{
    if (code >= kFirstCode && code <= kLastCode)
        g_Deleters[size_t(code - kFirstCode)] = deleter;
}

TMsgCon::TPayloadDeleter TMsgCon::PayloadDeleter(int code)
{
    if (code < kFirstCode || code > kLastCode)
        return nullptr;
    return g_Deleters[size_t(code - kFirstCode)].load();
}

void TMsgCon::FreePayload(int code, std::uintptr_t data)
{
    if (data == 0 || code < kFirstCode || code > kLastCode)
        return;
    if (auto d = g_Deleters[size_t(code - kFirstCode)].load())
        d(code, data);
}

void TMsgCon::SetInOrder(int code, bool on)
{
    if (code >= kFirstCode && code <= kLastCode)
        g_InOrder[size_t(code - kFirstCode)] = on;
}

bool TMsgCon::InOrder(int code)
{
    return code >= kFirstCode && code <= kLastCode && g_InOrder[size_t(code - kFirstCode)].load();
}

bool TMsgCon::TryStoreLocked(int code, std::uintptr_t data)
{
    int next = (m_Tail + 1) % kSlots;
    // One slot is left unused so that equal indexes can mean empty; the ring holds kSlots - 1
    // messages. If kSlots were 8, tail 7 would give next 0, which is full when the head is at 0.
    if (next == m_Head)
        return false;
    m_Items[size_t(m_Tail)] = tagMsgItem{code, data};
    m_Tail = next;
    m_Stored.fetch_add(1, std::memory_order_release);
    return true;
}

bool TMsgCon::TakeLocked(tagMsgItem* item, bool takeTurn)
{
    *item = m_Items[size_t(m_Head)];
    // Turns are numbered here, under the mutex, so that they follow the
    // order in which the messages were queued.
    item->turn = takeTurn && InOrder(item->code) ? ++m_LastTurn : 0;
    m_Head = (m_Head + 1) % kSlots;
    m_Stored.fetch_sub(1, std::memory_order_relaxed);
    // True when messages remain and someone sleeps. A put may have skipped its notify because of a
    // spinner, so the taker has to pass the wake-up on.
    return m_Head != m_Tail && m_Sleepers > 0;
}

int TMsgCon::PutMsg(int code, std::uintptr_t data)
{
    // The payload is freed when the ring is full, and the answer is 1 even then. TryPutMsg and
    // PutMsgWait leave a payload they could not store to the caller.
    if (!TryPutMsg(code, data))
        FreePayload(code, data);
    return 1;
}

bool TMsgCon::TryPutMsg(int code, std::uintptr_t data)
{
    bool stored;
    bool wake = false;
    {
        std::lock_guard<std::mutex> g(m_Mutex);
        stored = TryStoreLocked(code, data);
        if (!stored)
            ++m_Dropped;
        // A spinning reader will look at the ring by itself, which saves the cost of a notify.
        wake = stored && m_Sleepers > 0 && m_Spinners.load(std::memory_order_seq_cst) == 0;
    }
    if (wake)
        m_NotEmpty.notify_one();
    return stored;
}

int TMsgCon::PutMsgWait(int code, std::uintptr_t data, unsigned patienceMs)
{
    using clock = std::chrono::steady_clock;
    auto lastProgress = clock::now();
    int lastCount = -1;
    for (;;) {
        bool stored = false;
        bool wake = false;
        {
            std::lock_guard<std::mutex> g(m_Mutex);
            stored = TryStoreLocked(code, data);
            wake = stored && m_Sleepers > 0;
        }
        if (stored) {
            if (wake)
                m_NotEmpty.notify_one();
            return 1;
        }
        int c = Count();
        // Patience runs from the last seen change of the count, not from the call, so a queue that
        // is being drained can keep the caller waiting longer than patienceMs. The starting value
        // -1 makes the first full look count as a change.
        if (c != lastCount) {
            lastCount = c;
            lastProgress = clock::now();
        } else if (clock::now() - lastProgress > std::chrono::milliseconds(patienceMs)) {
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int TMsgCon::GetMsg(tagMsgItem* item, bool takeTurn)
{
    if (!item)
        return 0;
    bool passOn = false;
    bool taken = false;
    m_Spinners.fetch_add(1, std::memory_order_seq_cst);
    for (int spin = 0; spin < 4000 && !taken; ++spin) {
        // The counter is just a cheap hint read without the mutex; another reader may have been
        // faster, so the ring is checked again under the lock.
        if (m_Stored.load(std::memory_order_acquire) > 0) {
            std::lock_guard<std::mutex> g(m_Mutex);
            if (m_Head != m_Tail) {
                passOn = TakeLocked(item, takeTurn);
                taken = true;
                break;
            }
        }
        TMsgTurns::Relax();
        // Gives up the processor at rounds 63, 127 and so on, so that spinning does not starve the
        // thread that is to put.
        if ((spin & 63) == 63)
            std::this_thread::yield();
    }
    m_Spinners.fetch_sub(1, std::memory_order_seq_cst);
    if (!taken) {
        std::unique_lock<std::mutex> g(m_Mutex);
        ++m_Sleepers;
        // No wake-up is lost: a put notifies unless a spinner is about, and
        // a spinner looks at the ring under this mutex before it sleeps.
        m_NotEmpty.wait(g, [this] { return m_Head != m_Tail; });
        --m_Sleepers;
        passOn = TakeLocked(item, takeTurn);
    }
    // The mutex is free by now, so the woken reader can take it at once.
    if (passOn)
        m_NotEmpty.notify_one();
    return 1;
}

int TMsgCon::Count() const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    // Adding kSlots keeps the difference from going negative after the tail has wrapped: if kSlots
    // were 8, tail 2 and head 6 would give (2 - 6 + 8) % 8 = 4.
    return (m_Tail - m_Head + kSlots) % kSlots;
}

std::uint64_t TMsgCon::Dropped() const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    return m_Dropped;
}
