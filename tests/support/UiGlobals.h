#pragma once
// The program folder and the global objects that every window needs, for the
// suites that test windows (they link the core and its windows library):
// pictures and skins from the shipped assets, the language files, the
// settings, the language table, the three skins, the request queue.
#include "TConfigU.h"
#include "TDBConU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TSkinUnitU.h"
#include "TestSupport.h"
#include "VaruU.h"

#include <filesystem>
#include <initializer_list>
#include <string>

namespace plxtest {
// Fills a program folder: Images and Skin linked to the assets, the two
// language files and any further asset files copied.
inline void PlaceProgramFolder(const std::string& dir, std::initializer_list<const char*> moreFiles = {})
{
    namespace fs = std::filesystem;
    const std::string assets = AssetsDir();
    fs::create_directory_symlink(fs::absolute(assets + "Images"), dir + "Images");
    fs::create_directory_symlink(fs::absolute(assets + "Skin"), dir + "Skin");
    for (const char* f : {"Language_chinese.ini", "Language_english.ini"})
        fs::copy_file(assets + f, dir + f);
    for (const char* f : moreFiles)
        fs::copy_file(assets + f, dir + f);
}

// Makes the program folder's globals: g_AppPath, g_PhotoPath, g_Config,
// g_Language (in the given language, or config.ini's when empty), the three
// skins and g_MsgCon.
inline void MakeUiGlobals(const std::string& dir, const std::string& language = {})
{
    g_AppPath = dir;
    g_PhotoPath = g_AppPath + "Photo/";
    g_Config = new TConfig(g_AppPath);
    g_Language = new TLanguage(g_AppPath, language.empty() ? g_Config->LanguageFile : language);
    g_SkinUnit1 = new TSkinUnit(g_AppPath + "Skin/XFactor_Premium/skin.ini");
    g_SkinUnit2 = new TSkinUnit(g_AppPath + "Skin/AquaT/skin.ini");
    g_SkinUnit3 = new TSkinUnit(g_AppPath + "Skin/ColorExpert/skin.ini");
    g_MsgCon = new TMsgCon();
}

// A program folder with its globals (PlaceProgramFolder, MakeUiGlobals) and
// a project file "meeting.plx" made from the template database, with
// g_DBCon pointing at it; the project file's path (empty on a failure).
inline std::string MakeUiProject(const std::string& dir, const std::string& language = {})
{
    EnsureApp();
    PlaceProgramFolder(dir);
    MakeUiGlobals(dir, language);
    const std::string project = dir + "meeting.plx";
    g_DBCon = new TDBCon(g_AppPath, [project] { return project; });
    if (g_DBCon->EnsureDatabase() <= 0)
        return std::string();
    std::error_code ec;
    std::filesystem::copy_file(g_DBCon->TemplatePath(), project, ec);
    return ec ? std::string() : project;
}

// Frees what MakeUiGlobals made, and g_DBCon, in the reverse order.
inline void FreeUiGlobals()
{
    delete g_DBCon;
    g_DBCon = nullptr;
    delete g_MsgCon;
    g_MsgCon = nullptr;
    delete g_SkinUnit1;
    delete g_SkinUnit2;
    delete g_SkinUnit3;
    g_SkinUnit1 = g_SkinUnit2 = g_SkinUnit3 = nullptr;
    delete g_Language;
    g_Language = nullptr;
    delete g_Config;
    g_Config = nullptr;
}
}
