#pragma once
// What the projection windows need around them: a program folder with the
// shipped pictures, skins and language files, a real SQLite project file,
// the projection store, the request queue with a small pool of real workers
// running its handlers, the load step of opening a project, the material
// editor and the full view. Message boxes and dialogs are answered by
// plxmsg::TRecorder; the output screen is a message sink.
#include "ProjectionContentU.h"
#include "ProjectionFormsU.h"
#include "TDBConU.h"
#include "TFRM_FullViewU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_ProjectFileU.h"
#include "TLoadStepsU.h"
#include "TMsgBoxU.h"
#include "TProjectFileOptU.h"
#include "TProjectionCodesU.h"
#include "TProjectionHandlersU.h"
#include "TProjectionLoadStepsU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TestSupport.h"
#include "UiGlobals.h"
#include "VaruU.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace projui {
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class TProjectionWindowTest : public ::testing::Test {
protected:
    virtual std::string Language() const { return "Chinese"; }

    void SetUp() override
    {
        plxtest::EnsureApp();
        plxtest::PlaceProgramFolder(m_Dir.Path());
        plxtest::MakeUiGlobals(m_Dir.Path(), Language());
        m_ProjectFile = m_Dir.File("meeting.plx");
        g_DBCon = new TDBCon(g_AppPath, [this] { return m_ProjectPath; });
        m_ProjectPath = m_ProjectFile;
        ASSERT_GT(g_DBCon->EnsureDatabase(), 0);
        std::filesystem::copy_file(g_DBCon->TemplatePath(), m_ProjectFile);
        RegisterProjectionHandlers();
        plxload::ClearStepOperations();
        plxload::SetStepOperation(3, plxprojload::LoadProjectFiles);
        plxwnd::Register(W_OnlyOutPut, &m_Output);
        Open();
    }

    void TearDown() override
    {
        Close();
        plxwnd::Unregister(W_OnlyOutPut, &m_Output);
        for (const auto& m : m_Output.Received())
            if (m.Msg == plxproj::kContent)
                delete reinterpret_cast<ProjectionContent*>(m.WParam);
        plxload::ClearStepOperations();
        plxtest::FreeUiGlobals();
    }

    void Open()
    {
        g_ProjectFileOpt = new TProjectFileOpt();
        m_Pool = new TThreadCon(*g_MsgCon, false, 4);
        FRM_ProjectFile = new TFRM_ProjectFile();
        FRM_FullView = new TFRM_FullView();
        ASSERT_TRUE(plxload::RunLoadSteps(W_FileLoadProc, [] { return 1; }));
        QCoreApplication::processEvents();
    }

    void Close()
    {
        delete m_Pool;
        m_Pool = nullptr;
        QCoreApplication::processEvents();
        delete FRM_FullView;
        delete FRM_ProjectFile;
        QCoreApplication::processEvents();
        delete g_ProjectFileOpt;
        g_ProjectFileOpt = nullptr;
    }

    void Reopen()
    {
        Close();
        Open();
    }

    TFRM_ProjectFile* W() { return FRM_ProjectFile; }
    TFRM_MemberGupListView* L() { return FRM_ProjectFile->m_LstItems; }

    std::string Text(std::string TLanguage::*m) const { return g_Language->*m; }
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
    bool WaitForRows(int n)
    {
        return plxtest::WaitUntil([&] { return L()->RowCount() == n && int(W()->m_Items.size()) == n; });
    }
    // The row highlighted as a click makes it: the form follows, and a
    // question about an open entry (asked once the click is over) is
    // answered before this returns.
    void Click(int row)
    {
        L()->Select(row);
        QCoreApplication::processEvents();
    }

    // Rows of C03 by C001: every column as bytes.
    std::vector<std::map<std::string, std::string>> Rows()
    {
        TSqlQuery q;
        q.SetConnectionString(m_ProjectFile);
        q.SetSQL("select * from C03 order by C001");
        q.Open();
        std::vector<std::map<std::string, std::string>> out;
        for (q.First(); !q.Eof(); q.Next()) {
            std::map<std::string, std::string> row;
            for (int i = 0; i < q.FieldCount(); ++i)
                row[q.FieldName(i)] = q.Fields(i).Kind() == TSqlValue::TKind::Blob ? q.Fields(i).AsBlob()
                                                                                   : q.Fields(i).AsString();
            out.push_back(std::move(row));
        }
        return out;
    }

    // A picture file of the given format, a plain colour.
    std::string Picture(const std::string& name, QColor color)
    {
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(color);
        const std::string path = m_Dir.File(name);
        const bool jpg = name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
        EXPECT_TRUE(img.save(QString::fromStdString(path), jpg ? "JPG" : "BMP"));
        return path;
    }

    // Closes the modal full view as soon as it shows, then calls f.
    void WhenFullViewShows(std::function<void()> f)
    {
        QTimer::singleShot(0, FRM_FullView, [f] {
            if (f)
                f();
            FRM_FullView->close();
        });
    }

    plxtest::TTempDir m_Dir;
    std::string m_ProjectFile;
    std::string m_ProjectPath;
    TThreadCon* m_Pool = nullptr;
    plxmsg::TRecorder m_Boxes;
    plxtest::TMsgSink m_Output;
};
}
