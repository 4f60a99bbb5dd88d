#pragma once
// What the conference-information, agenda and group windows need around
// them: a program folder in a temporary directory with the shipped pictures,
// skins and language files, a real SQLite project file made by the database
// layer, the four record stores, the request queue with a small pool of real
// workers running the records' handlers, and the load steps of opening a
// project. Message boxes are recorded and answered by plxmsg::TRecorder.
#include "TConfCaldrOptU.h"
#include "TConferenceInfoOptU.h"
#include "TConfigU.h"
#include "TDBConU.h"
#include "TLanguageU.h"
#include "TLoadStepsU.h"
#include "TMemberGupOptU.h"
#include "TMemberVectorOptU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TRecordsHandlersU.h"
#include "TRecordsLoadStepsU.h"
#include "TSkinUnitU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TWordConU.h"
#include "ProjectFileFixture.h"
#include "TestSupport.h"
#include "UiGlobals.h"
#include "VaruU.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace recui {
class TRecordsWindowTest : public ::testing::Test {
protected:
    // The language the windows are built in: "Chinese" or "English".
    virtual std::string Language() const { return "Chinese"; }
    // The window(s) under test: made after the stores, deleted before them.
    virtual void MakeWindows() {}
    virtual void DeleteWindows() {}

    void SetUp() override
    {
        plxtest::EnsureApp();
        plxtest::PlaceProgramFolder(m_Dir.Path());
        plxtest::MakeUiGlobals(m_Dir.Path(), Language());
        m_ProjectFile = m_Dir.File("meeting.plx");
        g_DBCon = new TDBCon(g_AppPath, [this] { return m_ProjectFile; });
        ASSERT_GT(g_DBCon->EnsureDatabase(), 0);
        // A new project is a copy of the template.
        std::filesystem::copy_file(g_DBCon->TemplatePath(), m_ProjectFile);
        g_WordCon = new TWordCon();

        RegisterRecordsHandlers();
        plxload::ClearStepOperations();
        plxload::SetStepOperation(2, plxrecload::LoadConferenceInfo);
        plxload::SetStepOperation(4, plxrecload::LoadMembers);
        plxload::SetStepOperation(5, plxrecload::LoadMemberGups);
        plxload::SetStepOperation(6, plxrecload::LoadMemberGupDetails);
        plxload::SetStepOperation(8, plxrecload::LoadConfCaldr);
        Open();
    }

    void TearDown() override
    {
        Close();
        plxload::ClearStepOperations();
        delete g_WordCon;
        g_WordCon = nullptr;
        plxtest::FreeUiGlobals();
    }

    // The program with this project: stores, workers and windows, and the
    // project loaded as opening it does (every load step, done codes posted).
    void Open()
    {
        g_ConferenceInfoOpt = new TConferenceInfoOpt();
        g_MemberVectorOpt = new TMemberVectorOpt();
        g_MemberGupOpt = new TMemberGupOpt();
        g_ConfCaldrOpt = new TConfCaldrOpt();
        m_Pool = new TThreadCon(*g_MsgCon, false, 4);
        MakeWindows();
        ASSERT_TRUE(plxload::RunLoadSteps(W_FileLoadProc, [] { return 1; }));
        QCoreApplication::processEvents();
    }

    // Ends the program: workers first (every queued request still runs),
    // then the windows, then the stores.
    void Close()
    {
        delete m_Pool;
        m_Pool = nullptr;
        QCoreApplication::processEvents();
        DeleteWindows();
        QCoreApplication::processEvents();
        delete g_ConfCaldrOpt;
        delete g_MemberGupOpt;
        delete g_MemberVectorOpt;
        delete g_ConferenceInfoOpt;
        g_ConfCaldrOpt = nullptr;
        g_MemberGupOpt = nullptr;
        g_MemberVectorOpt = nullptr;
        g_ConferenceInfoOpt = nullptr;
    }

    void Reopen()
    {
        Close();
        Open();
    }

    // Rows of a query on the project file, every column as text.
    std::vector<std::map<std::string, std::string>> Rows(const std::string& sql)
    {
        return plxtest::QueryRows(m_ProjectFile, sql);
    }

    void Exec(const std::string& sql, const std::map<std::string, std::string>& params = {})
    {
        plxtest::ExecSql(m_ProjectFile, sql, params);
    }

    // A delegate row written straight into D04.
    void AddDelegate(const std::string& number, const std::string& name, const std::string& sex,
                     const std::string& delegation, const std::string& unit = "")
    {
        Exec("insert into D04 (D001, D002, D003, D004, D005, D006, D011, D012, D019) "
             "values (:D001, :D002, :D003, :D004, :D005, :D006, :D011, :D012, '0')",
             {{"D001", number}, {"D002", name}, {"D003", sex}, {"D004", delegation}, {"D005", "汉族"},
              {"D006", "中文"}, {"D011", unit}, {"D012", "代表"}});
    }

    std::string Text(std::string TLanguage::*m) const { return g_Language->*m; }

    // The boxes shown so far with this text.
    int BoxCount(const std::string& text) const
    {
        int n = 0;
        for (const auto& b : m_Boxes.Boxes)
            if (b.Text == text)
                ++n;
        return n;
    }
    bool WaitForBox(const std::string& text, int count = 1)
    {
        return plxtest::WaitUntil([&] { return BoxCount(text) >= count; });
    }
    const plxmsg::TBox* LastBox() const { return m_Boxes.Boxes.empty() ? nullptr : &m_Boxes.Boxes.back(); }

    // A mouse event delivered to a widget at a point of its own.
    static void Mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }

    plxtest::TTempDir m_Dir;
    std::string m_ProjectFile;
    TThreadCon* m_Pool = nullptr;
    plxmsg::TRecorder m_Boxes;
};
}
