// The login window with the real start-up load thread on a real project
// file: every load step is shown as it happens, a failed step or a refused
// login brings the operator back to the login panel, and a login check that
// never answers does not leave the window waiting for ever.
#include "TextFit.h"
#include "CoreUiFixture.h"
#include "TFRM_LoginU.h"
#include "TPlxGaugeU.h"
#include "TSecretBoxU.h"
#include "TSysInitThreadU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {
using coreui::TCoreUiTest;

// Each test starts from a real start-up thread that is already asleep, with the window built but
// not shown, so a login attempt is what wakes the thread. The tests play the login check
// themselves by posting reply codes to W_Login: 0x8103 accepts the login, 0x8104 and 0x8105 refuse
// it.
class LoginWindow : public TCoreUiTest {
protected:
    void SetUp() override
    {
        TCoreUiTest::SetUp();
        g_SysInitThread = new TSysInitThread(false);
        g_SysInitThread->Start();
        // The thread must be parked before a test begins, otherwise a later IsSuspended check
        // could describe a thread still starting up rather than the outcome of an attempt.
        ASSERT_TRUE(plxtest::WaitUntil([] { return g_SysInitThread->IsSuspended(); }));
        FRM_Login = new TFRM_Login();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: window first, then the thread that reports to
        // it, then the base fixture. The globals are nulled so that nothing finds a deleted object
        // through them.
        delete FRM_Login;
        FRM_Login = nullptr;
        delete g_SysInitThread;
        g_SysInitThread = nullptr;
        TCoreUiTest::TearDown();
    }

    TFRM_Login& W() { return *FRM_Login; }
    // Both panels are asked, so a window showing both or neither satisfies neither helper. While
    // the window itself is hidden, both helpers answer false.
    bool OnLoginPanel() { return W().m_PnlLogin->isVisible() && !W().m_PnlProgress->isVisible(); }
    bool OnProgressPanel() { return W().m_PnlProgress->isVisible() && !W().m_PnlLogin->isVisible(); }
    // The attempt has loaded every store and queued the login check.
    bool WaitForLoginCheck()
    {
        return plxtest::WaitUntil([&] { return W().m_ImgReadyGoLight->isVisible(); });
    }
    // Works for a repeated attempt too, because show() does nothing on a window that is already
    // visible. The click is handled before this returns, so callers can check the panel at once.
    void ShowAndLogIn(const std::string& password)
    {
        W().show();
        W().m_EdtPassword->setText(QString::fromStdString(password));
        W().m_BtnOK->click();
    }
};

// The window is never shown here, so the checks use isVisibleTo, which tells whether a child would
// appear if its ancestor did. Plain isVisible would be false for every child.
TEST_F(LoginWindow, BuildsFromTheSettingsAndTheLanguageTable)
{
    EXPECT_EQ(W().windowTitle(), "Plenvox");
    EXPECT_EQ(W().width(), TFRM_Login::kClientW);
    EXPECT_EQ(W().height(), TFRM_Login::kClientH);
    EXPECT_EQ(W().m_LabUser->text().toStdString(), "用户");
    EXPECT_EQ(W().m_BtnOK->text().toStdString(), "确定");
    EXPECT_EQ(W().m_ChkRecordPWD->text().toStdString(), "记住密码");
    EXPECT_EQ(W().m_EdtUser->text().toStdString(), g_Config->LastUser);
    EXPECT_TRUE(W().m_EdtPassword->text().isEmpty());   // not remembered
    ASSERT_EQ(W().m_CbxServer->count(), int(g_Config->ServerList.size()));
    EXPECT_EQ(W().m_CbxServer->currentIndex(), g_Config->SevPos);
    EXPECT_FALSE(W().m_CbxServer->isVisibleTo(&W()));
    EXPECT_FALSE(W().m_GbxDB->isVisibleTo(&W()));
    // The step pictures were read and start dim.
    EXPECT_FALSE(W().m_ImgUserCheckLight->pixmap().isNull());
    EXPECT_FALSE(W().m_ImgReadyGoGray->pixmap().isNull());
    EXPECT_EQ(W().m_ImgUserCheckGray->geometry(), QRect(56, 46, 60, 60));
    EXPECT_EQ(W().m_ImgLoadCfgGray->geometry(), QRect(146, 46, 60, 60));
    EXPECT_EQ(W().m_ImgReadyGoGray->geometry(), QRect(236, 46, 60, 60));
    // Asked relative to the progress panel, which is itself hidden, so the answer reflects the
    // light picture's own state.
    EXPECT_FALSE(W().m_ImgUserCheckLight->isVisibleTo(W().m_PnlProgress));
    EXPECT_TRUE(OnLoginPanel() || !W().isVisible());
    EXPECT_EQ(W().m_Gauge->MaxValue(), 35);
}

TEST_F(LoginWindow, ASuccessfulLoginShowsEveryStepSavesTheSettingsAndEndsTheThread)
{
    g_Config->LastUser = "admin";
    // The blanks around both entries have to go: "  admin " is expected as "admin" below, and "
    // pw1 " as "pw1".
    W().m_EdtUser->setText("  admin ");
    W().m_ChkRecordPWD->setChecked(true);
    ShowAndLogIn(" pw1 ");
    // The panel has switched within the click, before the wait below lets any step code be
    // handled.
    EXPECT_TRUE(OnProgressPanel());
    ASSERT_TRUE(WaitForLoginCheck());
    // 0x811D, a begin and a done code per step and 0x8102, against 35.
    EXPECT_EQ(W().m_Gauge->Value(), 35);
    EXPECT_EQ(W().m_LabStatus->text().toStdString(), g_Language->FRM_Login_Text82);
    EXPECT_TRUE(W().m_ImgUserCheckLight->isVisible());
    EXPECT_TRUE(W().m_ImgLoadCfgLight->isVisible());
    EXPECT_EQ(g_Config->LastUser, "admin");
    EXPECT_EQ(g_Config->LastPassword, "pw1");
    // Nothing is written before the login is accepted.
    EXPECT_EQ(ReadIni("LastLogin", "LastRecordPWD"), "0");

    // Only this accepting reply makes the window save the settings and close. Up to here the
    // attempt lives in g_Config alone, which is why the ini file was still unchanged above.
    plxwnd::Post(W_Login, 0x8103);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return !W().isVisible(); }));
    EXPECT_EQ(W().m_LoginOK, 1);
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    EXPECT_EQ(ReadIni("LastLogin", "LastUser"), "admin");
    EXPECT_EQ(ReadIni("LastLogin", "LastRecordPWD"), "1");
    const std::string stored = ReadIni("LastLogin", "LastPassword");
    // Needed beside the next check, since an empty entry would also contain no "pw1".
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("pw1"), std::string::npos);   // never in clear text
    // The thread saw the login and ended.
    ASSERT_TRUE(plxtest::WaitUntil([] { return g_SysInitThread->Finished(); }));
}

// Break spoils one field of a good login form. Message is a pointer to a TLanguage member, so the
// expected text is read from the table in use when the test runs.
struct TFieldCase {
    const char* Name;
    std::function<void(TFRM_Login&)> Break;
    std::string TLanguage::*Message;
};

// The test parameter is an index into Cases(). The list is public and static because the name
// generator of the suite calls it without a fixture object.
class LoginFieldCheck : public LoginWindow, public ::testing::WithParamInterface<size_t> {
public:
    static std::vector<TFieldCase> Cases()
    {
        return {
            {"BlankUser", [](TFRM_Login& w) { w.m_EdtUser->setText("   "); }, &TLanguage::Msg10},
            {"NoServer", [](TFRM_Login& w) { w.m_CbxServer->clear(); w.m_CbxServer->setEditText(""); }, &TLanguage::Msg11},
            {"NoDatabaseServer", [](TFRM_Login& w) { w.m_EdtDBServer->setText(" "); }, &TLanguage::Msg12},
            {"NoDatabaseUser", [](TFRM_Login& w) { w.m_EdtDBUser->setText(""); }, &TLanguage::Msg13},
        };
    }
};

TEST_P(LoginFieldCheck, RefusesTheAttemptWithItsWarningAndWakesNothing)
{
    const TFieldCase c = Cases()[GetParam()];
    W().show();
    // With this box ticked the database address follows the server field. It is cleared so that
    // each case spoils one field only.
    W().m_ChkSameAsServer->setChecked(false);
    W().m_EdtDBServer->setEnabled(true);
    c.Break(W());
    // Called directly instead of through the button so that the result can be checked: 0 means
    // that no attempt was started.
    EXPECT_EQ(W().DoLogin(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
    EXPECT_EQ(m_Boxes.Boxes[0].Caption, g_Language->Msg0);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->*c.Message);
    EXPECT_TRUE(OnLoginPanel());
    // A condition that never holds turns the wait into a 30 ms pause, long enough for a wrongly
    // woken thread to show up in the next check.
    plxtest::WaitUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_TRUE(g_SysInitThread->IsSuspended());
}

// The upper bound is exclusive, so this runs indexes 0 to 3. It has to grow with Cases(), or an
// added case is never run.
INSTANTIATE_TEST_SUITE_P(Checks, LoginFieldCheck, ::testing::Range<size_t>(0, 4),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                             return std::string(LoginFieldCheck::Cases()[i.param].Name);
                         });

TEST_F(LoginWindow, AFailedStepReportsItsTextAndOkRepeatsTheWholeLoading)
{
    int seatLoads = 0;
    bool seatsFail = true;
    // Replaces loading step 10: -1 makes the step fail and 1 lets it pass. The counter shows how
    // often the step ran over both attempts.
    plxload::SetStepOperation(10, [&] {
        ++seatLoads;
        return seatsFail ? -1 : 1;
    });
    ShowAndLogIn("x");
    ASSERT_TRUE(plxtest::WaitUntil([&] { return OnLoginPanel(); }));
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->FRM_Login_Text51);
    EXPECT_EQ(W().m_LabStatus->text().toStdString(), g_Language->FRM_Login_Text51);
    EXPECT_EQ(W().GetAttemptEnded(), 1);
    // The thread has to be asleep again before seatsFail changes, because the step operation reads
    // that local variable while a pass is running.
    ASSERT_TRUE(plxtest::WaitUntil([] { return g_SysInitThread->IsSuspended(); }));

    seatsFail = false;
    W().m_BtnOK->click();
    // Read straight after the click, before any code of the new pass is handled, so the gauge must
    // have been reset by the click itself.
    EXPECT_EQ(W().m_Gauge->Value(), 0);
    EXPECT_EQ(W().GetAttemptEnded(), 0);
    ASSERT_TRUE(WaitForLoginCheck());
    // One run in the failed attempt and one in the repeated attempt.
    EXPECT_EQ(seatLoads, 2);
    plxwnd::Post(W_Login, 0x8103);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return !W().isVisible(); }));
    EXPECT_EQ(W().m_LoginOK, 1);
}

// A step that fails on the project file: the box names the file and says
// what is wrong with it.
TEST_F(LoginWindow, AStepThatFailsOnTheProjectFileNamesItAndTheFault)
{
    plxload::SetStepOperation(1, [] { return g_DBCon->ExecSQL("select * from A01_GONE"); });
    ShowAndLogIn("x");
    ASSERT_TRUE(plxtest::WaitUntil([&] { return OnLoginPanel(); }));
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    const std::string text = m_Boxes.Boxes[0].Text;
    // rfind limited to position 0 can match only at the start, so this says that the box begins
    // with the step's own text. The fault and the file name may follow anywhere after it.
    EXPECT_EQ(text.rfind(g_Language->FRM_Login_Text24, 0), 0u) << text;
    EXPECT_NE(text.find("缺少数据表 A01_GONE"), std::string::npos) << text;
    EXPECT_NE(text.find(g_DBCon->ConnectionString()), std::string::npos) << text;
}

TEST_F(LoginWindow, ARefusedLoginWritesNothingAndTheNextOkTriesAgain)
{
    const std::string userBefore = ReadIni("LastLogin", "LastUser");
    // Each refusing reply has its own text: 0x8105 gives Msg20 and 0x8104 gives Msg19. The
    // recorded boxes are cleared in each round so that exactly one box belongs to each refusal.
    for (int reply : {0x8105, 0x8104}) {
        m_Boxes.Boxes.clear();
        ShowAndLogIn("wrong");
        ASSERT_TRUE(WaitForLoginCheck());
        plxwnd::Post(W_Login, reply);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return OnLoginPanel(); }));
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, reply == 0x8105 ? g_Language->Msg20 : g_Language->Msg19);
        EXPECT_EQ(W().m_LoginOK, 0);
        // The thread was released, found no login and sleeps again.
        ASSERT_TRUE(plxtest::WaitUntil([] { return g_SysInitThread->IsSuspended(); }));
        EXPECT_FALSE(g_SysInitThread->Finished());
    }
    // Compared only after both refusals, so neither of them may have saved the user name.
    EXPECT_EQ(ReadIni("LastLogin", "LastUser"), userBefore);
    ShowAndLogIn("right");
    ASSERT_TRUE(WaitForLoginCheck());
    plxwnd::Post(W_Login, 0x8103);
    ASSERT_TRUE(plxtest::WaitUntil([] { return g_SysInitThread->Finished(); }));
    EXPECT_EQ(W().m_LoginOK, 1);
}

TEST_F(LoginWindow, ALoginCheckThatNeverAnswersIsGivenUpAndTheOperatorCanTryAgain)
{
    ShowAndLogIn("x");
    ASSERT_TRUE(WaitForLoginCheck());
    // No answer comes: the watchdog fires.
    W().OnWatchdog();
    EXPECT_TRUE(OnLoginPanel());
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_NE(m_Boxes.Boxes[0].Text.find(g_Language->FRM_Login_Text17), std::string::npos);
    ASSERT_TRUE(plxtest::WaitUntil([] { return g_SysInitThread->IsSuspended(); }));
    // A late answer to the abandoned attempt logs nobody in.
    plxwnd::Post(W_Login, 0x8103);
    // Gives the late reply time to be handled. Without the pause the next checks would pass simply
    // because it had not arrived yet.
    plxtest::WaitUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_EQ(W().m_LoginOK, 0);
    EXPECT_TRUE(W().isVisible());

    // The same code has to work in a new attempt, so only the abandoned attempt is closed to
    // replies, not the window.
    W().m_BtnOK->click();
    ASSERT_TRUE(WaitForLoginCheck());
    plxwnd::Post(W_Login, 0x8103);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return !W().isVisible(); }));
    EXPECT_EQ(W().m_LoginOK, 1);
}

TEST_F(LoginWindow, ADatabaseThatCannotBeMadeReadyIsReported)
{
    W().show();
    // An attempt has to be under way when the code arrives, because the window ignores a reply
    // that comes after its attempt has ended.
    W().DoLogin();
    // Stand in for the thread's report: the database check failed.
    plxwnd::Post(W_Login, 0x811E);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return OnLoginPanel(); }));
    // The real thread runs its own pass beside the posted code, so only the first box is checked
    // and further ones are tolerated.
    ASSERT_GE(m_Boxes.Boxes.size(), 1u);
    const TLanguage& l = *g_Language;
    EXPECT_EQ(m_Boxes.Boxes[0].Text, l.Msg16 + l.Msg17 + l.Msg18 + g_Config->DBServerName + l.Msg20);
    W().hide();
}

TEST_F(LoginWindow, SameAddressCopiesTheServerIntoTheDatabaseField)
{
    // Set to a known state first, because click() toggles: from cleared, the next click always
    // ticks the box.
    W().m_ChkSameAsServer->setChecked(false);
    W().m_ChkSameAsServer->click();   // ticks it
    EXPECT_TRUE(g_Config->SameAsServer);
    EXPECT_EQ(W().m_EdtDBServer->text(), W().m_CbxServer->currentText());
    EXPECT_FALSE(W().m_EdtDBServer->isEnabled());
    // While the box is ticked the copy is live: editing the server changes the database field
    // without another click.
    W().m_CbxServer->setEditText("10.0.0.9");
    EXPECT_EQ(W().m_EdtDBServer->text(), "10.0.0.9");
    W().m_ChkSameAsServer->click();   // clears it
    EXPECT_FALSE(g_Config->SameAsServer);
    EXPECT_TRUE(W().m_EdtDBServer->isEnabled());
}

TEST_F(LoginWindow, DatabaseGroupRollUpChangesTheWindowHeight)
{
    const int h = W().height();
    // Passing false opens the group, which adds 130 pixels. Passing true brings back the starting
    // height, so the window starts with the group rolled up.
    W().RollUpDBGroup(false);
    EXPECT_EQ(W().height(), h + 130);
    W().RollUpDBGroup(true);
    EXPECT_EQ(W().height(), h);
}

// Supplies a configuration with automatic login on but password remembering off, so the stored
// password is not put into the field when the window is built.
class LoginAuto : public LoginWindow {
protected:
    std::string ConfigText() const override
    {
        return "[LastLogin]\nLastUser=admin\nLastPassword=stored-pw\nLastAutoLogin=1\nLastRecordPWD=0\n";
    }
};

TEST_F(LoginAuto, StartsAnAttemptAsSoonAsShownWithTheStoredPassword)
{
    EXPECT_TRUE(W().m_EdtPassword->text().isEmpty());
    // Showing the window both fills in the stored password and starts the attempt. No button is
    // pressed in this test.
    W().show();
    EXPECT_TRUE(OnProgressPanel());
    EXPECT_EQ(W().m_EdtPassword->text(), "stored-pw");
    EXPECT_EQ(g_Config->LastPassword, "stored-pw");
    ASSERT_TRUE(WaitForLoginCheck());
    plxwnd::Post(W_Login, 0x8103);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return !W().isVisible(); }));
}

class LoginShots : public LoginWindow, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(LoginShots, BothPanelsLookFinished)
{
    W().show();
    EXPECT_FALSE(W().m_LabUser->text().isEmpty());
    plxtest::Shot(&W(), std::string("login_") + GetParam());
    plxtest::ExpectTextsFit(&W(), std::string("login_") + GetParam());
    // Halfway through the loading.
    int n = 0;
    plxload::SetStepOperation(9, [&] {
        ++n;
        return -1;
    });
    // This attempt runs into the failing step 9, which brings the window back to its login panel.
    // The progress view is then set by hand, so the picture does not depend on timing.
    W().m_EdtPassword->setText("x");
    W().m_BtnOK->click();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return OnLoginPanel(); }));
    // Replay what the window showed just before the failure.
    W().ShowLoginPanel(false);
    W().m_Gauge->SetValue(18);
    W().LightUserCheck(true);
    W().LightLoadSystemCfg(true);
    plxwnd::Post(W_Login, 0x819C);
    plxtest::WaitUntil([] { return false; }, std::chrono::milliseconds(30));
    plxtest::Shot(&W(), std::string("login_progress_") + GetParam());
    plxtest::ExpectTextsFit(&W(), std::string("login_progress_") + GetParam());
    W().ShowLoginPanel(true);
    W().hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, LoginShots, ::testing::Values("Chinese", "English"));
}

// A remembered password sealed with a key file that was damaged since: the
// window says which key file is wrong, does not log in by itself, and the
// key file stays as it is.
class LoginDamagedKey : public LoginWindow {
protected:
    // The order matters. The variable must name the key file before Protect uses it, the password
    // must be sealed before the file is cut to 10 bytes, and all of it must precede
    // LoginWindow::SetUp, which builds the window from the configuration holding m_Sealed.
    void SetUp() override
    {
        m_KeyFile = m_Keys.File("secret.key");
        setenv("PLENVOX_KEY_FILE", m_KeyFile.c_str(), 1);
        m_Sealed = plxsecret::Protect("stored-pw");
        ASSERT_FALSE(m_Sealed.empty());
        std::filesystem::resize_file(m_KeyFile, 10);
        LoginWindow::SetUp();
    }
    void TearDown() override
    {
        // The window goes first, while the key file setting still holds. The variable is then
        // removed so that later tests in this process do not use this key file.
        LoginWindow::TearDown();
        unsetenv("PLENVOX_KEY_FILE");
    }
    std::string ConfigText() const override
    {
        return "[LastLogin]\nLastUser=admin\nLastPassword=" + m_Sealed + "\nLastAutoLogin=1\nLastRecordPWD=1\n";
    }
    plxtest::TTempDir m_Keys;
    std::string m_KeyFile;
    std::string m_Sealed;
};

TEST_F(LoginDamagedKey, SaysSoAndLeavesTheLoginToTheOperator)
{
    W().show();
    // Automatic login is on in this configuration, yet the login panel stays, because there is no
    // readable password to log in with.
    EXPECT_TRUE(OnLoginPanel());
    EXPECT_TRUE(W().m_EdtPassword->text().isEmpty());
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_NE(m_Boxes.Boxes[0].Text.find(m_KeyFile), std::string::npos) << m_Boxes.Boxes[0].Text;
    EXPECT_NE(m_Boxes.Boxes[0].Text.find("密钥文件"), std::string::npos) << m_Boxes.Boxes[0].Text;
    // Still 10 bytes: the damaged key was neither replaced nor completed, and the sealed password
    // below stays in the ini file as well.
    EXPECT_EQ(std::filesystem::file_size(m_KeyFile), 10u);
    EXPECT_EQ(ReadIni("LastLogin", "LastPassword"), m_Sealed);
}
