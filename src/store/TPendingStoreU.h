#pragma once
// The operations every pending-list store is made of.
//
// A store is a single global object that mirrors one table (or a few joined
// tables): a loaded list Items and pending lists (TRecordList) that windows
// fill with their own copies of records before they put the store's request
// code on the message queue. A worker then runs the store operation of that
// code, which is built from the steps here:
//
//   Load       read rows under the database lock into a private list, release
//              the lock, then replace the loaded list whole under its own lock.
//   WriteEach  drain a pending list, then write the drained records under the
//              database lock inside one transaction, each record behind its
//              own savepoint: a record whose statements fail is undone alone
//              and the others are still written.
//   WriteAll   drain a pending list and write all of it inside one
//              transaction, all or nothing (for operations whose statements
//              span several records, such as a delete pass followed by an
//              insert pass).
//
// Results: 1 when everything ran (also over an empty pending list), -1 when
// anything failed. A failure is never reported as success:
//  - the database lock or the transaction could not be had, or the commit
//    failed: nothing of the batch stays written and the drained records go
//    back to the front of their pending list, so the next request of the same
//    code writes them (and the windows get the failure code now);
//  - a record whose statements fail (a text longer than its column, ...) is
//    undone and dropped; the operation answers -1 so that the window that
//    submitted it shows the failure. The other records of the batch are
//    written (WriteEach) or, for WriteAll, nothing is written.
//  - a load that cannot read leaves the loaded list as it was.
//
// Lock discipline: an operation holds at most one mutex at a time. A drain
// releases the pending list's mutex before it takes the database lock, and a
// load releases the database lock before it takes the loaded list's mutex.
// Checks inside a write (does this number exist?) run on the shared query
// under the lock the operation already holds and take no lock of their own.
//
// Every statement starts from an empty shared query connected to the current
// project file (TDBCon::ResetQuery, TDBCon::Connect); every value taken from
// a record is a bound parameter.
#include "TDBConU.h"
#include "TDateTimeU.h"
#include "TRecordListU.h"
#include "TSqlQueryU.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TPendingStore {
public:
    // Progress of a long drain. Begin gets the number of drained records,
    // Step runs after each record, End runs once on every path, also after
    // a failure, so that a progress window waiting for it always closes.
    struct TProgress {
        std::function<void(std::size_t count)> Begin;
        std::function<void()> Step;
        std::function<void()> End;
    };

    // What one write did; for tests and callers that report details.
    struct TWriteReport {
        std::size_t Drained = 0;   // records taken from the pending list
        std::size_t Failed = 0;    // records undone because their statements failed
        bool PutBack = false;      // nothing written; the records are pending again
    };

    // The database layer of the program (g_DBCon), or null.
    static TDBCon* DB();

    // Starts a statement on the shared query: ResetQuery, Connect, then the
    // statement text. The caller holds the database lock. Throws
    // EDatabaseError when there is no database layer or it cannot connect.
    static TSqlQuery& Statement(const std::string& sql);

    // Puts a code on the request queue (g_MsgCon) when there is one.
    static void PutMsg(int code, std::uintptr_t data = 0);

    // The position of a column of an opened query, found by name without
    // regard to case; throws EDatabaseError when the query has no such column.
    static int ColumnIndex(const TSqlQuery& q, const std::string& name);

    // Inside the caller's database lock: 1 when table has a row whose
    // columns hold the given texts (each trimmed), 0 when none, -1 when the
    // query failed. keys: column and text, the first column is the one read.
    static int RowExists(const std::string& table,
                         const std::vector<std::pair<std::string, std::string>>& keys);

    // A check inside a write: a failed check (-1) throws, so that it fails
    // the record as a failed statement would; otherwise r.
    static int Checked(int r);

    // Text as the stores keep it: blanks and control characters removed at
    // both ends, or at the end only.
    static std::string Trim(const std::string& s);
    static std::string TrimRight(const std::string& s);

    // Dates as the stores keep them: a TDateTime in memory (0 when no date
    // is set), in the file the text the date field shows, "YYYY-MM-DD"
    // (empty for 0; a time of day, which no date field sets, is kept as
    // " HH:MM:SS" after it). A stored "YYYY-MM-DD HH:MM:SS" of older files
    // still reads; a stored text that is not a date reads as 0 rather than
    // failing a load.
    static std::string DateText(TDateTime dt);
    static TDateTime DateFromText(const std::string& text);
    // A stored date text that does not read as a date, kept so that a save
    // writes it back as it was (empty when the text is empty or a date).
    static std::string UnreadDateText(const std::string& text);
    // What a save writes for a date: the date, or the kept text while the
    // date is 0.
    static std::string StoredDateText(TDateTime dt, const std::string& kept);

    // Runs read under the database lock; read appends the rows it builds.
    // Then the loaded list is replaced whole, unless a load that read later
    // replaced it first. 1, or -1 (the list unchanged).
    template <class T>
    static int Load(TRecordList<T>& target, const std::function<void(std::vector<T>& rows)>& read)
    {
        std::vector<T> rows;
        std::uint64_t readNo = 0;
        if (!ReadLocked([&] {
                readNo = ReadNumber();
                read(rows);
            }))
            return -1;
        return target.ReplaceAll(std::move(rows), readNo) ? 1 : -1;
    }
    // Inside the database lock: the number of this read, higher than that of
    // every read before it, for TRecordList::ReplaceAll.
    static std::uint64_t ReadNumber();

    // Runs read under the database lock into a list of the caller's own
    // (a store's list is left alone). 1, or -1 with out empty.
    template <class T>
    static int Read(std::vector<T>& out, const std::function<void(std::vector<T>& rows)>& read)
    {
        out.clear();
        std::vector<T> rows;
        if (!ReadLocked([&] { read(rows); }))
            return -1;
        out = std::move(rows);
        return 1;
    }

    // Drains pending and runs write for each record, in order, inside one
    // transaction with a savepoint per record.
    template <class T>
    static int WriteEach(TRecordList<T>& pending, const std::function<void(const T& rec)>& write,
                         const TProgress& progress = {}, TWriteReport* report = nullptr)
    {
        TWriteReport rep;
        TEndGuard end(progress);
        std::vector<T> batch;
        if (!pending.TakeAll(batch))
            return Finish(-1, rep, report);
        rep.Drained = batch.size();
        if (progress.Begin)
            progress.Begin(batch.size());
        if (batch.empty())
            return Finish(1, rep, report);
        int r = RunTransaction([&] {
            for (const T& rec : batch) {
                if (!RunSavepoint([&] { write(rec); }))
                    ++rep.Failed;
                if (progress.Step)
                    progress.Step();
            }
            return true;
        });
        if (r != 1) {
            rep.Failed = 0;
            rep.PutBack = pending.PutBack(std::move(batch));
            return Finish(-1, rep, report);
        }
        return Finish(rep.Failed ? -1 : 1, rep, report);
    }

    // Drains pending and runs write once for the whole batch inside one
    // transaction: all written, or nothing.
    template <class T>
    static int WriteAll(TRecordList<T>& pending, const std::function<void(const std::vector<T>& batch)>& write,
                        const TProgress& progress = {}, TWriteReport* report = nullptr)
    {
        TWriteReport rep;
        TEndGuard end(progress);
        std::vector<T> batch;
        if (!pending.TakeAll(batch))
            return Finish(-1, rep, report);
        rep.Drained = batch.size();
        if (progress.Begin)
            progress.Begin(batch.size());
        if (batch.empty())
            return Finish(1, rep, report);
        bool bodyFailed = false;
        int r = RunTransaction([&] {
            try {
                write(batch);
                return true;
            } catch (...) {
                bodyFailed = true;
                return false;
            }
        });
        if (r == 1)
            return Finish(1, rep, report);
        if (bodyFailed) {
            rep.Failed = batch.size();
        } else {
            rep.PutBack = pending.PutBack(std::move(batch));
        }
        return Finish(-1, rep, report);
    }

    // Runs body under the database lock; false when the lock was not
    // obtained or body threw. The lock is released on every path.
    static bool ReadLocked(const std::function<void()>& body);

    // Runs body under the database lock inside one transaction: 1 committed;
    // -1 when the lock or the transaction could not be had, body answered
    // false or threw, or the commit failed (everything rolled back).
    static int RunTransaction(const std::function<bool()>& body);

    // Inside a transaction: runs step behind a savepoint; false (and the
    // step undone) when it threw. Throws when the savepoint itself cannot
    // be set or rolled back, which ends the whole transaction.
    static bool RunSavepoint(const std::function<void()>& step);

private:
    struct TEndGuard {
        explicit TEndGuard(const TProgress& p) : Progress(p) {}
        ~TEndGuard()
        {
            try {
                if (Progress.End)
                    Progress.End();
            } catch (...) {
            }
        }
        const TProgress& Progress;
    };

    static int Finish(int result, const TWriteReport& rep, TWriteReport* out)
    {
        if (out)
            *out = rep;
        return result;
    }
};
