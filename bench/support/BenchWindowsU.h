#pragma once
// What the window benchmarks share: a program folder with the shipped
// pictures, skins and language files and the globals every window needs;
// running the UI thread's waiting messages and paints; counting the paints
// of a widget. Header only: the benchmark links the windows it measures.
#include "TConfigU.h"
#include "TDBConU.h"
#include "TFileOpsU.h"
#include "TLanguageU.h"
#include "TSkinUnitU.h"
#include "VaruU.h"

#include <QApplication>
#include <QEvent>
#include <QObject>

#include <pty.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>

namespace plxbench {
// Fills the folder dir (ending in '/') as a program folder from the assets
// folder: pictures and skins linked, the language files copied.
inline void CopyProgramAssets(const std::string& dir, const std::string& assets)
{
    namespace fs = std::filesystem;
    fs::create_directory_symlink(assets + "Images", dir + "Images");
    fs::create_directory_symlink(assets + "Skin", dir + "Skin");
    for (const char* f : {"Language_chinese.ini", "Language_english.ini"})
        fs::copy_file(assets + f, dir + f);
}

// Makes dir (ending in '/') a program folder that starts on its own: the
// assets (CopyProgramAssets), an empty Photo folder, a config.ini that logs in
// at once to dir + "meeting.plx" with the central unit on port 1 and the card
// reader on port 2, and that project made from the template. Its path.
inline std::string MakeAutoLoginProject(const std::string& dir, const std::string& assets)
{
    std::filesystem::create_directories(dir + "Photo");
    CopyProgramAssets(dir, assets);
    const std::string project = dir + "meeting.plx";
    std::ofstream(dir + "config.ini") << "[LastLogin]\nLastAutoLogin=1\n[SysConfig]\nLastProjectFileName=" << project
                                      << "\n[COM_Setup]\nComPortNo=1\n[RFCOM_Setup]\nRFComPortNo=2\n";
    TDBCon db(dir, [project] { return project; });
    db.EnsureDatabase();
    plxfile::CopyFileOverwrite(db.TemplatePath(), project);
    return project;
}

// The central unit's and the card reader's ports of a program started on
// such a folder (PLENVOX_COM1, PLENVOX_COM2): pseudo-terminals nobody
// answers on, their masters kept open while the program runs.
inline void UseSilentSerialPorts()
{
    for (const char* port : {"PLENVOX_COM1", "PLENVOX_COM2"}) {
        int master = -1, slave = -1;
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            close(slave);
            setenv(port, name, 1);
        }
    }
}

// Fills the folder dir as a program folder (CopyProgramAssets) and makes
// the globals of the windows on it: g_AppPath, g_PhotoPath, g_Config,
// g_Language (in the given language) and the three skins.
inline void MakeProgramFolder(const std::string& dir, const std::string& assets, const char* language = "Chinese")
{
    CopyProgramAssets(dir, assets);
    g_AppPath = dir;
    g_PhotoPath = dir + "Photo/";
    g_Config = new TConfig(g_AppPath);
    g_Language = new TLanguage(g_AppPath, language);
    g_SkinUnit1 = new TSkinUnit(g_AppPath + "Skin/XFactor_Premium/skin.ini");
    g_SkinUnit2 = new TSkinUnit(g_AppPath + "Skin/AquaT/skin.ini");
    g_SkinUnit3 = new TSkinUnit(g_AppPath + "Skin/ColorExpert/skin.ini");
}

// Drains the windows' pending messages and paints.
inline void SettleWindows()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Counts the paints of the widgets it filters, so that a timed step is known
// to have reached the screen.
class TPaintCount : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};
}
