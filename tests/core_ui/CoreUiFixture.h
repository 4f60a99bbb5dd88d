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
#include "UiGlobals.h"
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
        plxtest::PlaceProgramFolder(m_Dir.Path());
        if (!ConfigText().empty()) {
            FILE* f = std::fopen((m_Dir.Path() + "config.ini").c_str(), "wb");
            std::fputs(ConfigText().c_str(), f);
            std::fclose(f);
        }
        plxtest::MakeUiGlobals(m_Dir.Path(), Language());
        g_DBCon = new TDBCon(g_AppPath, [] { return g_Config->GetLastProjectFileName(); });
        ASSERT_GT(g_DBCon->EnsureDatabase(), 0);
        plxload::ClearStepOperations();
        g_CoreUiLinks = TCoreUiLinks{};
    }

    void TearDown() override
    {
        plxload::ClearStepOperations();
        g_CoreUiLinks = TCoreUiLinks{};
        plxtest::FreeUiGlobals();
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

    // Takes every message waiting in the queue and drops it, freeing its
    // payload as the queue frees a dropped one.
    void DropQueued()
    {
        for (const auto& m : TakeQueued())
            TMsgCon::FreePayload(m.code, m.data);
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

    plxtest::TTempDir m_Dir;
    plxmsg::TRecorder m_Boxes;
};
}
