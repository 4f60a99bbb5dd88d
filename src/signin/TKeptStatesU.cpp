/*
 * Tracks which stores hold states whose write was refused and has them written again. Settle
 * records each write's outcome in the instance and in a process-wide counter; QueueRetry reads
 * that counter and queues one message, whose handler runs RetryAll over the registered instances.
 * Where both are needed, the registry's mutex is taken before an instance's.
 */
#include "TKeptStatesU.h"

#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "VaruU.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

namespace {
// Every store's instance. The registry's mutex is held through a retry, so
// an instance is never retried while it is destroyed; nothing that holds an
// instance's mutex or a store's lock takes it.
std::mutex& RegistryMutex()
{
    // Built at first use, so an instance with static lifetime can register whatever the
    // initialisation order.
    static std::mutex m;
    return m;
}

std::vector<TKeptStates*>& Registry()
{
    static std::vector<TKeptStates*> r;
    return r;
}

std::atomic<int> g_KeptStores{0};        // instances that keep states
std::atomic<bool> g_RetryQueued{false};  // a kWriteKeptStates waits for a worker

int OnWriteKeptStates(TMsgProcessThread*, int, std::uintptr_t)
{
    // Cleared before the retry starts, so a tick during a long retry can queue the next one.
    g_RetryQueued = false;
    return TKeptStates::RetryAll();
}
}

TKeptStates::TKeptStates(std::string what, TWndId wnd, int code, std::function<int()> retry)
    : m_What(std::move(what)), m_Wnd(wnd), m_Code(code), m_Retry(std::move(retry))
{
    std::lock_guard<std::mutex> g(RegistryMutex());
    Registry().push_back(this);
}

TKeptStates::~TKeptStates()
{
    {
        std::lock_guard<std::mutex> g(RegistryMutex());
        auto& r = Registry();
        r.erase(std::remove(r.begin(), r.end(), this), r.end());
    }
    std::lock_guard<std::mutex> g(m_Mutex);
    // Takes a store destroyed with kept states out of the counter; otherwise AnyKept would stay
    // true for good.
    SetKept(false);
}

void TKeptStates::SetKept(bool kept)
{
    // Only a change moves the counter: two refusals in a row add 1 once, and the next good write
    // takes that 1 off.
    if (kept != m_Kept)
        g_KeptStores += kept ? 1 : -1;
    m_Kept = kept;
}

int TKeptStates::Settle(bool written)
{
    bool tell = false, recovered = false;
    {
        std::lock_guard<std::mutex> g(m_Mutex);
        if (!written) {
            // Decided under the mutex but acted on after its release, so logging and posting never
            // run with it held.
            tell = !m_Told;
            m_Told = true;
            SetKept(true);
        } else {
            recovered = m_Kept;
            m_Told = false;
            SetKept(false);
        }
    }
    if (tell) {
        std::fprintf(stderr, "%s: the project file cannot be written: the state is kept and written when it can\n",
                     m_What.c_str());
        plxwnd::Post(m_Wnd, m_Code);
    }
    if (recovered)
        std::fprintf(stderr, "%s: the kept state is written\n", m_What.c_str());
    return written ? 1 : plxkept::kKept;
}

bool TKeptStates::Kept() const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    return m_Kept;
}

void TKeptStates::Drop()
{
    std::lock_guard<std::mutex> g(m_Mutex);
    SetKept(false);
    // The first refusal after this is told again.
    m_Told = false;
}

int TKeptStates::RetryAll()
{
    if (!AnyKept())
        return 1;
    int r = 1;
    std::lock_guard<std::mutex> g(RegistryMutex());
    for (TKeptStates* k : Registry()) {
        // Kept releases the instance's mutex before m_Retry runs; the retry calls Settle, which
        // locks the same non-recursive mutex.
        if (!k->Kept() || !k->m_Retry)
            continue;
        try {
            // One store's refusal or exception makes the answer -1 but does not keep the remaining
            // stores from their turn.
            if (k->m_Retry() < 0)
                r = -1;
        } catch (const std::exception&) {
            r = -1;
        }
    }
    return r;
}

bool TKeptStates::AnyKept()
{
    return g_KeptStores.load() > 0;
}

bool TKeptStates::QueueRetry()
{
    if (!AnyKept())
        return false;
    // exchange returns the old flag, so of several callers only the one that turned it from false
    // to true puts the message.
    if (g_MsgCon && !g_RetryQueued.exchange(true) && !g_MsgCon->TryPutMsg(plxkept::kWriteKeptStates))
        g_RetryQueued = false;   // the queue is full: the next tick
    return true;
}

void TKeptStates::RegisterHandler()
{
    // A flag left true by a message that no worker took would block every later request.
    g_RetryQueued = false;
    RegisterMsgHandler(plxkept::kWriteKeptStates, OnWriteKeptStates);
}
