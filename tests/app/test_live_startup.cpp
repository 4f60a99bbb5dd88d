// The live-meeting windows in the running program: the output screen, the
// quick control panel and the status window created in the window order;
// the panel docked by the main window's first showing, shown by F2 and the
// menu; F9 and F11 switching its vote panels through the workers; the
// status window from the menu; F5 in the projection editor putting the page
// on the output screen.
#include "CoreFormsU.h"
#include "ProjectionFormsU.h"
#include "LiveFormsU.h"
#include "TFRM_LEDU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_MiniCtrlU.h"
#include "TFRM_OnlyOutPutU.h"
#include "TFRM_ProjectFileU.h"
#include "TMsgBoxU.h"
#include "TRichTextAreaU.h"
#include "TWndRegistryU.h"
#include "VaruInitU.h"
#include "VaruU.h"
#include "ProgramStart.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

TEST(StartUp, TheLiveWindowsAreCreatedAndReachedByTheMenuAndTheHotKeys)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_NE(FRM_OnlyOutPut, nullptr);
    ASSERT_NE(FRM_MiniCtrl, nullptr);
    ASSERT_NE(FRM_LED, nullptr);
    for (TWndId id : {W_OnlyOutPut, W_MiniCtrl, W_LED})
        EXPECT_TRUE(plxwnd::Exists(id)) << plxwnd::ClassName(id);
    ASSERT_TRUE(plxtest::LogIn());

    // The first showing docks the panel at the bottom left without showing it.
    ShowMainWindow();
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_MainForm->isVisible(); }));
    EXPECT_FALSE(FRM_MiniCtrl->isVisible());
    EXPECT_EQ(FRM_MiniCtrl->pos(),
              QPoint(0, FRM_MainForm->frameGeometry().height() - FRM_MiniCtrl->frameGeometry().height()));
    FRM_MainForm->HotKey(Qt::Key_F2);
    EXPECT_TRUE(FRM_MiniCtrl->isVisible());
    FRM_MiniCtrl->hide();
    FRM_MainForm->N19->trigger();
    EXPECT_TRUE(FRM_MiniCtrl->isVisible());
    EXPECT_EQ(FRM_MiniCtrl->pos(),
              QPoint(0, FRM_MainForm->frameGeometry().height() - FRM_MiniCtrl->frameGeometry().height()));
    FRM_MainForm->LED2->trigger();
    EXPECT_TRUE(FRM_LED->isVisible());

    // F11 and F9 reach the panel through the workers.
    FRM_MainForm->HotKey(Qt::Key_F11);
    ASSERT_TRUE(plxtest::WaitUntil([] { return !FRM_MiniCtrl->m_VotePanel->isHidden(); }));
    FRM_MainForm->HotKey(Qt::Key_F9);
    ASSERT_TRUE(plxtest::WaitUntil([] { return !FRM_MiniCtrl->m_KeyPanel->isHidden(); }));

    // F5 in the projection editor puts its page on the output screen.
    FRM_MainForm->N39->trigger();
    QApplication::setActiveWindow(FRM_ProjectFile);
    ASSERT_TRUE(plxtest::WaitUntil([] { return QApplication::activeWindow() == FRM_ProjectFile; }));
    FRM_ProjectFile->m_RichText->setPlainText("on the screen");
    FRM_MainForm->HotKey(Qt::Key_F5);
    ASSERT_TRUE(plxtest::WaitUntil([] {
        return FRM_OnlyOutPut->isVisible() && FRM_OnlyOutPut->CurrentPage() == FRM_OnlyOutPut->m_RichText;
    }));
    EXPECT_EQ(FRM_OnlyOutPut->m_RichText->toPlainText().toStdString(), "on the screen");

    FRM_ProjectFile->close();
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
