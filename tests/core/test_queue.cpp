// The request queue and its worker pool.
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TThreadConU.h"
#include "TWakeLatchU.h"
#include "TWinMsgU.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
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
// The gate holds the workers that take kGateCode asleep until it opens.
std::mutex g_GateMutex;
std::condition_variable g_GateChanged;
bool g_GateOpen = false;

void SetGate(bool open)
{
    {
        std::lock_guard<std::mutex> g(g_GateMutex);
        g_GateOpen = open;
    }
    g_GateChanged.notify_all();
}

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
    std::unique_lock<std::mutex> g(g_GateMutex);
    g_GateChanged.wait(g, [] { return g_GateOpen; });
    return 1;
}

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Count = 0;
        g_Seen.clear();
        SetGate(false);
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
    // The gate opens once the 30 quit codes wait behind the 100 messages.
    std::thread opener([&q] {
        plxtest::WaitUntil([&q] { return q.Count() == 130; }, std::chrono::seconds(60));
        SetGate(true);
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
    // The quit codes cannot be seen waiting for room: the gate opens a
    // moment after the shutdown began (it passes either way).
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SetGate(true);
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

namespace {
// In-order codes: one whose handler runs its step in its turn and then
// dawdles, one whose handler never asks for its turn, one whose handler
// throws (ending its worker), and one without a handler.
constexpr int kStepCode = 0x8303;
constexpr int kNoStepCode = 0x8304;
constexpr int kThrowCode = 0x8305;
constexpr int kNoHandlerCode = 0x8306;

std::mutex g_StepMutex;
std::vector<std::uintptr_t> g_Steps;
std::atomic<int> g_Rests{0};

int StepHandler(TMsgProcessThread* worker, int, std::uintptr_t data)
{
    const int r = RunInMsgTurn(worker, [data] {
        std::lock_guard<std::mutex> g(g_StepMutex);
        g_Steps.push_back(data);
        return int(data % 7);
    });
    if (r != int(data % 7))
        ADD_FAILURE() << "message " << data << " got the answer " << r << " of another step";
    // The rest runs beside the later messages.
    for (std::uintptr_t i = 0; i < (data % 5) * 20; ++i)
        TWakeLatch::Relax();
    ++g_Rests;
    return 1;
}

int NoStepHandler(TMsgProcessThread*, int, std::uintptr_t)
{
    ++g_Rests;
    return 1;
}

int ThrowHandler(TMsgProcessThread*, int, std::uintptr_t)
{
    throw std::runtime_error("a failing handler");
}
}

// Steps run one at a time in the order their messages were queued, every
// step once, and no handler (one that never asks for its turn, one that
// fails, a code without one) holds the later turns up.
TEST_F(QueueTest, InOrderStepsRunInQueueOrderAndNothingHoldsTheTurnsUp)
{
    for (int code : {kStepCode, kNoStepCode, kThrowCode, kNoHandlerCode})
        TMsgCon::SetInOrder(code);
    RegisterMsgHandler(kStepCode, StepHandler);
    RegisterMsgHandler(kNoStepCode, NoStepHandler);
    RegisterMsgHandler(kThrowCode, ThrowHandler);
    g_Steps.clear();
    g_Rests = 0;
    constexpr int kMessages = 6000;
    std::vector<int> codes;
    std::vector<std::uintptr_t> want;   // the messages whose handler has a step
    int rests = 0;
    for (int i = 0; i < kMessages; ++i) {
        int code = kStepCode;
        if (i % 11 == 3)
            code = kNoStepCode;
        else if (i % 101 == 7)
            code = kNoHandlerCode;
        else if (i == 1000 || i == 4000)
            code = kThrowCode;
        codes.push_back(code);
        if (code == kStepCode)
            want.push_back(std::uintptr_t(i));
        rests += code == kStepCode || code == kNoStepCode;
    }
    TMsgCon q;
    {
        TThreadCon pool(q, false);
        for (int i = 0; i < kMessages; ++i)
            q.PutMsg(codes[size_t(i)], std::uintptr_t(i));
        ASSERT_TRUE(plxtest::WaitUntil([&] { return g_Rests.load() == rests; }, std::chrono::seconds(60)));
        q.PutMsg(kCountCode, 0);   // the pool still takes other messages
        ASSERT_TRUE(plxtest::WaitUntil([] { return g_Count.load() == 1; }));
    }
    EXPECT_TRUE(g_Steps == want) << g_Steps.size() << " steps for " << want.size() << " messages";
    EXPECT_EQ(q.Turns().Next(), std::uint64_t(kMessages + 1));
    for (int code : {kStepCode, kNoStepCode, kThrowCode, kNoHandlerCode}) {
        TMsgCon::SetInOrder(code, false);
        RegisterMsgHandler(code, nullptr);
    }
}

// A sent message returns the receiver's own reply to each of many senders at
// once, whether the reply reaches its sender while it still waits actively
// or after it has gone to sleep.
TEST_F(QueueTest, EachSenderGetsItsOwnReply)
{
    plxtest::EnsureApp();
    plxtest::TMsgSink window;
    window.OnMsg = [](TWinMsgEvent& m) { m.Result = LRESULT(m.WParam * 3 + 1); };
    constexpr int kSenders = 8, kSends = 300;
    std::atomic<int> wrong{0}, done{0};
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&, s] {
            for (int i = 0; i < kSends; ++i) {
                const WPARAM w = WPARAM(s * kSends + i);
                if (SendMessage(&window, 0x8304, w, 0) != LRESULT(w * 3 + 1))
                    ++wrong;
                // The senders dawdle unevenly between sends, so that the
                // window finds them at different points of their waits. A
                // pause that keeps the processor: yielding it hands a busy
                // machine's other threads a whole time slice.
                for (int y = 0; y < (i % 3) * 200; ++y)
                    TWakeLatch::Relax();
            }
            ++done;
        });
    const bool finished = plxtest::WaitUntil([&] { return done.load() == kSenders; }, std::chrono::seconds(60));
    if (!finished)
        CancelPendingSends();
    for (auto& t : senders)
        t.join();
    ResumeSends();
    ASSERT_TRUE(finished) << "a sender was never released";
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(window.CountOf(0x8304), kSenders * kSends);
}

// The latch behind a sent message's reply and a turn's step: every opening
// reaches its waiter, whether it comes before the wait, while the waiter
// spins or after it sleeps, and what the opener wrote is seen.
TEST(WakeLatch, EveryOpeningReachesItsWaiter)
{
    TWakeLatch early;
    EXPECT_TRUE(early.Open());
    EXPECT_FALSE(early.Open()) << "a latch opens once";
    early.Wait();
    EXPECT_TRUE(early.IsOpen());

    // Two threads hand a number back and forth through fresh latches; the
    // opener dawdles now and then so that the waiter sleeps.
    constexpr int kRounds = 20000;
    struct TBox {
        TWakeLatch Latch;
        int Value = 0;
    };
    std::vector<std::unique_ptr<TBox>> there(kRounds), back(kRounds);
    for (int i = 0; i < kRounds; ++i) {
        there[size_t(i)] = std::make_unique<TBox>();
        back[size_t(i)] = std::make_unique<TBox>();
    }
    std::atomic<int> wrong{0};
    std::thread echo([&] {
        for (int i = 0; i < kRounds; ++i) {
            there[size_t(i)]->Latch.Wait();
            back[size_t(i)]->Value = there[size_t(i)]->Value + 1;
            if (i % 97 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            back[size_t(i)]->Latch.Open();
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        there[size_t(i)]->Value = 2 * i;
        if (i % 89 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        there[size_t(i)]->Latch.Open();
        back[size_t(i)]->Latch.Wait();
        if (back[size_t(i)]->Value != 2 * i + 1)
            ++wrong;
    }
    echo.join();
    EXPECT_EQ(wrong.load(), 0);
}

namespace {
int FirstHandler(TMsgProcessThread*, int, std::uintptr_t) { return 1; }
int SecondHandler(TMsgProcessThread*, int, std::uintptr_t) { return 1; }
}

// One code, one handler: a second handler for a code that has one stops the
// program at once with the code named, instead of replacing the first
// without a word. The same handler again, or another after the code was
// unregistered, is no fault.
TEST(MsgHandlers, ASecondHandlerForACodeStopsTheProgramAtRegistration)
{
    constexpr int kCode = 0x8305;
    EXPECT_DEATH(
        {
            RegisterMsgHandler(kCode, FirstHandler);
            RegisterMsgHandler(kCode, SecondHandler);
        },
        "0x8305 registered twice");
    RegisterMsgHandler(kCode, FirstHandler);
    RegisterMsgHandler(kCode, FirstHandler);
    EXPECT_EQ(FindMsgHandler(kCode), &FirstHandler);
    RegisterMsgHandler(kCode, nullptr);
    RegisterMsgHandler(kCode, SecondHandler);
    EXPECT_EQ(FindMsgHandler(kCode), &SecondHandler);
    RegisterMsgHandler(kCode, nullptr);
}
