/*
 * Runs report exports through the program's message queue and catches what they post back. Set-up
 * registers a recording sink for the window of each export, keyed by start code, except the one
 * the base fixture already covers. An export is then queued by its start code s, and the sink's
 * messages are read as offsets from s: s + 1 for the begin count, s + 3 for the result. Tear-down
 * stops the workers before the sinks go.
 */
#include "ReportDataFixture.h"

#include "ProjectFileFixture.h"
#include "ReportCodesU.h"
#include "TReportMailboxU.h"
#include "TTextBufferU.h"
#include "TThreadConU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "tagExcelOutInfoU.h"

#include <QCoreApplication>

using namespace plxreports;

void ReportDataFixture::SetUp()
{
    ReportsFixture::SetUp();
    // A fatal failure in the base set-up returns only from that function, so it has to be checked
    // here.
    if (HasFatalFailure())
        return;
    TReportMailbox::Clear();
    m_Reports = std::make_unique<TReportCon>();
    g_ReportCon = m_Reports.get();
    for (const auto& e : kExports) {
        if (e.Window == W_ExcelSaveProc)
            continue;   // the reports fixture's own stand-in
        auto sink = std::make_unique<plxtest::TMsgSink>();
        plxwnd::Register(e.Window, sink.get());
        m_Progress[e.Start] = std::move(sink);
    }
    m_ReportWnd = std::make_unique<plxtest::TMsgSink>();
    plxwnd::Register(W_AllReport, m_ReportWnd.get());
}

void ReportDataFixture::TearDown()
{
    // The workers first, so that nothing posts to the stand-ins any more.
    delete m_Pool;
    m_Pool = nullptr;
    // Events still queued are delivered while the sinks are alive and registered.
    QCoreApplication::processEvents();
    for (const auto& e : kExports)
        if (auto it = m_Progress.find(e.Start); it != m_Progress.end())
            plxwnd::Unregister(e.Window, it->second.get());
    m_Progress.clear();
    plxwnd::Unregister(W_AllReport, m_ReportWnd.get());
    m_ReportWnd.reset();
    TReportMailbox::Clear();
    g_ReportCon = nullptr;
    m_Reports.reset();
    ReportsFixture::TearDown();
}

void ReportDataFixture::Insert(const std::string& table, const TValues& values)
{
    plxtest::InsertRows(m_ProjectFile, table, {values});
}

plxtest::TMsgSink& ReportDataFixture::Progress(int s)
{
    if (s == kExportMembers)
        return *m_ExportWnd;
    // A code with no sink makes at() throw.
    return *m_Progress.at(s);
}

std::uintptr_t ReportDataFixture::RunExport(int s, const std::string& file, const std::string& id)
{
    plxtest::TMsgSink& w = Progress(s);
    // Otherwise an s + 3 left from an earlier run would end the wait at once.
    w.Clear();
    std::uintptr_t payload = 0;
    for (const auto& e : kExports) {
        if (e.Start != s)
            continue;
        if (e.Payload == pkFileName)
            payload = reinterpret_cast<std::uintptr_t>(NewTextBuffer(file));
        else if (e.Payload == pkSignInfo)
            payload = reinterpret_cast<std::uintptr_t>(new tagSignExcelOutInfo{file, id});
        else
            payload = reinterpret_cast<std::uintptr_t>(new tagVoteExcelOutInfo{file, id});
    }
    m_Queue->PutMsg(s, payload);
    // 99 stands for no s + 3 within 60 seconds.
    if (!w.WaitFor(s + 3, std::chrono::seconds(60)))
        return 99;
    for (const auto& m : w.Received())
        if (m.Msg == s + 3)
            return m.WParam;
    return 99;
}

int ReportDataFixture::BeginCount(int s)
{
    // Gives the first s + 1 since the last clear, or -1 if none came.
    for (const auto& m : Progress(s).Received())
        if (m.Msg == s + 1)
            return int(m.WParam);
    return -1;
}
