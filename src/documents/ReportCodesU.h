#pragma once
// Message codes of the exports and of the delegate import. Each export has
// a start code S (queued by its progress window with the payload naming the
// target), then S+1 begin (the step count in the data word), S+2 one step and
// S+3 done. The done code's value is 0 when the workbook is in place and
// kExportFailed when the export failed, so that the progress window always
// closes and tells the operator which it was. Each code's data word carries
// the run it belongs to beside its value (TExportRuns::CodeData); the relay
// hands the window the value as the first parameter and the run as the
// second.
#include "TWndRegistryU.h"

#include <cstdint>

namespace plxreports {
constexpr std::uintptr_t kExportFailed = 1;

enum TPayloadKind { pkFileName, pkSignInfo, pkVoteInfo };

struct TExportDef {
    int Start;             // S
    TWndId Window;         // its progress window
    TPayloadKind Payload;
};

// The eleven exports in the order of their codes.
constexpr TExportDef kExports[] = {
    {33448, W_ExcelSaveProc, pkFileName},          // delegates
    {33452, W_ExcelSeatSaveProc, pkFileName},      // seats
    {33463, W_ExcelMeetSaveProc, pkFileName},      // agenda
    {33467, W_ExcelConferSaveProc, pkFileName},    // proposals
    {33471, W_ExcelVoteExSaveProc, pkFileName},    // vote results
    {33475, W_ExcelVoteSaveProc, pkVoteInfo},      // one proposal's vote detail
    {33479, W_ExcelSignSaveProc, pkSignInfo},      // one key sign-in task's detail
    {33496, W_ExcelSignExSaveProc, pkFileName},    // sign-in results
    {33501, W_ExcelUnSignSaveProc, pkSignInfo},    // delegates not signed in
    {33546, W_ExcelFarSignSaveProc, pkSignInfo},   // one by-delegate task's detail
    {33551, W_ExcelFarSignExSaveProc, pkFileName}, // by-delegate sign-in results
};

constexpr int kExportMembers = 33448;
constexpr int kExportSeats = 33452;
constexpr int kExportAgenda = 33463;
constexpr int kExportProposals = 33467;
constexpr int kExportVoteResults = 33471;
constexpr int kExportVoteDetail = 33475;
constexpr int kExportSignDetail = 33479;
constexpr int kExportSignResults = 33496;
constexpr int kExportUnsigned = 33501;
constexpr int kExportMemberSignDetail = 33546;
constexpr int kExportMemberSignResults = 33551;

// The queries of the report window, put by its query buttons. The four
// detail queries carry a text buffer with the task's or proposal's id.
constexpr int kQueryMembers = 33457;
constexpr int kQueryAgenda = 33458;
constexpr int kQueryProposals = 33459;
constexpr int kQuerySignDetail = 33460;        // id buffer
constexpr int kQueryVoteDetail = 33461;        // id buffer
constexpr int kQueryVoteResults = 33462;
constexpr int kQuerySignResults = 33500;
constexpr int kQueryUnsigned = 33505;          // id buffer
constexpr int kQueryMemberSignDetail = 33545;  // id buffer
constexpr int kQueryMemberSignResults = 33550;
// Posted to the report window (never queued): a query's rows wait for it;
// wParam names the list (TReportCon::TList).
constexpr int kReportRows = 0x82FE;

// The delegate import.
constexpr int kImportStart = 33431;       // tagImportCell
constexpr int kImportWarning = 33432;     // log line
constexpr int kImportReadBegin = 33433;   // rows to read
constexpr int kImportRowRead = 33434;     // log line
constexpr int kImportReadDone = 33435;
constexpr int kImportWriteBegin = 33436;  // delegates to write
constexpr int kImportRowWritten = 33437;
constexpr int kImportDone = 33438;         // photos that could not be written
// The import failed and the delegate table is as it was; the data word is
// a log line telling why. Ends the import like kImportDone does.
constexpr int kImportFailed = 0x82B0;

// The seat import.
constexpr int kSeatImportStart = 0x829F;      // text buffer with the workbook's path
constexpr int kSeatImportFailed = 0x82A0;     // text buffer telling why; L12 is as it was
constexpr int kSeatImportReadBegin = 0x82A1;  // rows to read
constexpr int kSeatImportRowRead = 0x82A2;
constexpr int kSeatImportReadDone = 0x82A3;
constexpr int kSeatImportWriteBegin = 0x82A4; // seats to write
constexpr int kSeatImportRowWritten = 0x82A5;
constexpr int kSeatImportDone = 0x82A6;
constexpr int kSeatsImported = 0x82A7;        // to the hall-plan editor, whatever the result

constexpr int kReloadMembers = 33088;     // the delegate store reloads D04

// The file-name payload: a zero-filled block holding the path.
constexpr int kTextBufferSize = 1024;
}
