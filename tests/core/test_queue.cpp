// The request queue and its worker pool.
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TThreadConU.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {
// Codes of this range have no handler elsewhere in the core tests.
constexpr int kCountCode = 0x8300;
constexpr int kRecordCode = 0x8301;
constexpr int kGateCode = 0x8302;

std::atomic<int> g_Count{0};
std::mutex g_SeenMutex;
std::vector<std::uintptr_t> g_Seen;
std::atomic<bool> g_GateOpen{false};

int CountHandler(TMsgProcessThread*, int, std::uintptr_t)
{
    ++g_Count;
    return 1;
}

int RecordHandler(TMsgProcessThread*, int, std::uintptr_t data)
{
    std::lock_guard<std::mutex> g(g_SeenMutex);
    g_Seen.push_back(data);
    return 1;
}

int GateHandler(TMsgProcessThread*, int, std::uintptr_t)
{
    while (!g_GateOpen)
        std::this_thread::yield();
    return 1;
}

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Count = 0;
        g_Seen.clear();
        g_GateOpen = false;
        RegisterMsgHandler(kCountCode, CountHandler);
        RegisterMsgHandler(kRecordCode, RecordHandler);
        RegisterMsgHandler(kGateCode, GateHandler);
    }
};
}

TEST_F(QueueTest, TakesInPutOrderAndHoldsAtMost10239)
{
    TMsgCon q;
    for (int i = 0; i < 10239; ++i)
        q.PutMsg(kRecordCode, std::uintptr_t(i));
    EXPECT_EQ(q.Count(), 10239);
    q.PutMsg(kRecordCode, 99999);   // full: dropped
    EXPECT_EQ(q.Count(), 10239);
    EXPECT_EQ(q.Dropped(), 1u);
    tagMsgItem item;
    for (int i = 0; i < 10239; ++i) {
        ASSERT_EQ(q.GetMsg(&item), 1);
        ASSERT_EQ(item.data, std::uintptr_t(i));
    }
    EXPECT_EQ(q.Count(), 0);
    // The ring wraps: the slots are used again.
    q.PutMsg(kCountCode, 7);
    ASSERT_EQ(q.GetMsg(&item), 1);
    EXPECT_EQ(item.code, kCountCode);
    EXPECT_EQ(item.data, 7u);
}

TEST_F(QueueTest, DroppedRecordIsFreedByItsDeleter)
{
    static std::atomic<int> freed{0};
    freed = 0;
    TMsgCon::SetPayloadDeleter(kRecordCode, [](int, std::uintptr_t d) {
        delete reinterpret_cast<int*>(d);
        ++freed;
    });
    TMsgCon q;
    for (int i = 0; i < 10239; ++i)
        q.PutMsg(kCountCode, 0);
    q.PutMsg(kRecordCode, reinterpret_cast<std::uintptr_t>(new int(5)));
    EXPECT_EQ(freed.load(), 1);
    // Records still waiting when the queue goes are freed with it.
    {
        TMsgCon other;
        for (int i = 0; i < 3; ++i)
            other.PutMsg(kRecordCode, reinterpret_cast<std::uintptr_t>(new int(i)));
        other.PutMsg(kCountCode, 0);
        tagMsgItem item;
        ASSERT_EQ(other.GetMsg(&item), 1);   // taken: its handler owns it now
        delete reinterpret_cast<int*>(item.data);
    }
    EXPECT_EQ(freed.load(), 3);
    TMsgCon::SetPayloadDeleter(kRecordCode, nullptr);
}

TEST_F(QueueTest, EveryMessageHandledExactlyOnceByThePool)
{
    TMsgCon q;
    {
        TThreadCon pool(q, false);
        EXPECT_EQ(pool.WorkerCount(), 30);
        std::vector<std::thread> putters;
        for (int t = 0; t < 4; ++t)
            putters.emplace_back([&q, t] {
                for (int i = 0; i < 2000; ++i)
                    q.PutMsg(kRecordCode, std::uintptr_t(t * 2000 + i));
            });
        for (auto& p : putters)
            p.join();
        ASSERT_TRUE(plxtest::WaitUntil([] {
            std::lock_guard<std::mutex> g(g_SeenMutex);
            return g_Seen.size() >= 8000;
        }));
    }
    std::set<std::uintptr_t> unique(g_Seen.begin(), g_Seen.end());
    EXPECT_EQ(g_Seen.size(), 8000u);
    EXPECT_EQ(unique.size(), 8000u);
}

TEST_F(QueueTest, ShutdownHandlesEveryWaitingMessageFirst)
{
    TMsgCon q;
    auto* pool = new TThreadCon(q, false);
    // Hold all 30 workers so that 100 messages are still waiting at shutdown.
    for (int i = 0; i < 30; ++i)
        q.PutMsg(kGateCode, 0);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return q.Count() == 0; }));
    for (int i = 0; i < 100; ++i)
        q.PutMsg(kCountCode, 0);
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        g_GateOpen = true;
    });
    delete pool;   // puts the 30 quit codes behind the 100 messages and waits
    opener.join();
    EXPECT_EQ(g_Count.load(), 100);
    EXPECT_EQ(q.Count(), 0);
}

TEST_F(QueueTest, ShutdownDoesNotLoseQuitCodesToAFullQueue)
{
    TMsgCon q;
    auto* pool = new TThreadCon(q, false);
    for (int i = 0; i < 30; ++i)
        q.PutMsg(kGateCode, 0);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return q.Count() == 0; }));
    for (int i = 0; i < 10239; ++i)
        q.PutMsg(kCountCode, 0);
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        g_GateOpen = true;
    });
    delete pool;   // must not hang although the queue was full
    opener.join();
    EXPECT_EQ(g_Count.load(), 10239);
}

TEST_F(QueueTest, UnknownCodeIsTakenAndIgnored)
{
    TMsgCon q;
    {
        TThreadCon pool(q, false, 2);
        q.PutMsg(0x8103, 0);   // a reply number: no handler
        q.PutMsg(kCountCode, 0);
        ASSERT_TRUE(plxtest::WaitUntil([] { return g_Count == 1; }));
    }
    EXPECT_EQ(q.Count(), 0);
}

TEST_F(QueueTest, WorkerBlockedInASendToTheUiThreadDoesNotHangShutdown)
{
    plxtest::EnsureApp();
    plxtest::TMsgSink window;
    static plxtest::TMsgSink* target = nullptr;
    target = &window;
    RegisterMsgHandler(0x8303, [](TMsgProcessThread*, int, std::uintptr_t) {
        SendMessage(target, 0x8304, 1, 2);
        ++g_Count;
        return 1;
    });
    TMsgCon q;
    auto* pool = new TThreadCon(q, false, 3);
    q.PutMsg(0x8303, 0);
    delete pool;   // the UI thread keeps handling events while it waits
    EXPECT_EQ(g_Count.load(), 1);
    EXPECT_TRUE(window.Has(0x8304));
}
