// The sign-in windows as their user sees them, in both languages, with a
// hall of 400 seats and long lists (PLENVOX_SHOTS names the folder): the
// control window running a key task with seats signed, its remote mode, the
// three check-list dialogs, the timed progress, the seat card, the
// not-signed list, the picture viewer and the remote sign-in settings.
#include "SignControlFixture.h"
#include "TFRM_PicViewU.h"
#include "TFRM_SignByMemSetU.h"
#include "TRollGroupU.h"
#include "TUiUtilU.h"
#include "TextFit.h"

#include <QComboBox>
#include <QScrollArea>
#include <QTableWidget>

using namespace signctl;

namespace {
// Walks one operator session per language and photographs each window on the way, checking after
// each picture that its texts fit. The overrides size the fixture's hall and pick its language,
// and a single long test then runs the key task, the remote task and the settings window in that
// order. Each stage builds on the state the one before it left, so the counts expected later
// depend on the presses and rows made earlier.
class SignShots : public TSignControlTest, public ::testing::WithParamInterface<std::string> {
protected:
    std::string Language() const override { return GetParam(); }
    int SeatCount() const override { return 400; }
    int SeatedCount() const override { return 300; }

    // 3,000 more delegates, all of them in the remote task.
    void LongDelegateList()
    {
        // Ids 1001 to 4000 stay clear of the 300 seated delegates. One transaction holds all 6,000
        // inserts, which spares a commit for each row.
        TSqlQuery q;
        q.SetConnectionString(m_ProjectFile);
        q.ExecScript("begin");
        for (int n = 1001; n <= 4000; ++n) {
            q.SetSQL("insert into D04 (D001, D002, D003, D004, D007, D011, D012) values (:a, :b, '女', "
                     "'国际交流协会', :s, '北京市人民政府办公厅', '秘书长')");
            q.ParamByName("a").SetString(MemberId(n));
            q.ParamByName("b").SetString(n == 1001 ? "A. Montgomery" : "欧阳" + std::to_string(n));
            // Wraps over the 400 seats: n = 1200 gives seat 1 and n = 1199 gives seat 400, so
            // several delegates share a seat number.
            q.ParamByName("s").SetString(SeatNo(n % 400 + 1));
            q.ExecSQL();
            q.SetSQL("insert into R17 values ('R1', :m, ' ', '2000-01-01 00:00:01')");
            q.ParamByName("m").SetString(MemberId(n));
            q.ExecSQL();
        }
        q.ExecScript("commit");
        q.Disconnect();
    }
    void Look(QWidget* w, const std::string& name)
    {
        // Signed seats are drawn by the window's zero-time timer.
        QCoreApplication::sendPostedEvents();
        // FlushSeats returns how many queued seats it drew, so 0 means none is left to change the
        // picture.
        plxtest::WaitUntil([&] { return W()->FlushSeats() == 0; });
        plxtest::Shot(w, name + "_" + GetParam());
        plxtest::ExpectTextsFit(w, name + "_" + GetParam());
    }
};

TEST_P(SignShots, TheSignInWindows)
{
    W()->setWindowState(Qt::WindowNoState);
    W()->show();
    W()->resize(1024, 768);
    StartKey("T1");
    for (int u = 1; u <= 12; ++u)
        ASSERT_TRUE(m_Rig->Sim.SendSignKey(u));
    // Unit 12 is pressed last, so its seat stands for all twelve.
    ASSERT_TRUE(Until([&] { return SeatState(12) == 2; }));
    // The 400 seats stand 20 by 20: the last column starts 19 pitches after the margin of 10, and
    // 60 covers the seat itself.
    EXPECT_GE(W()->m_SeatBox->width(), 10 + 19 * kPitch + 60);
    EXPECT_GE(W()->m_SeatBox->height(), 10 + 19 * kPitch + 60) << "the whole hall scrolls";
    Look(W(), "signcontrol_key");
    W()->ToggleSidePanel();
    Look(W(), "signcontrol_hidden");
    W()->ToggleSidePanel();

    ASSERT_EQ(W()->SupplementKeySign(), 1);
    // The call above fills the list and returns without leaving the dialog on screen, so it is
    // shown here for its picture.
    FRM_HandleSeatSign->show();
    Look(FRM_HandleSeatSign, "handleseatsign");
    FRM_HandleSeatSign->hide();
    ASSERT_EQ(W()->ControlKeySign(), 1);
    FRM_CtrlSign->show();
    Look(FRM_CtrlSign, "ctrlsign");
    FRM_CtrlSign->hide();
    // Set before the show, which starts the count. Ten steps close at the ninth tick, so two ticks
    // leave the window open and partly filled.
    FRM_CtrlSignProc->m_Steps = 10;
    FRM_CtrlSignProc->show();
    FRM_CtrlSignProc->TimerTick();
    FRM_CtrlSignProc->TimerTick();
    Look(FRM_CtrlSignProc, "ctrlsignproc");
    FRM_CtrlSignProc->hide();

    ASSERT_EQ(W()->SeatClick(10 + 13 * kPitch + 30, 40), 1);
    // Replaces the text SeatClick filled in, so it has to come after the click.
    plxui::SetElidedText(FRM_ShowSeat->m_Delegation, QStringLiteral("国际友好交流协会代表团成员"));
    Look(FRM_ShowSeat, "showseat");
    plxtest::ExpectButtonsOnOneLine(FRM_ShowSeat, "showseat_" + GetParam());
    FRM_ShowSeat->hide();
    ASSERT_EQ(W()->ShowNotSigned(), 1);
    EXPECT_EQ(FRM_MemUnSign->m_List->rowCount(), 300 - 12);
    Look(FRM_MemUnSign, "memunsign");
    FRM_MemUnSign->hide();

    ASSERT_EQ(W()->EndKeySign(), 1);
    ASSERT_TRUE(Until([&] { return W()->m_btnKeyStart->isEnabled(); }));
    LongDelegateList();
    W()->RemoteTaskChange();
    StartRemote("R1");
    Look(W(), "signcontrol_remote");
    ASSERT_EQ(W()->SupplementRemoteSign(), 1);
    EXPECT_EQ(FRM_HandleSign->List()->RowCount(), 3010);
    Look(FRM_HandleSign, "handlesign");
    FRM_HandleSign->hide();

    TFRM_PicView pic;
    QByteArray stream;
    // The stored colour keeps red in its low byte, so this one shows as red 21, green B4, blue DE.
    pic.ShowPicture(&stream, 0xDEB421);
    pic.show();
    Look(&pic, "picview");

    TFRM_SignByMemSet set;
    FRM_SignByMemSet = &set;
    // The long list went straight into the project file; these loads bring it into the stores,
    // giving 10 + 3,000 task members and 300 + 3,000 delegates.
    ASSERT_EQ(g_MemberVectorOpt->LoadAll(), 1);
    ASSERT_EQ(g_SignByMemOpt->LoadTaskMembers(), 1);
    for (int code : {0x8170, 0x813E, 0x81DC})
        plxwnd::Post(W_SignByMemSet, code);
    QCoreApplication::processEvents();
    set.setWindowState(Qt::WindowNoState);
    set.show();
    set.resize(1024, 768);
    set.m_lvTasks->Select(0);
    // Selecting the row from code is followed by the click handler, which fills the task's
    // delegate list.
    set.OnTaskClick();
    EXPECT_EQ(set.m_lvTaskMembers->RowCount(), 3010);
    EXPECT_EQ(set.AllMembersList()->RowCount(), 3300);
    // The delegate lists keep their designed widths and scroll sideways
    // when a long list does not fit; the editors' texts fit whole.
    auto look = [&](const std::string& name) {
        QCoreApplication::processEvents();
        plxtest::Shot(&set, name + "_" + GetParam());
        for (QWidget* part : std::initializer_list<QWidget*>{set.m_LeftPanel, set.m_grpTitle, set.m_btnSaveMembers,
                                                              set.m_btnRemoveMembers})
            plxtest::ExpectTextsFit(part, name + "_" + GetParam());
    };
    look("signbymemset");
    set.m_grpCaptions->SetRolledUp(false);
    set.m_grpTitleFont->SetRolledUp(false);
    set.NewTask();
    look("signbymemset_open");
    // The answer must be queued before CancelEdit puts its question.
    m_Boxes.Answers = {plxmsg::mrOK};
    set.CancelEdit();
    set.hide();
    // The window is a local object, so the global pointer is cleared before it is destroyed.
    FRM_SignByMemSet = nullptr;
}

// Names each run by its language instead of an index; such names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Languages, SignShots, ::testing::Values("Chinese", "English"),
                         [](const auto& info) { return info.param; });
}
