#pragma once
// The program as a user starts it, in a program folder of its own: the
// shipped assets, an empty photo folder, config.ini set to log the remembered
// administrator in by itself, the global objects and the windows made, and
// the login.
#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "TFRM_LoginU.h"
#include "VaruInitU.h"

#include "TestSupport.h"

#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace plxtest {
// The program folder, the global objects and the windows. Message boxes are
// the windows' own from here: a test's plxmsg::TRecorder is made after it.
inline void MakeProgram(const TTempDir& dir)
{
    namespace fs = std::filesystem;
    EnsureApp();
    setenv("PLENVOX_KEY_FILE", dir.File("key").c_str(), 1);
    fs::copy(AssetsDir(), dir.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(dir.File("Photo"));
    std::ofstream(dir.File("config.ini")) << "[LastLogin]\r\nLastUser=Admin\r\nLastAutoLogin=1\r\n";
    VaruInit(dir.Path().c_str());
    CreateAppWindows();
}

// The login run to its end: true when it succeeded; a login that does not
// end is closed after a minute (a guard against hanging only).
inline bool LogIn()
{
    QTimer::singleShot(60000, FRM_Login, [] {
        if (FRM_Login)
            FRM_Login->close();
    });
    return RunLogin();
}
}
