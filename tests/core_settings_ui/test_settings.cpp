// The system-settings, connection and login options windows: buttons that
// open the other windows, the connection choice reopening the central unit's
// port or starting the door server, and the login options stored in the
// settings and config.ini with the network port number checked first.
#include "SettingsFixture.h"
#include "TFRM_ComSetU.h"
#include "TFRM_ConnHostU.h"
#include "TFRM_LoginConfigU.h"
#include "TFRM_RFComSetU.h"
#include "TFRM_SystermSetU.h"
#include "TUiUtilU.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {
using settingsui::TPty;
using settingsui::TSettingsTest;
using plxtest::WaitUntil;

class SystemWindows : public TSettingsTest {
protected:
    std::string ConfigText() const override { return "[COM_Setup]\nComPortNo=3\n"; }
    void SetUp() override
    {
        TSettingsTest::SetUp();
        g_ComControl = new TComControl(g_Config);
        FRM_ComSet = new TFRM_ComSet();
        FRM_RFComSet = new TFRM_RFComSet();
        FRM_ConnHost = new TFRM_ConnHost();
        FRM_SystermSet = new TFRM_SystermSet();
    }
    void TearDown() override
    {
        delete FRM_SystermSet;
        delete FRM_ConnHost;
        delete FRM_RFComSet;
        delete FRM_ComSet;
        FRM_SystermSet = nullptr;
        FRM_ConnHost = nullptr;
        FRM_RFComSet = nullptr;
        FRM_ComSet = nullptr;
        TSettingsTest::TearDown();
    }
};

TEST_F(SystemWindows, EachButtonOpensItsWindowBesideTheSystemSettings)
{
    TFRM_SystermSet& w = *FRM_SystermSet;
    EXPECT_EQ(w.windowTitle().toStdString(), g_Language->FRM_SystermSet_Text0);
    struct {
        QPushButton* Button;
        QWidget* Opens;
        std::string TLanguage::*Caption;
        int Top;
    } cases[] = {
        {w.bsSkinSpeedBtnHost, FRM_ComSet, &TLanguage::FRM_SystermSet_Text1, 40},
        {w.bsSkinSpeedBtnCard, FRM_RFComSet, &TLanguage::FRM_SystermSet_Text2, 104},
        {w.bsSkinSpeedBtnConnHost, FRM_ConnHost, &TLanguage::FRM_SystermSet_Text3, 168},
    };
    // Opened from the main window's picture button by its identity.
    ASSERT_TRUE(plxui::ShowForm(W_SystermSet));
    for (const auto& c : cases) {
        EXPECT_EQ(c.Button->text().toStdString(), g_Language->*c.Caption);
        EXPECT_EQ(c.Button->pos(), QPoint(24, c.Top));
        EXPECT_EQ(c.Button->width(), 217);
        EXPECT_FALSE(c.Opens->isVisible());
        c.Button->click();
        EXPECT_TRUE(c.Opens->isVisible());
        EXPECT_TRUE(w.isVisible());
    }
    // Without title-bar buttons, Escape closes it.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(FRM_ComSet->isVisible());
}

TEST_F(SystemWindows, ConnectionChoiceReopensThePortOrStartsTheDoorServer)
{
    TPty pty(3);
    ASSERT_TRUE(pty.Ok());
    int serverStarts = 0;
    g_SettingsLinks.StartDoorServer = [&] {
        ++serverStarts;
        return 1;
    };
    TFRM_ConnHost& w = *FRM_ConnHost;
    EXPECT_FALSE(w.RadioBtnPort->isChecked());
    EXPECT_FALSE(w.RadioBtnNetWork->isChecked());
    EXPECT_EQ(w.RadioBtnPort->text().toStdString(), g_Language->FRM_ConnHost_Text1);

    // Neither chosen: OK only closes.
    w.show();
    w.bsSkinSpeedBtnOK->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(g_ComControl->IsOpen());
    EXPECT_EQ(serverStarts, 0);

    // The serial port: opened; again while open: still open, no message.
    w.show();
    w.RadioBtnPort->setChecked(true);
    w.bsSkinSpeedBtnOK->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(g_ComControl->IsOpen());
    w.show();
    w.bsSkinSpeedBtnOK->click();
    EXPECT_TRUE(g_ComControl->IsOpen());
    EXPECT_EQ(serverStarts, 0);
    EXPECT_TRUE(m_Boxes.Boxes.empty());

    // The network: the door server; the choice stays between openings.
    w.show();
    w.RadioBtnNetWork->setChecked(true);
    EXPECT_FALSE(w.RadioBtnPort->isChecked());
    w.bsSkinSpeedBtnOK->click();
    EXPECT_EQ(serverStarts, 1);
    w.show();
    EXPECT_TRUE(w.RadioBtnNetWork->isChecked());

    // Cancel does neither.
    w.bsSkinSpeedBtnCancel->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(serverStarts, 1);

    // A port that cannot be opened: the link's warning, the window closes.
    g_ComControl->CloseCom();
    unsetenv("PLENVOX_COM3");
    setenv("PLENVOX_COM3", m_Dir.File("gone").c_str(), 1);
    w.show();
    w.RadioBtnPort->setChecked(true);
    w.bsSkinSpeedBtnOK->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(m_Boxes.Boxes.size(), 1u);
}

class LoginOptions : public TSettingsTest {
protected:
    std::string ConfigText() const override
    {
        return "[LastLogin]\nLastAutoLogin=1\nLastRecordPWD=0\nSameAsServer=1\n[Con_Server]\nNetPortNo=4000\n";
    }
    void SetUp() override
    {
        TSettingsTest::SetUp();
        FRM_LoginConfig = new TFRM_LoginConfig();
    }
    void TearDown() override
    {
        delete FRM_LoginConfig;
        FRM_LoginConfig = nullptr;
        TSettingsTest::TearDown();
    }
    TFRM_LoginConfig& W() { return *FRM_LoginConfig; }
};

TEST_F(LoginOptions, ShowingFillsTheControlsFromTheSettings)
{
    const TLanguage& l = *g_Language;
    EXPECT_EQ(W().windowTitle().toStdString(), l.FRM_LoginConfig_Text1);
    EXPECT_EQ(W().m_bsChkAutoLogin->text().toStdString(), l.FRM_LoginConfig_Text2);
    EXPECT_EQ(W().m_bsLblNetPort->text().toStdString(), l.FRM_LoginConfig_Text5);
    EXPECT_EQ(W().m_btnCancel->text().toStdString(), l.FRM_LoginConfig_Text8);
    EXPECT_TRUE(W().m_bsChkSameAsServer->isHidden());

    W().show();
    EXPECT_TRUE(W().m_bsChkAutoLogin->isChecked());
    EXPECT_FALSE(W().m_bsChkRecordPWD->isChecked());
    EXPECT_TRUE(W().m_bsChkSameAsServer->isChecked());
    EXPECT_EQ(W().m_bsEdtNetPort->text().toStdString(), "4000");
    W().hide();

    // A change made elsewhere shows at the next opening.
    g_Config->LastRecordPWD = true;
    g_Config->NetPortNo = 5000;
    W().show();
    EXPECT_TRUE(W().m_bsChkRecordPWD->isChecked());
    EXPECT_EQ(W().m_bsEdtNetPort->text().toStdString(), "5000");
}

// The port number must be a whole number from 1 to 65,535: anything else is
// refused with the window's message and nothing at all is stored.
TEST_F(LoginOptions, APortNumberOutOfRangeIsRefusedAndNothingIsStored)
{
    const char* refused[] = {"", "   ", "0", "-1", "-8080", "65536", "99999999999", "abc", "12abc", "80 80",
                             "0x50", "8.5"};
    W().show();
    const std::string ini = IniText();
    for (const char* text : refused) {
        m_Boxes.Boxes.clear();
        W().m_bsChkAutoLogin->setChecked(false);
        W().m_bsChkRecordPWD->setChecked(true);
        W().m_bsEdtNetPort->setText(QString::fromUtf8(text));
        EXPECT_EQ(W().SaveOptions(), 0) << "'" << text << "'";
        EXPECT_TRUE(W().isVisible());
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u) << text;
        EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Error);
        EXPECT_EQ(m_Boxes.Boxes[0].Caption, g_Language->FRM_LoginConfig_Text7);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->FRM_LoginConfig_Msg1);
        EXPECT_EQ(IniText(), ini) << text;
        EXPECT_TRUE(g_Config->LastAutoLogin);
        EXPECT_FALSE(g_Config->LastRecordPWD);
        EXPECT_EQ(g_Config->NetPortNo, 4000);
    }

    struct {
        const char* Text;
        int Port;
    } accepted[] = {{"1", 1}, {" 8080 ", 8080}, {"+21", 21}, {"65535", 65535}};
    for (const auto& a : accepted)
        EXPECT_EQ(TFRM_LoginConfig::ParsePortNo(a.Text), a.Port) << a.Text;
}

TEST_F(LoginOptions, OkAndEnterStoreTheOptions)
{
    W().show();
    W().m_bsChkAutoLogin->setChecked(false);
    W().m_bsChkRecordPWD->setChecked(true);
    W().m_bsEdtNetPort->setText(" 6001 ");
    W().m_btnOk->click();
    EXPECT_FALSE(W().isVisible());
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    EXPECT_FALSE(g_Config->LastAutoLogin);
    EXPECT_TRUE(g_Config->LastRecordPWD);
    EXPECT_EQ(g_Config->NetPortNo, 6001);
    EXPECT_EQ(ReadIni("LastLogin", "LastAutoLogin"), "0");
    EXPECT_EQ(ReadIni("LastLogin", "LastRecordPWD"), "1");
    EXPECT_EQ(ReadIni("Con_Server", "NetPortNo"), "6001");
    // The hidden box writes back what it was given.
    EXPECT_EQ(ReadIni("LastLogin", "SameAsServer"), "1");

    // Enter in the port field saves like OK.
    W().show();
    W().m_bsEdtNetPort->setText("7002");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(W().m_bsEdtNetPort, &enter);
    EXPECT_FALSE(W().isVisible());
    EXPECT_EQ(ReadIni("Con_Server", "NetPortNo"), "7002");

    // Cancel stores nothing; the next opening shows the stored values.
    W().show();
    W().m_bsChkAutoLogin->setChecked(true);
    W().m_bsEdtNetPort->setText("9");
    W().m_btnCancel->click();
    EXPECT_EQ(ReadIni("LastLogin", "LastAutoLogin"), "0");
    EXPECT_EQ(g_Config->NetPortNo, 7002);
    W().show();
    EXPECT_FALSE(W().m_bsChkAutoLogin->isChecked());
    EXPECT_EQ(W().m_bsEdtNetPort->text().toStdString(), "7002");
}

// The main window's menu opens it modally; OK ends the modal show.
TEST_F(LoginOptions, ModalShowEndsWithOk)
{
    bool clicked = false;
    QTimer::singleShot(0, &W(), [&] {
        clicked = W().isVisible() && W().isModal();
        W().m_bsEdtNetPort->setText("1234");
        W().m_btnOk->click();
    });
    ASSERT_TRUE(plxui::ShowFormModal(W_LoginConfig));
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(W().isVisible());
    EXPECT_EQ(g_Config->NetPortNo, 1234);
}
}
