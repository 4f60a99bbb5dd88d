// The About window (our own maker texts, the web address opened through the
// desktop), the save-file progress window driven by its codes, and the
// received-data test window saving its memo to a text file.
#include "SettingsFixture.h"
#include "TFRM_AboutU.h"
#include "TFRM_RevDataU.h"
#include "TFRM_SaveDialogU.h"
#include "TFRM_SystermSetU.h"
#include "TFileOpsU.h"
#include "TPlxGaugeU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <sys/stat.h>

namespace {
using settingsui::TSettingsTest;
using plxtest::WaitUntil;

// Reads the bytes unchanged, with no newline translation, so callers can compare line ends
// exactly. A file that cannot be opened gives an empty string, the same result as an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps the window in the global FRM_About, not in a member, so that the code under test and the
// test reach the same object. It is built after the base SetUp and deleted before the base
// TearDown, and the pointer is cleared so that no later test meets a dangling one.
class AboutWindow : public TSettingsTest {
protected:
    void SetUp() override
    {
        TSettingsTest::SetUp();
        FRM_About = new TFRM_About();
    }
    void TearDown() override
    {
        delete FRM_About;
        FRM_About = nullptr;
        TSettingsTest::TearDown();
    }
    TFRM_About& W() { return *FRM_About; }
};

TEST_F(AboutWindow, ShowsOurOwnTextsAndOpensOurAddress)
{
    EXPECT_EQ(W().windowTitle().toStdString(), g_Language->FRM_About_text1);
    EXPECT_EQ(W().m_VerNumCap->text().toStdString(), g_Language->FRM_About_text2);
    EXPECT_EQ(W().bsSkinSpeedBtnOK->text().toStdString(), g_Language->FRM_About_text3);
    EXPECT_EQ(W().m_lbVerNum->text().toStdString(), "V4.2.0");
    EXPECT_EQ(W().m_Date->text().toStdString(), "2010.1.9");
    EXPECT_EQ(W().size(), QSize(TFRM_About::kClientW, TFRM_About::kClientH));
    // The address and the notice are the program's own.
    const std::string url = W().m_lbURL->text().toStdString();
    EXPECT_NE(url.find("plenvox"), std::string::npos);
    EXPECT_NE(W().Label4->text().toStdString().find("Plenvox"), std::string::npos);
    // A find result of 0 means the address starts with this text; a match further in would fail.
    EXPECT_EQ(std::string(TFRM_About::kWebUrl).find("https://www.plenvox."), 0u);

    std::vector<std::string> opened;
    // Replaces the desktop's opener with a recorder that reports success, so no browser starts.
    // The lambda holds a reference to the local list, so the old opener has to be put back before
    // the test ends.
    auto old = plxfile::SetShellOpener([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    W().show();
    // The last button argument is the state after the event: left still held for the press, none
    // for the release. Both events live on the stack and sendEvent does not take them over, so the
    // second label can reuse them.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(W().m_lbURL, &press);
    QApplication::sendEvent(W().m_lbURL, &release);
    plxfile::SetShellOpener(old);
    // Comparing the whole list also proves that one press and release open the address once, not
    // twice.
    EXPECT_EQ(opened, std::vector<std::string>{TFRM_About::kWebUrl});

    // The line below the button names the manual of the interface language
    // and opens it as F1 does.
    EXPECT_EQ(W().m_lbManual->text().toStdString(),
              g_Language->FRM_About_New_Text1 + " Inst/Plenvox user manual.pdf");
    // Without this the web address would still be in the list and the comparison below would fail.
    opened.clear();
    old = plxfile::SetShellOpener([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    QApplication::sendEvent(W().m_lbManual, &press);
    QApplication::sendEvent(W().m_lbManual, &release);
    plxfile::SetShellOpener(old);
    EXPECT_EQ(opened, std::vector<std::string>{g_AppPath + "Inst/Plenvox user manual.pdf"});

    // The icon is set when shown; opening twice keeps one window; OK closes.
    EXPECT_FALSE(W().m_ImgIcon->pixmap().isNull());
    ASSERT_TRUE(plxui::ShowForm(W_About));
    ASSERT_TRUE(plxui::ShowForm(W_About));
    // The registry must give back the fixture's own window, which shows that neither ShowForm call
    // made another.
    EXPECT_EQ(plxui::FormOf(W_About), &W());
    W().bsSkinSpeedBtnOK->click();
    EXPECT_FALSE(W().isVisible());
}

// Esc closes the windows whose one way out is a close button (the About
// window's OK, the system settings without title-bar buttons) by itself,
// whichever window the program takes for the active one, in either language.
class EscKey : public TSettingsTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Each parameter becomes the interface language of one run of the test.
    std::string Language() const override { return GetParam(); }
};

TEST_P(EscKey, ClosesTheWindowsWithACloseButton)
{
    // Both windows exist throughout the loop, so the key sent to one is handled while the other is
    // also alive.
    TFRM_About about;
    TFRM_SystermSet system;
    for (QWidget* w : std::initializer_list<QWidget*>{&about, &system}) {
        SCOPED_TRACE(w->metaObject()->className());
        w->show();
        w->activateWindow();
        // Activation is asynchronous, hence the wait. A skip ends the whole test, so the remaining
        // window is not tried either.
        if (!WaitUntil([w] { return QApplication::activeWindow() == w; }, std::chrono::seconds(2)))
            GTEST_SKIP() << "the platform does not activate windows";
        // The key as the keyboard delivers it: to the focused control first.
        QWidget* focus = QApplication::focusWidget();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Falls back to the window itself when nothing has the focus or the focus lies outside
        // this window.
        QApplication::sendEvent(focus && w->isAncestorOf(focus) ? focus : w, &esc);
        EXPECT_FALSE(w->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EscKey, ::testing::Values("Chinese", "English"));

class SaveDialogWindow : public TSettingsTest {
protected:
    void SetUp() override
    {
        TSettingsTest::SetUp();
        FRM_SaveDialog = new TFRM_SaveDialog();
    }
    void TearDown() override
    {
        delete FRM_SaveDialog;
        FRM_SaveDialog = nullptr;
        TSettingsTest::TearDown();
    }
    TFRM_SaveDialog& W() { return *FRM_SaveDialog; }
};

TEST_F(SaveDialogWindow, ShowQueuesTheSaveAndItsCodesMoveTheGauge)
{
    EXPECT_EQ(W().size(), QSize(270, 31));
    EXPECT_TRUE(W().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(W().m_Gauge->MaxValue(), 10);
    W().show();
    // Showing must queue exactly one code; the steps below are then posted by hand, so the gauge
    // is tested without a real save.
    EXPECT_EQ(TakeQueued(), std::vector<int>{TFRM_SaveDialog::kStartCode});

    // The 3 becomes the gauge's maximum in place of the initial 10. Posted codes are handled later
    // by the event loop, so each result is waited for.
    ASSERT_TRUE(plxwnd::Post(W_SaveDialog, TFRM_SaveDialog::kBeginCode, 3));
    ASSERT_TRUE(WaitUntil([&] { return W().m_Gauge->MaxValue() == 3; }));
    EXPECT_EQ(W().m_Gauge->Value(), 0);
    EXPECT_EQ(W().m_Gauge->ProgressText(), g_Language->FRM_SaveDialog_text1);
    // Steps stop one past the maximum.
    for (int i = 0; i < 6; ++i)
        plxwnd::Post(W_SaveDialog, TFRM_SaveDialog::kStepCode);
    // With a maximum of 3, six steps count 1, 2, 3, 4 and then stay at 4.
    ASSERT_TRUE(WaitUntil([&] { return W().m_Gauge->Value() == 4; }));
    // The wait can end while the fifth and sixth steps are still pending. They are processed here
    // so that a gauge running on to 5 or 6 would be caught below.
    QApplication::processEvents();
    EXPECT_EQ(W().m_Gauge->Value(), 4);
    EXPECT_EQ(W().m_Gauge->ProgressText(), g_Language->FRM_SaveDialog_text2);
    plxwnd::Post(W_SaveDialog, TFRM_SaveDialog::kDoneCode);
    ASSERT_TRUE(WaitUntil([&] { return !W().isVisible(); }));
    // Done brings the value back from 4 to the maximum of 3. The gauge can still be read because
    // closing hides the window and does not delete it.
    EXPECT_EQ(W().m_Gauge->Value(), 3);
    EXPECT_EQ(W().m_Gauge->ProgressText(), g_Language->FRM_SaveDialog_text3);
}

class RevDataWindow : public TSettingsTest {
protected:
    void SetUp() override
    {
        TSettingsTest::SetUp();
        FRM_RevData = new TFRM_RevData();
    }
    void TearDown() override
    {
        delete FRM_RevData;
        FRM_RevData = nullptr;
        TSettingsTest::TearDown();
    }
    TFRM_RevData& W() { return *FRM_RevData; }
};

TEST_F(RevDataWindow, SaveNamesGetTheirTextExtensionOnce)
{
    // Surrounding blanks are trimmed before the extension is added. The search for it is
    // case-sensitive, so "log.TXT" counts as having none and gets a second one.
    struct {
        const char* Chosen;
        const char* Saved;
    } cases[] = {
        {"/tmp/log", "/tmp/log.txt"},
        {"  /tmp/log  ", "/tmp/log.txt"},
        {"/tmp/log.txt", "/tmp/log.txt"},
        {"/tmp/log.txt.bak", "/tmp/log.txt.bak"},   // holds ".txt" somewhere: kept
        {"/tmp/log.TXT", "/tmp/log.TXT.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFRM_RevData::SaveName(c.Chosen), c.Saved) << c.Chosen;
}

TEST_F(RevDataWindow, TheMemoIsSavedAsTextAndEmptied)
{
    EXPECT_EQ(W().windowTitle().toStdString(), "FRM_RevData");
    EXPECT_EQ(W().Memo1->size(), QSize(427, 321));
    // Enter does not break the memo's lines.
    W().Memo1->setPlainText("first");
    // A plain text edit would start a new paragraph at the cursor on Return, so the unchanged text
    // shows that the memo swallows the key.
    W().Memo1->moveCursor(QTextCursor::End);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(W().Memo1, &enter);
    EXPECT_EQ(W().Memo1->toPlainText().toStdString(), "first");

    W().Memo1->setPlainText("FE 01 02 03 FC\n第二行");
    const std::string target = m_Dir.File("frames");
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the save. Its 28 bytes are longer than the 25 written over them, so a save that did not
    // truncate would leave a visible tail.
    std::ofstream(target + ".txt") << "old content that is replaced";
    // The chosen name has no extension; the save must add it to reach the file prepared above.
    m_Boxes.Files = {target};
    EXPECT_EQ(W().Button2Click(), 1);
    ASSERT_EQ(m_Boxes.Dialogs.size(), 1u);
    EXPECT_TRUE(m_Boxes.Dialogs[0].Save);
    EXPECT_NE(m_Boxes.Dialogs[0].Filter.find("*.txt"), std::string::npos);
    // The memo's last line has no line end, yet the file gets one. The Chinese line checks that
    // the text is written as UTF-8.
    EXPECT_EQ(ReadFile(target + ".txt"), "FE 01 02 03 FC\n第二行\n");
    EXPECT_TRUE(W().Memo1->toPlainText().isEmpty());

    // Cancelled: nothing written, nothing emptied.
    W().Memo1->setPlainText("kept");
    m_Boxes.Files = {""};
    // The result tells the outcomes apart: 1 saved, 0 cancelled, -1 failed.
    EXPECT_EQ(W().Button2Click(), 0);
    EXPECT_EQ(W().Memo1->toPlainText().toStdString(), "kept");

    // A file that cannot be written: reported, and the memo keeps its lines.
    m_Boxes.Files = {m_Dir.File("no-such-folder/frames")};
    EXPECT_EQ(W().Button2Click(), -1);
    // The boxes are not cleared during this test, so a count of one also shows that the successful
    // and the cancelled save raised none.
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Error);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg31);
    EXPECT_EQ(W().Memo1->toPlainText().toStdString(), "kept");

    // Button1 empties the memo without saving, even after a failed save has kept its lines.
    W().Button1->click();
    EXPECT_TRUE(W().Memo1->toPlainText().isEmpty());
}
}
