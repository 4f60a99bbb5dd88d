#pragma once
// A program folder in a temporary directory with the shipped pictures and
// skins, a fresh config.ini, the language table of the source tree, the
// database layer on a real template file and an empty request queue: what
// the core windows read from the global objects.
#include "CoreFormsU.h"
#include "TConfigU.h"
#include "TCoreUiLinksU.h"
#include "TDBConU.h"
#include "TIniFileU.h"
#include "TLanguageU.h"
#include "TLoadStepsU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TSkinUnitU.h"
#include "TestSupport.h"
#include "VaruU.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace coreui {
class TCoreUiTest : public ::testing::Test {
protected:
    // The language the windows are built in.
    virtual std::string Language() const { return "Chinese"; }
    // Lines written into config.ini before TConfig reads it.
    virtual std::string ConfigText() const { return std::string(); }

    void SetUp() override
    {
        plxtest::EnsureApp();
        namespace fs = std::filesystem;
        const std::string assets = plxtest::AssetsDir();
        fs::create_directory_symlink(fs::absolute(assets + "Images"), m_Dir.Path() + "Images");
        fs::create_directory_symlink(fs::absolute(assets + "Skin"), m_Dir.Path() + "Skin");
        for (const char* f : {"Language_chinese.ini", "Language_english.ini"})
            fs::copy_file(assets + f, m_Dir.Path() + f);
        if (!ConfigText().empty()) {
            FILE* f = std::fopen((m_Dir.Path() + "config.ini").c_str(), "wb");
            std::fputs(ConfigText().c_str(), f);
            std::fclose(f);
        }
        g_AppPath = m_Dir.Path();
        g_PhotoPath = g_AppPath + "Photo/";
        g_Config = new TConfig(g_AppPath);
        g_Language = new TLanguage(g_AppPath, Language());
        g_SkinUnit1 = new TSkinUnit(g_AppPath + "Skin/XFactor_Premium/skin.ini");
        g_SkinUnit2 = new TSkinUnit(g_AppPath + "Skin/AquaT/skin.ini");
        g_SkinUnit3 = new TSkinUnit(g_AppPath + "Skin/ColorExpert/skin.ini");
        g_MsgCon = new TMsgCon();
        g_DBCon = new TDBCon(g_AppPath, [] { return g_Config->GetLastProjectFileName(); });
        ASSERT_GT(g_DBCon->EnsureDatabase(), 0);
        plxload::ClearStepOperations();
        g_CoreUiLinks = TCoreUiLinks{};
    }

    void TearDown() override
    {
        plxload::ClearStepOperations();
        g_CoreUiLinks = TCoreUiLinks{};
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

    // Takes every message waiting in the queue (code, data).
    std::vector<tagMsgItem> TakeQueued()
    {
        std::vector<tagMsgItem> out;
        while (g_MsgCon && g_MsgCon->Count() > 0) {
            tagMsgItem m;
            g_MsgCon->GetMsg(&m);
            out.push_back(m);
        }
        return out;
    }

    std::string ReadIni(const std::string& section, const std::string& key)
    {
        TIniFile ini(g_AppPath + "config.ini");
        return ini.ReadString(section, key, "<absent>");
    }

    // Rows of a table in a project file.
    static int RowCount(const std::string& file, const std::string& table)
    {
        TSqlQuery q;
        q.SetConnectionString(file);
        q.SetSQL("SELECT COUNT(*) AS N FROM " + table);
        q.Open();
        return q.FieldByName("N").AsInteger();
    }

    // Saves a picture of a window when PLENVOX_SHOTS names a folder.
    static void Shot(QWidget* w, const std::string& name)
    {
        QImage img = w->grab().toImage();
        ASSERT_FALSE(img.isNull());
        if (const char* dir = std::getenv("PLENVOX_SHOTS"))
            img.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    }

    plxtest::TTempDir m_Dir;
    plxmsg::TRecorder m_Boxes;
};
}
