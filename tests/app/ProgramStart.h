#pragma once
// The running program in a test: a program folder filled from the shipped
// assets (with a photo folder and a config.ini that logs the remembered
// account in by itself), the global objects and workers made by the start-up
// sequence, the windows created in their order; then the login, closed
// after a while should it hang.
#include "AppWindowsU.h"
#include "TFRM_LoginU.h"
#include "VaruInitU.h"
#include "VaruU.h"

#include "TestSupport.h"
#include "XInput.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace plxtest {
// moreConfig: further lines of config.ini ("[Language]\r\nLanguageFile=English\r\n").
inline void StartProgram(const TTempDir& dir, const std::string& moreConfig = std::string())
{
    namespace fs = std::filesystem;
    EnsureApp();
    setenv("PLENVOX_KEY_FILE", dir.File("key").c_str(), 1);
    fs::copy(AssetsDir(), dir.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(dir.File("Photo"));
    std::ofstream(dir.File("config.ini")) << "[LastLogin]\r\nLastUser=Admin\r\nLastAutoLogin=1\r\n" << moreConfig;
    VaruInit(dir.Path().c_str());
    CreateAppWindows();
}

// On a desktop with XTest: the program started in the desktop run's
// language (DesktopEnv).
inline void StartInDesktopLanguage(const TTempDir& dir)
{
    const char* language = std::getenv(kDesktopLanguage);
    ASSERT_NE(language, nullptr) << kDesktopLanguage;
    ASSERT_TRUE(xinput::Available());
    StartProgram(dir, std::string("[Language]\r\nLanguageFile=") + language + "\r\n");
}

inline bool LogIn()
{
    QTimer::singleShot(60000, FRM_Login, [] { if (FRM_Login) FRM_Login->close(); });
    return RunLogin();
}
}
