#include "ReportsHandlersU.h"

#include "ReportCodesU.h"
#include "TExcelConU.h"
#include "TExportRunsU.h"
#include "TImportRelayU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TReportConU.h"
#include "TReportTextU.h"
#include "TSeatImportOptU.h"
#include "TSeatsHandlersU.h"
#include "TTextBufferU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "tagExcelOutInfoU.h"

#include <cstdio>
#include <utility>
#include <exception>

using namespace plxreports;

namespace {

const TExportDef* ExportOf(int code)
{
    for (const auto& e : kExports)
        if (code >= e.Start && code <= e.Start + 3)
            return &e;
    return nullptr;
}

void FreeExportPayload(int code, std::uintptr_t data)
{
    if (!data)
        return;
    const TExportDef* e = ExportOf(code);
    if (!e || code != e->Start)
        return;
    // A payload dropped from the queue ends the run that waited for it.
    TExportRuns::Drop(code, data);
    switch (e->Payload) {
    case pkFileName: FreeTextBuffer(data); break;
    case pkSignInfo: delete reinterpret_cast<tagSignExcelOutInfo*>(data); break;
    case pkVoteInfo: delete reinterpret_cast<tagVoteExcelOutInfo*>(data); break;
    }
}

void FreeImportCell(int, std::uintptr_t data)
{
    delete reinterpret_cast<tagImportCell*>(data);
}

void FreeLogLine(int, std::uintptr_t data)
{
    FreeTextBuffer(data);
}

// The exports whose payload is the target's name alone.
const std::pair<int, int (TExcelCon::*)(const std::string&)> kFileExports[] = {
    {kExportMembers, &TExcelCon::ExportMembers},         {kExportSeats, &TExcelCon::ExportSeats},
    {kExportAgenda, &TExcelCon::ExportAgenda},           {kExportProposals, &TExcelCon::ExportProposals},
    {kExportVoteResults, &TExcelCon::ExportVoteResults}, {kExportSignResults, &TExcelCon::ExportSignResults},
    {kExportMemberSignResults, &TExcelCon::ExportMemberSignResults},
};
// The exports of one key or remote sign-in task.
const std::pair<int, int (TExcelCon::*)(const tagSignExcelOutInfo&)> kTaskExports[] = {
    {kExportSignDetail, &TExcelCon::ExportSignDetail},
    {kExportUnsigned, &TExcelCon::ExportUnsigned},
    {kExportMemberSignDetail, &TExcelCon::ExportMemberSignDetail},
};
// The report window's queries without and with an id.
const std::pair<int, int (TReportCon::*)()> kQueries[] = {
    {kQueryMembers, &TReportCon::QueryMembers},         {kQueryAgenda, &TReportCon::QueryAgenda},
    {kQueryProposals, &TReportCon::QueryProposals},     {kQueryVoteResults, &TReportCon::QueryVoteResults},
    {kQuerySignResults, &TReportCon::QuerySignResults}, {kQueryMemberSignResults, &TReportCon::QueryMemberSignResults},
};
const std::pair<int, int (TReportCon::*)(const std::string&)> kIdQueries[] = {
    {kQuerySignDetail, &TReportCon::QuerySignDetail},
    {kQueryVoteDetail, &TReportCon::QueryVoteDetail},
    {kQueryUnsigned, &TReportCon::QueryUnsigned},
    {kQueryMemberSignDetail, &TReportCon::QueryMemberSignDetail},
};

template <class TTable>
auto Find(const TTable& table, int code) -> decltype(table[0].second)
{
    for (const auto& [c, fn] : table)
        if (c == code)
            return fn;
    return nullptr;
}

// Every export's start code: the payload names the target (and the task or
// proposal); the export runs and the payload is freed when it returns.
int StartExport(TMsgProcessThread*, int code, std::uintptr_t data)
{
    int r = 1;
    // The run the window opened for this payload; its codes carry it.
    const TExportRuns::TRun run = TExportRuns::Claim(code, data);
    TExportRuns::TScope scope(run);
    try {
        TExcelCon* x = g_ExcelCon;
        const TExportDef* e = ExportOf(code);
        if (TExportRuns::Cancelled(run)) {
            // Cancelled while it waited in the queue: nothing is written and
            // nobody waits for its codes.
        } else if (!x || !e || (e->Payload != pkFileName && !data)) {
            TExcelCon::PutDone(code, false);
        } else if (e->Payload == pkFileName) {
            if (auto fn = Find(kFileExports, code))
                (x->*fn)(TextOfBuffer(data));
        } else if (e->Payload == pkVoteInfo) {
            x->ExportVoteDetail(*reinterpret_cast<const tagVoteExcelOutInfo*>(data));
        } else if (auto fn = Find(kTaskExports, code)) {
            (x->*fn)(*reinterpret_cast<const tagSignExcelOutInfo*>(data));
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "export %d: %s\n", code, ex.what());
        TExcelCon::PutDone(code, false);
        r = -1;
    }
    FreeExportPayload(code, data);
    TExportRuns::Finish(run);
    return r;
}

// The report window's queries: the rows go to the window; the id of a
// detail query comes in a text buffer, freed here.
int RunQuery(TMsgProcessThread*, int code, std::uintptr_t data)
{
    int r = -1;
    try {
        if (TReportCon* q = g_ReportCon) {
            if (auto fn = Find(kQueries, code))
                r = (q->*fn)();
            else if (auto fnId = Find(kIdQueries, code))
                r = (q->*fnId)(data ? TextOfBuffer(data) : std::string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report query %d: %s\n", code, e.what());
        r = -1;
    }
    FreeTextBuffer(data);
    return r;
}

// 0x829F: the seat import with the workbook in a text buffer. Whatever it
// gave, the hall-plan editor reloads its seats and every seat map and seat
// window is refreshed from L12.
int StartSeatImport(TMsgProcessThread*, int, std::uintptr_t data)
{
    int r = 1;
    try {
        std::string file = TextOfBuffer(data);
        if (g_SeatImportOpt)
            g_SeatImportOpt->ImportSeats(file);
        else if (g_MsgCon)
            g_MsgCon->PutMsg(kSeatImportFailed, reinterpret_cast<std::uintptr_t>(NewTextBuffer(
                                                     "the seat import is not available")));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seat import: %s\n", e.what());
        r = -1;
    }
    FreeTextBuffer(data);
    plxwnd::Post(W_FieldArrange, kSeatsImported);
    plxseats::ReloadSeats();
    return r;
}

// The seat import's progress goes to its progress window; a failure text
// that cannot be delivered is freed here.
int RelaySeatImport(TMsgProcessThread*, int code, std::uintptr_t data)
{
    if (!plxwnd::Post(W_SeatImportProc, code, WPARAM(data), 0) && code == kSeatImportFailed)
        FreeTextBuffer(data);
    return 1;
}

// S+1, S+2, S+3 of every export: to the export's progress window, the
// count (begin) or the outcome (done) as the first parameter, the run that
// sent it as the second. In order: the
// window gets them in the order the export queued them, so that its done
// never comes before its begin or a step (whichever workers take them).
int RelayExportProgress(TMsgProcessThread* worker, int code, std::uintptr_t data)
{
    const TExportDef* e = ExportOf(code);
    if (!e)
        return -1;
    // The value in the first parameter, the run in the second.
    WPARAM w = code == e->Start + 2 ? 0 : WPARAM(TExportRuns::ValueOf(data));
    LPARAM run = LPARAM(TExportRuns::RunOf(data));
    return RunInMsgTurn(worker, [&] {
        plxwnd::Post(e->Window, code, w, run);
        return 1;
    });
}

// 33431: the delegate import with its tagImportCell. The import window
// waits for the import's end or failure before it takes another: every way
// out of here brings one of them.
int StartImport(TMsgProcessThread*, int, std::uintptr_t data)
{
    auto* cell = reinterpret_cast<tagImportCell*>(data);
    int r = 1;
    std::string failed;
    try {
        const int done = cell && g_OPT_ExcelImportToDB
                             ? g_OPT_ExcelImportToDB->ImportMembers(cell->ExcelFile, cell->PhotoFolder, cell->NamingMode)
                             : 0;
        // Nothing done and nothing told: no workbook named.
        if (done == 0)
            failed = g_Language ? g_Language->FRM_Import_Msg1 : std::string();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "delegate import: %s\n", e.what());
        failed = UiText("导入时出错", std::string("the import stopped on an error: ") + e.what());
        r = -1;
    }
    if (!failed.empty() || r < 0)
        ImportRelay().Put(g_MsgCon, kImportFailed,
                          reinterpret_cast<std::uintptr_t>(NewTextBuffer(TOPT_ExcelImportToDB::FailureText(failed))));
    delete cell;
    return r;
}

// The import's codes go to the import window in the order the import made
// them: the queued code is a signal, the relay holds the codes and their
// data and posts all that wait (a log line that no window takes is freed).
int RelayImport(TMsgProcessThread*, int, std::uintptr_t)
{
    ImportRelay().PostWaiting();
    return 1;
}
}

void RegisterReportsHandlers()
{
    for (const auto& e : kExports) {
        TMsgCon::SetPayloadDeleter(e.Start, FreeExportPayload);
        for (int k = 1; k <= 3; ++k) {
            RegisterMsgHandler(e.Start + k, RelayExportProgress);
            TMsgCon::SetInOrder(e.Start + k);
        }
    }
    for (const auto& e : kExports)
        RegisterMsgHandler(e.Start, StartExport);
    for (const auto& q : kQueries)
        RegisterMsgHandler(q.first, RunQuery);
    for (const auto& q : kIdQueries) {
        RegisterMsgHandler(q.first, RunQuery);
        TMsgCon::SetPayloadDeleter(q.first, FreeLogLine);
    }

    RegisterMsgHandler(kImportStart, StartImport);
    TMsgCon::SetPayloadDeleter(kImportStart, FreeImportCell);
    for (int code = kImportWarning; code <= kImportDone; ++code)
        RegisterMsgHandler(code, RelayImport);
    RegisterMsgHandler(kImportFailed, RelayImport);
    for (int code : {kImportWarning, kImportRowRead, kImportFailed})
        TMsgCon::SetPayloadDeleter(code, FreeLogLine);

    RegisterMsgHandler(kSeatImportStart, StartSeatImport);
    for (int code = kSeatImportFailed; code <= kSeatImportDone; ++code)
        RegisterMsgHandler(code, RelaySeatImport);
    for (int code : {kSeatImportStart, kSeatImportFailed})
        TMsgCon::SetPayloadDeleter(code, FreeLogLine);
}
