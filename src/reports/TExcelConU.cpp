#include "TExcelConU.h"

#include "ReportCodesU.h"
#include "TDBConU.h"
#include "TExportRunsU.h"
#include "TFileOpsU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TReportTextU.h"
#include "TReportConU.h"
#include "TReportSheetU.h"
#include "tagExcelOutInfoU.h"
#include "TXlsxWriterU.h"
#include "VaruU.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
void Put(int code, std::uintptr_t data)
{
    if (g_MsgCon)
        g_MsgCon->PutMsg(code, data);
}

// A decimal whole number (optional sign, digits only, within 64 bits).
bool WholeNumber(const std::string& text, long long& out)
{
    if (text.empty() || text.size() > 19)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    out = std::stoll(text);
    return true;
}
}

namespace {
// A language text with its %1 filled in.
std::string Told(std::string TLanguage::*key, const std::string& arg = std::string())
{
    std::string t = g_Language ? g_Language->*key : std::string();
    if (t.empty())
        t = "%1";
    const size_t at = t.find("%1");
    if (at != std::string::npos)
        t.replace(at, 2, arg);
    return t;
}

// Why a workbook could not be put in place, for the operator: the limit
// the workbook passed, a workbook cut short, what the system said of the
// folder or the disk, else the writer's own account.
std::string ReasonForOperator(const fs::path& target, int systemError, const plxsheet::TError& check,
                              const std::string& detail)
{
    const std::string folder = target.parent_path().empty() ? std::string(".") : target.parent_path().string();
    if (check.Kind == plxsheet::TErrorKind::TooLarge)
        return Told(&TLanguage::FRM_ExcelConferSaveProc_Text12,
                    plxreports::EnglishInUse() ? check.En : check.Zh);
    // A workbook that does not read back whole was cut short where it was
    // written, which a full disk does without the library noticing.
    if (check.Kind != plxsheet::TErrorKind::None)
        return Told(&TLanguage::FRM_ExcelConferSaveProc_Text9);
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
        return Told(&TLanguage::FRM_ExcelConferSaveProc_Text7, folder);
    case EACCES:
    case EPERM:
    case EROFS:
        return Told(&TLanguage::FRM_ExcelConferSaveProc_Text8, folder);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Told(&TLanguage::FRM_ExcelConferSaveProc_Text9);
    default:
        return Told(&TLanguage::FRM_ExcelConferSaveProc_Text13, detail);
    }
}
}

bool TExcelCon::SaveOver(const std::string& target, const std::function<void(TXlsxWriter&)>& build,
                         std::string* error)
{
    int writerError = 0;
    plxsheet::TError check;
    std::string refusal;   // the operator's reason of a target refused
    bool cancelled = false;
    std::string why;
    const bool ok = plxfile::ReplaceFile(
        target,
        [&](const std::string& temp, std::string* whyNot) {
            TXlsxWriter book(temp);
            build(book);
            if (!book.Ok() || !book.Close()) {
                *whyNot = book.Error();
                writerError = book.SystemError();
                check = book.CheckError();
                return false;
            }
            return true;
        },
        &why,
        [&](std::string* whyNot) {
            std::error_code ec;
            auto st = fs::symlink_status(target, ec);
            if (!ec && fs::exists(st)) {
                if (fs::is_directory(st)) {
                    *whyNot = "the target is a folder: " + target;
                    refusal = Told(&TLanguage::FRM_ExcelConferSaveProc_Text10, target);
                    return false;
                }
                if (access(target.c_str(), W_OK) != 0) {
                    *whyNot = "the target file is read-only: " + target;
                    refusal = Told(&TLanguage::FRM_ExcelConferSaveProc_Text11, target);
                    return false;
                }
            }
            // The last moment the operator's Cancel can keep the file from
            // appearing (the window tells a cancel itself).
            if (!TExportRuns::Commit(TExportRuns::Current())) {
                *whyNot = "the export was cancelled";
                cancelled = true;
                return false;
            }
            return true;
        });
    if (ok)
        return true;
    const int systemError = errno ? errno : writerError;
    if (error)
        *error = why;
    if (refusal.empty() && !cancelled)
        refusal = ReasonForOperator(target, systemError, check, why);
    if (!refusal.empty())
        TExportRuns::SetReason(TExportRuns::Current(), refusal);
    return false;
}

void TExcelCon::PutBegin(int s, int steps)
{
    Put(s + 1, TExportRuns::CodeData(TExportRuns::Current(), std::uint32_t(std::max(steps, 0))));
}

void TExcelCon::PutStep(int s)
{
    Put(s + 2, TExportRuns::CodeData(TExportRuns::Current(), 0));
}

void TExcelCon::PutDone(int s, bool ok)
{
    // The done code must not be lost in a full queue, or the progress window
    // would never close: wait for a slot.
    const std::uintptr_t data =
        TExportRuns::CodeData(TExportRuns::Current(), ok ? 0 : std::uint32_t(plxreports::kExportFailed));
    if (g_MsgCon && g_MsgCon->PutMsgWait(s + 3, data, 10000) != 1)
        g_MsgCon->PutMsg(s + 3, data);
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

int TExcelCon::Run(int s, const std::string& fileName,
                   const std::function<int(plxreports::TReportRows&, std::string*)>& read)
{
    if (fileName.empty())
        return 0;
    SetError(std::string());
    plxreports::TReportRows rows;
    std::string why;
    int r = TReportCon::rdFailed;
    try {
        r = read(rows, &why);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (r != TReportCon::rdDone) {
        SetError(r == TReportCon::rdNoLock ? "the database is not available"
                                           : "the report cannot be read: " + why);
        PutDone(s, false);
        return r == TReportCon::rdNoLock ? 1 : r == TReportCon::rdNoAgenda ? 0 : -1;
    }
    if (RowsRead)
        RowsRead(s);
    if (TExportRuns::Cancelled(TExportRuns::Current())) {
        SetError("the export was cancelled");
        PutDone(s, false);
        return 1;
    }
    FillSheet(plxreports::TReportSheet::Layout(s), rows, fileName);
    return 1;
}

int TExcelCon::FillSheet(const plxreports::TSheetLayout& layout, const plxreports::TReportRows& rows,
                         const std::string& fileName)
{
    const int s = layout.Start;
    try {
        // The sheet is built into the temporary workbook the save gives it.
        auto build = [&](TXlsxWriter& book) {
            book.AddSheet();
            if (layout.FontSize > 0)
                book.SetFontSize(layout.FontSize);
            const int n = int(rows.size());
            const int steps = layout.CountRows ? n : std::max(n + 1, 2);
            const int columns = int(layout.Headers.size());
            auto width = [&](int c) { return c < int(layout.Widths.size()) ? layout.Widths[size_t(c)] : 10.0; };
            for (int c = 0; c < columns;) {
                int last = c;
                while (last + 1 < columns && width(last + 1) == width(c))
                    ++last;
                book.SetColumnWidth(c, last, width(c));
                c = last + 1;
            }
            book.SetRowHeight(0, layout.HeaderHeight);
            for (int c = 0; c < columns; ++c)
                book.WriteText(0, c, layout.Headers[size_t(c)]);
            PutBegin(s, steps);

            // Texts stay text (numbers with leading zeros, card numbers, times
            // keep their form); the counts and tallies are numbers.
            const int dataRows = layout.CountRows ? n : steps - 1;
            for (int i = 0; i < dataRows; ++i) {
                if (layout.RowHeight > 0)
                    book.SetRowHeight(i + 1, layout.RowHeight);
                if (i < n) {
                    const plxreports::TReportRow& row = rows[size_t(i)];
                    const int cells = std::min(int(row.size()), columns);
                    for (int c = 0; c < cells; ++c) {
                        const std::string& v = row[size_t(c)];
                        long long number = 0;
                        const bool isNumber =
                            std::find(layout.NumberColumns.begin(), layout.NumberColumns.end(), c) != layout.NumberColumns.end() &&
                            WholeNumber(v, number);
                        if (isNumber)
                            book.WriteNumber(i + 1, c, double(number));
                        else
                            book.WriteText(i + 1, c, v);
                    }
                }
                PutStep(s);
                if (i % 256 == 255 && TExportRuns::Cancelled(TExportRuns::Current()))
                    throw std::runtime_error("the export was cancelled");
            }
        };
        std::string why;
        if (!SaveOver(fileName, build, &why))
            throw std::runtime_error(why);
        PutDone(s, true);
        return 1;
    } catch (const std::exception& e) {
        SetError(e.what());
        PutDone(s, false);
        return -1;
    }
}

int TExcelCon::ExportMembers(const std::string& fileName)
{
    return Run(plxreports::kExportMembers, fileName, TReportCon::ReadMembers);
}

int TExcelCon::ExportSeats(const std::string& fileName)
{
    return Run(plxreports::kExportSeats, fileName, TReportCon::ReadSeats);
}

int TExcelCon::ExportAgenda(const std::string& fileName)
{
    return Run(plxreports::kExportAgenda, fileName, TReportCon::ReadAgenda);
}

int TExcelCon::ExportProposals(const std::string& fileName)
{
    return Run(plxreports::kExportProposals, fileName, TReportCon::ReadProposals);
}

int TExcelCon::ExportVoteResults(const std::string& fileName)
{
    return Run(plxreports::kExportVoteResults, fileName, TReportCon::ReadVoteResults);
}

int TExcelCon::ExportSignResults(const std::string& fileName)
{
    return Run(plxreports::kExportSignResults, fileName, TReportCon::ReadSignResults);
}

int TExcelCon::ExportMemberSignResults(const std::string& fileName)
{
    return Run(plxreports::kExportMemberSignResults, fileName, TReportCon::ReadMemberSignResults);
}

int TExcelCon::ExportSignDetail(const tagSignExcelOutInfo& info)
{
    return Run(plxreports::kExportSignDetail, plxreports::Trim(info.FileName),
               [&](plxreports::TReportRows& r, std::string* w) { return TReportCon::ReadSignDetail(info.TaskID, r, w); });
}

int TExcelCon::ExportMemberSignDetail(const tagSignExcelOutInfo& info)
{
    return Run(plxreports::kExportMemberSignDetail, plxreports::Trim(info.FileName),
               [&](plxreports::TReportRows& r, std::string* w) {
                   return TReportCon::ReadMemberSignDetail(info.TaskID, r, w);
               });
}

int TExcelCon::ExportVoteDetail(const tagVoteExcelOutInfo& info)
{
    return Run(plxreports::kExportVoteDetail, plxreports::Trim(info.FileName),
               [&](plxreports::TReportRows& r, std::string* w) {
                   return TReportCon::ReadVoteDetail(info.ProposalID, r, w);
               });
}

int TExcelCon::ExportUnsigned(const tagSignExcelOutInfo& info)
{
    return Run(plxreports::kExportUnsigned, plxreports::Trim(info.FileName),
               [&](plxreports::TReportRows& r, std::string* w) { return TReportCon::ReadUnsigned(info.TaskID, r, w); });
}
