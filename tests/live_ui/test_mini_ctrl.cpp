// The quick control panel: the counts the output screen repeats to it, its
// start and end commands with their refusals and questions, the projection
// commands, its lists, the save window when the sign-in tab is left, and
// docking at a screen edge.
#include "PanelFixture.h"
#include "ProjectionContentU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_SaveSignDetailProcU.h"
#include "TProjectionCodesU.h"
#include "TSignControlCodesU.h"
#include "WindowSinks.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {
using namespace panel;
using V = std::vector<std::string>;

class MiniCtrl : public TPanelTest {};

TEST_F(MiniCtrl, TheOutputScreensCountsAppearOnThePanelWhateverItShows)
{
    // Hidden, on the projection tab: the labels follow all the same.
    ASSERT_FALSE(P()->isVisible());
    StartKeyTask("T1");
    Sign({1, 2});
    EXPECT_EQ(Texts(P()->m_SignValues), (V{"8", "2", "6"}));
    EXPECT_EQ(Texts(P()->m_SignCaptions), (V{"应到人数:", "实到人数:", "缺席人数:"}));
    EndKeyTask();

    StartVote("P1");
    EXPECT_FALSE(P()->m_KeyPanel->isHidden());
    Press(1, 1);
    Press(2, 2);
    EXPECT_EQ(Texts(P()->m_KeyValues), (V{"40", "2", "38"}));
    EXPECT_EQ(Texts(P()->m_VoteValues), (V{"1", "1", "0", "38"}));
    EndVote();
    EXPECT_FALSE(P()->m_VotePanel->isHidden());
    EXPECT_TRUE(P()->m_KeyPanel->isHidden());
    EXPECT_TRUE(P()->m_RatePanel->isHidden());

    StartVote("P3");
    Press(1, 4);
    EXPECT_EQ(Texts(P()->m_RateValues), (V{"0", "0", "0", "1", "0", "39"}));
    EXPECT_EQ(Texts(P()->m_RateCaptions), (V{"优秀:", "良好:", "中等:", "及格:", "较差:", "未按:"}));
    EndVote();
    EXPECT_FALSE(P()->m_RatePanel->isHidden());

    // Negative numbers show with their sign.
    P()->ShowSignCounts(-3, 0, 5);
    EXPECT_EQ(Texts(P()->m_SignValues), (V{"-3", "0", "5"}));
}

// Before a vote has run the vote tab shows zero counts on each of its
// panels, as the sign-in tab beside it does, and its captions stand in their own font (10 points, as on the sign-in
// tab) once the tab is shown, not squeezed to the smallest size while the
// panel lay hidden.
TEST_F(MiniCtrl, BeforeAnyVoteTheVoteTabShowsZeroCountsAndItsCaptionsInTheirFont)
{
    EXPECT_EQ(Texts(P()->m_SignValues), (V{"0", "0", "0"}));
    EXPECT_EQ(Texts(P()->m_KeyValues), (V{"0", "0", "0"}));
    EXPECT_EQ(Texts(P()->m_VoteValues), (V{"0", "0", "0", "0"}));
    EXPECT_EQ(Texts(P()->m_RateValues), (V{"0", "0", "0", "0", "0", "0"}));
    P()->show();
    P()->m_Pages->setCurrentIndex(1);
    QCoreApplication::processEvents();
    P()->m_Pages->setCurrentIndex(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(Texts(P()->m_KeyCaptions), (V{"应按:", "已按:", "未按:"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(P()->m_KeyCaptions[i]->font().pointSize(), 10) << i;
        EXPECT_EQ(P()->m_SignCaptions[i]->font().pointSize(), 10) << i;
    }
    plxtest::Shot(P(), "minictrl_vote_tab_before_a_vote");
    // F11 before any vote: the result panel, still at zero.
    plxtest::RunHandler(plxproj::kPanelResult);
    QCoreApplication::processEvents();
    EXPECT_EQ(Texts(P()->m_VoteValues), (V{"0", "0", "0", "0"}));
    EXPECT_EQ(P()->m_VoteCaptions[0]->font().pointSize(), 12);
    P()->hide();
}

// A sign-in or vote started from the panel brings the output screen up; the
// panel, which stays on top, is raised again after it, so that on one
// monitor it stays in front of the full-screen window.
TEST_F(MiniCtrl, StaysInFrontOfTheOutputScreenItBringsUp)
{
    struct TRaises : QObject {
        std::vector<QObject*> Order;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::ZOrderChange)
                Order.push_back(o);
            return false;
        }
    } raises;
    P()->show();
    Out()->hide();
    QCoreApplication::processEvents();
    P()->installEventFilter(&raises);
    Out()->installEventFilter(&raises);
    StartKeyTask("T1");
    ASSERT_TRUE(Out()->isVisible());
    ASSERT_FALSE(raises.Order.empty());
    EXPECT_EQ(raises.Order.back(), P());
    EndKeyTask();
    Out()->hide();
    raises.Order.clear();
    StartVote("P1");
    ASSERT_TRUE(Out()->isVisible());
    ASSERT_FALSE(raises.Order.empty());
    EXPECT_EQ(raises.Order.back(), P());
    EndVote();
    P()->removeEventFilter(&raises);
    Out()->removeEventFilter(&raises);
    P()->hide();
}

TEST_F(MiniCtrl, TheHotKeysSwitchTheVotePanelsByTheCurrentProposal)
{
    // Before any proposal was current: the vote-result panel.
    plxtest::RunHandler(plxproj::kPanelResult);
    EXPECT_FALSE(P()->m_VotePanel->isHidden());
    plxtest::RunHandler(plxproj::kPanelKeyCounts);
    EXPECT_FALSE(P()->m_KeyPanel->isHidden());
    EXPECT_TRUE(P()->m_VotePanel->isHidden());

    // The current proposal decides, not the proposal chosen on the panel.
    StartVote("P3");
    EndVote();
    Choose(P()->m_cbProposal, "P1");
    plxtest::RunHandler(plxproj::kPanelKeyCounts);
    plxtest::RunHandler(plxproj::kPanelResult);
    EXPECT_FALSE(P()->m_RatePanel->isHidden());
    EXPECT_TRUE(P()->m_VotePanel->isHidden());
}

TEST_F(MiniCtrl, StartingKeySignInIsRefusedWhileAVoteRunsAndAsksFirst)
{
    const std::string refusal = Lang(&TLanguage::Msg162);
    const std::string question = Lang(&TLanguage::Msg153);
    ASSERT_EQ(g_ProposalOpt->SetProposalState(ProposalPosition("P1"), 2), 1);
    Queued();
    Choose(P()->m_cbTask, "T1");
    EXPECT_EQ(P()->StartKeySign(), 0);
    EXPECT_EQ(BoxCount(refusal), 1);
    EXPECT_EQ(BoxCount(question), 0);
    EXPECT_EQ(TaskState("T1"), 1);
    EXPECT_TRUE(Queued().empty());
    ASSERT_EQ(g_ProposalOpt->SetProposalState(ProposalPosition("P1"), 3), 1);
    Queued();

    // Cancel: nothing.
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(P()->StartKeySign(), 0);
    EXPECT_EQ(TaskState("T1"), 1);
    EXPECT_TRUE(Queued().empty());

    // No task chosen: the question, then nothing.
    P()->m_cbTask->setCurrentIndex(-1);
    EXPECT_EQ(P()->StartKeySign(), 0);
    EXPECT_EQ(BoxCount(question), 2);
    EXPECT_TRUE(Queued().empty());

    Choose(P()->m_cbTask, "T1");
    EXPECT_EQ(P()->StartKeySign(), 1);
    EXPECT_EQ(TaskState("T1"), 2);
    EXPECT_EQ(Queued(), (std::vector<int>{plxsign::kStatesChanged, plxsign::kStartSign}));
    EXPECT_FALSE(P()->m_cbTask->isEnabled());
    EXPECT_FALSE(P()->m_BtnStartSign->isEnabled());
    EXPECT_TRUE(P()->m_BtnEndSign->isEnabled());
    // The worker's started message changes nothing after a start from here.
    plxwnd::Post(W_MiniCtrl, plxsign::kSignRunning);
    QCoreApplication::processEvents();
    EXPECT_FALSE(P()->m_cbTask->isEnabled());
}

// A task whose expected count would come out 0 (here by seat without
// seats) is started only after a warning, in place of the usual question;
// Enter on the warning answers Cancel.
TEST_F(MiniCtrl, StartingAKeyTaskThatWouldCountNobodyWarnsFirst)
{
    plxtest::ExecSql(m_ProjectFile, "insert into F06 (F001, F002, F003, F019, F020, F024) values ('T0', '无座位', 1, 0, 0, 0)");
    ASSERT_EQ(g_SignBySeatOpt->LoadTasks(), 1);
    plxwnd::Post(W_MiniCtrl, plxsign::kTaskLoad + 1);
    QCoreApplication::processEvents();
    Choose(P()->m_cbTask, "T0");
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(P()->StartKeySign(), 0);
    EXPECT_EQ(BoxCount(Lang(&TLanguage::TFRM_SignSetU_New_Text6)), 1);
    EXPECT_EQ(BoxCount(Lang(&TLanguage::Msg153)), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Kind, plxmsg::TKind::Warning);
    EXPECT_EQ(m_Boxes.Boxes.back().DefaultButton, plxmsg::mbCancel);
    EXPECT_EQ(TaskState("T0"), 1);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(MiniCtrl, EndingKeySignInEndsTheTaskThatRunsAfterTheListMoved)
{
    Choose(P()->m_cbTask, "T1");
    ASSERT_EQ(P()->StartKeySign(), 1);
    Run(plxsign::kStartSign);
    Queued();
    // A task that sorts first is added: the refill keeps the position, so
    // the choice now shows another task.
    plxtest::ExecSql(m_ProjectFile, "insert into F06 (F001, F002, F003, F024) values ('T0', '早签到', 1, 0)");
    ASSERT_EQ(g_SignBySeatOpt->LoadTasks(), 1);
    plxwnd::Post(W_MiniCtrl, plxsign::kTaskLoad + 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(P()->m_cbTask->currentData().toString().toStdString(), "T0");

    EXPECT_EQ(P()->EndKeySign(), 1);
    EXPECT_EQ(TaskState("T1"), 3);
    EXPECT_EQ(TaskState("T0"), 1);
    EXPECT_EQ(Queued(), (std::vector<int>{plxsign::kStatesChanged, plxsign::kEndSign}));
    EXPECT_TRUE(P()->m_cbTask->isEnabled());
    EXPECT_TRUE(P()->m_BtnStartSign->isEnabled());
    EXPECT_FALSE(P()->m_BtnEndSign->isEnabled());

    // With no task running nothing is ended.
    EXPECT_EQ(P()->EndKeySign(), 0);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(MiniCtrl, StartingAVoteIsRefusedWhileKeySignInRunsButNotForRemoteSignIn)
{
    const std::string refusal = Lang(&TLanguage::Msg163);
    const std::string question = Lang(&TLanguage::Msg157);
    StartKeyTask("T1");
    Queued();
    Choose(P()->m_cbProposal, "P1");
    EXPECT_EQ(P()->StartVote(), 0);
    EXPECT_EQ(BoxCount(refusal), 1);
    EXPECT_EQ(ProposalState("P1"), 1);
    EndKeyTask();
    Queued();

    // Nothing chosen: no question, nothing.
    P()->m_cbProposal->setCurrentIndex(-1);
    EXPECT_EQ(P()->StartVote(), 0);
    EXPECT_EQ(BoxCount(question), 0);

    // A remote sign-in that runs does not stand in the way.
    ASSERT_EQ(g_SignByMemOpt->SetTaskState(0, 2), 1);
    Queued();
    Choose(P()->m_cbProposal, "P1");
    EXPECT_EQ(P()->StartVote(), 1);
    EXPECT_EQ(BoxCount(question), 1);
    EXPECT_EQ(ProposalState("P1"), 2);
    EXPECT_EQ(Queued(), (std::vector<int>{plxvote::kStatesWritten, plxvote::kStartVote}));
    EXPECT_FALSE(P()->m_BtnStartVote->isEnabled());

    // The end asks, writes no state and leaves the end to the worker.
    EXPECT_EQ(P()->EndVote(), 1);
    EXPECT_EQ(BoxCount(Lang(&TLanguage::FRM_MembersNew_Msg2)), 1);
    EXPECT_EQ(ProposalState("P1"), 2);
    EXPECT_EQ(Queued(), (std::vector<int>{plxvote::kEndVote}));
    EXPECT_TRUE(P()->m_BtnStartVote->isEnabled());
}

TEST_F(MiniCtrl, AStartElsewhereSelectsTheRunningEntryAndShowsTheRunningLook)
{
    ASSERT_EQ(g_SignBySeatOpt->SetTaskState(PositionOf("T2"), 2), 1);
    plxwnd::Post(W_MiniCtrl, plxsign::kSignRunning);
    ASSERT_EQ(g_ProposalOpt->SetProposalState(ProposalPosition("P2"), 2), 1);
    plxwnd::Post(W_MiniCtrl, plxvote::kVoteStartedPanel);
    QCoreApplication::processEvents();
    EXPECT_EQ(P()->m_cbTask->currentData().toString().toStdString(), "T2");
    EXPECT_FALSE(P()->m_cbTask->isEnabled());
    EXPECT_EQ(P()->m_cbProposal->currentData().toString().toStdString(), "P2");
    EXPECT_FALSE(P()->m_BtnStartVote->isEnabled());
    // The ended messages bring the idle look back.
    plxwnd::Post(W_MiniCtrl, plxsign::kSignEnded);
    plxwnd::Post(W_MiniCtrl, plxvote::kVoteEndedPanel);
    QCoreApplication::processEvents();
    EXPECT_TRUE(P()->m_cbTask->isEnabled());
    EXPECT_TRUE(P()->m_BtnStartVote->isEnabled());
    EXPECT_FALSE(P()->m_BtnEndVote->isEnabled());
}

TEST_F(MiniCtrl, PickingAnotherEntryEnablesStartAndARefillKeepsTheButtons)
{
    // Built with both start buttons disabled until an entry is picked.
    EXPECT_FALSE(P()->m_BtnStartSign->isEnabled());
    Choose(P()->m_cbTask, "T2");
    EXPECT_TRUE(P()->m_BtnStartSign->isEnabled());
    EXPECT_FALSE(P()->m_BtnStartVote->isEnabled());
    plxwnd::Post(W_MiniCtrl, plxvote::kLoaded);
    QCoreApplication::processEvents();
    EXPECT_FALSE(P()->m_BtnStartVote->isEnabled());
    EXPECT_EQ(P()->m_cbProposal->count(), 4);
    EXPECT_EQ(P()->m_cbProposal->itemText(2).toStdString(), "P3--议案P3");
    EXPECT_EQ(P()->m_cbTask->currentText().toStdString(), "T2-下午签到");
}

TEST_F(MiniCtrl, MaterialAndAProposalsPageGoToTheOutputScreen)
{
    TProjectFileVector items = {{0, "会标", "BMBYTES", 0x112233, 1, 0}, {0, "字幕", "{\\rtf1 x}", 0x445566, 0, 0}};
    ASSERT_TRUE(g_ProjectFileOpt->AddList.AppendAll(items));
    ASSERT_EQ(g_ProjectFileOpt->Insert(), 1);
    ASSERT_EQ(g_ProjectFileOpt->LoadAll(), 1);
    plxwnd::Post(W_MiniCtrl, plxproj::Done(plxproj::kLoad));
    QCoreApplication::processEvents();
    ASSERT_EQ(P()->m_lvProject->RowCount(), 2);
    EXPECT_EQ(P()->m_lvProject->Caption(1), "2");
    EXPECT_EQ(P()->m_lvProject->SubItem(1, 0), "字幕");

    Queued();
    EXPECT_EQ(P()->OutputProjectFile(), 0);   // no row selected
    P()->m_lvProject->Select(1);
    EXPECT_EQ(P()->OutputProjectFile(), 1);
    Choose(P()->m_cbProposal, "P1");
    EXPECT_EQ(P()->ProjectRelated(), 1);
    ASSERT_EQ(Queued(), (std::vector<int>{plxproj::kContent, plxproj::kContent}));
    std::unique_ptr<ProjectionContent> item(reinterpret_cast<ProjectionContent*>(m_Records[m_Records.size() - 2].data));
    std::unique_ptr<ProjectionContent> page(reinterpret_cast<ProjectionContent*>(m_Records.back().data));
    EXPECT_EQ((std::vector<int>{item->Color, item->Kind, item->Source}), (std::vector<int>{0x445566, 0, 0}));
    EXPECT_EQ(item->Content, "{\\rtf1 x}");
    EXPECT_EQ((std::vector<int>{page->Color, page->Kind, page->Source}), (std::vector<int>{0xFF0000, 0, 1}));

    // The item left the store's list since the refill: nothing is queued.
    ASSERT_TRUE(g_ProjectFileOpt->Items.ReplaceAll({items[0]}));
    EXPECT_EQ(P()->OutputProjectFile(), 0);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(MiniCtrl, SwitchesAndProjectionRequestsOnlyQueueTheirCodes)
{
    Queued();
    const std::vector<std::pair<QPushButton*, int>> buttons = {
        {P()->m_BtnShow[0], plxproj::kShowOutput}, {P()->m_BtnHide[1], plxproj::kHideOutput},
        {P()->m_BtnShow[2], plxproj::kShowOutput}, {P()->m_BtnProjectSign, plxsignctl::kProjectKeySign},
        {P()->m_BtnProcess, plxvote::kProjectProcess}, {P()->m_BtnResult, plxvote::kProjectResult}};
    for (auto [button, code] : buttons) {
        button->click();
        EXPECT_EQ(Queued(), (std::vector<int>{code})) << button->text().toStdString();
    }
}

TEST_F(MiniCtrl, LeavingTheSignInTabSavesTheSignInDetails)
{
    QTabWidget* tabs = P()->m_Pages;
    tabs->setCurrentIndex(2);
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);   // the first change to the sign-in tab
    EXPECT_EQ(m_Saves, 0);
    tabs->setCurrentIndex(2);
    EXPECT_EQ(m_Saves, 1);
    tabs->setCurrentIndex(1);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(m_Saves, 2);
    EXPECT_EQ(P()->m_TabIndex, 0);
}

// The save that leaving the tab runs is not the operator's: its progress
// window closes without a box when it went well (here with nothing to
// save), and still tells a failure.
TEST_F(MiniCtrl, LeavingTheSignInTabConfirmsNothingButAFailure)
{
    TFRM_SaveSignDetailProc save;
    TFRM_MiniCtrl::RunDetailSave = m_OldSave;   // the panel's own
    bool fail = false;
    QTimer job;   // the save's worker: its close code (after a failure reply)
    QObject::connect(&job, &QTimer::timeout, [&] {
        for (int code : Queued())
            if (code == 0x82CB) {
                if (fail)
                    plxwnd::Post(W_SaveSignDetailProc, 0x825D);
                plxwnd::Post(W_SaveSignDetailProc, 0x82CD);
            }
    });
    job.start(2);
    QTabWidget* tabs = P()->m_Pages;
    tabs->setCurrentIndex(1);
    m_Boxes.Boxes.clear();
    tabs->setCurrentIndex(2);
    EXPECT_FALSE(save.isVisible());
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    fail = true;
    tabs->setCurrentIndex(1);
    tabs->setCurrentIndex(0);
    job.stop();
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, Lang(&TLanguage::Msg140));
}

TEST_F(MiniCtrl, ItDocksAtAnEdgeWhileTheMouseIsAwayAndComesBackUnderIt)
{
    QPoint cursor(900, 700);
    const auto oldCursor = TFRM_MiniCtrl::CursorPos;
    const auto oldWidth = TFRM_MiniCtrl::ScreenWidth;
    TFRM_MiniCtrl::CursorPos = [&cursor] { return cursor; };
    TFRM_MiniCtrl::ScreenWidth = [] { return 1024; };
    const QSize whole = P()->frameGeometry().size();
    const QRect strip(0, 100, 7, whole.height());

    P()->move(0, 100);
    P()->DockTimer();   // also while hidden
    // Docked: a strip of 7 pixels, wholly on the screen.
    EXPECT_EQ(P()->frameGeometry(), strip);
    // A mouse move over the panel's own surface, on any control.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(P()->m_BtnStartSign, &move);
    EXPECT_EQ(P()->frameGeometry(), QRect(QPoint(0, 100), whole));
    // The cursor over it: it stays.
    cursor = QPoint(5, 150);
    P()->DockTimer();
    EXPECT_EQ(P()->frameGeometry(), QRect(QPoint(0, 100), whole));

    // Shown again (F2) after docking left, it opens whole at the work
    // area's left edge and stays so, the mouse away, until the mouse has
    // been over it and left.
    cursor = QPoint(900, 700);
    P()->DockTimer();
    ASSERT_EQ(P()->frameGeometry(), strip);
    P()->show();
    const int left = QGuiApplication::primaryScreen()->availableGeometry().left();
    EXPECT_EQ(P()->frameGeometry(), QRect(QPoint(left, 100), whole));
    P()->DockTimer();
    P()->DockTimer();
    EXPECT_EQ(P()->frameGeometry(), QRect(QPoint(left, 100), whole));
    cursor = QPoint(5, 150);
    QCoreApplication::sendEvent(P()->m_BtnStartSign, &move);
    P()->DockTimer();
    EXPECT_EQ(P()->frameGeometry().size(), whole);
    cursor = QPoint(900, 700);
    P()->DockTimer();
    EXPECT_EQ(P()->frameGeometry(), strip);
    P()->hide();

    // Docking while a list is open takes its highlighted entry.
    QCoreApplication::sendEvent(P()->m_BtnStartSign, &move);
    P()->move(0, 100);
    P()->m_cbTask->showPopup();
    QAbstractItemView* view = P()->m_cbTask->view();
    ASSERT_TRUE(plxtest::WaitUntil([view] { return view->isVisible(); }));
    view->setCurrentIndex(view->model()->index(1, 0));
    P()->DockTimer();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(P()->m_cbTask->currentData().toString().toStdString(), "T2");
    EXPECT_TRUE(P()->m_BtnStartSign->isEnabled());

    TFRM_MiniCtrl::CursorPos = oldCursor;
    TFRM_MiniCtrl::ScreenWidth = oldWidth;
}
}
