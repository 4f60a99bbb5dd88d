#include "ReportsHandlersU.h"

#include "ReportCodesU.h"
#include "TExcelConU.h"
#include "TImportRelayU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TReportConU.h"
#include "TSeatImportOptU.h"
#include "TSeatsHandlersU.h"
#include "TTextBufferU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "tagExcelOutInfoU.h"

#include <cstdio>
#include <exception>

using namespace plxreports;

namespace {
constexpr int kQueries[] = {kQueryMembers,     kQueryAgenda,      kQueryProposals,   kQuerySignDetail,
                            kQueryVoteDetail,  kQueryVoteResults, kQuerySignResults, kQueryUnsigned,
                            kQueryMemberSignDetail, kQueryMemberSignResults};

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

// Every export's start code: the payload names the target (and the task or
// proposal); the export runs and the payload is freed when it returns.
int StartExport(TMsgProcessThread*, int code, std::uintptr_t data)
{
    int r = 1;
    try {
        TExcelCon* x = g_ExcelCon;
        const TExportDef* e = ExportOf(code);
        if (!e) {
            r = -1;
        } else if (e->Payload == pkFileName) {
            const std::string file = TextOfBuffer(data);
            if (!x)
                TExcelCon::PutDone(code, false);
            else if (code == kExportMembers)
                x->ExportMembers(file);
            else if (code == kExportSeats)
                x->ExportSeats(file);
            else if (code == kExportAgenda)
                x->ExportAgenda(file);
            else if (code == kExportProposals)
                x->ExportProposals(file);
            else if (code == kExportVoteResults)
                x->ExportVoteResults(file);
            else if (code == kExportSignResults)
                x->ExportSignResults(file);
            else if (code == kExportMemberSignResults)
                x->ExportMemberSignResults(file);
        } else if (!x || !data) {
            TExcelCon::PutDone(code, false);
        } else if (e->Payload == pkVoteInfo) {
            x->ExportVoteDetail(*reinterpret_cast<const tagVoteExcelOutInfo*>(data));
        } else {
            const auto& info = *reinterpret_cast<const tagSignExcelOutInfo*>(data);
            if (code == kExportSignDetail)
                x->ExportSignDetail(info);
            else if (code == kExportUnsigned)
                x->ExportUnsigned(info);
            else
                x->ExportMemberSignDetail(info);
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "export %d: %s\n", code, ex.what());
        TExcelCon::PutDone(code, false);
        r = -1;
    }
    FreeExportPayload(code, data);
    return r;
}

// The report window's queries: the rows go to the window; the id of a
// detail query comes in a text buffer, freed here.
int RunQuery(TMsgProcessThread*, int code, std::uintptr_t data)
{
    int r = 1;
    try {
        TReportCon* q = g_ReportCon;
        const std::string id = data ? TextOfBuffer(data) : std::string();
        if (!q)
            r = -1;
        else if (code == kQueryMembers)
            r = q->QueryMembers();
        else if (code == kQueryAgenda)
            r = q->QueryAgenda();
        else if (code == kQueryProposals)
            r = q->QueryProposals();
        else if (code == kQueryVoteResults)
            r = q->QueryVoteResults();
        else if (code == kQuerySignResults)
            r = q->QuerySignResults();
        else if (code == kQueryMemberSignResults)
            r = q->QueryMemberSignResults();
        else if (code == kQuerySignDetail)
            r = q->QuerySignDetail(id);
        else if (code == kQueryVoteDetail)
            r = q->QueryVoteDetail(id);
        else if (code == kQueryUnsigned)
            r = q->QueryUnsigned(id);
        else if (code == kQueryMemberSignDetail)
            r = q->QueryMemberSignDetail(id);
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
// count (begin) or the outcome (done) as the first parameter.
int RelayExportProgress(TMsgProcessThread*, int code, std::uintptr_t data)
{
    const TExportDef* e = ExportOf(code);
    if (!e)
        return -1;
    WPARAM w = code == e->Start + 2 ? 0 : WPARAM(data);
    plxwnd::Post(e->Window, code, w, 0);
    return 1;
}

// 33431: the delegate import with its tagImportCell.
int StartImport(TMsgProcessThread*, int, std::uintptr_t data)
{
    auto* cell = reinterpret_cast<tagImportCell*>(data);
    int r = 1;
    try {
        if (cell && g_OPT_ExcelImportToDB)
            g_OPT_ExcelImportToDB->ImportMembers(cell->ExcelFile, cell->PhotoFolder, cell->NamingMode);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "delegate import: %s\n", e.what());
        r = -1;
    }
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
        for (int k = 1; k <= 3; ++k)
            RegisterMsgHandler(e.Start + k, RelayExportProgress);
    }
    for (const auto& e : kExports)
        RegisterMsgHandler(e.Start, StartExport);
    for (int code : kQueries)
        RegisterMsgHandler(code, RunQuery);
    for (int code : {kQuerySignDetail, kQueryVoteDetail, kQueryUnsigned, kQueryMemberSignDetail})
        TMsgCon::SetPayloadDeleter(code, FreeLogLine);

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
