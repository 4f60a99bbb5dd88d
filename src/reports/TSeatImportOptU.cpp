/*
 * Replaces the stored seats with the rows of a workbook. ImportSeats first reads the whole sheet
 * into memory under the importer's lock, then checks the text lengths, and only then takes the
 * database lock to empty and refill L12 in one transaction. The two locks are not held at the same
 * time. Progress goes out as messages along the way, and a failed step ends in Fail, which keeps
 * the reason for LastError and reports it.
 */
#include "TSeatImportOptU.h"

#include "ReportCodesU.h"
#include "TDBConU.h"
#include "TMsgConU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TReportTextU.h"
#include "TSeatRowsU.h"
#include "TSeatSheetU.h"
#include "TSqlQueryU.h"
#include "TTextBufferU.h"
#include "TXlsSheetU.h"
#include "VaruU.h"

using plxreports::TSeatSheet;
using plxreports::Trim;
using plxreports::UiText;

namespace {
// Without a message connection progress is dropped and the import carries on.
void Put(int code, std::uintptr_t data = 0)
{
    if (g_MsgCon)
        g_MsgCon->PutMsg(code, data);
}
}

int TSeatImportOpt::Lock()
{
    return m_Lock.Lock();
}

int TSeatImportOpt::Unlock()
{
    return m_Lock.Unlock();
}

// Returns a copy made under the mutex, so the caller's text is unaffected by a later Fail.
std::string TSeatImportOpt::LastError() const
{
    std::lock_guard<std::mutex> g(m_ErrorMutex);
    return m_LastError;
}

// Returns -1 so that a caller can report and leave in one statement. Call it with the importer's
// and the database lock released, because it may wait for the message to be accepted.
int TSeatImportOpt::Fail(const std::string& why)
{
    {
        std::lock_guard<std::mutex> g(m_ErrorMutex);
        m_LastError = why;
    }
    const std::string text = UiText("座位导入失败：", "The seat import failed: ") + why +
                             UiText("。座位数据保持不变。", ". The seats were left as they were.");
    // The buffer belongs to the receiver once PutMsgWait gives 1; on any other result it is still
    // ours and is freed here.
    if (g_MsgCon) {
        auto buf = reinterpret_cast<std::uintptr_t>(plxreports::NewTextBuffer(text));
        // The failure ends the progress window: it must not be lost.
        if (g_MsgCon->PutMsgWait(plxreports::kSeatImportFailed, buf, 10000) != 1)
            plxreports::FreeTextBuffer(buf);
    }
    return -1;
}

// On false, error holds the reason and out is untouched. Exceptions are left to the caller.
bool TSeatImportOpt::ReadSeats(const std::string& file, TSeatVector& out, std::string& error, bool putProgress)
{
    TXlsSheet sheet;
    if (!TOPT_ExcelImportToDB::ReadWorkbookSheet(file, "sheet1", sheet, error))
        return false;

    // Every column is required and found by its header text in the first
    // row, before anything is read or changed.
    const auto headers = TSeatSheet::Headers();
    // Maps each seat column to its place in the workbook, so the sheet's columns may stand in any
    // order: if the header of column 0 is found in sheet column 5, col[0] is 5.
    std::vector<size_t> col(TSeatSheet::kColumns);
    std::string missing;
    const size_t width = sheet.Width(0);
    for (int k = 0; k < TSeatSheet::kColumns; ++k) {
        const std::string h = Trim(headers[size_t(k)]);
        // The largest size_t marks a header not found. When a header occurs twice, the leftmost
        // one counts.
        size_t found = size_t(-1);
        for (size_t c = 0; c < width && !h.empty(); ++c)
            if (Trim(sheet.Cell(0, c)) == h) {
                found = c;
                break;
            }
        // The search goes on after a miss, so one message names all missing columns. A header
        // without text in the current language is named by its key.
        if (found == size_t(-1))
            missing += (missing.empty() ? "" : ", ") +
                       (h.empty() ? std::string(TSeatSheet::HeaderKey(k)) : "\"" + h + "\"");
        col[size_t(k)] = found;
    }
    if (!missing.empty()) {
        error = UiText("工作表 sheet1 缺少列 ", "the sheet sheet1 lacks the column(s) ") + missing;
        return false;
    }

    // Row 0 is the header. The rows are collected first so that the begin message can carry their
    // number, which equals the number of row messages that follow.
    std::vector<size_t> rows;
    for (const auto& r : sheet.StoredRows())
        if (r.Index > 0 && r.Filled)
            rows.push_back(r.Index);
    if (putProgress)
        Put(plxreports::kSeatImportReadBegin, rows.size());
    out.clear();
    out.reserve(rows.size());
    // Reused for each row; the inner loop overwrites every entry, so nothing carries over.
    std::vector<std::string> cells(TSeatSheet::kColumns);
    for (size_t r : rows) {
        for (int k = 0; k < TSeatSheet::kColumns; ++k)
            cells[size_t(k)] = sheet.Cell(r, col[size_t(k)]);
        out.push_back(TSeatSheet::SeatOf(cells));
        if (putProgress)
            Put(plxreports::kSeatImportRowRead);
    }
    return true;
}

// Gives 1 when the seats were replaced, 0 for a blank path, which reports nothing, and -1 after
// Fail.
int TSeatImportOpt::ImportSeats(const std::string& file)
{
    const std::string f = Trim(file);
    if (f.empty())
        return 0;

    // Read phase, under the importer's lock.
    TSeatVector seats;
    if (Lock() != 0)
        return Fail(UiText("导入已被占用", "the importer is busy"));
    try {
        std::string err;
        bool ok = ReadSeats(f, seats, err, true);
        // Released before the result is looked at, so Fail does not wait with the lock held.
        Unlock();
        if (!ok)
            return Fail(err);
    } catch (const std::exception& e) {
        Unlock();
        return Fail(e.what());
    }
    Put(plxreports::kSeatImportReadDone);

    // A text longer than its column would fail its insert: refuse the sheet
    // with the row that holds it before anything is written.
    for (size_t i = 0; i < seats.size(); ++i) {
        const std::string c = seats[i].OverlongColumn();
        if (!c.empty())
            return Fail(UiText("第 ", "row ") + std::to_string(i + 2) + UiText(" 行的 ", ": the value of ") + c +
                        UiText(" 太长", " is too long"));
    }

    // Write phase, under the database lock: one transaction.
    if (!g_DBCon || g_DBCon->Lock() != 0)
        return Fail(UiText("数据库不可用", "the database is not available"));
    std::string why;
    int result = -1;
    try {
        // The delete and all inserts share this transaction. The lambda answers true or false for
        // the outcome, and only a result of 1 counts as written.
        result = g_DBCon->InTransaction([&](TSqlQuery& q) {
            // Declared outside the try so that the handler can see which seat the loop had
            // reached.
            size_t i = 0;
            try {
                q.Close();
                q.ClearSQL();
                q.SetSQL("delete from L12");
                q.ExecSQL();
                Put(plxreports::kSeatImportWriteBegin, seats.size());
                for (; i < seats.size(); ++i) {
                    q.Close();
                    q.ClearSQL();
                    q.SetSQL(TSeatRows::InsertSql());
                    TSeatRows::Bind(q, seats[i]);
                    q.ExecSQL();
                    Put(plxreports::kSeatImportRowWritten);
                }
                return true;
            } catch (const std::exception& e) {
                why = i < seats.size() ? UiText("写入座位 ", "writing seat ") + seats[i].L001 +
                                             UiText(" 时出错（", " failed (") + e.what() + UiText("）", ")")
                                       : std::string(e.what());
                return false;
            }
        });
    } catch (const std::exception& e) {
        why = e.what();
        result = -1;
    }
    // Runs after success and failure alike, and before Fail, so the database is free while the
    // failure message waits.
    g_DBCon->ResetQuery();
    g_DBCon->Unlock();
    if (result != 1)
        return Fail(why.empty() ? UiText("数据库写入失败", "the database could not be written") : why);
    Put(plxreports::kSeatImportDone);
    return 1;
}
