#pragma once
// What the tests of the whole program share: a program folder as the
// program ships, in a temporary folder.
#include "AppWindowsU.h"
#include "TestSupport.h"
#include "VaruInitU.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace apptest {
// config.ini that logs Admin in by itself.
inline constexpr const char* kAutoLogin = "[LastLogin]\r\nLastUser=Admin\r\nLastAutoLogin=1\r\n";

// The shipped assets and a Photo folder in dir, config.ini with the given
// text (none when it is empty), and the run's key file in dir.
inline void MakeProgramFolder(const plxtest::TTempDir& dir, const std::string& config)
{
    namespace fs = std::filesystem;
    setenv("PLENVOX_KEY_FILE", dir.File("key").c_str(), 1);
    fs::copy(plxtest::AssetsDir(), dir.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(dir.File("Photo"));
    if (!config.empty())
        std::ofstream(dir.File("config.ini")) << config;
}

// The program as it starts in a fresh folder that logs in by itself: the
// folder, the global objects, the windows. The login is the caller's.
inline void StartProgram(const plxtest::TTempDir& dir)
{
    plxtest::EnsureApp();
    MakeProgramFolder(dir, kAutoLogin);
    VaruInit(dir.Path().c_str());
    CreateAppWindows();
}
}
