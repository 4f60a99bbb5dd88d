// The worker handlers of key sign-in: the store requests and their replies,
// the progress relays, and a whole run through the simulated central unit
// on a pseudo-terminal with thirty workers.
#include "LinkFixture.h"
#include "SigninFixture.h"
#include "TComConOptU.h"
#include "TDateTimeU.h"
#include "TMsgProcessThreadU.h"
#include "TSignCodesU.h"
#include "TSignHandlersU.h"
#include "TWndRegistryU.h"
#include "WindowSinks.h"
#include "VaruU.h"

#include <QCoreApplication>

#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <thread>

using namespace plxsign;

namespace {
// Checks the message handlers by the codes that windows receive and by what the store and file
// hold afterwards. One fixture calls a registered handler directly on the test thread, so its work
// is done when the call returns. The other puts codes into the queue of a running link with
// workers, so its tests wait for a window message or a handled count before they read results.
// Both put sinks in place of the windows, and both need the handlers registered before the first
// code is sent.
const std::vector<TWndId> kWindows = {W_SignSet, W_SignControl, W_OnlyOutPut, W_LED, W_MiniCtrl,
                                      W_Proposal, W_AllReport, W_MakeSeatSignDetail, W_DelSeatSignDetailProc};

// The shared stand-in windows of kWindows, each reached as a reference.
class Sinks : public plxtest::TWindowSinks {
public:
    Sinks() { Open(kWindows); }
    // Dereferences the base class's pointer without a check, so the id has to be one of kWindows,
    // which the constructor opened.
    plxtest::TMsgSink& operator[](TWndId id) { return *TWindowSinks::operator[](id); }
};

char* TextBuffer(const std::string& text)
{
    // The buffer starts zeroed and at most 1023 of its 1024 bytes are copied, so the text ends
    // with a zero even when it is cut: 1500 bytes would become 1023 and a terminator. The tests
    // pass the buffer on with kSeatsSave and do not delete it themselves.
    char* buf = new char[1024]();
    std::memcpy(buf, text.data(), std::min<size_t>(text.size(), 1023));
    return buf;
}
}

class SignHandlers : public SigninFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it supplies the store the handlers work on. The application
        // object has to exist before Run calls processEvents.
        SigninFixture::SetUp();
        plxtest::EnsureApp();
        RegisterSigninHandlers();
    }
    void Run(int code, std::uintptr_t data = 0)
    {
        TMsgHandler h = FindMsgHandler(code);
        // A fatal assertion leaves Run but not the test that called it. It keeps an unregistered
        // code from being called as a null handler.
        ASSERT_NE(h, nullptr) << std::hex << code;
        h(nullptr, code, data);
        // Handlers post to windows, so the sinks see the messages after this call and not when the
        // handler returns.
        QCoreApplication::processEvents();
    }
    Sinks m_Sinks;
};

TEST_F(SignHandlers, StoreRequestsReplyToTheirWindows)
{
    // Requests carry no data: the handler takes its tasks from the pending list in the store,
    // which has to be filled before the code is run.
    ASSERT_TRUE(m_Sign->m_PendingInserts.Append(Task("T1")));
    Run(kTaskInsert);
    // A store request is answered with its own code plus 1 on success and plus 2 on failure, as
    // the last part of this test shows.
    EXPECT_EQ(m_Sinks.Receivers(kTaskInsert + 1), std::set<TWndId>{W_SignSet});
    Run(kTaskLoad);
    // A load concerns the windows that show tasks, so five of them hear of it, while insert,
    // update and remove answer the settings window alone.
    EXPECT_EQ(m_Sinks.Receivers(kTaskLoad + 1),
              (std::set<TWndId>{W_SignSet, W_SignControl, W_Proposal, W_MiniCtrl, W_AllReport}));
    ASSERT_TRUE(m_Sign->m_PendingUpdates.Append(Task("T1")));
    Run(kTaskUpdate);
    EXPECT_EQ(m_Sinks.Receivers(kTaskUpdate + 1), std::set<TWndId>{W_SignSet});
    Run(kTaskRemove);   // nothing pending: nothing deleted, the seats reload
    EXPECT_EQ(m_Sinks.Receivers(kTaskRemove + 1), std::set<TWndId>{W_SignSet});
    Run(kStatesChanged);
    EXPECT_EQ(m_Sinks.Receivers(kTasksLoaded), std::set<TWndId>{W_SignSet});

    // From here the store cannot read its project file, so the same two requests have to give the
    // failure replies.
    SetProjectPath(GarbageFile());
    Run(kTaskLoad);
    EXPECT_EQ(m_Sinks.Receivers(kTaskLoad + 2), std::set<TWndId>{W_SignSet});
    Run(kTaskRemove);
    EXPECT_EQ(m_Sinks.Receivers(kTaskRemove + 2), std::set<TWndId>{W_SignSet});
}

TEST_F(SignHandlers, TheSeatSaveReportsTheWriteItself)
{
    AddSeats(1, 2);
    AddTasks({Task("T1")});
    TOneSeat s = Seat("0001");
    // This changes the task's seats in the store, and the row counted below comes from the save
    // that follows.
    m_Sign->AddTaskSeat("T1", &s, plxdt::kNotSignedIso);
    Run(kSeatsSave, reinterpret_cast<std::uintptr_t>(TextBuffer("T1")));
    EXPECT_EQ(m_Sinks.Receivers(kTaskSeatsLoaded), std::set<TWndId>{W_SignSet});
    EXPECT_EQ(Count("G07"), 1);

    // The write fails (an over-long seat number) while the reload works: failure.
    TOneSeat bad = Seat("0002");
    bad.L001 = std::string(31, '9');
    m_Sign->AddTaskSeat("T1", &bad, plxdt::kNotSignedIso);
    Run(kSeatsSave, reinterpret_cast<std::uintptr_t>(TextBuffer("T1")));
    // A failed save also reaches the window that shows the save's progress, which a successful one
    // does not notify with its result code.
    EXPECT_EQ(m_Sinks.Receivers(kTaskSeatsFailed), (std::set<TWndId>{W_SignSet, W_MakeSeatSignDetail}));
    // The store holds two seats for the task by now. A count of 1 shows that the failed save
    // neither removed the earlier row nor left part of the new set.
    EXPECT_EQ(Count("G07"), 1) << "the old rows stay";
}

TEST_F(SignHandlers, ProgressCodesGoToTheirWindows)
{
    Run(kSeatsSaveBegin, 12);
    Run(kSeatsSaveStep);
    Run(kSeatsSaveEnd);
    Run(kDetailsRemoveBegin, 3);
    Run(kDetailsRemoveEnd);
    auto& make = m_Sinks[W_MakeSeatSignDetail];
    // Three messages are begin, step and end of the save. The two removal codes sent before this
    // check must not show up here.
    ASSERT_EQ(make.Received().size(), 3u);
    // The number given with a begin code has to arrive unchanged, here 12 for the save and 3 for
    // the removal.
    EXPECT_EQ(make.Received()[0].WParam, 12u);
    EXPECT_EQ(m_Sinks[W_DelSeatSignDetailProc].Received()[0].WParam, 3u);
    EXPECT_EQ(m_Sinks.Receivers(kDetailsRemoveEnd), (std::set<TWndId>{W_DelSeatSignDetailProc, W_SignSet}));
}

TEST_F(SignHandlers, RemovingTickedDetailsWorksFromTheWindowsList)
{
    AddSeats(1, 3);
    AddTasks({Task("T1")});
    GiveSeats("T1", 1, 3);
    TOneSignBySeat gone("T1");
    TOneSeat s1 = Seat("0001"), s3 = Seat("0003");
    gone.Seats.emplace_back(&s1, "");
    gone.Seats.emplace_back(&s3, "");
    // The seats to remove travel through this pending list, as Run passes 0 for the data.
    ASSERT_TRUE(m_Sign->m_PendingSeatRemovals.Append(gone));
    Run(kDetailsRemove);
    std::vector<int> codes;
    // The handler reports its progress through the message queue, so the codes are read there and
    // not from the sinks. Two listed seats give one begin, two steps and one end.
    for (const auto& m : TakeQueued())
        codes.push_back(m.code);
    EXPECT_EQ(codes, (std::vector<int>{kDetailsRemoveBegin, kDetailsRemoveStep, kDetailsRemoveStep,
                                       kDetailsRemoveEnd}));
    // The seat lists are shared with other threads in the program, so they are read between lock
    // and unlock.
    m_Sign->LockTaskSeats();
    ASSERT_EQ(m_Sign->m_TaskSeats.size(), 1u);
    ASSERT_EQ(m_Sign->m_TaskSeats[0].Seats.size(), 1u);
    EXPECT_EQ(m_Sign->m_TaskSeats[0].Seats[0].Seat.L001, "0002");
    m_Sign->UnlockTaskSeats();
    EXPECT_EQ(Count("G07"), 3) << "the rows change only when the details are saved";
}

TEST_F(SignHandlers, AHandSignInRefreshesTheControlWindowAndTheScreen)
{
    // One request leads to two different codes, one for the control window and another for the
    // output screen.
    Run(kHandSignRefresh);
    EXPECT_EQ(m_Sinks.Receivers(kSignStarted), std::set<TWndId>{W_SignControl});
    EXPECT_EQ(m_Sinks.Receivers(kSignCounted), std::set<TWndId>{W_OnlyOutPut});
}

// A whole run through the simulated central unit: the start of a task of 300
// seats, presses of task units, of other units, repeats, units 0 and 4000,
// the end, and presses after the end.
class SignThroughUnit : public SigninFixture {
protected:
    void SetUp() override
    {
        SigninFixture::SetUp();
        m_Rig = std::make_unique<cutest::TLinkRig>(9, 30);
        ASSERT_EQ(m_Rig->Port->OpenCom(), 1);
        // The real handlers have to be in place before the next line looks one up, because the
        // counting handler calls whatever was found there.
        cutest::TRecorder::HandOver(RegisterSigninHandlers);
        // Count every press a worker has handled, accepted or not.
        s_Real = FindMsgHandler(kSeatSign);
        // The counter is static and would keep the last test's total, while m_Sent starts at 0
        // with each fixture object. WaitHandled compares the two.
        s_Handled = 0;
        RegisterMsgHandler(kSeatSign, nullptr);   // the counting handler in its place
        // The lambda captures nothing, so the handler it wraps and the counter are static members.
        RegisterMsgHandler(kSeatSign, [](TMsgProcessThread* w, int code, std::uintptr_t data) {
            const int r = s_Real(w, code, data);
            // Counting after the real handler returns means that a full count proves the store has
            // already dealt with those presses. Counting first would let a test read the store too
            // early.
            ++s_Handled;
            return r;
        });
    }
    void TearDown() override
    {
        // The rig goes first, so its link and queue are gone before the handler entry and the
        // store are taken away.
        m_Rig.reset();
        RegisterMsgHandler(kSeatSign, nullptr);
        SigninFixture::TearDown();
    }
    // Writes the queued commands one at a time, each once its echo has
    // removed the one before.
    void Flush()
    {
        // The guard limits this to 20 rounds, so a queue that keeps refilling ends in the
        // assertion below instead of an endless loop.
        for (int guard = 0; guard < 20 && !m_Rig->Link->QueuedCells().empty(); ++guard) {
            const size_t before = m_Rig->Link->QueuedCells().size();
            m_Rig->Link->SendQueueHead();
            ASSERT_TRUE(m_Rig->PumpUntil([&] { return m_Rig->Link->QueuedCells().size() < before; }));
        }
        ASSERT_TRUE(m_Rig->Link->QueuedCells().empty());
    }
    // The code is handled later on a worker, so callers wait for a window message before they rely
    // on its effect.
    void Put(int code) { m_Rig->Queue.PutMsg(code, 0); }
    void Press(const std::vector<int>& units)
    {
        for (int u : units)
            ASSERT_TRUE(m_Rig->Sim.SendSignKey(u));
        // Counts frames that are expected to reach a handler. Frames the link drops are sent
        // through Sim directly, because counting them would make WaitHandled wait for presses that
        // do not come.
        m_Sent += int(units.size());
    }
    // Every press handled by a worker, and what the handlers posted delivered.
    void WaitHandled()
    {
        ASSERT_TRUE(m_Rig->PumpUntil([&] { return s_Handled.load() == m_Sent; }, 20000));
        // The handled count can be full while window messages are still waiting in the event loop.
        QCoreApplication::processEvents();
    }

    static inline TMsgHandler s_Real = nullptr;
    static inline std::atomic<int> s_Handled{0};
    std::unique_ptr<cutest::TLinkRig> m_Rig;
    Sinks m_Sinks;
    int m_Sent = 0;
};

TEST_F(SignThroughUnit, AcceptsExactlyTheTaskPressesAndSendsTheFrames)
{
    // There are 320 seats but the task gets 300, which leaves units 301 to 320 with a seat and no
    // place in the task.
    AddSeats(1, 320);
    AddTasks({Task("T300")});
    GiveSeats("T300", 1, 300);
    // Clears earlier traffic so that frames[0] below is the first frame of this start.
    m_Rig->Sim.ClearReceived();

    // The start handler works on the current task, so the state is set to 2 before the code is
    // queued.
    ASSERT_EQ(m_Sign->SetTaskState(PositionOf("T300"), 2), 1);
    Put(kStartSign);
    ASSERT_TRUE(m_Sinks[W_MiniCtrl].WaitFor(kSignRunning));
    Flush();
    auto frames = m_Rig->Sim.Received();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(TCuSim::Hex(frames[0].Frame), TCuSim::Hex({0xFE, 0x00, 0x00, 0x03, 0xFC}));
    EXPECT_EQ(TCuSim::Hex(frames[1].Frame), TCuSim::Hex({0xFE, 0x03, 0x12, 0x2C, 0xFC})) << "300 = 0x12C";
    EXPECT_EQ(m_Sinks.Receivers(kSignExpected), (std::set<TWndId>{W_OnlyOutPut, W_LED}));
    EXPECT_TRUE(m_Sinks[W_SignControl].Has(kSignStarted));

    std::vector<int> task, others, repeats;
    for (int u = 1; u <= 300; ++u)
        task.push_back(u);
    for (int u = 301; u <= 320; ++u)
        others.push_back(u);
    for (int u = 1; u <= 40; ++u)
        repeats.push_back(u);
    Press(task);
    Press(others);
    Press(repeats);
    // Units 0, 4000 and 4095 are no units: the link does not even take
    // their frames.
    for (int u : {0, 4000, 4095})
        ASSERT_TRUE(m_Rig->Sim.SendSignKey(u));
    // This is the highest number the link passes on, and it is outside the task. Its being handled
    // also shows that the link reads on after the dropped frames. The total to wait for is 300 +
    // 20 + 40 + 1 = 361.
    Press({3999});
    WaitHandled();
    // Waits for at least 300, and the next check asks for exactly 300, so a surplus count fails
    // the test too.
    ASSERT_TRUE(m_Rig->PumpUntil([&] { return m_Sinks[W_LED].CountOf(kSignCounted) >= 300; }));
    EXPECT_EQ(m_Sinks[W_LED].CountOf(kSignCounted), 300);
    EXPECT_EQ(m_Sinks[W_OnlyOutPut].CountOf(kSignCounted), 300);
    // 300 distinct numbers with 1 as the lowest and 300 as the highest can be nothing but the
    // units 1 to 300.
    std::set<WPARAM> units;
    for (const auto& m : m_Sinks[W_LED].Received())
        if (m.Msg == kSignCounted)
            units.insert(m.WParam);
    EXPECT_EQ(units.size(), 300u);
    EXPECT_EQ(*units.begin(), 1u);
    EXPECT_EQ(*units.rbegin(), 300u);

    m_Rig->Sim.ClearReceived();
    Put(kEndSign);
    ASSERT_TRUE(m_Sinks[W_SignControl].WaitFor(kSignEnded));
    EXPECT_TRUE(m_Sinks[W_MiniCtrl].Has(kSignEnded));
    Flush();
    frames = m_Rig->Sim.Received();
    ASSERT_GE(frames.size(), 1u);
    EXPECT_EQ(TCuSim::Hex(frames[0].Frame), TCuSim::Hex({0xFE, 0x03, 0x01, 0x00, 0xFC}));

    // Two task units and one outsider. They still pass through a worker, so WaitHandled can show
    // that they were processed and refused.
    Press({5, 6, 301});
    WaitHandled();
    EXPECT_EQ(m_Sinks[W_LED].CountOf(kSignCounted), 300) << "nothing counts after the end";
    EXPECT_EQ(DetailUnits("T300").size(), 300u);
    EXPECT_EQ(Rows("select F003, F024 from F06 where F001 = 'T300'")[0].at("F024"), "300");
    EXPECT_EQ(Rows("select F003 from F06 where F001 = 'T300'")[0].at("F003"), "3");
    ASSERT_TRUE(m_Sinks[W_SignSet].WaitFor(kTasksLoaded));
}

// A burst of 4,000 frames: 2,000 units press their sign-in key twice, each
// pair a few frames apart, for a task that expects 1,500. Signed are exactly
// the first 1,500 units to arrive, in the order they arrived.
TEST_F(SignThroughUnit, ABurstIsCountedInTheOrderItsFramesArrived)
{
    constexpr int kUnits = 2000, kExpected = 1500;
    const std::vector<int> order = cutest::Shuffled(kUnits, 31);
    const std::vector<unsigned char> burst =
        cutest::PairedBurst(order, [](int unit, int) { return TCuSim::UnitFrame(0x03, unit, 3); });
    AddTasks({Task("ANY", 1, kExpected)});   // not by seat: every unit may sign
    ASSERT_EQ(m_Sign->SetTaskState(PositionOf("ANY"), 2), 1);
    Put(kStartSign);
    ASSERT_TRUE(m_Sinks[W_MiniCtrl].WaitFor(kSignRunning));
    // Written from another thread: this one reads the port.
    std::atomic<bool> written{false};
    std::thread unit([&] { written = m_Rig->Sim.SendRaw(burst); });
    // SendRaw bypasses Press, so the 4,000 frames are added by hand.
    m_Sent += 2 * kUnits;
    // Waiting has to come before the join: it reads the port while the other thread writes, and a
    // full port could otherwise hold the writer up for good.
    WaitHandled();
    unit.join();
    ASSERT_TRUE(written.load());
    TSignBySeatOpt::TLiveView live;
    ASSERT_TRUE(m_Sign->LiveView(live));
    EXPECT_EQ(live.Signed, std::uint32_t(kExpected));
    ASSERT_EQ(live.Events.size(), size_t(kExpected));
    int wrong = 0;
    // Event i has to belong to the unit at place i of the send order, although thirty workers
    // share the presses. Mismatches are summed so that a wrong order gives one failure and not
    // hundreds.
    for (size_t i = 0; i < live.Events.size(); ++i)
        wrong += live.Events[i].Unit != std::to_string(order[i]);
    EXPECT_EQ(wrong, 0);
}

TEST_F(SignThroughUnit, StartWithoutACurrentTaskSendsACountOfZero)
{
    Put(kStartSign);
    ASSERT_TRUE(m_Sinks[W_MiniCtrl].WaitFor(kSignRunning));
    Flush();
    auto frames = m_Rig->Sim.Received();
    ASSERT_GE(frames.size(), 2u);
    // Compared with 12 2C for 300, a count of zero gives 02 00: the digits 1 and 2C of the count
    // sit in the upper half of the third byte and in the fourth.
    EXPECT_EQ(TCuSim::Hex(frames[1].Frame), TCuSim::Hex({0xFE, 0x03, 0x02, 0x00, 0xFC}));
    Press({1, 2});
    WaitHandled();
    EXPECT_EQ(m_Sinks[W_LED].CountOf(kSignCounted), 0);
}

TEST_F(SignThroughUnit, AStartThatCannotBePreparedLeavesTheUnitAlone)
{
    AddSeats(1, 3);
    AddTasks({Task("T1")});
    GiveSeats("T1", 1, 3);
    m_Rig->Sim.ClearReceived();
    // The state has to be written while the file still works. After the switch the same call
    // returns kKept, as the continue below shows.
    ASSERT_EQ(m_Sign->SetTaskState(PositionOf("T1"), 2), 1);
    SetProjectPath(GarbageFile());   // every statement fails from here on
    Put(kStartSign);
    ASSERT_TRUE(m_Sinks[W_SignControl].WaitFor(kSignEnded));
    EXPECT_FALSE(m_Sinks[W_MiniCtrl].Has(kSignRunning));
    EXPECT_TRUE(m_Rig->Link->QueuedCells().empty()) << "no sign-in command for the unit";
    std::string id;
    // The failed start must also take the task out of the running state, or it would look started
    // without the unit knowing.
    EXPECT_EQ(m_Sign->FindRunningTask(id), -1);
    Press({1, 2});
    WaitHandled();
    EXPECT_EQ(m_Sinks[W_LED].CountOf(kSignCounted), 0);

    // The same for a continue.
    m_Sinks[W_SignControl].Clear();
    ASSERT_EQ(m_Sign->SetTaskState(PositionOf("T1"), 2), plxkept::kKept) << "the state cannot be written";
    Put(kContinueSign);
    ASSERT_TRUE(m_Sinks[W_SignControl].WaitFor(kSignEnded));
    EXPECT_TRUE(m_Rig->Link->QueuedCells().empty());
}
