// The vote control window and the not-voted list on a real project file
// with real workers: the list kept in line with the store, the start with
// its sign-in interlock and its refusals, the end, a vote started elsewhere,
// the projections, and a whole vote against the simulated central unit over
// a pseudo-terminal, from the start to the saved details after a restart.
#include "VotingUiFixture.h"

#include "LinkFixture.h"
#include "ProjectionContentU.h"
#include "TComControlU.h"
#include "TMsgProcessThreadU.h"
#include "TSeatMapBoxU.h"
#include "TextFit.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace voteui {
namespace {
class VoteControl : public TVotingUiTest {
protected:
    void RunWithStatesRefused();
    void SelectRow(int row)
    {
        VList()->Select(row);
        if (VList()->OnClick)
            VList()->OnClick();
    }
    bool Idle()
    {
        return VList()->isEnabled() && !V()->m_btnEnd->isEnabled();
    }
    bool Running()
    {
        return !VList()->isEnabled() && !V()->m_btnStart->isEnabled() && V()->m_btnEnd->isEnabled();
    }
    std::string State(const std::string& number)
    {
        return Value("select E003 from E05 where E001 = '" + number + "'");
    }
    // The narrow list of the panel shows number, name and state side by side in
    // both languages, without scrolling sideways; a name too long for its column
    // is cut and its tool tip holds it whole.
    void ExpectEveryColumnInView(const std::string& name)
    {
        TFRM_VoteControl* v = V();
        TFRM_MemberGupListView* list = VList();
        v->setWindowState(Qt::WindowNoState);
        v->resize(1024, 768);
        v->show();
        Settle();
        ASSERT_GE(list->RowCount(), 2);
        QHeaderView* h = list->horizontalHeader();
        const int room = list->viewport()->width();
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            EXPECT_GE(h->sectionViewportPosition(c), 0);
            EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), room);
            EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c));   // its caption whole
        }
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        EXPECT_GE(h->sectionSize(2), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(2))
            << "the states show whole";
        EXPECT_EQ(list->item(1, 1)->toolTip().toStdString(), name);
        plxtest::ExpectTextsFit(v, "vote_control_list");
        v->hide();
    }
};

TEST_F(VoteControl, TheListFollowsTheStoreWithStateTextsAndPictures)
{
    AddProposals({Proposal("A1"), Proposal("A2"), Proposal("A3"), Proposal("A4"), Proposal("A5")});
    for (int i = 0; i < 5; ++i)   // states 0, 1, 2, 3 and 4
        Exec("update E05 set E003 = " + std::to_string(i) + " where E001 = 'A" + std::to_string(i + 1) + "'");
    ASSERT_EQ(Value("select group_concat(E003) from E05"), "0,1,2,3,4");
    ReloadProposals();
    const int images[5] = {0, 0, 1, 2, 0};
    const std::string texts[5] = {Lang(&TLanguage::FRM_ProposalNew_Text1), Lang(&TLanguage::FRM_ProposalNew_Text2),
                                  Lang(&TLanguage::FRM_ProposalNew_Text3), Lang(&TLanguage::FRM_ProposalNew_Text4),
                                  ""};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(VList()->Caption(r), "A" + std::to_string(r + 1));
        EXPECT_EQ(VList()->SubItem(r, 0), "议案 A" + std::to_string(r + 1));
        EXPECT_EQ(VList()->SubItem(r, 1), texts[r]) << r;
        EXPECT_EQ(VList()->ImageOf(r), images[r]) << r;
        EXPECT_EQ(PList()->SubItem(r, 1), texts[r]) << r;
        EXPECT_EQ(PList()->ImageOf(r), images[r]) << r;
    }
    // Rows deleted elsewhere go; the proposal editor's tick and the
    // selection stay with their proposal (A2), which moves up a row.
    PList()->SetChecked(1, true);
    VList()->Select(1);
    Exec("delete from E05 where E001 in ('A1', 'A4')");
    ReloadProposals();
    EXPECT_EQ(VList()->RowCount(), 3);
    EXPECT_EQ(VList()->Caption(2), "A5");
    EXPECT_EQ(VList()->Selected(), 0);
    EXPECT_EQ(PList()->Caption(0), "A2");
    EXPECT_TRUE(PList()->Checked(0));
    EXPECT_FALSE(PList()->Checked(1));
}

TEST_F(VoteControl, AVoteCannotStartWhileAKeySignInRuns)
{
    AddKeyTask("K1", "上午签到", 2);
    Reopen();
    AddProposals({Proposal("A1")});
    SelectRow(0);
    EXPECT_TRUE(V()->m_btnStart->isEnabled());
    EXPECT_EQ(V()->StartVote(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, "签到未结束前不能启动表决！");
    EXPECT_EQ(m_Boxes.Boxes[0].Buttons, plxmsg::mbOK);
    EXPECT_TRUE(Idle());
    Settle();
    EXPECT_EQ(State("A1"), "1");
    std::string n;
    EXPECT_EQ(g_ProposalOpt->FindRunningProposal(n), -1);
}

// The refusal speaks the interface language.
class VoteControlEnglish : public VoteControl {
protected:
    std::string Language() const override { return "English"; }
};

TEST_F(VoteControlEnglish, TheRefusalWhileAKeySignInRunsIsInEnglish)
{
    AddKeyTask("K1", "Morning", 2);
    Reopen();
    AddProposals({Proposal("A1")});
    SelectRow(0);
    EXPECT_EQ(V()->StartVote(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, "A vote cannot start before the sign-in has ended!");
    EXPECT_TRUE(Idle());
}

TEST_F(VoteControl, TheListShowsNumberNameAndStateSideBySide)
{
    TOneProposal longName = Proposal("A2");
    longName.E002 = "关于二〇二四年度国民经济和社会发展计划执行情况的报告";
    AddProposals({Proposal("A1"), longName});
    ExpectEveryColumnInView(longName.E002);
}

TEST_F(VoteControlEnglish, StatesTheFileRefusesAreKeptToldOnceAndWrittenByTheRetryInEnglish)
{
    RunWithStatesRefused();
}

TEST_F(VoteControlEnglish, TheListShowsNumberNameAndStateSideBySide)
{
    TOneProposal longName = Proposal("A2");
    longName.E002 = "Report on the implementation of the annual budget";
    AddProposals({Proposal("A1"), longName});
    Exec("update E05 set E003 = 3 where E001 = 'A1'");   // the longest state text
    ReloadProposals();
    ExpectEveryColumnInView(longName.E002);
}

TEST_F(VoteControl, StartWithoutARowOrCancelledWritesAndSendsNothing)
{
    AddProposals({Proposal("A1")});
    EXPECT_EQ(V()->StartVote(), 0);
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    EXPECT_FALSE(V()->m_btnEnd->isEnabled());   // End only for a vote that runs
    SelectRow(0);
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(V()->StartVote(), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Lang(&TLanguage::Msg131));
    EXPECT_TRUE(Idle());
    Settle();
    EXPECT_EQ(State("A1"), "1");
    EXPECT_FALSE(g_ProposalOpt->VoteOpen());
}

// A vote whose expected total is 0 would count no press: the operator is
// warned in place of the usual question (Enter answers Cancel), and may
// still start it.
TEST_F(VoteControl, AStartWhoseExpectedTotalIsZeroIsWarnedFirst)
{
    TOneProposal nobody = Proposal("A1");
    nobody.E025 = 0;
    AddProposals({nobody});
    SelectRow(0);
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(V()->StartVote(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, Lang(&TLanguage::FRM_VoteControl_text20));
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
    EXPECT_EQ(m_Boxes.Boxes[0].DefaultButton, plxmsg::mbCancel);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(State("A1"), "1");
    ASSERT_EQ(V()->StartVote(), 1);   // answered OK
    EXPECT_EQ(m_Boxes.Boxes.size(), 2u);
    EXPECT_TRUE(Running());
}

// A start while a vote runs (from the panel, or this window before it has
// followed a start made elsewhere) is refused naming the running vote, which
// goes on untouched.
TEST_F(VoteControl, AStartWhileAVoteRunsIsRefusedNamingIt)
{
    AddProposals({Proposal("A1"), Proposal("A2")});
    ASSERT_EQ(g_ProposalOpt->SetProposalState(1, 2), 1);
    SelectRow(0);
    EXPECT_EQ(V()->StartVote(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    const std::string text = m_Boxes.Boxes[0].Text;
    EXPECT_NE(text.find("议案 A2"), std::string::npos) << text;
    EXPECT_EQ(text, QString::fromStdString(Lang(&TLanguage::FRM_VoteControl_text19)).arg("议案 A2").toStdString());
    Settle();
    EXPECT_EQ(State("A1"), "1");
    EXPECT_EQ(State("A2"), "2");
    TOneProposal running;
    ASSERT_TRUE(g_ProposalOpt->RunningVote(running));
    EXPECT_EQ(running.E001, "A2");
}

TEST_F(VoteControl, StartAndEndRunTheVoteAndTheControlsFollowIt)
{
    AddProposals({Proposal("A1"), Proposal("A2")});
    SelectRow(1);
    ASSERT_EQ(V()->StartVote(), 1);
    EXPECT_TRUE(Running());
    EXPECT_TRUE(V()->m_btnSaveDetails->isEnabled());
    EXPECT_EQ(State("A2"), "2");   // written before the start code is put
    ASSERT_TRUE(plxtest::WaitUntil([&] { return g_ProposalOpt->VoteOpen(); }));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return VList()->ImageOf(1) == 1; }));
    EXPECT_EQ(VList()->SubItem(1, 1), Lang(&TLanguage::FRM_ProposalNew_Text3));

    // End: the question, then the worker ends whichever vote runs.
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(V()->EndVote(), 0);
    EXPECT_TRUE(Running());
    ASSERT_EQ(V()->EndVote(), 1);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Lang(&TLanguage::FRM_MembersNew_Msg2));
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(V()->m_btnStart->isEnabled());
    ASSERT_TRUE(plxtest::WaitUntil([&] { return State("A2") == "3" && VList()->ImageOf(1) == 2; }));
    EXPECT_FALSE(g_ProposalOpt->VoteOpen());
}

// The file refuses every write of the proposal's state (as a full disk or a
// pulled drive would): the vote starts and ends all the same, the operator
// is warned once in the window's language, the file keeps what it had, and
// once the file can be written the retry tick stores the ended state.
void VoteControl::RunWithStatesRefused()
{
    const std::string text = Lang(&TLanguage::FRM_VoteControl_text21);
    ASSERT_FALSE(text.empty());
    auto warnings = [&] {
        return std::count_if(m_Boxes.Boxes.begin(), m_Boxes.Boxes.end(), [&](const plxmsg::TBox& b) {
            return b.Text == text && b.Kind == plxmsg::TKind::Warning;
        });
    };
    AddProposals({Proposal("A1")});
    SelectRow(0);
    Exec("create trigger refuse before update of E003 on E05 begin select raise(abort, 'full'); end");
    ASSERT_EQ(V()->StartVote(), 1);
    EXPECT_TRUE(Running());
    ASSERT_TRUE(plxtest::WaitUntil([&] { return g_ProposalOpt->VoteOpen() && warnings() == 1; }));
    EXPECT_TRUE(V()->m_KeptRetry.Running());
    EXPECT_EQ(State("A1"), "1") << "nothing stored that the file refused";

    ASSERT_EQ(V()->EndVote(), 1);
    std::string n;
    ASSERT_TRUE(plxtest::WaitUntil([&] { return g_ProposalOpt->FindRunningProposal(n) < 0; }));
    EXPECT_EQ(g_ProposalOpt->WriteKeptStates(), -1) << "refused again";
    Settle();
    EXPECT_EQ(warnings(), 1) << "told once until a write succeeds";
    EXPECT_EQ(State("A1"), "1");
    EXPECT_TRUE(plxtest::WaitUntil([&] { return Idle(); })) << "the end is drawn";

    Exec("drop trigger refuse");
    EXPECT_TRUE(V()->m_KeptRetry.Tick());
    ASSERT_TRUE(plxtest::WaitUntil([&] { return State("A1") == "3"; })) << State("A1");
    EXPECT_FALSE(V()->m_KeptRetry.Tick()) << "nothing left to write";
    EXPECT_FALSE(V()->m_KeptRetry.Running());
    EXPECT_EQ(warnings(), 1);
}

TEST_F(VoteControl, StatesTheFileRefusesAreKeptToldOnceAndWrittenByTheRetry)
{
    RunWithStatesRefused();
}

TEST_F(VoteControl, AVoteStartedOnThePanelIsFollowedUntilItEnds)
{
    AddProposals({Proposal("A1"), Proposal("A2"), Proposal("A3")});
    // The quick control panel's way: the state, then the start code.
    ASSERT_EQ(g_ProposalOpt->SetProposalState(2, 2), 1);
    g_MsgCon->PutMsg(plxvote::kStartVote, 0);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Running(); }));
    EXPECT_EQ(VList()->Selected(), 2);
    g_MsgCon->PutMsg(plxvote::kEndVote, 0);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Idle() && State("A3") == "3"; }));
}

TEST_F(VoteControl, TheProjectionButtonsSendTheirCodesAndTheSelectedPage)
{
    TOneProposal p = Proposal("A1");
    p.E054 = "{\\rtf1\\ansi 议案全文\\par}";
    p.E054_2 = 0x00FF00;
    AddProposals({p, Proposal("A2")});
    plxtest::TMsgSink out;
    plxwnd::Register(W_OnlyOutPut, &out);
    EXPECT_EQ(V()->ProjectProposal(), 0);   // no row selected
    SelectRow(0);
    ASSERT_EQ(V()->ProjectProposal(), 1);
    ASSERT_TRUE(out.WaitFor(0x812A));
    std::unique_ptr<ProjectionContent> rec(reinterpret_cast<ProjectionContent*>(out.Received().at(0).WParam));
    EXPECT_EQ(rec->Content, p.E054);
    EXPECT_EQ(rec->Color, 0x00FF00);
    EXPECT_EQ(rec->Kind, 0);
    EXPECT_EQ(rec->Source, 1);
    // A proposal with an empty page sends an empty page on its colour.
    SelectRow(1);
    out.Clear();
    ASSERT_EQ(V()->ProjectProposal(), 1);
    ASSERT_TRUE(out.WaitFor(0x812A));
    std::unique_ptr<ProjectionContent> empty(reinterpret_cast<ProjectionContent*>(out.Received().at(0).WParam));
    EXPECT_EQ(empty->Content, "");
    EXPECT_EQ(empty->Color, 0xFF0000);
    V()->m_btnProcess->click();
    V()->m_btnResult->click();
    EXPECT_TRUE(out.WaitFor(plxvote::kProjectProcess));
    EXPECT_TRUE(out.WaitFor(plxvote::kProjectResult));
    plxwnd::Unregister(W_OnlyOutPut, &out);
}

TEST_F(VoteControl, TheSidePanelHidesAndADoubleClickOnTheMapShowsIt)
{
    V()->resize(1024, 768);
    V()->show();
    ASSERT_EQ(V()->ToggleSidePanel(), 1);
    EXPECT_FALSE(V()->m_RightPanel->isVisible());
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(V()->m_PaintBox, &dbl);
    EXPECT_TRUE(V()->m_RightPanel->isVisible());
    V()->hide();
}

// --------------------------------------------------------------------------
// A whole vote against the simulated central unit.

class VoteThroughTheUnit : public VoteControl {
protected:
    void TearDown() override
    {
        m_Rig.reset();
        g_MsgCon = m_OwnQueue;
        VoteControl::TearDown();
    }
    void StartRig()
    {
        m_OwnQueue = g_MsgCon;
        m_Rig = std::make_unique<cutest::TLinkRig>(7, 30);
        // The handlers of this program, in place of the recorder's.
        cutest::TRecorder::HandOver([] {
            RegisterVotingHandlers();
            RegisterRecordsHandlers();
            RegisterSigninHandlers();
            RegisterProjectionHandlers();
        });
        ASSERT_EQ(m_Rig->Port->OpenCom(), 1);
    }
    std::unique_ptr<cutest::TLinkRig> m_Rig;
    TMsgCon* m_OwnQueue = nullptr;
};

TEST_F(VoteThroughTheUnit, SeatsTurnAsPressesArriveTheListShowsWhoHasNotVotedAndAllOutlivesARestart)
{
    AddAgenda("AG1", "全体会议");
    AddSeats(300, "AG1");
    Reopen();
    TOneProposal plain = Proposal("P1", 0);
    plain.E004 = "AG1";
    plain.E025 = 300;
    plain.E006 = 1;   // named
    TOneProposal election = Proposal("P2", 1);
    TOneProposal rating = Proposal("P3", 2);
    AddProposals({plain, election, rating});
    // The load step of the vote map has sized the window's map.
    EXPECT_EQ(V()->m_PaintBox->width(), g_VoteCtrlArrange->HallWidth());
    EXPECT_EQ(V()->m_PaintBox->height(), g_VoteCtrlArrange->HallHeight());
    EXPECT_GE(g_VoteCtrlArrange->HallWidth(), 20 * 70);

    // Before any vote the list of those who have not voted is empty.
    V()->ShowNotVoted();
    EXPECT_EQ(FRM_MemUnVote->m_List->RowCount(), 0);
    FRM_MemUnVote->hide();

    StartRig();
    SelectRow(0);
    ASSERT_EQ(V()->StartVote(), 1);
    // The unit opens the vote when the start command reaches it, and the
    // start handler queues that command last: wait for it, as the unit does.
    ASSERT_TRUE(plxtest::WaitUntil([&] {
        for (const auto& cell : m_Rig->Link->QueuedCells())
            if (cell.Frame == std::vector<unsigned char>{0xFE, 0x02, 0x02, 0x00, 0xFC})
                return true;
        return false;
    }));
    EXPECT_EQ(g_VoteCtrlArrange->CopySeatMembers().size(), 300u);
    // 200 units press: 160 for, 40 against.
    for (int u = 1; u <= 200; ++u)
        ASSERT_TRUE(m_Rig->Sim.SendVoteKey(u, u <= 160 ? 1 : 3));
    ASSERT_TRUE(plxtest::WaitUntil([&] {
        int voted = 0;
        for (int i = 0; i < g_VoteCtrlArrange->SeatCount(); ++i)
            voted += g_VoteCtrlArrange->SeatState(i) == 2;
        return voted == 200;
    }));
    EXPECT_EQ(g_VoteCtrlArrange->SeatState(0), 2);
    EXPECT_EQ(g_VoteCtrlArrange->SeatState(299), 1);
    Settle();

    V()->ShowNotVoted();
    ASSERT_EQ(FRM_MemUnVote->m_List->RowCount(), 100);
    EXPECT_EQ(FRM_MemUnVote->m_List->Caption(0), "201");
    EXPECT_EQ(FRM_MemUnVote->m_List->SubItem(0, 0), "代表201");
    // A snapshot: a press arriving now shows only after Refresh.
    ASSERT_TRUE(m_Rig->Sim.SendVoteKey(201, 2));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return g_VoteCtrlArrange->SeatState(200) == 2; }));
    EXPECT_EQ(FRM_MemUnVote->m_List->RowCount(), 100);
    FRM_MemUnVote->m_btnRefresh->click();
    EXPECT_EQ(FRM_MemUnVote->m_List->RowCount(), 99);
    EXPECT_EQ(FRM_MemUnVote->m_List->Caption(0), "202");
    FRM_MemUnVote->hide();

    ASSERT_EQ(V()->EndVote(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return State("P1") == "3"; }));
    EXPECT_EQ(Value("select E049 || '/' || E050 || '/' || E051 from E05 where E001 = 'P1'"), "160/1/40");
    EXPECT_EQ(g_ProposalOpt->IsPassed(), 1);   // 160 of 300 is more than half

    // Save the details through the progress window, which closes itself.
    EXPECT_TRUE(WhileModal(FRM_SaveVoteDetailProc, [&] { V()->SaveProgress(); }, [] {}));
    EXPECT_EQ(Value("select count(*) from N14 where N001 = 'P1'"), "201");
    EXPECT_EQ(Value("select N004 from N14 where N001 = 'P1' and N002 = '7'"), "D7");

    // A restart finds the proposals, the tallies and the details as they were.
    m_Rig.reset();
    g_MsgCon = m_OwnQueue;
    Reopen();
    RegisterVotingHandlers();
    ReloadProposals();
    ASSERT_EQ(VList()->RowCount(), 3);
    EXPECT_EQ(VList()->SubItem(0, 1), Lang(&TLanguage::FRM_ProposalNew_Text4));
    EXPECT_EQ(VList()->ImageOf(0), 2);
    EXPECT_EQ(g_ProposalOpt->Items[0].E049, 160);
    EXPECT_EQ(g_ProposalOpt->Items[1].E005, 1);
    EXPECT_EQ(g_ProposalOpt->Items[2].E005, 2);
    EXPECT_EQ(Value("select count(*) from N14"), "201");
}
}
}
