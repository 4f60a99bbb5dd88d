#pragma once
// The Excel exports. Each runs on a worker: the rows are read by the report
// readers (TReportCon), the sheet is built from them without the database
// lock, written as a new .xlsx workbook next to the target under a temporary
// name and then put in the target's place, so the target is either the
// complete new workbook or untouched. Progress goes through the queue as S+1 (steps), S+2 per row
// and S+3 at the end, S+3 carrying kExportFailed when the workbook could
// not be put in place. Every code carries the run of the calling thread
// (TExportRuns::Current, set by the start handler); a run the operator
// cancelled writes nothing: it stops between rows, and the workbook is put
// in place only when the run can still commit.
#include "TExcelFileU.h"
#include "TReportRowsU.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class TXlsxWriter;
struct tagSignExcelOutInfo;
struct tagVoteExcelOutInfo;

namespace plxreports {
struct TSheetLayout;
}

class TExcelCon : public TExcelFile {
public:
    TExcelCon() = default;

    // The exports, each run by the worker of its start code. The rows are
    // read first, holding the database lock only statement by statement;
    // the workbook is built and saved without it, so a vote press or a door
    // sign-in during an export is recorded at once.
    //
    // Results: 0 the file name is empty (nothing done, no code); 1 the export
    // ran (its outcome went to the progress window with the done code); -1
    // the rows could not be read (the progress window was told). Every path
    // past an empty name ends with the done code, which carries kExportFailed
    // when there is no workbook in place.
    int ExportMembers(const std::string& fileName);        // 33448: D04 by D001
    int ExportSeats(const std::string& fileName);          // 33452: L12 by L001
    int ExportAgenda(const std::string& fileName);         // 33463: I09 by I001
    int ExportProposals(const std::string& fileName);      // 33467: E05 with its settings as texts
    int ExportVoteResults(const std::string& fileName);    // 33471: the tallies of E05
    int ExportSignResults(const std::string& fileName);    // 33496: the key tasks' counts
    int ExportMemberSignResults(const std::string& fileName);  // 33551: the remote tasks' counts
    int ExportSignDetail(const tagSignExcelOutInfo& info);      // 33479: one key task's signed seats
    int ExportMemberSignDetail(const tagSignExcelOutInfo& info);  // 33546: one remote task's signed delegates
    int ExportVoteDetail(const tagVoteExcelOutInfo& info);      // 33475: one proposal's key presses
    // 33501: the delegates of a key task's agenda item who did not sign in;
    // 0 also when the task has no agenda item (the progress window is told).
    int ExportUnsigned(const tagSignExcelOutInfo& info);

    // Builds a sheet in the given layout from rows and saves it over the
    // target, queueing the begin code, a step per row and the done code.
    // 1 when the workbook is in place, -1 otherwise (LastError tells why).
    int FillSheet(const plxreports::TSheetLayout& layout, const plxreports::TReportRows& rows,
                  const std::string& fileName);

    // Builds a workbook and saves it over the target (plxfile::ReplaceFile):
    // written beside it under a temporary name, read back whole, flushed to
    // disk and renamed into place, unless the target is a folder or a
    // read-only file or the run was cancelled meanwhile. False (with the
    // reason) when the workbook could not be built, written or put in place;
    // the target is then untouched and no temporary file stays behind. An
    // exception of build leaves the same way.
    static bool SaveOver(const std::string& target, const std::function<void(TXlsxWriter&)>& build,
                         std::string* error = nullptr);

    // Progress of an export with start code s.
    static void PutBegin(int s, int steps);
    static void PutStep(int s);
    static void PutDone(int s, bool ok);

    // Run on the export's worker once its rows are read and the database
    // lock is released, before the workbook is built (for tests and
    // benchmarks that watch the lock; set it only while no export runs).
    std::function<void(int s)> RowsRead;

    // The last export's failure reason (for the log and the tests).
    std::string LastError() const;

private:
    // The shared course of an export: read, then fill the sheet of s.
    int Run(int s, const std::string& fileName,
            const std::function<int(plxreports::TReportRows&, std::string*)>& read);
    void SetError(const std::string& e);
    mutable std::mutex m_ErrorMutex;
    std::string m_LastError;
};
