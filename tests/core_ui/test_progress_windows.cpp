// The progress windows: each show queues its job's start code; the job's
// codes, relayed in whatever order the workers deliver them, move the gauge;
// the close code closes the window; a job that stops offers a way out.
#include "TextFit.h"
#include "CoreUiFixture.h"
#include "TFRM_AutoSeatMemProcU.h"
#include "TFRM_DelMemberGupOptdetailU.h"
#include "TFRM_DelMemberU.h"
#include "TFRM_DelSeatSignDetailProcU.h"
#include "TFRM_MakeMemberGuptDetailU.h"
#include "TFRM_MakeSeatSignDetailU.h"
#include "TFRM_SaveSeatWithMemProcU.h"
#include "TFRM_SaveSignDetailProcU.h"
#include "TFRM_SaveVoteDetailProcU.h"
#include "TFRM_SeatSaveProcU.h"
#include "TPlxGaugeU.h"

#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {
using coreui::TCoreUiTest;

struct TWindowCase {
    const char* Name;
    std::function<TProcForm*()> Make;
    // Expected from the program's tables.
    TWndId Id;
    int Start, Begin, Step, Done, Close;
    const char* Caption;   // Chinese
    bool HasParam;
};

std::vector<TWindowCase> Cases()
{
    return {
        {"SeatSaveProc", [] { return new TFRM_SeatSaveProc; }, W_SeatSaveProc, 0x81BD, 0x8251, 0x8252, 0x8253, 0x8253, "正在保存", false},
        {"SaveSignDetailProc", [] { return new TFRM_SaveSignDetailProc; }, W_SaveSignDetailProc, 0x82CB, 0x8257, 0x8258, 0x8259, 0x82CD, "正在保存", false},
        {"SaveVoteDetailProc", [] { return new TFRM_SaveVoteDetailProc; }, W_SaveVoteDetailProc, 0x82CC, 0x8254, 0x8255, 0x8256, 0x82CE, "正在保存", false},
        {"AutoSeatMemProc", [] { return new TFRM_AutoSeatMemProc; }, W_AutoSeatMemProc, 0x82CF, 0x82D0, 0x82D1, 0x82D2, 0x82D2, "正在排位", true},
        {"SaveSeatWithMemProc", [] { return new TFRM_SaveSeatWithMemProc; }, W_SaveSeatWithMemProc, 0x81C9, 0x82D4, 0x82D5, 0x82D6, 0x82D7, "正在保存", true},
        {"MakeSeatSignDetail", [] { return new TFRM_MakeSeatSignDetail; }, W_MakeSeatSignDetail, 0x81EA, 0x82E2, 0x82E3, 0x82E4, 0x82E4, "正在保存", true},
        {"MakeMemberGuptDetail", [] { return new TFRM_MakeMemberGuptDetail; }, W_MakeMemberGuptDetail, 0x8193, 0x82E5, 0x82E6, 0x82E7, 0x82E7, "正在保存", false},
        {"DelSeatSignDetailProc", [] { return new TFRM_DelSeatSignDetailProc; }, W_DelSeatSignDetailProc, 0x82E8, 0x82E9, 0x82EA, 0x82EB, 0x82EB, "正在删除", false},
        {"DelMemberGupOptdetail", [] { return new TFRM_DelMemberGupOptdetail; }, W_DelMemberGupOptdetail, 0x8196, 0x82EC, 0x82ED, 0x82EE, 0x82EE, "正在删除", false},
        {"DelMember", [] { return new TFRM_DelMember; }, W_DelMember, 0x8149, 0x82F4, 0x82F5, 0x82F6, 0x82F6, "正在删除", false},
    };
}

class ProgressWindow : public TCoreUiTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override
    {
        TCoreUiTest::SetUp();
        c = Cases()[GetParam()];
        w.reset(c.Make());
    }
    void TearDown() override
    {
        w.reset();
        TCoreUiTest::TearDown();
    }
    void Post(int code, WPARAM wParam = 0) { plxwnd::Post(c.Id, code, wParam); }
    void Pump() { plxtest::WaitUntil([] { return false; }, std::chrono::milliseconds(20)); }
    TPlxGauge& Gauge() { return *w->m_Gauge; }

    TWindowCase c;
    std::unique_ptr<TProcForm> w;
};

TEST_P(ProgressWindow, ShowQueuesTheStartCodeAndTheCodesDriveTheGaugeToTheClose)
{
    EXPECT_EQ(plxwnd::Get(c.Id), w.get());
    EXPECT_EQ(w->windowTitle().toStdString(), c.Caption);
    if (c.HasParam)
        w->m_Param = "I0007";
    w->show();
    auto queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].code, c.Start);
    if (c.HasParam) {
        auto* buf = reinterpret_cast<char*>(queued[0].data);
        ASSERT_NE(buf, nullptr);
        EXPECT_STREQ(buf, "I0007");
        delete[] buf;
    } else {
        EXPECT_EQ(queued[0].data, 0u);
    }

    Post(c.Begin, 4);
    Post(c.Step);
    Post(c.Step);
    Pump();
    EXPECT_EQ(Gauge().MaxValue(), 4);
    EXPECT_EQ(Gauge().Value(), 2);
    EXPECT_EQ(Gauge().Percent(), 50);
    Post(c.Done);
    Pump();
    EXPECT_EQ(Gauge().Value(), 4);
    EXPECT_EQ(Gauge().Percent(), 100);
    if (c.Close != c.Done) {
        // Several cycles: the window waits for its own close code.
        EXPECT_TRUE(w->isVisible());
        Post(c.Begin, 2);
        Pump();
        EXPECT_EQ(Gauge().Value(), 0);
        Post(c.Close);
    }
    ASSERT_TRUE(plxtest::WaitUntil([&] { return !w->isVisible(); }));
    EXPECT_FALSE(w->CloseOffered());
}

// A start message the queue cannot take (full) frees its text buffer: the
// window registered the clean-up of its start code.
TEST_P(ProgressWindow, ADroppedStartMessageFreesItsBuffer)
{
    if (!c.HasParam) {
        EXPECT_EQ(TMsgCon::PayloadDeleter(c.Start), nullptr);
        return;
    }
    EXPECT_NE(TMsgCon::PayloadDeleter(c.Start), nullptr);
    for (int i = 0; i < TMsgCon::kSlots - 1; ++i)
        g_MsgCon->PutMsg(0x8301, 0);
    const auto dropped = g_MsgCon->Dropped();
    w->m_Param = "I0002";
    w->show();
    EXPECT_EQ(g_MsgCon->Dropped(), dropped + 1);   // and freed: the sanitizer run checks it
    w->hide();
    DropQueued();
}

TEST_P(ProgressWindow, CodesOutOfOrderNeverLeaveTheWindowStuck)
{
    w->show();
    DropQueued();
    // A step before its begin: the begin resets the gauge.
    Post(c.Step);
    Post(c.Begin, 3);
    Pump();
    EXPECT_EQ(Gauge().Value(), 0);
    EXPECT_EQ(Gauge().MaxValue(), 3);
    // The close arrives before the last steps: the window closes and the
    // late steps only touch the hidden gauge.
    Post(c.Done);
    Post(c.Close);
    Post(c.Step);
    Post(c.Step);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return !w->isVisible(); }));
    Pump();
    // The next show starts from 0 and keeps the maximum until its begin code.
    w->show();
    DropQueued();
    EXPECT_EQ(Gauge().Value(), 0);
    EXPECT_EQ(Gauge().MaxValue(), 3);
    w->hide();
}

TEST_P(ProgressWindow, AStalledJobOffersAWayOutAndTheModalShowReturns)
{
    bool returned = false;
    QTimer::singleShot(0, w.get(), [&] {
        DropQueued();
        // Nothing more arrives: the stall timer fires.
        w->OnStallTimer();
        EXPECT_TRUE(w->CloseOffered());
        EXPECT_TRUE(w->m_BtnClose->isVisible());
        EXPECT_FALSE(w->m_BtnClose->text().isEmpty());
        w->m_BtnClose->click();
    });
    w->ShowModal();
    returned = true;
    EXPECT_TRUE(returned);
    EXPECT_FALSE(w->isVisible());
    // The next show hides the offer again.
    w->show();
    DropQueued();
    EXPECT_FALSE(w->CloseOffered());
    EXPECT_FALSE(w->m_BtnClose->isVisible());
    w->hide();
}

INSTANTIATE_TEST_SUITE_P(All, ProgressWindow, ::testing::Range<size_t>(0, 10),
                         [](const ::testing::TestParamInfo<size_t>& i) { return Cases()[i.param].Name; });

class ProgressWindows : public TCoreUiTest {
protected:
    void Pump() { plxtest::WaitUntil([] { return false; }, std::chrono::milliseconds(20)); }
};

TEST_F(ProgressWindows, GaugeEdgeCases)
{
    TFRM_SeatSaveProc w;
    w.show();
    DropQueued();
    // A begin with a count of 0 and its done: full.
    plxwnd::Post(W_SeatSaveProc, 0x8251, 0);
    plxwnd::Post(W_SeatSaveProc, 0x8252);
    Pump();
    EXPECT_EQ(w.m_Gauge->MaxValue(), 0);
    EXPECT_EQ(w.m_Gauge->Value(), 1);   // the step ran while the value was not above 0
    EXPECT_EQ(w.m_Gauge->Percent(), 100);
    // A step while the value is above the maximum changes nothing.
    plxwnd::Post(W_SeatSaveProc, 0x8252);
    Pump();
    EXPECT_EQ(w.m_Gauge->Value(), 1);
    // The step text of the hall-plan save is its caption text.
    EXPECT_EQ(w.m_Gauge->ProgressText(), "正在保存");
    plxwnd::Post(W_SeatSaveProc, 0x8253);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return !w.isVisible(); }));
    EXPECT_EQ(w.m_Gauge->ProgressText(), "完成保存 ");
}

TEST_F(ProgressWindows, DeletingDelegatesShowsTheCaptionAndABlankOnEachStep)
{
    TFRM_DelMember w;
    w.show();
    DropQueued();
    plxwnd::Post(W_DelMember, 0x82F4, 5);
    plxwnd::Post(W_DelMember, 0x82F5);
    Pump();
    EXPECT_EQ(w.m_Gauge->ProgressText(), "正在删除 ");
    EXPECT_EQ(w.m_Gauge->text().toStdString(), "正在删除 20%");
    w.hide();
}

TEST_F(ProgressWindows, SeatAssignmentParameterDefaultsToMinusOneAndLongParametersAreCut)
{
    TFRM_SaveSeatWithMemProc w;
    w.show();
    auto q = TakeQueued();
    ASSERT_EQ(q.size(), 1u);
    auto* buf = reinterpret_cast<char*>(q[0].data);
    EXPECT_STREQ(buf, "-1");
    delete[] buf;
    w.hide();

    w.m_Param = std::string(1500, 'x');
    w.show();
    q = TakeQueued();
    ASSERT_EQ(q.size(), 1u);
    buf = reinterpret_cast<char*>(q[0].data);
    EXPECT_EQ(std::string(buf), std::string(1023, 'x'));
    delete[] buf;
    w.hide();
}

TEST_F(ProgressWindows, TheJobsFailureReplyOffersTheCloseAtOnce)
{
    TFRM_MakeMemberGuptDetail w;
    w.show();
    DropQueued();
    plxwnd::Post(W_MakeMemberGuptDetail, 0x82E5, 10);
    plxwnd::Post(W_MakeMemberGuptDetail, 0x8195);   // the save failed
    ASSERT_TRUE(plxtest::WaitUntil([&] { return w.CloseOffered(); }));
    EXPECT_EQ(w.m_Gauge->ProgressText(), g_Language->Msg8);
    EXPECT_TRUE(w.isVisible());
    w.m_BtnClose->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ProgressWindows, CloseGuardHoldsUntilTheGaugeIsFullButNeverBlocksTheOfferedClose)
{
    TFRM_SaveVoteDetailProc w;
    w.m_CloseGuard = 1;
    w.show();
    DropQueued();
    plxwnd::Post(W_SaveVoteDetailProc, 0x8254, 3);
    Pump();
    w.close();
    EXPECT_TRUE(w.isVisible());
    plxwnd::Post(W_SaveVoteDetailProc, 0x8256);
    Pump();
    w.close();
    EXPECT_FALSE(w.isVisible());

    w.show();
    DropQueued();
    plxwnd::Post(W_SaveVoteDetailProc, 0x8254, 3);
    Pump();
    w.OnStallTimer();
    w.m_BtnClose->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ProgressWindows, AFailedVoteDetailSaveIsShownAndNeverLooksFinished)
{
    TFRM_SaveVoteDetailProc w;
    w.m_CloseGuard = 1;
    w.show();
    TakeQueued();
    plxwnd::Post(W_SaveVoteDetailProc, 0x8254, 3);
    plxwnd::Post(W_SaveVoteDetailProc, 0x8255);
    plxwnd::Post(W_SaveVoteDetailProc, 0x8225);   // the details were not saved
    ASSERT_TRUE(plxtest::WaitUntil([&] { return w.CloseOffered(); }));
    EXPECT_EQ(w.m_Gauge->ProgressText(), g_Language->Msg8);
    EXPECT_NE(w.m_Gauge->Value(), w.m_Gauge->MaxValue());
    EXPECT_TRUE(w.isVisible());
    w.m_BtnClose->click();
    EXPECT_FALSE(w.isVisible());
}

// Every save is confirmed as the other saves are ("added"): the five save
// windows, once their job closed them, show their information box; a
// failure reply before the close shows no confirmation (the sign-in
// details, whose opener says nothing of it, report it instead).
TEST_F(ProgressWindows, EverySaveIsConfirmedOnceItsWindowHasClosed)
{
    struct TSave {
        std::function<TProcForm*()> Make;
        TWndId Id;
        int Close, Fail;
        std::string Saved, Failed;
    };
    const std::vector<TSave> saves = {
        {[] { return new TFRM_SeatSaveProc; }, W_SeatSaveProc, 0x8253, 0, g_Language->Msg151, ""},
        {[] { return new TFRM_SaveSeatWithMemProc; }, W_SaveSeatWithMemProc, 0x82D7, 0x81CB, g_Language->FRM_SaveSeatWithMemProc_Text4, ""},
        {[] { return new TFRM_SaveSignDetailProc; }, W_SaveSignDetailProc, 0x82CD, 0x825D, g_Language->Msg139,
         g_Language->Msg140},
        {[] { return new TFRM_SaveVoteDetailProc; }, W_SaveVoteDetailProc, 0x82CE, 0x8225, g_Language->FRM_VoteControl_text17, ""},
        {[] { return new TFRM_MakeSeatSignDetail; }, W_MakeSeatSignDetail, 0x82E4, 0x81EC, g_Language->Msg139, ""},
    };
    for (const TSave& save : saves) {
        SCOPED_TRACE(save.Saved);
        ASSERT_FALSE(save.Saved.empty());
        std::unique_ptr<TProcForm> w(save.Make());
        m_Boxes.Boxes.clear();
        w->show();
        DropQueued();
        ASSERT_TRUE(m_Boxes.Boxes.empty()) << "nothing is confirmed before the job ends";
        plxwnd::Post(save.Id, save.Close);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return !w->isVisible(); }));
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
        EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Information);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, save.Saved);
        EXPECT_EQ(m_Boxes.Boxes[0].Caption, g_Language->Msg0);

        if (save.Fail == 0)
            continue;
        m_Boxes.Boxes.clear();
        w->show();
        DropQueued();
        plxwnd::Post(save.Id, save.Fail);
        plxwnd::Post(save.Id, save.Close);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return w->JobFailed(); }));
        Pump();
        if (w->isVisible()) {   // the vote details' close code never follows its failure
            w->m_BtnClose->click();
            Pump();
        }
        for (const auto& b : m_Boxes.Boxes)
            EXPECT_NE(b.Text, save.Saved);
        if (!save.Failed.empty()) {
            ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
            EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Error);
            EXPECT_EQ(m_Boxes.Boxes[0].Text, save.Failed);
        }
    }
}

// A save the operator did not ask for (the sign-in control window closing,
// the panel's sign-in tab left, a task ended on the way out) ends without a
// box when it went well, also with nothing to save; its failure is still
// told; the mark holds for one show, so the next save asked for is
// confirmed again.
TEST_F(ProgressWindows, AnUnaskedSaveTellsOnlyItsFailure)
{
    TFRM_SaveSignDetailProc w;
    auto run = [&](bool asked, bool fail) {
        m_Boxes.Boxes.clear();
        if (!asked)
            TProcForm::MarkNextShowUnasked(W_SaveSignDetailProc);
        w.show();
        DropQueued();
        if (fail)
            plxwnd::Post(W_SaveSignDetailProc, 0x825D);
        plxwnd::Post(W_SaveSignDetailProc, 0x82CD);
        EXPECT_TRUE(plxtest::WaitUntil([&] { return !w.isVisible(); }));
        Pump();
    };
    run(false, false);
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    run(false, true);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Error);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg140);
    run(true, false);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg139);
}

class ProgressWindowShots : public TCoreUiTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(ProgressWindowShots, LooksFinishedInBothLanguages)
{
    TFRM_SaveSeatWithMemProc w;
    w.m_Param = "I0001";
    w.show();
    auto q = TakeQueued();
    for (auto& m : q)
        delete[] reinterpret_cast<char*>(m.data);
    plxwnd::Post(W_SaveSeatWithMemProc, 0x82D4, 8);
    for (int i = 0; i < 5; ++i)
        plxwnd::Post(W_SaveSeatWithMemProc, 0x82D5);
    plxtest::WaitUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_EQ(w.m_Gauge->Percent(), 62);
    EXPECT_FALSE(w.windowTitle().isEmpty());
    plxtest::Shot(&w, std::string("progress_") + GetParam());
    plxtest::ExpectTextsFit(&w, std::string("progress_") + GetParam());
    w.OnStallTimer();
    plxtest::Shot(&w, std::string("progress_offer_") + GetParam());
    plxtest::ExpectTextsFit(&w, std::string("progress_offer_") + GetParam());
    w.hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgressWindowShots, ::testing::Values("Chinese", "English"));
}
