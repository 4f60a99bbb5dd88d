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
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    setenv("PLENVOX_KEY_FILE", dir.File("key").c_str(), 1);
    fs::copy(plxtest::AssetsDir(), dir.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(dir.File("Photo"));
    std::ofstream(dir.File("config.ini")) << "[LastLogin]\r\nLastUser=Admin\r\nLastAutoLogin=1\r\n";
    VaruInit(dir.Path().c_str());
    CreateAppWindows();
    plxmsg::TRecorder boxes;
    for (TWndId id : {W_SignByMemSet, W_PicView, W_SignControl, W_HandleSign, W_HandleSeatSign, W_CtrlSign,
                      W_ShowSeat, W_CtrlSignProc, W_MemUnSign})
        EXPECT_TRUE(plxwnd::Exists(id)) << plxwnd::ClassName(id);
    QTimer::singleShot(20000, [] { if (FRM_Login) FRM_Login->close(); });
    ASSERT_TRUE(RunLogin());
    auto oldSave = TFRM_SignControl::RunDetailSave;
    int saves = 0;
    TFRM_SignControl::RunDetailSave = [&] { ++saves; };

    ShowMainWindow();
    FRM_MainForm->N29->trigger();
    EXPECT_TRUE(FRM_SignByMemSet->isVisible());
    FRM_SignByMemSet->close();
    FRM_MainForm->N9->trigger();
    ASSERT_TRUE(FRM_SignControl->isVisible());
    QApplication::setActiveWindow(FRM_SignControl);
    ASSERT_TRUE(plxtest::WaitUntil([] { return QApplication::activeWindow() == FRM_SignControl; }));

    plxtest::TMsgSink output;
    plxwnd::Register(W_OnlyOutPut, &output);
    FRM_MainForm->HotKey(Qt::Key_F5);
    EXPECT_TRUE(output.WaitFor(plxsignctl::kProjectKeySign));
    plxwnd::Unregister(W_OnlyOutPut, &output);
    FRM_MainForm->HotKey(Qt::Key_Escape);
    EXPECT_FALSE(FRM_SignControl->isVisible());
    EXPECT_EQ(saves, 1) << "closing runs the detail save";

    TFRM_SignControl::RunDetailSave = oldSave;
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
