#include "TMsgConU.h"

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
constexpr int kFirstCode = 0x8101;
constexpr int kLastCode = 0x8315;
std::array<std::atomic<TMsgCon::TPayloadDeleter>, kLastCode - kFirstCode + 1> g_Deleters{};
}

TMsgCon::TMsgCon() = default;

void TMsgCon::SetPayloadDeleter(int code, TPayloadDeleter deleter)
{
    if (code >= kFirstCode && code <= kLastCode)
        g_Deleters[size_t(code - kFirstCode)] = deleter;
}

void TMsgCon::FreePayload(int code, std::uintptr_t data)
{
    if (data == 0 || code < kFirstCode || code > kLastCode)
        return;
    if (auto d = g_Deleters[size_t(code - kFirstCode)].load())
        d(code, data);
}

int TMsgCon::PutMsg(int code, std::uintptr_t data)
{
    bool stored = false;
    {
        std::lock_guard<std::mutex> g(m_Mutex);
        int next = (m_Tail + 1) % kSlots;
        if (next != m_Head) {
            m_Items[size_t(m_Tail)] = tagMsgItem{code, data};
            m_Tail = next;
            stored = true;
        } else {
            ++m_Dropped;
        }
    }
    if (stored)
        m_Sem.release();
    else
        FreePayload(code, data);
    return 1;
}

int TMsgCon::PutMsgWait(int code, std::uintptr_t data, unsigned patienceMs)
{
    using clock = std::chrono::steady_clock;
    auto lastProgress = clock::now();
    int lastCount = -1;
    for (;;) {
        {
            std::lock_guard<std::mutex> g(m_Mutex);
            int next = (m_Tail + 1) % kSlots;
            if (next != m_Head) {
                m_Items[size_t(m_Tail)] = tagMsgItem{code, data};
                m_Tail = next;
                break;
            }
        }
        int c = Count();
        if (c != lastCount) {
            lastCount = c;
            lastProgress = clock::now();
        } else if (clock::now() - lastProgress > std::chrono::milliseconds(patienceMs)) {
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_Sem.release();
    return 1;
}

int TMsgCon::GetMsg(tagMsgItem* item)
{
    if (!item)
        return 0;
    m_Sem.acquire();
    std::lock_guard<std::mutex> g(m_Mutex);
    *item = m_Items[size_t(m_Head)];
    m_Head = (m_Head + 1) % kSlots;
    return 1;
}

int TMsgCon::Count() const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    return (m_Tail - m_Head + kSlots) % kSlots;
}

std::uint64_t TMsgCon::Dropped() const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    return m_Dropped;
}
