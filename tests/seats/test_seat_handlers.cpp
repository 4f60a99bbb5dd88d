// The worker handlers of the seat requests: replies, the save's progress
// relayed to its window, and the seat reload after a save, which reloads the
// maps that exist and tells the six windows that show seats.
#include "SeatsFixture.h"
#include "TLoadStepsU.h"
#include "TMsgProcessThreadU.h"
#include "TSeatCodesU.h"
#include "TSeatsHandlersU.h"
#include "TSeatsLoadStepsU.h"
#include "TEditArrangeU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "WindowSinks.h"

#include <QCoreApplication>

#include <memory>
#include <set>

namespace {
using namespace plxseats;

const std::vector<TWndId> kSeatWindows = {W_FieldArrange, W_SeatByMem,   W_SignSet,
                                          W_SignControl,  W_VoteControl, W_MicControl};

class SeatHandlers : public SeatsFixture {
protected:
    void SetUp() override
    {
        SeatsFixture::SetUp();
        plxtest::EnsureApp();
        RegisterSeatsHandlers();
        m_Sinks.Open(kSeatWindows);
        m_Sinks.Open(W_SeatSaveProc);
    }
    void TearDown() override
    {
        for (int s = 0; s < smCount; ++s)
            SetSeatMapReload(TSeatMapSlot(s), nullptr);
        m_Sinks.CloseAll();
        SeatsFixture::TearDown();
    }
    plxtest::TWindowSinks m_Sinks;
};

TEST_F(SeatHandlers, SaveThenReloadTheStoreAndTheMapsThatExist)
{
    std::vector<std::string> order;
    // The assignment and vote maps exist; the sign-in and microphone maps not yet.
    SetSeatMapReload(smSeatAssign, [&] { order.push_back("assign"); return 1; });
    SetSeatMapReload(smVoteCtrl, [&] { order.push_back("vote"); return 1; });
    ASSERT_TRUE(m_Seats->AddList.AppendAll({Seat("0001"), Seat("0002")}));
    m_Sinks.Close(W_SignControl);   // a window that does not exist is skipped

    plxtest::RunHandler(kSeatSaveAll);
    EXPECT_EQ(order, (std::vector<std::string>{"assign", "vote"}));
    EXPECT_EQ(m_Seats->Items.Count(), 2u);
    EXPECT_EQ(m_Sinks.Receivers(kSeatsReloaded),
              (std::set<TWndId>{W_FieldArrange, W_SeatByMem, W_SignSet, W_VoteControl, W_MicControl}));
    EXPECT_TRUE(m_Sinks.Receivers(kSeatSaveFailed).empty());
}

TEST_F(SeatHandlers, AFailedSaveTellsTheEditorAndReloadsNothing)
{
    int reloads = 0;
    SetSeatMapReload(smSignCtrl, [&] { return ++reloads; });
    TOneSeat bad = Seat("0001");
    bad.L009 = std::string(101, 'n');
    ASSERT_TRUE(m_Seats->AddList.AppendAll({bad}));
    plxtest::RunHandler(kSeatSaveAll);
    EXPECT_EQ(m_Sinks.Receivers(kSeatSaveFailed), (std::set<TWndId>{W_FieldArrange}));
    EXPECT_TRUE(m_Sinks.Receivers(kSeatsReloaded).empty());
    EXPECT_EQ(reloads, 0);
}

TEST_F(SeatHandlers, RequestsReplyToTheEditor)
{
    Exec("insert into L12 (L001) values ('0001')");
    for (int code : {kSeatLoad, kSeatInsert, kSeatUpdate, kSeatRemove}) {
        plxtest::RunHandler(code);
        EXPECT_EQ(m_Sinks.Receivers(code + 1), (std::set<TWndId>{W_FieldArrange})) << std::hex << code;
    }
    SetProjectPath(GarbageFile());
    plxtest::RunHandler(kSeatLoad);
    EXPECT_EQ(m_Sinks.Receivers(kSeatLoad + 2), (std::set<TWndId>{W_FieldArrange}));
    g_SeatOpt = nullptr;   // no store: a failure, not a crash
    plxtest::RunHandler(kSeatInsert);
    EXPECT_EQ(m_Sinks.Receivers(kSeatInsert + 2), (std::set<TWndId>{W_FieldArrange}));
}

TEST_F(SeatHandlers, SaveProgressGoesToTheSeatSaveWindowWithItsCount)
{
    plxtest::RunHandler(kSaveBegin, 42);
    plxtest::RunHandler(kSaveStep, 7);
    plxtest::RunHandler(kSaveEnd);
    auto got = m_Sinks[W_SeatSaveProc]->Received();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].Msg, kSaveBegin);
    EXPECT_EQ(got[0].WParam, WPARAM(42));
    EXPECT_EQ(got[1].Msg, kSaveStep);
    EXPECT_EQ(got[1].WParam, WPARAM(0));
    EXPECT_EQ(got[2].Msg, kSaveEnd);
}

TEST_F(SeatHandlers, TheSeatLoadStepFillsTheStore)
{
    Exec("insert into L12 (L001) values ('0001')");
    plxload::SetStepOperation(10, plxseatload::LoadSeatStore);
    EXPECT_TRUE(plxload::RunSingleStep(10));
    EXPECT_EQ(m_Seats->Items.Count(), 1u);
    SetProjectPath(GarbageFile());
    EXPECT_FALSE(plxload::RunSingleStep(10));
    g_SeatOpt = nullptr;
    EXPECT_EQ(plxseatload::LoadSeatStore(), -1);
    plxload::ClearStepOperations();
}

// Both loading threads run the one step table: the seats step fills the
// store, the hall-plan step the editor's map (seats and hall size), and each
// done code reaches its windows.
TEST_F(SeatHandlers, TheLoadStepsFillTheStoreAndTheEditorsMap)
{
    Exec("insert into L12 (L001) values ('0001'), ('0002')");
    Exec("insert into M13 values (1200, 900, null)");
    TEditArrange map(plxtest::AssetsDir() + "Images/");
    g_EditArrange = &map;
    plxload::SetStepOperation(10, plxseatload::LoadSeatStore);
    plxload::SetStepOperation(11, plxseatload::LoadEditArrange);
    m_Sinks.Open(W_Login);
    EXPECT_TRUE(plxload::RunLoadSteps(W_Login, [] { return 1; }));
    plxload::ClearStepOperations();
    g_EditArrange = nullptr;
    EXPECT_EQ(m_Seats->Items.Count(), 2u);
    EXPECT_EQ(map.Seats().size(), 2u);
    EXPECT_EQ(map.HallWidth(), 1200);
    EXPECT_EQ(m_Sinks.Receivers(kStepSeatsDone), (std::set<TWndId>{W_Login, W_SignSet}));
    EXPECT_EQ(m_Sinks.Receivers(kStepPlanDone), (std::set<TWndId>{W_Login, W_FieldArrange}));

    // A plan that cannot be read ends the attempt at its step.
    SetProjectPath(GarbageFile());
    g_EditArrange = &map;
    plxload::SetStepOperation(11, plxseatload::LoadEditArrange);
    m_Sinks[W_Login]->Clear();
    EXPECT_FALSE(plxload::RunLoadSteps(W_Login, [] { return 1; }));
    plxload::ClearStepOperations();
    g_EditArrange = nullptr;
    EXPECT_TRUE(m_Sinks[W_Login]->WaitFor(kStepPlanFail));
    EXPECT_EQ(map.Seats().size(), 2u);
}
}
