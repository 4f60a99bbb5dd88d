#pragma once
// The report window on a real project file: a program folder with the
// shipped pictures, skins and language files; the key sign-in, remote
// sign-in and proposal stores whose lists fill the pick lists; the report
// queries and the exporter with a small pool of real workers; the report
// window and the eleven export progress windows. Message boxes and file
// dialogs are answered by plxmsg::TRecorder.
#include "ReportCodesU.h"
#include "ReportsTestUtil.h"
#include "ReportsHandlersU.h"
#include "TDBConU.h"
#include "TExcelConU.h"
#include "TFRM_AllReportU.h"
#include "TFRM_ExcelConferSaveProcU.h"
#include "TFRM_ExcelFarSignExSaveProcU.h"
#include "TFRM_ExcelFarSignSaveProcU.h"
#include "TFRM_ExcelMeetSaveProcU.h"
#include "TFRM_ExcelSaveProcU.h"
#include "TFRM_ExcelSeatSaveProcU.h"
#include "TFRM_ExcelSignExSaveProcU.h"
#include "TFRM_ExcelSignSaveProcU.h"
#include "TFRM_ExcelUnSignSaveProcU.h"
#include "TFRM_ExcelVoteExSaveProcU.h"
#include "TFRM_ExcelVoteSaveProcU.h"
#include "TMsgBoxU.h"
#include "TProposalOptU.h"
#include "TReportConU.h"
#include "TReportListViewU.h"
#include "TReportMailboxU.h"
#include "TSignByMemCodesU.h"
#include "TSignByMemOptU.h"
#include "TSignBySeatOptU.h"
#include "TSignCodesU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TVotingCodesU.h"
#include "TXlsSheetU.h"
#include "TXlsxReaderU.h"
#include "ProjectFileFixture.h"
#include "TestSupport.h"
#include "UiGlobals.h"
#include "VaruU.h"

#include <QComboBox>
#include <QPushButton>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace repui {
using TRows = std::vector<std::vector<std::string>>;

using rtest::SheetRows;
using rtest::Trimmed;

inline TRows Trimmed(const TRows& rows)
{
    TRows out;
    for (const auto& r : rows)
        out.push_back(rtest::Trimmed(r));
    return out;
}

class TReportUiTest : public ::testing::Test {
protected:
    virtual std::string Language() const { return "Chinese"; }

    void SetUp() override
    {
        m_ProjectFile = plxtest::MakeUiProject(m_Dir.Path(), Language());
        ASSERT_FALSE(m_ProjectFile.empty());
        g_SignBySeatOpt = new TSignBySeatOpt();
        g_SignByMemOpt = new TSignByMemOpt();
        g_ProposalOpt = new TProposalOpt();
        g_ReportCon = new TReportCon();
        g_ExcelCon = new TExcelCon();
        TReportMailbox::Clear();
        RegisterReportsHandlers();
        MakeWindows();
        m_Pool = new TThreadCon(*g_MsgCon, false, 4);
    }

    void TearDown() override
    {
        delete m_Pool;
        m_Pool = nullptr;
        QCoreApplication::processEvents();
        m_Windows.clear();
        delete FRM_AllReport;
        FRM_AllReport = nullptr;
        QCoreApplication::processEvents();
        TReportMailbox::Clear();
        delete g_ExcelCon;
        delete g_ReportCon;
        delete g_ProposalOpt;
        delete g_SignByMemOpt;
        delete g_SignBySeatOpt;
        g_ExcelCon = nullptr;
        g_ReportCon = nullptr;
        g_ProposalOpt = nullptr;
        g_SignByMemOpt = nullptr;
        g_SignBySeatOpt = nullptr;
        plxtest::FreeUiGlobals();
    }

    void MakeWindows()
    {
        m_Windows.emplace_back(new TFRM_ExcelSaveProc);
        m_Windows.emplace_back(new TFRM_ExcelSeatSaveProc);
        m_Windows.emplace_back(new TFRM_ExcelMeetSaveProc);
        m_Windows.emplace_back(new TFRM_ExcelConferSaveProc);
        m_Windows.emplace_back(new TFRM_ExcelVoteExSaveProc);
        m_Windows.emplace_back(new TFRM_ExcelVoteSaveProc);
        m_Windows.emplace_back(new TFRM_ExcelSignSaveProc);
        m_Windows.emplace_back(new TFRM_ExcelSignExSaveProc);
        m_Windows.emplace_back(new TFRM_ExcelUnSignSaveProc);
        m_Windows.emplace_back(new TFRM_ExcelFarSignSaveProc);
        m_Windows.emplace_back(new TFRM_ExcelFarSignExSaveProc);
        FRM_AllReport = new TFRM_AllReport();
    }

    TFRM_AllReport& W() { return *FRM_AllReport; }

    // Rows into a table, every value bound as a parameter.
    void Insert(const std::string& table, const std::map<std::string, std::string>& values)
    {
        plxtest::InsertRows(m_ProjectFile, table, {values});
    }
    void InsertMany(const std::string& table, const std::vector<std::map<std::string, std::string>>& rows)
    {
        plxtest::InsertRows(m_ProjectFile, table, rows);
    }
    void Exec(const std::string& sql) { plxtest::ExecSql(m_ProjectFile, sql); }

    // The stores loaded and the report window told, as the loading steps do.
    void LoadStores()
    {
        ASSERT_EQ(g_SignBySeatOpt->LoadTasks(), 1);
        ASSERT_EQ(g_SignByMemOpt->LoadTasks(), 1);
        ASSERT_EQ(g_ProposalOpt->LoadAll(), 1);
        plxwnd::Post(W_AllReport, plxsign::kTasksLoaded);
        plxwnd::Post(W_AllReport, plxremote::kTasksLoaded);
        plxwnd::Post(W_AllReport, plxvote::kListChanged);
        QCoreApplication::processEvents();
    }

    // Presses a tab's query button and waits until its list holds n rows.
    bool QueryAndWait(int tab, size_t n)
    {
        W().QueryButton(tab)->click();
        return plxtest::WaitUntil([&] { return size_t(W().List(tab)->RowCount()) == n; }, std::chrono::seconds(30));
    }
    // Chooses the pick-list item that starts with id and a dash.
    void Choose(int tab, const std::string& id)
    {
        QComboBox* box = W().PickList(tab);
        ASSERT_NE(box, nullptr);
        const int i = box->findText(QString::fromStdString(id + "-"), Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << id;
        box->setCurrentIndex(i);
    }

    plxtest::TTempDir m_Dir;
    std::string m_ProjectFile;
    TThreadCon* m_Pool = nullptr;
    std::vector<std::unique_ptr<TFRM_ExcelProcBase>> m_Windows;
    plxmsg::TRecorder m_Boxes;
};
}
