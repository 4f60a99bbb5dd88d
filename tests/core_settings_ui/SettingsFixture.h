#pragma once
// A program folder in a temporary directory with the shipped pictures, skins
// and language files, a config.ini written by the test, the settings store,
// the language table of the chosen language, the skins, a request queue and
// a database on a real template file: what the settings windows read from
// the global objects. With a pool, a few workers run the account handlers.
#include "SettingsFormsU.h"
#include "TComControlU.h"
#include "TConfigU.h"
#include "TCoreHandlersU.h"
#include "TDBConU.h"
#include "TIniFileU.h"
#include "TLanguageU.h"
#include "TLoginVectorOperatorU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TSkinUnitU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TestSupport.h"
#include "UiGlobals.h"
#include "VaruU.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <pty.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace settingsui {
// A pseudo-terminal pair standing in for a serial line; PLENVOX_COM<port>
// points the program's port number at its device.
class TPty {
public:
    explicit TPty(int port) : m_Port(port)
    {
        char name[256] = {};
        if (openpty(&m_Master, &m_Slave, name, nullptr, nullptr) == 0)
            m_Path = name;
        setenv(("PLENVOX_COM" + std::to_string(port)).c_str(), m_Path.c_str(), 1);
    }
    ~TPty()
    {
        unsetenv(("PLENVOX_COM" + std::to_string(m_Port)).c_str());
        if (m_Master >= 0)
            close(m_Master);
        if (m_Slave >= 0)
            close(m_Slave);
    }
    TPty(const TPty&) = delete;
    TPty& operator=(const TPty&) = delete;
    bool Ok() const { return !m_Path.empty(); }
    // The far end of the line: what the program writes arrives here.
    int Master() const { return m_Master; }
    const std::string& Path() const { return m_Path; }
private:
    int m_Port;
    int m_Master = -1;
    int m_Slave = -1;
    std::string m_Path;
};

class TSettingsTest : public ::testing::Test {
protected:
    // The language the windows are built in ("Chinese" or "English").
    virtual std::string Language() const { return "Chinese"; }
    // Further lines of config.ini.
    virtual std::string ConfigText() const { return std::string(); }
    // Workers that run the account requests (0: none).
    virtual int Workers() const { return 0; }
    // Whether the test needs the project database and the accounts store.
    virtual bool UsesAccounts() const { return Workers() > 0; }

    void SetUp() override
    {
        plxtest::EnsureApp();
        namespace fs = std::filesystem;
        setenv("PLENVOX_KEY_FILE", m_Keys.File("secret.key").c_str(), 1);
        plxtest::PlaceProgramFolder(m_Dir.Path());
        {
            std::ofstream out(m_Dir.Path() + "config.ini", std::ios::binary);
            out << "[Language]\nLanguageFile=" << Language() << "\n" << ConfigText();
        }
        plxtest::MakeUiGlobals(m_Dir.Path());
        if (UsesAccounts()) {
            g_DBCon = new TDBCon(g_AppPath, [] { return g_Config->GetLastProjectFileName(); });
            ASSERT_GT(g_DBCon->EnsureDatabase(), 0);
            g_LoginVectorOperator = new TLoginVectorOperator();
            ASSERT_EQ(g_LoginVectorOperator->LoadAll(), 1);
        }
        g_SettingsLinks = TSettingsLinks{};
        if (Workers() > 0) {
            RegisterCoreHandlers();
            g_ThreadCon = new TThreadCon(*g_MsgCon, false, Workers());
        }
    }

    void TearDown() override
    {
        delete g_ThreadCon;   // lets the workers finish what is queued
        g_ThreadCon = nullptr;
        g_SettingsLinks = TSettingsLinks{};
        delete g_ComControl;
        g_ComControl = nullptr;
        delete g_LoginVectorOperator;
        g_LoginVectorOperator = nullptr;
        plxtest::FreeUiGlobals();
        unsetenv("PLENVOX_KEY_FILE");
    }

    // Takes every message waiting in the queue (only without workers).
    std::vector<int> TakeQueued()
    {
        std::vector<int> out;
        while (g_MsgCon && g_MsgCon->Count() > 0) {
            tagMsgItem m;
            g_MsgCon->GetMsg(&m);
            out.push_back(m.code);
        }
        return out;
    }

    std::string ReadIni(const std::string& section, const std::string& key)
    {
        TIniFile ini(g_AppPath + "config.ini");
        return ini.ReadString(section, key, "<absent>");
    }

    std::string IniText()
    {
        std::ifstream in(g_AppPath + "config.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    struct TRow {
        std::string Name, Password, Code, Text;
    };
    // The rows of the accounts table of the project file.
    std::vector<TRow> Accounts()
    {
        std::vector<TRow> rows;
        TSqlQuery q;
        q.SetConnectionString(g_Config->GetLastProjectFileName());
        q.SetSQL("select * from A01");
        q.Open();
        for (; !q.Eof(); q.Next())
            rows.push_back({q.FieldByName("A001").AsString(), q.FieldByName("A002").AsString(),
                            q.FieldByName("A003").AsString(), q.FieldByName("A004").AsString()});
        return rows;
    }
    void AddAccount(const std::string& name, const std::string& password, const std::string& text = "Staff")
    {
        TSqlQuery q;
        q.SetConnectionString(g_Config->GetLastProjectFileName());
        q.SetSQL("insert into A01(A001,A002,A003,A004,A005,A006) values(:a,:b,'HJ68',:t,'','')");
        q.ParamByName("a").SetString(name);
        q.ParamByName("b").SetString(password);
        q.ParamByName("t").SetString(text);
        q.ExecSQL();
    }

    plxtest::TTempDir m_Dir;
    plxtest::TTempDir m_Keys;
    plxmsg::TRecorder m_Boxes;
};
}
