// The sign-in windows in the running program: created in the window order,
// filled by the login's load steps, opened from the main menu; F5 projects
// the key sign-in while the control window is active and Esc closes it.
#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "SigninFormsU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_SignByMemSetU.h"
#include "TFRM_SignControlU.h"
#include "TFRM_LoginU.h"
#include "TMsgBoxU.h"
#include "TSignControlCodesU.h"
#include "TWndRegistryU.h"
#include "VaruInitU.h"
#include "VaruU.h"
#include "ProgramStart.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(StartUp, SignInWindowsOpenFromTheMenuAndF5ProjectsTheKeySignIn)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    // Checked before the login, so these windows have to exist from the program start alone.
    for (TWndId id : {W_SignByMemSet, W_PicView, W_SignControl, W_HandleSign, W_HandleSeatSign, W_CtrlSign,
                      W_ShowSeat, W_CtrlSignProc, W_MemUnSign})
        EXPECT_TRUE(plxwnd::Exists(id)) << plxwnd::ClassName(id);
    ASSERT_TRUE(plxtest::LogIn());
    auto oldSave = TFRM_SignControl::RunDetailSave;
    int saves = 0;
    TFRM_SignControl::RunDetailSave = [&](bool) { ++saves; };

    ShowMainWindow();
    FRM_MainForm->N29->trigger();
    EXPECT_TRUE(FRM_SignByMemSet->isVisible());
    FRM_SignByMemSet->close();
    FRM_MainForm->N9->trigger();
    ASSERT_TRUE(FRM_SignControl->isVisible());
    // F5 is sent through the main form, not to this window, so the control window has to be the
    // active one before the key goes out.
    QApplication::setActiveWindow(FRM_SignControl);
    ASSERT_TRUE(plxtest::WaitUntil([] { return QApplication::activeWindow() == FRM_SignControl; }));

    plxtest::TMsgSink output;
    // Messages for this id now reach the local sink, which is unregistered again once the wait is
    // over, before it goes out of scope.
    plxwnd::Register(W_OnlyOutPut, &output);
    FRM_MainForm->HotKey(Qt::Key_F5);
    EXPECT_TRUE(output.WaitFor(plxsignctl::kProjectKeySign));
    plxwnd::Unregister(W_OnlyOutPut, &output);
    // The focus widget can be null or belong to another window; Esc then goes to the form itself.
    plxtest::PressKey(QApplication::focusWidget() && QApplication::focusWidget()->window() == FRM_SignControl
                        ? QApplication::focusWidget()
                        : FRM_SignControl,
                    Qt::Key_Escape);
    EXPECT_FALSE(FRM_SignControl->isVisible());
    EXPECT_EQ(saves, 1) << "closing runs the detail save";

    // The counting lambda holds a reference to the local counter, so it must not outlive this
    // function.
    TFRM_SignControl::RunDetailSave = oldSave;
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
