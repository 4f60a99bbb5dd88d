#include "TExcelConU.h"

#include "ReportCodesU.h"
#include "TDBConU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TReportTextU.h"
#include "TSeatSheetU.h"
#include "TSqlQueryU.h"
#include "TXlsxWriterU.h"
#include "VaruU.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr int kMemberColumns = 17;

void Put(int code, std::uintptr_t data)
{
    if (g_MsgCon)
        g_MsgCon->PutMsg(code, data);
}
}

std::vector<std::string> TExcelCon::MemberHeaders()
{
    const TLanguage* l = g_Language;
    if (!l)
        return std::vector<std::string>(kMemberColumns);
    return {l->FRM_AllReport_Text30, l->FRM_AllReport_Text31, l->FRM_AllReport_Text32, l->FRM_AllReport_Text33,
            l->FRM_AllReport_Text34, l->FRM_AllReport_Text35, l->FRM_AllReport_Text36, l->FRM_AllReport_Text37,
            l->FRM_AllReport_Text38, l->FRM_AllReport_Text39, l->FRM_AllReport_Text40, l->FRM_AllReport_Text41,
            l->FRM_AllReport_Text42, l->FRM_AllReport_Text43, l->FRM_AllReport_Text44, l->FRM_AllReport_Text45,
            l->FRM_AllReport_Text69};
}

std::string TExcelCon::CompleteFileName(const std::string& chosen)
{
    std::string n = plxreports::Trim(chosen);
    if (n.empty() || n.find(".xlsx") != std::string::npos)
        return n;
    if (n.size() >= 4 && n.compare(n.size() - 4, 4, ".xls") == 0)
        return n + "x";
    return n + ".xlsx";
}

std::string TExcelCon::TempPathFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    fs::path t(target);
    std::string name = "." + t.filename().string() + "." + std::to_string(getpid()) + "." +
                       std::to_string(counter.fetch_add(1)) + ".tmp";
    return (t.parent_path() / name).string();
}

bool TExcelCon::SaveOver(TXlsxWriter& book, const std::string& tempPath, const std::string& target,
                         std::string* error)
{
    auto fail = [&](const std::string& why) {
        std::error_code ec;
        fs::remove(tempPath, ec);
        if (error)
            *error = why;
        return false;
    };
    if (!book.Close())
        return fail(book.Error());
    std::error_code ec;
    auto st = fs::symlink_status(target, ec);
    if (!ec && fs::exists(st)) {
        if (fs::is_directory(st))
            return fail("the target is a folder: " + target);
        if (access(target.c_str(), W_OK) != 0)
            return fail("the target file is read-only: " + target);
    }
    fs::rename(tempPath, target, ec);
    if (ec)
        return fail("the workbook could not be put in place: " + ec.message());
    return true;
}

void TExcelCon::PutBegin(int s, int steps)
{
    Put(s + 1, std::uintptr_t(steps));
}

void TExcelCon::PutStep(int s)
{
    Put(s + 2, 0);
}

void TExcelCon::PutDone(int s, bool ok)
{
    // The done code must not be lost in a full queue, or the progress window
    // would never close: wait for a slot.
    if (g_MsgCon && g_MsgCon->PutMsgWait(s + 3, ok ? 0 : plxreports::kExportFailed, 10000) != 1)
        g_MsgCon->PutMsg(s + 3, ok ? 0 : plxreports::kExportFailed);
}

std::string TExcelCon::LastError() const
{
    std::lock_guard<std::mutex> g(m_ErrorMutex);
    return m_LastError;
}

void TExcelCon::SetError(const std::string& e)
{
    std::lock_guard<std::mutex> g(m_ErrorMutex);
    m_LastError = e;
}

int TExcelCon::WriteMemberTemplate(const std::string& path, std::string* error)
{
    TXlsxWriter book(path);
    book.AddSheet();
    book.SetRowHeight(0, 20);
    book.SetColumnWidth(0, kMemberColumns - 1, 10);
    auto headers = MemberHeaders();
    for (int k = 0; k < kMemberColumns; ++k)
        book.WriteText(0, k, headers[size_t(k)]);
    if (!book.Close()) {
        if (error)
            *error = book.Error();
        return -1;
    }
    return 1;
}

int TExcelCon::ExportMembers(const std::string& fileName)
{
    const int s = plxreports::kExportMembers;
    if (fileName.empty())
        return 0;
    SetError(std::string());
    if (!g_DBCon || g_DBCon->Lock() != 0) {
        SetError("the database is not available");
        PutDone(s, false);
        return 1;
    }
    try {
        g_DBCon->ResetQuery();
        g_DBCon->Connect();
        TSqlQuery& q = g_DBCon->Query();
        q.SetSQL("select D001,D002,D003,D004,D005,D006,D007,D008,D009,D010,D011,D012,D013,D014,D015,D016,D018 "
                 "from D04 order by D001");
        q.Open();
        FillMembersSheet(q, fileName);
        g_DBCon->Unlock();
        return 1;
    } catch (const std::exception& e) {
        g_DBCon->Unlock();
        SetError(std::string("the delegates cannot be read: ") + e.what());
        PutDone(s, false);
        return -1;
    }
}

int TExcelCon::FillMembersSheet(TSqlQuery& q, const std::string& fileName)
{
    const int s = plxreports::kExportMembers;
    const std::string temp = TempPathFor(fileName);
    try {
        TXlsxWriter book(temp);
        book.AddSheet();
        int steps = q.RecordCount() + 1;
        if (steps < 2)
            steps = 2;
        book.SetRowHeight(0, 20);
        book.SetColumnWidth(0, kMemberColumns - 1, 10);
        auto headers = MemberHeaders();
        for (int k = 0; k < kMemberColumns; ++k)
            book.WriteText(0, k, headers[size_t(k)]);
        PutBegin(s, steps);

        // Every value is written as text, so numbers keep their leading
        // zeros and long numbers their digits, in every column.
        q.First();
        const int fields = q.FieldCount();
        for (int i = 0; i <= steps - 2; ++i) {
            book.SetRowHeight(i + 1, 16);
            if (!q.Eof()) {
                for (int j = 0; j < fields; ++j)
                    book.WriteText(i + 1, j, plxreports::Trim(q.Fields(j).AsString()));
            }
            q.Next();
            PutStep(s);
        }
        if (!book.Ok())
            throw std::runtime_error(book.Error());
        std::string why;
        if (!SaveOver(book, temp, fileName, &why))
            throw std::runtime_error(why);
        PutDone(s, true);
        return 1;
    } catch (const std::exception& e) {
        std::error_code ec;
        fs::remove(temp, ec);
        SetError(e.what());
        PutDone(s, false);
        return -1;
    }
}

int TExcelCon::ExportSeats(const std::string& fileName)
{
    const int s = plxreports::kExportSeats;
    if (fileName.empty())
        return 0;
    SetError(std::string());
    if (!g_DBCon || g_DBCon->Lock() != 0) {
        SetError("the database is not available");
        PutDone(s, false);
        return 1;
    }
    try {
        g_DBCon->ResetQuery();
        g_DBCon->Connect();
        TSqlQuery& q = g_DBCon->Query();
        q.SetSQL(plxreports::TSeatSheet::SelectSql());
        q.Open();
        FillSeatsSheet(q, fileName);
        g_DBCon->Unlock();
        return 1;
    } catch (const std::exception& e) {
        g_DBCon->Unlock();
        SetError(std::string("the seats cannot be read: ") + e.what());
        PutDone(s, false);
        return -1;
    }
}

int TExcelCon::FillSeatsSheet(TSqlQuery& q, const std::string& fileName)
{
    using plxreports::TSeatSheet;
    const int s = plxreports::kExportSeats;
    const std::string temp = TempPathFor(fileName);
    try {
        TXlsxWriter book(temp);
        book.AddSheet();
        int steps = q.RecordCount() + 1;
        if (steps < 2)
            steps = 2;
        book.SetRowHeight(0, 20);
        book.SetColumnWidth(0, TSeatSheet::kColumns - 1, 10);
        auto headers = TSeatSheet::Headers();
        for (int k = 0; k < TSeatSheet::kColumns; ++k)
            book.WriteText(0, k, headers[size_t(k)]);
        PutBegin(s, steps);

        // One row per seat; an empty plan gives the header row alone, so
        // that importing the sheet gives back an empty plan. Texts stay text
        // (seat IDs keep their leading zeros), integers are numbers, coded
        // values their language texts.
        q.First();
        const int fields = std::min(q.FieldCount(), TSeatSheet::kColumns);
        int row = 1;
        for (int i = 0; i <= steps - 2; ++i) {
            if (!q.Eof()) {
                for (int j = 0; j < fields; ++j) {
                    const TSqlValue& v = q.Fields(j);
                    const auto kind = TSeatSheet::CellKind(j);
                    if (kind == TSeatSheet::ckText)
                        book.WriteText(row, j, plxreports::Trim(v.AsString()));
                    else if (kind == TSeatSheet::ckInteger)
                        book.WriteNumber(row, j, double(v.AsInteger()));
                    else
                        book.WriteText(row, j, TSeatSheet::Encode(kind, v.AsInteger()));
                }
                ++row;
            }
            q.Next();
            PutStep(s);
        }
        if (!book.Ok())
            throw std::runtime_error(book.Error());
        std::string why;
        if (!SaveOver(book, temp, fileName, &why))
            throw std::runtime_error(why);
        PutDone(s, true);
        return 1;
    } catch (const std::exception& e) {
        std::error_code ec;
        fs::remove(temp, ec);
        SetError(e.what());
        PutDone(s, false);
        return -1;
    }
}
