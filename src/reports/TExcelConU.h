#pragma once
// The Excel exports. Each runs on a worker: the rows come from the shared
// query under the database lock, the sheet is built in memory, written as a
// new .xlsx workbook next to the target under a temporary name and then put
// in the target's place, so the target is either the complete new workbook
// or untouched. Progress goes through the queue as S+1 (steps), S+2 per row
// and S+3 at the end, S+3 carrying kExportFailed when the workbook could
// not be put in place.
#include <mutex>
#include <string>
#include <vector>

class TSqlQuery;
class TXlsxWriter;

class TExcelCon {
public:
    TExcelCon() = default;

    // The delegate export (start code 33448). 0: empty file name, nothing
    // done. 1: the export ran (its outcome went to the progress window).
    // -1: the delegate query failed (the progress window was told).
    int ExportMembers(const std::string& fileName);
    // Builds and saves the delegate sheet from the open query (D001..D016,
    // D018 in order). 1 when the workbook is in place, -1 otherwise.
    int FillMembersSheet(TSqlQuery& q, const std::string& fileName);

    // The seat export (start code 33452): the seats of L12 by L001, one row
    // each, in the seat sheet's layout. Results as ExportMembers.
    int ExportSeats(const std::string& fileName);
    // Builds and saves the seat sheet from the open query (the seat sheet's
    // 28 columns in order). 1 when the workbook is in place, -1 otherwise.
    int FillSeatsSheet(TSqlQuery& q, const std::string& fileName);

    // The blank import workbook: the delegate sheet's header row alone, in
    // the sheet's geometry. 1 written, -1 failure.
    static int WriteMemberTemplate(const std::string& path, std::string* error = nullptr);

    // The seventeen header texts of the delegate sheet, which are also the
    // column names the delegate import looks for.
    static std::vector<std::string> MemberHeaders();

    // The name a chosen target takes: trimmed; a name that does not carry
    // ".xlsx" gets it (a name ending in ".xls" becomes ".xlsx"). Empty
    // stays empty.
    static std::string CompleteFileName(const std::string& chosen);

    // Saves a finished workbook over the target: written beside it under a
    // temporary name, then renamed into place. False (with the reason)
    // when the folder cannot be written, the disk is full or the target
    // cannot be replaced; the target is then untouched and no temporary file
    // stays behind.
    static bool SaveOver(TXlsxWriter& book, const std::string& tempPath, const std::string& target,
                         std::string* error = nullptr);
    // A temporary path in the target's folder, unique to this process.
    static std::string TempPathFor(const std::string& target);

    // Progress of an export with start code s.
    static void PutBegin(int s, int steps);
    static void PutStep(int s);
    static void PutDone(int s, bool ok);

    // The last export's failure reason (for the log and the tests).
    std::string LastError() const;

private:
    void SetError(const std::string& e);
    mutable std::mutex m_ErrorMutex;
    std::string m_LastError;
};
