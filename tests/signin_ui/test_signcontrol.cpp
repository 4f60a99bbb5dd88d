// The sign-in control window run as an operator runs it, against the
// simulated central unit: a key task started, presses arriving, seats signed
// by hand and by the card, the not-signed list, the end and the detail save;
// then a remote task with hand sign-ins. And the window's refusals: no start
// or continue while a vote runs, no end of a run that does not exist, a task
// chosen by id.
#include "SignControlFixture.h"
#include "TSigninUiLinksU.h"
#include "TSignByMemCodesU.h"
#include "TSignCodesU.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>

using namespace signctl;

namespace {
const std::string kVoteRunning = "表决未结束前不能启动签到！";

int Ticked(TFRM_MemberGupListView* l, int unit)
{
    for (int i = 0; i < l->RowCount(); ++i)
        if (l->SubItem(i, 0) == std::to_string(unit)) {
            l->SetChecked(i, true);
            return i;
        }
    return -1;
}
}

class SignControl : public TSignControlTest {};

TEST_F(SignControl, AKeyTaskRunsFromStartToSavedDetails)
{
    // The combos list the tasks by name; the key mode is on.
    ASSERT_EQ(W()->m_cbKeyTask->count(), 2);
    EXPECT_EQ(W()->m_cbRemoteTask->count(), 1);
    W()->show();
    EXPECT_TRUE(W()->m_KeyPanel->isVisible());
    EXPECT_FALSE(W()->m_cbRemoteTask->isEnabled());
    EXPECT_EQ(W()->m_SeatBox->width(), 10 + 19 * kPitch + 60 >= 690 ? std::max(690, 10 + 19 * kPitch + 60) : 690);

    StartKey("T1");
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);   // the question before the start
    EXPECT_FALSE(W()->m_rbRemote->isEnabled());
    EXPECT_TRUE(W()->m_rbKey->isChecked());
    EXPECT_TRUE(W()->m_btnKeyEnd->isEnabled());
    // The unit was told to start with the task's 20 seats as expected count.
    ASSERT_TRUE(Flush([&] { return m_Rig->Sim.CountOf(TCuSim::UnitFrame(0x03, 20, 2)) > 0; }));

    // Presses of units 1..3 arrive: their seats turn signed on the map.
    for (int u = 1; u <= 3; ++u)
        ASSERT_TRUE(m_Rig->Sim.SendSignKey(u));
    ASSERT_TRUE(Until([&] { return SeatState(1) == 2 && SeatState(2) == 2 && SeatState(3) == 2; }));
    EXPECT_EQ(SeatState(4), 1);

    // Two seats signed by hand in the supplementary dialog.
    ASSERT_EQ(W()->SupplementKeySign(), 1);
    ASSERT_EQ(m_Modal.size(), 1u);
    EXPECT_EQ(m_Modal[0], FRM_HandleSeatSign);
    TFRM_MemberGupListView* seats = FRM_HandleSeatSign->List();
    EXPECT_EQ(seats->RowCount(), kTaskSeats) << "a by-seat task lists its own seats";
    ASSERT_GE(Ticked(seats, 7), 0);
    ASSERT_GE(Ticked(seats, 8), 0);
    ASSERT_EQ(FRM_HandleSeatSign->SignChecked(), 1);
    ASSERT_TRUE(Until([&] { return SeatState(7) == 2 && SeatState(8) == 2; }));
    EXPECT_EQ(LiveSigned(), 5);

    // The seat card of seat 9: its delegate, and the sign buttons live.
    const int x = 10 + 8 * kPitch + 30, y = 10 + 30;
    ASSERT_EQ(W()->SeatClick(x, y), 1);
    EXPECT_TRUE(FRM_ShowSeat->isVisible());
    EXPECT_EQ(FRM_ShowSeat->m_SeatNo, SeatNo(9));
    EXPECT_EQ(FRM_ShowSeat->m_Name->text().toStdString(), "代表9");
    EXPECT_TRUE(FRM_ShowSeat->m_BtnHand->isEnabled());
    ASSERT_EQ(FRM_ShowSeat->HandSign(), 1);
    EXPECT_FALSE(FRM_ShowSeat->isVisible());
    ASSERT_TRUE(Until([&] { return SeatState(9) == 2; }));
    EXPECT_EQ(W()->SeatClick(5, 5 + 8 * kPitch), 0) << "empty space opens nothing";

    // The not-signed list: the seated delegates whose units did not sign.
    ASSERT_EQ(W()->ShowNotSigned(), 1);
    ASSERT_TRUE(FRM_MemUnSign->isVisible());
    EXPECT_EQ(FRM_MemUnSign->m_List->rowCount(), SeatedCount() - 6);
    EXPECT_EQ(FRM_MemUnSign->m_List->item(0, 0)->text().toStdString(), "4");
    EXPECT_EQ(FRM_MemUnSign->m_List->item(0, 1)->text().toStdString(), "代表4");

    // End: the question, the end code, the window back to idle; the events
    // wait as the task's details until they are saved.
    ASSERT_EQ(W()->EndKeySign(), 1);
    ASSERT_TRUE(Until([&] { return TaskState("T1") == 3; }));
    EXPECT_FALSE(W()->m_btnKeyEnd->isEnabled());
    EXPECT_TRUE(W()->m_btnKeyStart->isEnabled());
    ASSERT_TRUE(Flush([&] { return m_Rig->Sim.CountOf(TCuSim::Frame(0x03, 0x01, 0x00)) > 0; }));
    std::string withDetails;
    EXPECT_GE(g_SignBySeatOpt->FindTaskWithDetails(withDetails), 0);
    ASSERT_EQ(W()->SaveProgress(), 1);
    EXPECT_EQ(m_Saves, 1);
    EXPECT_EQ(m_AskedSaves, 1);   // Save is the operator's: confirmed
    g_MsgCon->PutMsg(0x82CB, 0);   // what the save window puts when it shows
    ASSERT_TRUE(Until([&] {
        return Rows("select G002 from G07 where G001 = 'T1' and G003 <> '2000-01-01 00:00:01'").size() == 6;
    }));
}

TEST_F(SignControl, ARemoteTaskSignsDelegatesByHandAndCountsThem)
{
    W()->show();
    ChooseRemoteTask("R1");
    W()->RemoteTaskChange();
    EXPECT_TRUE(W()->m_RemotePanel->isVisible());
    EXPECT_FALSE(W()->m_cbKeyTask->isEnabled());
    StartRemote("R1");
    EXPECT_FALSE(W()->m_btnRemoteStart->isEnabled());
    EXPECT_TRUE(W()->m_btnRemoteEnd->isEnabled());

    ASSERT_EQ(W()->SupplementRemoteSign(), 1);
    EXPECT_TRUE(FRM_HandleSign->isVisible());
    TFRM_MemberGupListView* list = FRM_HandleSign->List();
    ASSERT_EQ(list->RowCount(), 10);
    list->SetChecked(0, true);
    list->SetChecked(3, true);
    const std::string a = list->Caption(0), b = list->Caption(3);
    ASSERT_EQ(FRM_HandleSign->SignChecked(), 1);
    EXPECT_EQ(list->RowCount(), 8) << "the signed delegates leave the list";
    int count = 0;
    ASSERT_EQ(g_SignByMemOpt->CountKind0Signed(count), 1);
    EXPECT_EQ(count, 2);
    list->Select(0);
    ASSERT_EQ(FRM_HandleSign->SignSelected(), 1);
    ASSERT_EQ(g_SignByMemOpt->CountKind0Signed(count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Rows("select R003 from R17 where R001 = 'R1' and R002 = '" + a + "'").at(0).at("R003"), " ");

    ASSERT_EQ(W()->EndRemoteSign(), 1);
    EXPECT_TRUE(W()->m_btnRemoteStart->isEnabled());
    // The task ends in its turn, behind the door sign-ins read before.
    std::string running;
    ASSERT_TRUE(Until([&] { return g_SignByMemOpt->RunningTaskId(running) == 0; }));
    // With no task running the hand sign-in signs nobody.
    list->TickAll(true);
    EXPECT_EQ(FRM_HandleSign->SignChecked(), 0);
    ASSERT_EQ(g_SignByMemOpt->CountKind0Signed(count), 0);
}

// A vote in progress refuses the start and the continue of key sign-in with
// the program's fixed text; nothing is asked, written or queued.
TEST_F(SignControl, NoKeySignInWhileAVoteRuns)
{
    g_CoreUiLinks.FindRunningProposal = [] { return true; };
    ChooseKeyTask("T1");
    for (auto action : {&TFRM_SignControl::StartKeySign, &TFRM_SignControl::ContinueKeySign}) {
        m_Boxes.Boxes.clear();
        EXPECT_EQ((W()->*action)(), 0);
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, kVoteRunning);
        EXPECT_EQ(m_Boxes.Boxes[0].Buttons, plxmsg::mbOK);
        EXPECT_EQ(TaskState("T1"), 1);
        EXPECT_TRUE(W()->m_btnKeyStart->isEnabled());
    }
    g_CoreUiLinks.FindRunningProposal = [] { return false; };
    m_Boxes.Boxes.clear();
    ASSERT_EQ(W()->ContinueKeySign(), 1);
    EXPECT_TRUE(m_Boxes.Boxes.empty()) << "continue asks nothing";
    ASSERT_TRUE(Until([&] { return TaskState("T1") == 2; }));
}

// The refusal speaks the interface language.
class SignControlEnglish : public TSignControlTest {
protected:
    std::string Language() const override { return "English"; }
};

TEST_F(SignControlEnglish, TheRefusalWhileAVoteRunsIsInEnglish)
{
    g_CoreUiLinks.FindRunningProposal = [] { return true; };
    ChooseKeyTask("T1");
    EXPECT_EQ(W()->StartKeySign(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, "A sign-in cannot start before the vote has ended!");
    EXPECT_EQ(TaskState("T1"), 1);
}

// Door sign-ins the project file refused (the workers say so once): the
// operator gets one warning, in the window's language.
TEST_F(SignControl, DoorSignInsThatCannotBeStoredAreWarnedOf)
{
    plxwnd::Post(W_SignControl, plxremote::kSignsUnstored);
    ASSERT_TRUE(Until([&] { return !m_Boxes.Boxes.empty(); }));
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, "门禁签到无法写入项目文件,已暂存,待文件可写入时自动写入。");
}

TEST_F(SignControlEnglish, DoorSignInsThatCannotBeStoredAreWarnedOfInEnglish)
{
    plxwnd::Post(W_SignControl, plxremote::kSignsUnstored);
    ASSERT_TRUE(Until([&] { return !m_Boxes.Boxes.empty(); }));
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text,
              "Door sign-ins cannot be written to the project file: they are kept and written as soon as the file "
              "can be written.");
}

// Cancel of the question, and no task chosen, leave everything as it was.
TEST_F(SignControl, CancelOrNoTaskChangesNothing)
{
    W()->m_cbKeyTask->setCurrentIndex(-1);
    EXPECT_EQ(W()->StartKeySign(), 0);
    EXPECT_EQ(W()->ContinueKeySign(), 0);
    ChooseKeyTask("T1");
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(W()->StartKeySign(), 0);
    EXPECT_EQ(TaskState("T1"), 1);
    EXPECT_EQ(TaskState("T2"), 1);
    EXPECT_TRUE(W()->m_btnKeyStart->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(LiveSigned(), 0);
}

// A start that would count nobody (expected count 0: by seat without seats,
// not by seat with 0 expected) warns in place of the usual question, with
// Cancel as the button Enter presses; Cancel starts nothing, OK starts it
// all the same.
TEST_F(SignControl, AStartThatWouldCountNobodyWarnsFirst)
{
    TSqlQuery q;
    q.SetConnectionString(m_ProjectFile);
    q.ExecScript("insert into F06 (F001, F002, F003, F004, F005, F019, F020, F024) values "
                 "('T3', '无座位', 1, 'A1', 1, 0, 0, 0);"
                 "insert into F06 (F001, F002, F003, F004, F005, F019, F020, F024) values "
                 "('T4', '零人数', 1, 'A1', 1, 1, 0, 0)");
    q.Disconnect();
    ASSERT_EQ(g_SignBySeatOpt->LoadTasks(), 1);
    W()->FillKeyTasks();
    const std::string warning = g_Language->TFRM_SignSetU_New_Text6;
    const std::string question = g_Language->Msg153;
    const struct {
        const char* Task;
        const std::string& Text;
        plxmsg::TKind Kind;
        int DefaultButton;
    } cases[] = {{"T1", question, plxmsg::TKind::Information, 0},
                 {"T2", question, plxmsg::TKind::Information, 0},
                 {"T3", warning, plxmsg::TKind::Warning, plxmsg::mbCancel},
                 {"T4", warning, plxmsg::TKind::Warning, plxmsg::mbCancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Task);
        ChooseKeyTask(c.Task);
        m_Boxes.Boxes.clear();
        m_Boxes.Answers = {plxmsg::mrCancel};
        EXPECT_EQ(W()->StartKeySign(), 0);
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, c.Text);
        EXPECT_EQ(m_Boxes.Boxes[0].Kind, c.Kind);
        EXPECT_EQ(m_Boxes.Boxes[0].DefaultButton, c.DefaultButton);
        EXPECT_EQ(TaskState(c.Task), 1);
    }
    m_Boxes.Answers = {plxmsg::mrOK};
    StartKey("T4");
}

// The combo keeps the chosen task by id: a reload of the tasks that moves
// it to another position still starts the task the operator chose.
TEST_F(SignControl, TheChosenTaskStartsAfterTheListChangedUnderTheCombo)
{
    ChooseKeyTask("T2");
    TSqlQuery q;
    q.SetConnectionString(m_ProjectFile);
    q.ExecScript("insert into F06 (F001, F002, F003, F004, F005, F019, F020, F024) values "
                 "('T0', '早签到', 1, 'A1', 1, 0, 0, 0)");
    q.Disconnect();
    ASSERT_EQ(g_SignBySeatOpt->LoadTasks(), 1);   // T0 now stands where T2's index was... and T2 one further
    StartKey("T2");
    EXPECT_EQ(TaskState("T2"), 2);
    EXPECT_EQ(TaskState("T1"), 1);
    EXPECT_EQ(TaskState("T0"), 1);
    // A refill keeps T2 chosen.
    W()->FillKeyTasks();
    EXPECT_EQ(W()->m_cbKeyTask->currentData().toString().toStdString(), "T2");
}

// Ending key sign-in while no key task runs queues no end: the task ended
// last keeps its unsaved sign events.
TEST_F(SignControl, AnEndWithNoRunningTaskKeepsTheUnsavedEvents)
{
    StartKey("T1");
    ASSERT_TRUE(m_Rig->Sim.SendSignKey(2));
    ASSERT_TRUE(Until([&] { return LiveSigned() == 1; }));
    ASSERT_EQ(W()->EndKeySign(), 1);
    ASSERT_TRUE(Until([&] { return TaskState("T1") == 3 && W()->m_btnKeyStart->isEnabled(); }));
    std::string id;
    ASSERT_GE(g_SignBySeatOpt->FindTaskWithDetails(id), 0);

    W()->SelectKeyMode();
    EXPECT_TRUE(W()->m_btnKeyEnd->isEnabled());
    ASSERT_EQ(W()->EndKeySign(), 1);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(Until([&] { return m_Rig->Queue.Count() == 0; }));
    EXPECT_GE(g_SignBySeatOpt->FindTaskWithDetails(id), 0);
    EXPECT_EQ(id, "T1");
}

// A start from the quick control panel is followed while the key combo is
// enabled; an end from there brings the window back to idle.
TEST_F(SignControl, FollowsARunStartedElsewhere)
{
    W()->SelectKeyMode();
    ChooseKeyTask("T2");
    g_SignBySeatOpt->SetTaskState(0, 2);   // T1, as the panel does it
    g_MsgCon->PutMsg(plxsign::kStartSign, 0);
    ASSERT_TRUE(Until([&] { return !W()->m_cbKeyTask->isEnabled(); }));
    EXPECT_EQ(W()->m_cbKeyTask->currentData().toString().toStdString(), "T1");
    g_MsgCon->PutMsg(plxsign::kEndSign, 0);
    ASSERT_TRUE(Until([&] { return W()->m_cbKeyTask->isEnabled() && !W()->m_btnKeyEnd->isEnabled(); }));
}

// Supplementary sign-in by seat signs the seat's unit (its unit ID), not the
// unit its seat number reads as, and the map shows a seat signed only when
// the sign was accepted.
TEST_F(SignControl, SupplementarySignInSignsTheSeatsUnit)
{
    TSqlQuery q;
    q.SetConnectionString(m_ProjectFile);
    q.ExecScript("update L12 set L002 = '77' where L001 = '0005'");
    q.Disconnect();
    ASSERT_EQ(g_SignCtrlArrange->LoadSeats(), 1);
    StartKey("T2");   // not by seat: every unit may sign
    ASSERT_EQ(FRM_HandleSeatSign->LoadList("T2", 1), 1);
    TFRM_MemberGupListView* list = FRM_HandleSeatSign->List();
    ASSERT_EQ(list->RowCount(), SeatCount());
    list->Select(4);
    ASSERT_EQ(list->Caption(4), "0005");
    ASSERT_EQ(FRM_HandleSeatSign->SignSelected(), 1);
    ASSERT_TRUE(Until([&] { return LiveSigned() == 1; }));
    EXPECT_EQ(g_SignBySeatOpt->SlotOf(77), 0) << "unit 77 signed";
    EXPECT_EQ(g_SignBySeatOpt->SlotOf(5), TSignBySeatOpt::kSlotOpen);
    ASSERT_TRUE(Until([&] { return SeatState(77) == 2; }));

    // After the end every sign is refused, and the map stays as it was.
    ASSERT_EQ(W()->EndKeySign(), 1);
    ASSERT_TRUE(Until([&] { return TaskState("T2") == 3; }));
    list->Select(6);
    FRM_HandleSeatSign->SignSelected();
    for (int i = 0; i < 50 && m_Rig->Queue.Count() > 0; ++i)
        plxtest::WaitUntil([] { return false; }, std::chrono::milliseconds(2));
    ASSERT_TRUE(Until([&] { return m_Rig->Queue.Count() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(SeatState(7), 1);
}

// Controlled sign-in asks the unit to sign each ticked seat's unit in; a
// unit ID that is no number or beyond 12 bits sends nothing.
TEST_F(SignControl, ControlledSignInSendsOnlyUnitsAFrameCanCarry)
{
    TSqlQuery q;
    q.SetConnectionString(m_ProjectFile);
    q.ExecScript("update L12 set L002 = '4106' where L001 = '0002';"
                 "update L12 set L002 = 'A3' where L001 = '0003'");
    q.Disconnect();
    StartKey("T1");
    ASSERT_EQ(W()->ControlKeySign(), 1);
    ASSERT_EQ(m_Modal.back(), FRM_CtrlSign);
    TFRM_MemberGupListView* list = FRM_CtrlSign->List();
    for (int i = 0; i < 4; ++i)
        list->SetChecked(i, true);
    m_Rig->Sim.ClearReceived();
    ASSERT_EQ(FRM_CtrlSign->SendChecked(), 1);
    EXPECT_EQ(m_Modal.back(), FRM_CtrlSignProc);
    EXPECT_EQ(FRM_CtrlSignProc->m_Steps, 2);
    ASSERT_TRUE(Flush([&] {
        return m_Rig->Sim.CountOf(TCuSim::UnitFrame(0x03, 1, 5)) > 0 && m_Rig->Sim.CountOf(TCuSim::UnitFrame(0x03, 4, 5)) > 0;
    })) << [&] {
        std::string all;
        for (const auto& r : m_Rig->Sim.Received())
            all += TCuSim::Hex(r.Frame) + " ";
        return all;
    }();
    EXPECT_EQ(m_Rig->Sim.CountOf(TCuSim::UnitFrame(0x03, 4106 & 0xFFF, 5)), 0);
    EXPECT_EQ(m_Rig->Sim.CountOf(TCuSim::UnitFrame(0x03, 0, 5)), 0);
    // The sign counts when the unit reports the key event.
    ASSERT_TRUE(m_Rig->Sim.SendSignKey(4));
    ASSERT_TRUE(Until([&] { return SeatState(4) == 2; }));
    // The seat card's controlled sign: the same command, without the progress.
    TOneMember nobody;
    FRM_ShowSeat->SetSeat("0003", "A3", nobody);
    EXPECT_EQ(FRM_ShowSeat->CtrlSign(), 0);
    FRM_ShowSeat->SetSeat("0006", "6", nobody);
    EXPECT_EQ(FRM_ShowSeat->CtrlSign(), 1);
    ASSERT_TRUE(Flush([&] { return m_Rig->Sim.CountOf(TCuSim::UnitFrame(0x03, 6, 5)) > 0; }));
}

// The timed progress: one step a tick, closed at the (N-1)-th tick, and the
// timer runs only while the window shows.
TEST_F(SignControl, TheControlledSignInProgressRunsOnlyWhileShown)
{
    TFRM_CtrlSignProc* p = FRM_CtrlSignProc;
    EXPECT_FALSE(p->TimerRunning()) << "no count runs before the first show";
    struct TCase { int Steps; int TicksToClose; };
    for (TCase c : {TCase{0, 1}, TCase{1, 1}, TCase{2, 1}, TCase{5, 4}}) {
        p->m_Steps = c.Steps;
        p->show();
        EXPECT_TRUE(p->TimerRunning());
        int ticks = 0;
        while (p->isVisible() && ticks < 50) {
            p->TimerTick();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.TicksToClose) << c.Steps;
        EXPECT_FALSE(p->TimerRunning());
        EXPECT_LE(p->m_Gauge->Value(), std::max(1, c.Steps));
    }
    p->m_Steps = 9;
    p->show();
    p->close();
    EXPECT_FALSE(p->TimerRunning()) << "closing stops the count";
}

// Control states of the two modes, and the remote combo enabling all five
// remote buttons.
TEST_F(SignControl, ModesSetTheirControls)
{
    W()->show();
    W()->SelectRemoteMode();
    EXPECT_FALSE(W()->m_rbKey->isChecked());
    EXPECT_FALSE(W()->m_btnKeyProject->isEnabled());
    EXPECT_TRUE(W()->m_btnNotSigned->isEnabled());
    EXPECT_TRUE(W()->m_btnSave->isEnabled());
    g_MsgCon->PutMsg(plxsign::kEndSign, 0);
    ASSERT_TRUE(Until([&] { return W()->m_btnKeyStart->isEnabled(); }));
    EXPECT_TRUE(W()->m_RemotePanel->isVisible()) << "the key end does not switch panels";
    W()->RemoteEnded();
    ChooseRemoteTask("R1");
    W()->RemoteTaskChange();
    EXPECT_TRUE(W()->m_btnRemoteEnd->isEnabled());
    // Hidden during a run and shown again: the window keeps its running state.
    W()->RemoteStarted();
    W()->hide();
    W()->show();
    EXPECT_FALSE(W()->m_btnRemoteStart->isEnabled());
    // Closing closes the card and runs the save, which the operator did not
    // ask for: only a failure of it is told.
    FRM_ShowSeat->show();
    W()->close();
    EXPECT_FALSE(FRM_ShowSeat->isVisible());
    EXPECT_EQ(m_Saves, 1);
    EXPECT_EQ(m_AskedSaves, 0);
}

namespace {
// Save with no key sign-in detail to write says so; in remote mode it speaks
// of remote sign-in, whose sign-ins are stored as they come, in either
// language.
class SignControlIn : public TSignControlTest, public ::testing::WithParamInterface<std::string> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(SignControlIn, ASaveWithNothingToSaveSpeaksOfTheChosenMode)
{
    ASSERT_GE(g_SignBySeatOpt->WriteSignDetails(), 0);
    ASSERT_TRUE(g_SignBySeatOpt->LastDetailSave().Nothing);
    const struct {
        const char* Mode;
        void (TFRM_SignControl::*Select)();
        std::string TLanguage::*Text;
    } cases[] = {{"key", &TFRM_SignControl::SelectKeyMode, &TLanguage::TFRM_SignSetU_New_Text7},
                 {"remote", &TFRM_SignControl::SelectRemoteMode, &TLanguage::TFRM_SignSetU_New_Text9},
                 {"key again", &TFRM_SignControl::SelectKeyMode, &TLanguage::TFRM_SignSetU_New_Text7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mode);
        (W()->*c.Select)();
        bool warning = false;
        EXPECT_EQ(plxsignui::DetailSaveOutcome(true, warning), g_Language->*c.Text);
        EXPECT_FALSE(warning);
    }
    EXPECT_NE(g_Language->TFRM_SignSetU_New_Text9.find(GetParam() == "English" ? "remote" : "远程"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Languages, SignControlIn, ::testing::Values("Chinese", "English"));
}
