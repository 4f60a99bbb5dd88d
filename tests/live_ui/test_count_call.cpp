// The one count a worker hands the output screen synchronously (one more
// unit pressed a key): it never keeps a worker that holds a lock waiting,
// and it is not handled once the program's event loop has ended.
#include "LiveFixture.h"
#include "TOSMutexU.h"
#include "TWndRegistryU.h"

#include <atomic>
#include <future>
#include <thread>

namespace {
using namespace live;
using V = std::vector<std::string>;

class CountCall : public TLiveTest {
protected:
    void TearDown() override
    {
        ResumeSends();
        TLiveTest::TearDown();
    }
};

TEST_F(CountCall, AWorkerHoldingALockIsNotKeptWaiting)
{
    StartVote("P1");
    TOSMutex storeLock;
    std::promise<void> through;
    auto done = through.get_future();
    std::thread worker([&] {
        storeLock.Lock();
        plxwnd::Send(W_OnlyOutPut, plxvote::kOneMoreVote);
        storeLock.Unlock();
        through.set_value();
    });
    // The UI thread handles nothing until the worker is through.
    const bool returned = done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!returned)
        CancelPendingSends();   // release it, so that the test can end
    worker.join();
    ASSERT_TRUE(returned) << "the worker waited for the UI thread while holding a lock";
    // The count still arrives, in order, once the UI thread runs.
    Settle();
    EXPECT_EQ(Values(Out()->m_KeyCount), (V{"40", "1", "39"}));

    // Without a lock the call waits until the screen has counted.
    std::thread plain([] { plxwnd::Send(W_OnlyOutPut, plxvote::kOneMoreVote); });
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Values(Out()->m_KeyCount) == V{"40", "2", "38"}; }));
    plain.join();
}

// Stands in for the end of the event loop at the moment the count would be
// handled.
class TLoopEnds : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Type(plxvote::kOneMoreVote))
            CancelPendingSends();
        return false;
    }
};

TEST_F(CountCall, ACountLeftWhenTheEventLoopEndsIsNotHandled)
{
    StartVote("P1");
    TLoopEnds loopEnds;
    Out()->installEventFilter(&loopEnds);
    std::atomic<bool> returned{false};
    std::thread worker([&returned] {
        plxwnd::Send(W_OnlyOutPut, plxvote::kOneMoreVote);
        returned = true;
    });
    // The worker is released by the end of the loop, its count dropped.
    const bool released = plxtest::WaitUntil([&] { return returned.load(); }, std::chrono::seconds(30));
    if (!released)
        CancelPendingSends();
    EXPECT_TRUE(released);
    worker.join();
    Settle();
    Out()->removeEventFilter(&loopEnds);
    EXPECT_EQ(Values(Out()->m_KeyCount), (V{"40", "0", "40"}));
}
}
