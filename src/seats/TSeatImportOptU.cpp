#include "TSeatImportOptU.h"

#include "ReportCodesU.h"
#include "TDBConU.h"
#include "TImportWriteU.h"
#include "TIniFileU.h"
#include "TMsgConU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TReportTextU.h"
#include "TSeatRowsU.h"
#include "TSeatSheetU.h"
#include "TSqlQueryU.h"
#include "TTextBufferU.h"
#include "TXlsSheetU.h"
#include "VaruU.h"

#include <new>
#include <string_view>
#include <unordered_map>

using plxreports::TSeatSheet;
using plxreports::Trim;
using plxreports::UiText;

namespace {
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

std::string TSeatImportOpt::LastError() const
{
    std::lock_guard<std::mutex> g(m_ErrorMutex);
    return m_LastError;
}

int TSeatImportOpt::Fail(const std::string& why)
{
    {
        std::lock_guard<std::mutex> g(m_ErrorMutex);
        m_LastError = why;
    }
    const std::string text = UiText("座位导入失败：", "The seat import failed: ") + why +
                             UiText("。座位数据保持不变。", ". The seats were left as they were.");
    if (g_MsgCon) {
        auto buf = reinterpret_cast<std::uintptr_t>(plxreports::NewTextBuffer(text));
        // The failure ends the progress window: it must not be lost.
        if (g_MsgCon->PutMsgWait(plxreports::kSeatImportFailed, buf, 10000) != 1)
            plxreports::FreeTextBuffer(buf);
    }
    return -1;
}

namespace {
// A seat ID as the seat table compares it: trimmed, without ASCII case.
std::string IdKey(std::string_view id)
{
    std::string k(id);
    for (char& c : k)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return k;
}

// No coded value (a language text) or number of a seat column is longer:
// a longer cell is none of them and reads as the column's default, as an
// empty cell does.
constexpr size_t kLongestCode = 256;
}

bool TSeatImportOpt::ReadSeats(const std::string& file, TSeatVector& out, std::string& error, bool putProgress)
{
    const auto headers = TSeatSheet::Headers();
    TXlsSheet sheet;
    // Only the seat columns are kept below the header row.
    sheet.KeepColumn = [&headers](size_t, const std::string& text) {
        const std::string_view t = TrimView(text);
        for (const auto& h : headers)
            if (!TrimView(h).empty() && TrimView(h) == t)
                return true;
        return false;
    };
    if (!TOPT_ExcelImportToDB::ReadWorkbookSheet(file, "sheet1", sheet, error))
        return false;

    // Every column is required and found by its header text in the first
    // row, before anything is read or changed.
    std::vector<size_t> col(TSeatSheet::kColumns);
    std::string missing;
    const size_t width = sheet.Width(0);
    for (int k = 0; k < TSeatSheet::kColumns; ++k) {
        const std::string h = Trim(headers[size_t(k)]);
        size_t found = size_t(-1);
        for (size_t c = 0; c < width && !h.empty(); ++c)
            if (TrimView(sheet.CellView(0, c)) == h) {
                found = c;
                break;
            }
        if (found == size_t(-1))
            missing += (missing.empty() ? "" : ", ") +
                       (h.empty() ? std::string(TSeatSheet::HeaderKey(k)) : "\"" + h + "\"");
        col[size_t(k)] = found;
    }
    if (!missing.empty()) {
        error = UiText("工作表 sheet1 缺少列 ", "the sheet sheet1 lacks the column(s) ") + missing;
        return false;
    }

    // The seats: the rows below the header with anything in a seat column.
    std::vector<size_t> rows;
    for (const auto& r : sheet.StoredRows()) {
        if (r.Index == 0 || !r.Filled)
            continue;
        for (size_t c : col)
            if (!TrimView(sheet.CellView(r.Index, c)).empty()) {
                rows.push_back(r.Index);
                break;
            }
    }
    // A sheet without a seat would empty the plan: it is refused, as a
    // sheet that is not a seat sheet is.
    if (rows.empty()) {
        error = UiText("工作表 sheet1 中没有座位", "the sheet sheet1 holds no seats");
        return false;
    }
    if (rows.size() > kMaxSeats) {
        error = UiText("工作表 sheet1 有 " + std::to_string(rows.size()) + " 个座位，一个会场最多 " +
                           std::to_string(kMaxSeats) + " 个座位",
                       "the sheet sheet1 holds " + std::to_string(rows.size()) + " seats, more than the " +
                           std::to_string(kMaxSeats) + " a hall can have");
        return false;
    }
    if (putProgress)
        Put(plxreports::kSeatImportReadBegin, rows.size());

    // Each cell is checked as it is read, before it is copied: a text longer
    // than its column stops the import at that cell.
    out.clear();
    out.reserve(rows.size());
    std::unordered_map<std::string, size_t> idRows;
    std::vector<std::string> cells(TSeatSheet::kColumns);
    for (size_t r : rows) {
        for (int k = 0; k < TSeatSheet::kColumns; ++k) {
            const std::string_view v = TrimView(sheet.CellView(r, col[size_t(k)]));
            const int limit = TOneSeat::TextWidth(TSeatSheet::Field(k));
            if (limit > 0 && v.size() > size_t(limit) && TOPT_ExcelImportToDB::CharCount(v) > size_t(limit)) {
                const std::string h = Trim(headers[size_t(k)]);
                error = UiText("第 " + std::to_string(r + 1) + " 行“" + h + "”列（" + TSeatSheet::Field(k) +
                                   "）的值超过 " + std::to_string(limit) + " 个字符",
                               "row " + std::to_string(r + 1) + ": the value in column \"" + h + "\" (" +
                                   TSeatSheet::Field(k) + ") is longer than " + std::to_string(limit) +
                                   " characters");
                return false;
            }
            if (limit == 0 && v.size() > kLongestCode)
                cells[size_t(k)].clear();
            else
                cells[size_t(k)].assign(v);
        }
        const auto [at, fresh] = idRows.emplace(IdKey(cells[0]), r);
        if (!fresh) {
            error = UiText("第 " + std::to_string(r + 1) + " 行的座位编号“" + cells[0] + "”与第 " +
                               std::to_string(at->second + 1) + " 行重复",
                           "row " + std::to_string(r + 1) + ": the seat ID \"" + cells[0] + "\" is already on row " +
                               std::to_string(at->second + 1));
            return false;
        }
        out.push_back(TSeatSheet::SeatOf(cells));
        if (putProgress)
            Put(plxreports::kSeatImportRowRead);
    }
    return true;
}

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
        Unlock();
        if (!ok)
            return Fail(err);
    } catch (const std::bad_alloc&) {
        Unlock();
        return Fail(UiText("内存不足，无法读取工作簿", "there is not enough memory to read the workbook"));
    } catch (const std::exception& e) {
        Unlock();
        // A library's own message is English: the Chinese text leaves it out.
        return Fail(UiText("读取工作簿时出错", std::string("reading the workbook failed: ") + e.what()));
    }
    Put(plxreports::kSeatImportReadDone);

    // Write phase, under the database lock: one transaction.
    std::string why;
    plxreports::TImportWrite write;
    write.Table = "L12";
    write.Rows = seats.size();
    write.Write = [&](TSqlQuery& q, size_t i) {
        q.SetSQL(TSeatRows::InsertSql());
        TSeatRows::Bind(q, seats[i]);
        q.ExecSQL();
    };
    write.RowName = [&](size_t i) { return UiText("写入座位 ", "writing seat ") + seats[i].L001; };
    write.Begun = [&] { Put(plxreports::kSeatImportWriteBegin, seats.size()); };
    write.RowWritten = [&] { Put(plxreports::kSeatImportRowWritten); };
    if (plxreports::WriteImport(write, why) != 1)
        return Fail(why);
    Put(plxreports::kSeatImportDone);
    return 1;
}
