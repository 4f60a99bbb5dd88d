// The microphone desk through the central-unit link: the commands the
// workers queue reach the simulated unit byte for byte and leave the send
// queue on its echo; the unit's desk carries them out and reports, and the
// map follows every unit of the hall in all four modes, each change told
// once to the microphone control window.
#include "MicFixture.h"

#include "LinkFixture.h"
#include "TMicCodesU.h"
#include "TMicHandlersU.h"
#include "TMicRulesU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QCoreApplication>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

namespace {
using Bytes = std::vector<unsigned char>;

class MicLink : public MicFixture {
protected:
    void SetUp() override
    {
        MicFixture::SetUp();
        m_OwnQueue = g_MsgCon;
        m_Rig = std::make_unique<cutest::TLinkRig>(7, 30);
        cutest::TRecorder::HandOver(RegisterMicrophoneHandlers);   // in place of the recorder's
        ASSERT_EQ(m_Rig->Port->OpenCom(), 1);
        m_Window = std::make_unique<plxtest::TMsgSink>();
        // The window frees the records it receives.
        m_Window->OnMsg = [](TWinMsgEvent& e) {
            if (e.Msg == plxmic::kReportMode)
                delete reinterpret_cast<tagMicModeRec*>(e.WParam);
            else if (e.Msg == plxmic::kReportVolume)
                delete reinterpret_cast<tagVolumeRec*>(e.WParam);
        };
        plxwnd::Register(W_MicControl, m_Window.get());
    }
    void TearDown() override
    {
        plxwnd::Unregister(W_MicControl, m_Window.get());
        m_Rig.reset();
        g_MsgCon = m_OwnQueue;
        QCoreApplication::processEvents();
        m_Window.reset();
        MicFixture::TearDown();
    }
    // Writes the queued commands as the send timer does: the head, then the
    // next once the unit's echo has taken it. The echo is waited for, not
    // a tick: on a busy machine it can come after the timer's 250 ms, and a
    // head written again would be written twice (a command whose echo never
    // comes is written again after ten seconds, and goes after its third
    // write).
    void Flush()
    {
        for (int guard = 0; guard < 200 && !m_Rig->Link->QueuedCells().empty(); ++guard) {
            const size_t before = m_Rig->Link->QueuedCells().size();
            m_Rig->Link->SendQueueHead();
            m_Rig->PumpUntil([&] { return m_Rig->Link->QueuedCells().size() < before; }, 10000);
        }
        ASSERT_TRUE(m_Rig->Link->QueuedCells().empty());
    }
    void Put(int code, std::uintptr_t data = 0) { g_MsgCon->PutMsg(code, data); }
    std::vector<Bytes> Frames()
    {
        std::vector<Bytes> out;
        for (const auto& r : m_Rig->Sim.Received())
            out.push_back(r.Frame);
        return out;
    }
    // The program's map holds what the unit's desk holds, for every unit of the hall.
    bool MapFollowsTheUnit(int units)
    {
        return plxtest::WaitUntil([&] {
            for (int u = 1; u <= units; ++u)
                if (m_Map->SeatState(u - 1) != m_Rig->Sim.MicState(u))
                    return false;
            return true;
        });
    }
    bool WaitIdle()
    {
        return plxtest::WaitUntil([&] { return g_MsgCon->Count() == 0; });
    }

    TMsgCon* m_OwnQueue = nullptr;
    std::unique_ptr<cutest::TLinkRig> m_Rig;
    std::unique_ptr<plxtest::TMsgSink> m_Window;
};

TEST_F(MicLink, CommandsReachTheUnitByteForByteAndLeaveOnTheirEcho)
{
    // One after the other: the settings keep their order, the unit
    // commands that follow need not.
    Put(plxmic::kSetMode, std::uintptr_t(new tagMicModeRec{3, 2}));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return m_Rig->Link->QueuedCells().size() == 1; }));
    Put(plxmic::kSetVolume, std::uintptr_t(new tagVolumeRec{1, 3, 4}));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return m_Rig->Link->QueuedCells().size() == 2; }));
    Flush();
    for (auto [code, unit] : {std::pair{plxmic::kOpen, 300}, {plxmic::kClose, 300}, {plxmic::kWait, 17},
                              {plxmic::kCancelWait, 17}, {plxmic::kChairOpen, 1}, {plxmic::kChairClose, 1}}) {
        Put(code, std::uintptr_t(unit));
        ASSERT_TRUE(plxtest::WaitUntil([&] { return m_Rig->Link->QueuedCells().size() == 1; }));
        Flush();
    }
    Put(plxmic::kCloseAll);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return m_Rig->Link->QueuedCells().size() == 1; }));
    Flush();
    // Each written once: the echo acknowledged it.
    EXPECT_EQ(Frames(), (std::vector<Bytes>{{0xFE, 0x01, 0x00, 0x32, 0xFC},
                                            {0xFE, 0x01, 0x41, 0x31, 0xFC},
                                            {0xFE, 0x11, 0x10, 0x2C, 0xFC},
                                            {0xFE, 0x11, 0x11, 0x2C, 0xFC},
                                            {0xFE, 0x11, 0x02, 0x11, 0xFC},
                                            {0xFE, 0x11, 0x03, 0x11, 0xFC},
                                            {0xFE, 0x11, 0x07, 0x01, 0xFC},
                                            {0xFE, 0x11, 0x08, 0x01, 0xFC},
                                            {0xFE, 0x11, 0xFB, 0xD2, 0xFC}}));
    // The echo of the mode command is the unit's mode report; that of
    // close-all its B event.
    ASSERT_TRUE(m_Window->WaitFor(plxmic::kReportMode));
    ASSERT_TRUE(m_Window->WaitFor(plxmic::kResetByB));
}

TEST_F(MicLink, TheMapFollowsEveryUnitOfTheHallInAllFourModes)
{
    constexpr int kUnits = 120;
    AddHall(kUnits, "AG1");
    Load();
    m_Rig->Sim.SetMicDesk(true);
    std::mt19937 rng(24);
    struct TMode {
        int Mode, MaxCode;
    } modes[] = {{plxmic::kFifo, 1}, {plxmic::kNormal, 2}, {plxmic::kFree, 3}, {plxmic::kApply, 2}};
    for (const TMode& mode : modes) {
        SCOPED_TRACE("mode " + std::to_string(mode.Mode));
        // The mode changed at the unit: reported, everything off.
        ASSERT_TRUE(m_Rig->Sim.ChangeModeAtUnit(mode.Mode, mode.MaxCode));
        ASSERT_TRUE(m_Window->WaitFor(plxmic::kReportMode));
        // Delegates press their keys, 150 presses over the hall, each once
        // the one before has reached the map (several reports of one unit
        // in flight at once may be handled by the workers in any order).
        for (int i = 0; i < 150; ++i) {
            ASSERT_TRUE(m_Rig->Sim.PressMicKey(1 + int(rng() % kUnits)));
            ASSERT_TRUE(MapFollowsTheUnit(kUnits)) << "press " << i;
        }
        int speaking = 0, waiting = 0;
        for (int u = 1; u <= kUnits; ++u) {
            speaking += m_Rig->Sim.MicState(u) == plxmic::kStateSpeaking;
            waiting += m_Rig->Sim.MicState(u) == plxmic::kStateWaiting;
        }
        EXPECT_GT(speaking + waiting, 0);
        EXPECT_LE(speaking, mode.Mode == plxmic::kFree ? 20 : plxmic::MaxCount(mode.MaxCode));
        // Then the reset every mode report makes on the window's side: the
        // unit's desk and the map both off again.
        ASSERT_TRUE(m_Rig->Sim.ChangeModeAtUnit(mode.Mode, mode.MaxCode));
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(m_Map->ResetAllSeats(), 1);
        ASSERT_TRUE(MapFollowsTheUnit(kUnits));
    }
}

// A burst of 4,000 reports as fast as the line takes them: 2,000 units each
// report twice, a few frames apart (even units open, then close; odd units
// wait, then open). Each seat ends in the state of its unit's later report,
// and the window is told of each unit's two reports in the order they came.
// The operator's settings leave in the order they were made, and the unit's
// settings reports reach the window in the order they came: two quick clicks
// (the mode, then the limit) never leave the unit or the window with the
// first one. Many at once, so that thirty workers would reorder some.
TEST_F(MicLink, SettingsLeaveAndTheirReportsArriveInTheOrderTheyWereMade)
{
    constexpr int kSettings = 120;
    auto setting = [](int i) { return tagMicModeRec{i % 4, (i / 4) % 4}; };
    for (int i = 0; i < kSettings; ++i)
        Put(plxmic::kSetMode, std::uintptr_t(new tagMicModeRec(setting(i))));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return m_Rig->Link->QueuedCells().size() == size_t(kSettings); }))
        << m_Rig->Link->QueuedCells().size();
    const auto cells = m_Rig->Link->QueuedCells();
    int outOfOrder = 0;
    for (int i = 0; i < kSettings; ++i) {
        const tagMicModeRec r = setting(i);
        outOfOrder += cells[size_t(i)].Frame != Bytes{0xFE, 0x01, 0x00, Bytes::value_type(r.Mode << 4 | r.MaxCode), 0xFC};
    }
    EXPECT_EQ(outOfOrder, 0);

    std::vector<int> reported;
    m_Window->OnMsg = [&](TWinMsgEvent& e) {
        if (e.Msg == plxmic::kReportMode) {
            auto* r = reinterpret_cast<tagMicModeRec*>(e.WParam);
            reported.push_back(r->Mode << 4 | r->MaxCode);
            delete r;
        }
    };
    std::atomic<bool> written{true};
    std::thread unit([&] {
        for (int i = 0; i < kSettings; ++i)
            written = written && m_Rig->Sim.SendMicMode(setting(i).Mode, setting(i).MaxCode);
    });
    const bool all = plxtest::WaitUntil([&] { return reported.size() == size_t(kSettings); });
    unit.join();
    ASSERT_TRUE(written.load());
    ASSERT_TRUE(all) << reported.size();
    outOfOrder = 0;
    for (int i = 0; i < kSettings; ++i)
        outOfOrder += reported[size_t(i)] != (setting(i).Mode << 4 | setting(i).MaxCode);
    EXPECT_EQ(outOfOrder, 0);
}

TEST_F(MicLink, ABurstOfReportsReachesTheMapAndTheWindowInTheOrderItArrived)
{
    constexpr int kUnits = 2000;
    AddHall(kUnits, "AG1");
    Load();
    const int ops[2][2] = {{0, 1}, {2, 0}};   // even, odd unit: first, later report
    const std::vector<int> order = cutest::Shuffled(kUnits, 37);
    const Bytes burst = cutest::PairedBurst(
        order, [&](int unit, int press) { return TCuSim::UnitFrame(0x11, unit, ops[unit % 2][press]); });
    auto told = [&] {
        int n = 0;
        for (const auto& m : m_Window->Received())
            n += m.Msg == plxmic::kSeatOpened || m.Msg == plxmic::kSeatClosed || m.Msg == plxmic::kSeatWaiting;
        return n;
    };
    std::atomic<bool> written{false};
    // Written from another thread: this one reads the port.
    std::thread unit([&] { written = m_Rig->Sim.SendRaw(burst); });
    const bool all = plxtest::WaitUntil([&] { return told() == 2 * kUnits; }, std::chrono::seconds(60));
    unit.join();
    ASSERT_TRUE(written.load());
    ASSERT_TRUE(all) << told() << " of " << 2 * kUnits;
    int wrongState = 0;
    for (int u = 1; u <= kUnits; ++u)
        wrongState += m_Map->SeatState(u - 1) != (u % 2 ? plxmic::kStateSpeaking : plxmic::kStateOff);
    EXPECT_EQ(wrongState, 0);
    // Seat position u - 1 is unit u's.
    const int told1[2] = {plxmic::kSeatOpened, plxmic::kSeatWaiting};
    std::vector<int> first(kUnits, 0);
    int wrongOrder = 0;
    for (const auto& m : m_Window->Received()) {
        const int u = int(m.WParam) + 1;
        if (u < 1 || u > kUnits)
            continue;
        if (first[size_t(u - 1)] == 0)
            wrongOrder += m.Msg != told1[u % 2];
        ++first[size_t(u - 1)];
    }
    EXPECT_EQ(wrongOrder, 0);
}

TEST_F(MicLink, TheProgramsOwnOpenIsToldOnceAndFifoCutsTheOldestSpeakerOff)
{
    AddHall(10, "AG1");
    Load();
    m_Rig->Sim.SetMicDesk(true);
    // FIFO with two microphones, set from the program.
    Put(plxmic::kSetMode, std::uintptr_t(new tagMicModeRec{plxmic::kFifo, 1}));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return !m_Rig->Link->QueuedCells().empty(); }));
    Flush();
    ASSERT_TRUE(m_Window->WaitFor(plxmic::kReportMode));
    m_Window->Clear();
    for (int unit : {3, 4, 5}) {
        Put(plxmic::kOpen, std::uintptr_t(unit));
        ASSERT_TRUE(plxtest::WaitUntil([&] { return !m_Rig->Link->QueuedCells().empty(); }));
        Flush();
        ASSERT_TRUE(plxtest::WaitUntil([&] { return m_Map->SeatState(unit - 1) == plxmic::kStateSpeaking; }));
    }
    // A seat's state changes before its window is told.
    ASSERT_TRUE(plxtest::WaitUntil([&] {
        return m_Window->CountOf(plxmic::kSeatOpened) >= 3 && m_Window->CountOf(plxmic::kSeatClosed) >= 1;
    }));
    ASSERT_TRUE(WaitIdle());
    QCoreApplication::processEvents();
    // Three opens told once each, and unit 3 closed to make room for unit 5.
    EXPECT_EQ(m_Window->CountOf(plxmic::kSeatOpened), 3);
    EXPECT_EQ(m_Window->CountOf(plxmic::kSeatClosed), 1);
    EXPECT_EQ(m_Map->SeatState(2), plxmic::kStateOff);
    EXPECT_TRUE(MapFollowsTheUnit(10));
}
}
