// The whole start-up and shutdown sequence, in a fresh program folder.
#include "AppWindowsU.h"
#include "CentralUnitTextsU.h"
#include "CoreFormsU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TConfigU.h"
#include "TDialogServiceU.h"
#include "TMsgBoxU.h"
#include "VaruInitU.h"
#include "VaruU.h"

#include "TestSupport.h"

#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// A program folder with the shipped assets and, optionally, a config.ini.
void MakeProgramFolder(const plxtest::TTempDir& dir, const std::string& config)
{
    fs::copy(plxtest::AssetsDir(), dir.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(dir.File("Photo"));
    if (!config.empty())
        std::ofstream(dir.File("config.ini")) << config;
}
}

TEST(StartUp, AutoLoginCreatesTheDatabaseAndReachesTheMainWindow)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    setenv("PLENVOX_KEY_FILE", dir.File("key").c_str(), 1);
    MakeProgramFolder(dir, "[LastLogin]\r\nLastUser=Admin\r\nLastAutoLogin=1\r\n");

    VaruInit(dir.Path().c_str());
    CreateAppWindows();
    // After the windows, which install the real boxes: a port that cannot be
    // opened here (both links default to port 1) is answered, not shown.
    plxmsg::TRecorder boxes;
    ASSERT_NE(FRM_MainForm, nullptr);
    ASSERT_NE(FRM_Login, nullptr);
    QTimer::singleShot(60000, FRM_Login, [] { if (FRM_Login) FRM_Login->close(); });   // never wait for ever
    EXPECT_TRUE(RunLogin());
    // config.ini written once with the defaults, once with the login.
    EXPECT_EQ(g_Config->FileWrites(), 2u);
    EXPECT_TRUE(fs::exists(dir.File("DB_MYSYS.mdb")));
    ShowMainWindow();
    EXPECT_TRUE(FRM_MainForm->isVisible());
    // Every key was written back on the first start; no password in clear.
    std::ifstream in(dir.File("config.ini"));
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("LanguageFile="), std::string::npos);
    EXPECT_NE(text.find("DoorTcpSvrPortNo=8888"), std::string::npos);
    EXPECT_EQ(text.find("DBPassword=qx"), std::string::npos);

    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    EXPECT_EQ(g_ThreadCon, nullptr);
    DestroyAppWindows();
}

TEST(StartUp, CancelledLoginStillShutsTheWorkersDown)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    setenv("PLENVOX_KEY_FILE", dir.File("key").c_str(), 1);
    MakeProgramFolder(dir, "");
    plxmsg::TRecorder boxes;

    VaruInit(dir.Path().c_str());
    CreateAppWindows();
    QTimer::singleShot(300, [] { FRM_Login->close(); });
    EXPECT_FALSE(RunLogin());
    EXPECT_FALSE(FRM_MainForm->isVisible());
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
    // config.ini was written although the login was cancelled.
    EXPECT_TRUE(fs::exists(dir.File("config.ini")));
}

// A machine without any serial device (a newcomer's first start): the main
// window is on the screen when the box says that the central unit's port
// cannot be opened, and the box opens over it.
TEST(StartUp, WithoutASerialDeviceTheMainWindowIsUpBeforeThePortsBox)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    setenv("PLENVOX_KEY_FILE", dir.File("key").c_str(), 1);
    setenv("PLENVOX_COM1", dir.File("no-serial-device").c_str(), 1);
    MakeProgramFolder(dir, "[LastLogin]\r\nLastUser=Admin\r\nLastAutoLogin=1\r\n");
    VaruInit(dir.Path().c_str());
    CreateAppWindows();
    struct TSeen {
        std::string Text;
        bool MainShown = false;      // the widget and its window on the screen
        QWidget* Owner = nullptr;
    };
    std::vector<TSeen> seen;
    auto previous = plxmsg::SetResponder([&](const plxmsg::TBox& b) {
        QWindow* native = FRM_MainForm->windowHandle();
        seen.push_back({b.Text, FRM_MainForm->isVisible() && native && native->isVisible(), plxmsg::BoxOwner()});
        return int(plxmsg::mrOK);
    });
    QTimer::singleShot(20000, [] { if (FRM_Login) FRM_Login->close(); });   // never wait for ever
    ASSERT_TRUE(RunLogin());
    ShowMainWindow();
    const std::string text = cutext::OpenFailed(1);
    auto box = [&] {
        return std::find_if(seen.begin(), seen.end(), [&](const TSeen& s) { return s.Text == text; });
    };
    ASSERT_TRUE(plxtest::WaitUntil([&] { return box() != seen.end(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(box()->MainShown) << "the box came before the main window";
    EXPECT_EQ(box()->Owner, FRM_MainForm);
    plxmsg::SetResponder(previous);

    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
    unsetenv("PLENVOX_COM1");
}
