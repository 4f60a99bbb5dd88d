#pragma once
// The seat import: replaces the seat table L12 with the rows of the sheet
// "sheet1" of a workbook laid out like the seat export (one header row of the
// seat sheet's captions, one row per seat, coded values as their texts).
//
// Two phases. Read, under the importer's own lock: the workbook (.xlsx or
// legacy .xls, told apart by content) is read (only its 28 seat columns
// are kept below the header row), every column found by its header text
// (all 28 are required, before anything is changed), every row
// with anything in a seat column made a seat with five empty pictures; a
// sheet with no such row (it would empty the plan), a
// cell longer than its column, more seats than kMaxSeats or a seat ID that
// an earlier row already has (compared as the seat table does: trimmed,
// without ASCII case) refuses the sheet at that row. Write, under the
// database lock: the table is emptied and the seats inserted in ONE
// transaction, so a failure anywhere leaves the previous seats in place. The
// two locks are never held together.
//
// Progress goes through the queue: 0x82A1 (rows to read), 0x82A2 per row,
// 0x82A3, 0x82A4 (seats to write), 0x82A5 per seat, 0x82A6 when committed;
// a failure puts kSeatImportFailed with a text buffer telling why instead
// of the codes that would have followed.
#include "TOSMutexU.h"
#include "TOneSeatU.h"

#include <cstddef>
#include <mutex>
#include <string>

class TSeatImportOpt {
public:
    TSeatImportOpt() = default;

    // The most seats a hall plan holds: the most the quick setup lays out.
    static constexpr size_t kMaxSeats = 10000;

    int Lock();     // 0 when obtained
    int Unlock();   // 1 when released

    // 1 the table was rewritten; 0 the trimmed file name is empty (nothing
    // done or queued); -1 failure (kSeatImportFailed was queued with the
    // reason, L12 is as it was).
    int ImportSeats(const std::string& file);

    // Reads the seats of a workbook without touching the database. False
    // with a reason the operator can act on.
    static bool ReadSeats(const std::string& file, TSeatVector& out, std::string& error,
                          bool putProgress = false);

    std::string LastError() const;

private:
    int Fail(const std::string& why);

    TOSMutex m_Lock;
    mutable std::mutex m_ErrorMutex;
    std::string m_LastError;
};
