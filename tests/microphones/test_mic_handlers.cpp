// The microphone handlers run as a worker runs them: each command queues
// its frame byte for byte with its acknowledgement tag (and nothing for a
// unit a frame cannot name); each report sets the unit's seat and tells the
// microphone control window which seat, and nothing for a unit without one;
// the settings reports hand their record on; the tea-service codes send the
// delegate's name.
#include "MicFixture.h"

#include "CentralUnitTypesU.h"
#include "CentralUnitU.h"
#include "TCodeUnitU.h"
#include "TComConOptU.h"
#include "TMicCodesU.h"
#include "TMicHandlersU.h"
#include "TMicImpactU.h"
#include "TMicRulesU.h"
#include "VaruU.h"
#include "WindowSinks.h"

#include <memory>

namespace {
using Bytes = std::vector<unsigned char>;

class MicHandlers : public MicFixture {
protected:
    void SetUp() override
    {
        MicFixture::SetUp();
        m_Link = std::make_unique<TComConOpt>(m_Codec, m_Impact, *m_Queue, nullptr, false);
        g_ComConOpt = m_Link.get();
        RegisterMicrophoneHandlers();
        m_Sinks.Open(W_MicControl);
    }
    void TearDown() override
    {
        m_Sinks.CloseAll();
        g_ComConOpt = nullptr;
        m_Link.reset();
        MicFixture::TearDown();
    }
    plxtest::TMsgSink& Window() { return *m_Sinks[W_MicControl]; }

    TCodeUnit m_Codec;
    TMicImpact m_Impact;
    std::unique_ptr<TComConOpt> m_Link;
    plxtest::TWindowSinks m_Sinks;
};

TEST_F(MicHandlers, EachCommandQueuesItsFrameWithItsTag)
{
    auto* mode = new tagMicModeRec{3, 2};
    auto* volume = new tagVolumeRec{1, 3, 4};
    struct TCase {
        const char* Name;
        int Code;
        std::uintptr_t Data;
        Bytes Frame;
        tagAckCode Tag;
        tagAckCode Echo = {-1, 0};   // what the unit's echo acknowledges, when not the tag
    } cases[] = {
        {"open 300", plxmic::kOpen, 300, {0xFE, 0x11, 0x10, 0x2C, 0xFC}, {0x8238, 300}},
        {"close 300", plxmic::kClose, 300, {0xFE, 0x11, 0x11, 0x2C, 0xFC}, {0x8239, 300}},
        {"wait 3999", plxmic::kWait, 3999, {0xFE, 0x11, 0xF2, 0x9F, 0xFC}, {0x8270, 3999}},
        {"cancel wait 1", plxmic::kCancelWait, 1, {0xFE, 0x11, 0x03, 0x01, 0xFC}, {0x8273, 1}},
        {"chairman open 256", plxmic::kChairOpen, 256, {0xFE, 0x11, 0x17, 0x00, 0xFC}, {0x8238, 256}},
        {"chairman close 256", plxmic::kChairClose, 256, {0xFE, 0x11, 0x18, 0x00, 0xFC}, {0x8239, 256}},
        {"mode 3, maximum code 2", plxmic::kSetMode, std::uintptr_t(mode), {0xFE, 0x01, 0x00, 0x32, 0xFC}, {0x8244, 0x32}},
        {"bass 1 treble 3 master 4", plxmic::kSetVolume, std::uintptr_t(volume), {0xFE, 0x01, 0x41, 0x31, 0xFC},
         {0x8267, 0x431}},
        {"close all", plxmic::kCloseAll, 0, {0xFE, 0x11, 0xFB, 0xD2, 0xFC}, {0x8289, 0}, {0x8279, 0}},
        {"service 12 done", plxmic::kServiceDone, 12, {0xFE, 0x0F, 0x00, 0x0C, 0xFC}, {0x8316, 12}, {0, 0}},
    };
    for (const TCase& c : cases) {
        plxtest::RunHandler(c.Code, c.Data);
        auto cells = m_Link->QueuedCells();
        ASSERT_EQ(cells.size(), 1u) << c.Name;
        EXPECT_EQ(cells[0].Frame, c.Frame) << c.Name;
        EXPECT_EQ(cells[0].Tag.Code, c.Tag.Code) << c.Name;
        EXPECT_EQ(cells[0].Tag.Param, c.Tag.Param) << c.Name;
        // Written, the unit's echo takes it off; a command without an echo
        // goes after its third write.
        m_Link->SendQueueHead();
        const tagAckCode echo = c.Echo.Code == -1 ? cells[0].Tag : c.Echo;
        m_Link->AckCmd(&echo);
        if (echo.Code == 0)
            for (int i = 1; i < 3; ++i)
                m_Link->SendQueueHead();
        EXPECT_TRUE(m_Link->QueuedCells().empty()) << c.Name;
    }
    // The opens (either form) and the wait are marked as the program's own.
    EXPECT_EQ(m_Impact.TakeOpenSent(300), 1);
    EXPECT_EQ(m_Impact.TakeOpenSent(256), 1);
    EXPECT_EQ(m_Impact.TakeWaitSent(3999), 1);
    // Nothing reached the window.
    EXPECT_TRUE(Window().Received().empty());
}

TEST_F(MicHandlers, NoCommandReachesAUnitAFrameCannotName)
{
    for (int code : {plxmic::kOpen, plxmic::kClose, plxmic::kWait, plxmic::kCancelWait, plxmic::kChairOpen,
                     plxmic::kChairClose})
        for (std::uintptr_t unit : {std::uintptr_t(0), std::uintptr_t(4000), std::uintptr_t(4395)})
            plxtest::RunHandler(code, unit);
    plxtest::RunHandler(plxmic::kServiceDone, 0);
    plxtest::RunHandler(plxmic::kServiceDone, 4096);
    EXPECT_TRUE(m_Link->QueuedCells().empty());
}

TEST_F(MicHandlers, AReportSetsTheUnitsSeatAndNamesItToTheWindow)
{
    Seat("0001", "10", 0, 0, 0);
    Seat("0002", "20", 1, 70, 0);
    Load();
    struct TCase {
        int Code;
        int State;
        int Reply;
    } cases[] = {
        {plxmic::kReportOpened, plxmic::kStateSpeaking, plxmic::kSeatOpened},
        {plxmic::kReportClosed, plxmic::kStateOff, plxmic::kSeatClosed},
        {plxmic::kReportWaiting, plxmic::kStateWaiting, plxmic::kSeatWaiting},
        {plxmic::kReportWaitCancelled, plxmic::kStateOff, plxmic::kSeatWaitCancelled},
        {plxmic::kReportOpened2, plxmic::kStateSpeaking, plxmic::kReportOpened2},
        {plxmic::kReportClosed2, plxmic::kStateOff, plxmic::kReportClosed2},
    };
    for (const TCase& c : cases) {
        Window().Clear();
        plxtest::RunHandler(c.Code, 20);
        EXPECT_EQ(m_Map->SeatState(1), c.State) << std::hex << c.Code;
        auto got = Window().Received();
        ASSERT_EQ(got.size(), 1u) << std::hex << c.Code;
        EXPECT_EQ(got[0].Msg, c.Reply);
        EXPECT_EQ(got[0].WParam, 1u);
        // A unit without a seat, and numbers that are no unit, reach nothing.
        Window().Clear();
        for (std::uintptr_t unit : {std::uintptr_t(11), std::uintptr_t(0), std::uintptr_t(4000)})
            plxtest::RunHandler(c.Code, unit);
        EXPECT_TRUE(Window().Received().empty()) << std::hex << c.Code;
        EXPECT_EQ(m_Map->SeatState(0), plxmic::kStateOff);
    }
    // A B event names no seat: the window resets as its mode says.
    Window().Clear();
    plxtest::RunHandler(plxmic::kReportB, 4050);
    ASSERT_EQ(Window().Received().size(), 1u);
    EXPECT_EQ(Window().Received()[0].Msg, plxmic::kResetByB);
    EXPECT_EQ(Window().Received()[0].WParam, 0u);
}

// The step a run's start takes on the map is one, as a code's handler is:
// another step set over it stops the program at once, instead of replacing
// it without a word (the map would no longer be reset when a vote starts).
// The same step again, or another after it was unset, is no fault.
TEST_F(MicHandlers, ASecondRunStartedStepStopsTheProgramAtRegistration)
{
    EXPECT_DEATH(SetRunStartedStep([] {}), "run-started step set twice");
    RegisterMicrophoneHandlers();
    SetRunStartedStep(nullptr);
    SetRunStartedStep([] {});
    SetRunStartedStep(nullptr);
    RegisterMicrophoneHandlers();
}

TEST_F(MicHandlers, SettingsReportsHandTheirRecordToTheWindow)
{
    auto* mode = new tagMicModeRec{1, 3};
    plxtest::RunHandler(plxmic::kReportMode, std::uintptr_t(mode));
    auto* volume = new tagVolumeRec{0, 4, 2};
    plxtest::RunHandler(plxmic::kReportVolume, std::uintptr_t(volume));
    auto got = Window().Received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].Msg, plxmic::kReportMode);
    ASSERT_EQ(got[0].WParam, std::uintptr_t(mode));
    EXPECT_EQ(mode->Mode, 1);
    EXPECT_EQ(got[1].WParam, std::uintptr_t(volume));
    EXPECT_EQ(volume->Treble, 4);
    // The window frees what it receives.
    delete mode;
    delete volume;
    // Without the window the handler frees the record (a leak checker sees it).
    m_Sinks.Close(W_MicControl);
    plxtest::RunHandler(plxmic::kReportMode, std::uintptr_t(new tagMicModeRec{0, 0}));
    plxtest::RunHandler(plxmic::kReportVolume, std::uintptr_t(new tagVolumeRec{0, 0, 0}));
}

TEST_F(MicHandlers, ATeaServiceRequestSendsTheNameOfTheDelegateAtThatSeatNumber)
{
    AddHall(3, "AG1");
    Load();
    ASSERT_EQ(m_Map->LoadAgendaMembers("AG1"), 1);
    std::vector<std::pair<int, std::string>> names;
    Window().OnMsg = [&](TWinMsgEvent& e) {
        names.push_back({e.Msg, *reinterpret_cast<const std::string*>(e.LParam)});
    };
    plxtest::RunHandler(plxmic::kServiceRequested, 2);
    plxtest::RunHandler(plxmic::kServiceWithdrawn, 3);
    // No delegate at seat number 9: nothing is sent.
    plxtest::RunHandler(plxmic::kServiceRequested, 9);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], (std::pair<int, std::string>{plxmic::kServiceRequested, "delegate 2"}));
    EXPECT_EQ(names[1], (std::pair<int, std::string>{plxmic::kServiceWithdrawn, "delegate 3"}));
    EXPECT_EQ(Window().Received()[0].WParam, 2u);
}
}
