#include "TExcelConU.h"

#include "ReportCodesU.h"
#include "TDBConU.h"
#include "TExportRunsU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TReportTextU.h"
#include "TReportConU.h"
#include "TReportSheetU.h"
#include "tagExcelOutInfoU.h"
#include "TXlsxWriterU.h"
#include "VaruU.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <signal.h>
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
// The temporaries of a target that exports killed before they could rename
// them: ".<name>.<pid>.<n>.tmp" beside it whose process is gone. Those of
// this process, of a process still running, of other targets and any other
// name are kept.
void RemoveStaleTemps(const fs::path& target)
{
    const std::string prefix = "." + target.filename().string() + ".";
    std::error_code ec;
    fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        // "<pid>.<n>" between the prefix and ".tmp", both in digits.
        const std::string mid = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        const size_t dot = mid.find('.');
        auto digits = [](const std::string& d) {
            return !d.empty() && d.size() <= 9 && d.find_first_not_of("0123456789") == std::string::npos;
        };
        if (dot == std::string::npos || !digits(mid.substr(0, dot)) || !digits(mid.substr(dot + 1)))
            continue;
        const pid_t pid = pid_t(std::stol(mid.substr(0, dot)));
        if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        std::error_code fe;
        if (it->is_regular_file(fe) && !it->is_symlink(fe))
            fs::remove(it->path(), fe);
    }
}
}

std::string TExcelCon::TempPathFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    fs::path t(target);
    RemoveStaleTemps(t);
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
    // The last moment the operator's Cancel can keep the file from appearing.
    if (!TExportRuns::Commit(TExportRuns::Current()))
        return fail("the export was cancelled");
    fs::rename(tempPath, target, ec);
    if (ec)
        return fail("the workbook could not be put in place: " + ec.message());
    return true;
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
    const std::string temp = TempPathFor(fileName);
    try {
        TXlsxWriter book(temp);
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
