#include "TReportConU.h"

#include "TDBConU.h"
#include "TDateTimeU.h"
#include "TLanguageU.h"
#include "TOneProposalU.h"
#include "TPendingStoreU.h"
#include "TProposalOptU.h"
#include "TReportMailboxU.h"
#include "TReportTextU.h"
#include "TSeatSheetU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>

using plxreports::TReportRow;
using plxreports::TReportRows;

namespace {
using TS = TPendingStore;
using TRead = TReportCon::TRead;

// One delegate per number for the detail joins: a number that the table
// holds twice (an import keeps duplicates) still gives each detail row once.
constexpr const char* kDelegates = "(select D001, D002, D004, D007, min(rowid) from D04 group by D001)";

// Runs body under the database lock, released on every path.
TRead Locked(const std::function<void()>& body, std::string* why)
{
    TDBCon* db = g_DBCon;
    if (!db || db->Lock() != 0) {
        if (why)
            *why = "the database lock was not obtained";
        return TReportCon::rdNoLock;
    }
    try {
        body();
    } catch (const std::exception& e) {
        db->Unlock();
        if (why)
            *why = e.what();
        return TReportCon::rdFailed;
    }
    db->Unlock();
    return TReportCon::rdDone;
}

std::string Text(const TSqlValue& v)
{
    return plxreports::Trim(v.AsString());
}

// A sign-in time as the lists show it: the stored date-time text; a time
// stored as a day number (older files) shown as that date-time.
std::string TimeText(const TSqlValue& v)
{
    if (v.Kind() == TSqlValue::TKind::Float || v.Kind() == TSqlValue::TKind::Integer)
        return plxdt::ToIso(v.AsFloat());
    return Text(v);
}

// Every row of a statement with its parameters bound as texts; the columns
// in timeColumns are sign-in times.
TRead ReadRows(const std::string& sql, const std::vector<std::pair<std::string, std::string>>& params,
               std::vector<int> timeColumns, TReportRows& rows, std::string* why)
{
    TReportRows out;
    const TRead r = Locked(
        [&] {
            TSqlQuery& q = TS::Statement(sql);
            for (const auto& [name, value] : params)
                q.ParamByName(name).SetString(value);
            // A row at a time: the statement's rows are never held beside the report's.
            q.OpenEach([&] {
                const int n = q.FieldCount();
                TReportRow row;
                row.reserve(size_t(n));
                for (int c = 0; c < n; ++c) {
                    const bool time = std::find(timeColumns.begin(), timeColumns.end(), c) != timeColumns.end();
                    row.push_back(time ? TimeText(q.Fields(c)) : Text(q.Fields(c)));
                }
                out.push_back(std::move(row));
            });
        },
        why);
    rows.clear();
    if (r == TReportCon::rdDone)
        rows = std::move(out);
    return r;
}

// One number from a statement (0 when it gives no row); found tells
// whether it gave one.
TRead ReadNumber(const std::string& sql, const std::vector<std::pair<std::string, std::string>>& params,
                 long long& value, bool* found, std::string* why)
{
    return Locked(
        [&] {
            TSqlQuery& q = TS::Statement(sql);
            for (const auto& [name, v] : params)
                q.ParamByName(name).SetString(v);
            q.Open();
            if (found)
                *found = !q.Eof();
            value = q.Eof() ? 0 : q.Fields(0).AsInt64();
        },
        why);
}

std::string Lang(std::string TLanguage::*m)
{
    return g_Language ? g_Language->*m : std::string();
}

// The texts of the coded settings of a proposal.
std::string TypeText(int type)
{
    return Lang(type == 0 ? &TLanguage::TFRM_ProposalU_text90
                          : type == 1 ? &TLanguage::TFRM_ProposalU_text91 : &TLanguage::TFRM_ProposalU_text92);
}

std::string Flag(int value, std::string TLanguage::*off, std::string TLanguage::*on)
{
    return Lang(value == 0 ? off : on);
}

// The signed and listed delegates of a remote task.
const char* kRemoteCounts = "select count(distinct R002) as M, "
                            "count(distinct case when R004 <> :ns then R002 end) as S from R17 where R001 = :id";

std::string Absent(int expected, int signedCount)
{
    return std::to_string(std::max(expected - signedCount, 0));
}

// The result lines of key or remote tasks: the task statement, then the
// count of each counted task's seats or delegates.
TRead ReadResults(const std::string& sql, const std::function<TRead(tagSignExOutCell&, std::string*)>& count,
                  TReportRows& rows, std::string* why)
{
    std::vector<tagSignExOutCell> cells;
    TRead r = Locked(
        [&] {
            TSqlQuery& q = TS::Statement(sql);
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                tagSignExOutCell c;
                c.ID = Text(q.Fields(0));
                c.Name = Text(q.Fields(1));
                c.Mode = q.Fields(2).AsInteger();
                c.Title = Text(q.Fields(3));
                c.Signed = q.Fields(4).AsInteger();
                c.Expected = q.Fields(5).AsInteger();
                cells.push_back(std::move(c));
            }
        },
        why);
    rows.clear();
    if (r != TReportCon::rdDone)
        return r;
    TReportRows out;
    out.reserve(cells.size());
    for (auto& c : cells) {
        r = count(c, why);
        if (r != TReportCon::rdDone)
            return r;
        c.Absent = std::max(c.Expected - c.Signed, 0);
        out.push_back(TReportCon::RowOf(c));
    }
    rows = std::move(out);
    return TReportCon::rdDone;
}
}

TReportRow TReportCon::RowOf(const tagSignExOutCell& c)
{
    return {c.ID, c.Name, c.Title, std::to_string(c.Expected), std::to_string(c.Signed),
            Absent(c.Expected, c.Signed)};
}

std::string TReportCon::PassRateText(int type, float rate)
{
    if (type != 0)
        return std::string();
    // The fraction is kept in single precision: six significant digits are
    // what it holds, so 0.6 shows as 60% and not as the binary fraction's
    // 60.0000023841858%.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g%%", double(rate) * 100.0);
    return buf;
}

TReportCon::TRead TReportCon::ReadMembers(TReportRows& rows, std::string* why)
{
    return ReadRows("select D001,D002,D003,D004,D005,D006,D007,D008,D009,D010,D011,D012,D013,D014,D015,D016,D018 "
                    "from D04 order by D001",
                    {}, {}, rows, why);
}

TReportCon::TRead TReportCon::ReadSeats(TReportRows& rows, std::string* why)
{
    using plxreports::TSeatSheet;
    TReportRows out;
    const TRead r = Locked(
        [&] {
            TSqlQuery& q = TS::Statement(TSeatSheet::SelectSql());
            q.Open();
            const int n = std::min(q.FieldCount(), int(TSeatSheet::kColumns));
            for (q.First(); !q.Eof(); q.Next()) {
                TReportRow row;
                for (int c = 0; c < n; ++c) {
                    const TSqlValue& v = q.Fields(c);
                    const auto kind = TSeatSheet::CellKind(c);
                    row.push_back(kind == TSeatSheet::ckText      ? Text(v)
                                  : kind == TSeatSheet::ckInteger ? std::to_string(v.AsInteger())
                                                                  : TSeatSheet::Encode(kind, v.AsInteger()));
                }
                out.push_back(std::move(row));
            }
        },
        why);
    rows.clear();
    if (r == rdDone)
        rows = std::move(out);
    return r;
}

TReportCon::TRead TReportCon::ReadAgenda(TReportRows& rows, std::string* why)
{
    const TRead r = ReadRows("select I001,I002,I005,I006,I007,I008,I009 from I09 order by I001", {}, {}, rows, why);
    // The start and end dates as the agenda window shows them: no midnight
    // that older files added to a date nobody gave a time.
    for (TReportRow& row : rows)
        for (size_t c : {size_t(4), size_t(5)})
            if (c < row.size())
                row[c] = plxdt::ShownDate(row[c]);
    return r;
}

TReportCon::TRead TReportCon::ReadProposals(TReportRows& rows, std::string* why)
{
    std::vector<TOneProposal> list;
    TRead r = Locked(
        [&] {
            TSqlQuery& q = TS::Statement("select E001,E002,E004,E005,E009,E006,E007,E008,E066,E024,E025,E026,E027,"
                                         "E068,E033,E035,E037,E039,E041 from E05 order by E001");
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                TOneProposal p;
                p.E001 = Text(q.FieldByName("E001"));
                p.E002 = Text(q.FieldByName("E002"));
                p.E004 = Text(q.FieldByName("E004"));
                p.E009 = Text(q.FieldByName("E009"));
                p.E026 = Text(q.FieldByName("E026"));
                p.E027 = Text(q.FieldByName("E027"));
                p.E033 = Text(q.FieldByName("E033"));
                p.E035 = Text(q.FieldByName("E035"));
                p.E037 = Text(q.FieldByName("E037"));
                p.E039 = Text(q.FieldByName("E039"));
                p.E041 = Text(q.FieldByName("E041"));
                p.E005 = q.FieldByName("E005").AsInteger();
                p.E006 = q.FieldByName("E006").AsInteger();
                p.E007 = q.FieldByName("E007").AsInteger();
                p.E008 = q.FieldByName("E008").AsInteger();
                p.E024 = q.FieldByName("E024").AsInteger();
                p.E025 = q.FieldByName("E025").AsInteger();
                p.E066 = q.FieldByName("E066").AsInteger();
                p.E068 = float(q.FieldByName("E068").AsFloat());
                list.push_back(std::move(p));
            }
        },
        why);
    rows.clear();
    if (r != rdDone)
        return r;

    // A total taken from a sign-in task: the task's signed count, one look-up
    // (one hold of the lock) per proposal.
    for (TOneProposal& p : list) {
        if (p.E024 == 0)
            continue;
        long long n = 0;
        bool found = false;
        if (p.E024 == 2) {
            long long tasks = 0;
            r = ReadNumber("select count(*) from Q16 where Q001 = :id", {{"id", p.E027}}, tasks, nullptr, why);
            if (r == rdDone && tasks > 0) {
                found = true;
                r = ReadNumber("select count(distinct R002) from R17 where R001 = :id and R004 <> :ns",
                               {{"id", p.E027}, {"ns", plxdt::kNotSignedIso}}, n, nullptr, why);
            }
        } else {
            r = ReadNumber("select F024 from F06 where F001 = :id", {{"id", p.E026}}, n, &found, why);
        }
        if (r != rdDone)
            return r;
        if (found)
            p.E025 = int(n);
    }

    using L = TLanguage;
    TReportRows out;
    out.reserve(list.size());
    for (const TOneProposal& p : list) {
        const bool fiveKeys = p.E005 != 0;
        out.push_back({p.E001, p.E002, p.E009, TypeText(p.E005),
                       Flag(p.E006, &L::TFRM_ProposalU_text93, &L::TFRM_ProposalU_text94),
                       Flag(p.E007, &L::TFRM_ProposalU_text95, &L::TFRM_ProposalU_text96),
                       Flag(p.E008, &L::TFRM_ProposalU_text97, &L::TFRM_ProposalU_text98),
                       Flag(p.E066, &L::TFRM_ProposalU_text99, &L::TFRM_ProposalU_text100), std::to_string(p.E025),
                       PassRateText(p.E005, p.E068), p.E033, p.E035, p.E037, fiveKeys ? p.E039 : std::string(),
                       fiveKeys ? p.E041 : std::string()});
    }
    rows = std::move(out);
    return rdDone;
}

TReportCon::TRead TReportCon::ReadVoteResults(TReportRows& rows, std::string* why)
{
    TReportRows raw;
    const TRead r = ReadRows("select E001,E002,E005,E028,E033,E049,E035,E050,E037,E051,E039,E052,E041,E053 "
                             "from E05 order by E001",
                             {}, {}, raw, why);
    rows.clear();
    if (r != rdDone)
        return r;
    rows.reserve(raw.size());
    for (TReportRow& x : raw) {
        // A plain vote (type 0) has three keys: keys 4 and 5 stay empty.
        const bool fiveKeys = std::strtol(x[2].c_str(), nullptr, 10) != 0;
        TReportRow row = {x[0], x[1], x[3], x[4], x[5], x[6], x[7], x[8], x[9]};
        for (int c = 10; c <= 13; ++c)
            row.push_back(fiveKeys ? x[size_t(c)] : std::string());
        rows.push_back(std::move(row));
    }
    return rdDone;
}

TReportCon::TRead TReportCon::ReadSignResults(TReportRows& rows, std::string* why)
{
    return ReadResults("select F001,F002,F019,F021,F024,F020 from F06 order by F001",
                       [](tagSignExOutCell& c, std::string* w) {
                           if (c.Mode != 0)
                               return rdDone;
                           long long n = 0;
                           const TRead r = ReadNumber("select count(*) from G07 where G001 = :id", {{"id", c.ID}}, n,
                                                      nullptr, w);
                           c.Expected = int(n);
                           return r;
                       },
                       rows, why);
}

TReportCon::TRead TReportCon::ReadMemberSignResults(TReportRows& rows, std::string* why)
{
    // Q024 is kept by no step of remote sign-in: the signed count is what
    // R17 holds for the task.
    return ReadResults("select Q001,Q002,Q019,Q021,Q024,Q020 from Q16 order by Q001",
                       [](tagSignExOutCell& c, std::string* w) {
                           long long members = 0, signedCount = 0;
                           const TRead r = Locked(
                               [&] {
                                   TSqlQuery& q = TS::Statement(kRemoteCounts);
                                   q.ParamByName("id").SetString(c.ID);
                                   q.ParamByName("ns").SetString(plxdt::kNotSignedIso);
                                   q.Open();
                                   members = q.Eof() ? 0 : q.FieldByName("M").AsInt64();
                                   signedCount = q.Eof() ? 0 : q.FieldByName("S").AsInt64();
                               },
                               w);
                           c.Signed = int(signedCount);
                           if (c.Mode == 0)
                               c.Expected = int(members);
                           return r;
                       },
                       rows, why);
}

TReportCon::TRead TReportCon::ReadSignDetail(const std::string& taskId, TReportRows& rows, std::string* why)
{
    return ReadRows(std::string("select D.D001, G07.G002, D.D002, D.D004, G07.G003 from G07 left join ") + kDelegates +
                        " D on G07.G004 = D.D001 where G07.G001 = :id and G07.G003 <> :ns order by G07.rowid",
                    {{"id", plxreports::Trim(taskId)}, {"ns", plxdt::kNotSignedIso}}, {4}, rows, why);
}

TReportCon::TRead TReportCon::ReadMemberSignDetail(const std::string& taskId, TReportRows& rows, std::string* why)
{
    return ReadRows(std::string("select D.D001, D.D007, D.D002, D.D004, R17.R003, R17.R004 from R17 left join ") +
                        kDelegates +
                        " D on R17.R002 = D.D001 where R17.R001 = :id and R17.R004 <> :ns order by R17.rowid",
                    {{"id", plxreports::Trim(taskId)}, {"ns", plxdt::kNotSignedIso}}, {5}, rows, why);
}

TReportCon::TRead TReportCon::ReadVoteDetail(const std::string& proposalId, TReportRows& rows, std::string* why)
{
    const TRead r = ReadRows(std::string("select D.D001, N14.N002, D.D002, D.D004, N14.N003 from N14 left join ") +
                                 kDelegates + " D on N14.N004 = D.D001 where N14.N001 = :id order by N14.rowid",
                             {{"id", plxreports::Trim(proposalId)}}, {}, rows, why);
    // The file keeps the anonymous mark as it was written; the list and the
    // workbook show the word of the window's language for it.
    if (r == rdDone && g_Language && !g_Language->FRM_AllReport_Text92.empty())
        for (TReportRow& row : rows)
            if (row.size() > 4 && row[4] == TProposalOpt::kAnonymousText)
                row[4] = g_Language->FRM_AllReport_Text92;
    return r;
}

TReportCon::TRead TReportCon::ReadUnsigned(const std::string& taskId, TReportRows& rows, std::string* why)
{
    rows.clear();
    const std::string id = plxreports::Trim(taskId);
    std::string agenda;
    TRead r = Locked(
        [&] {
            TSqlQuery& q = TS::Statement("select F004 from F06 where F001 = :id");
            q.ParamByName("id").SetString(id);
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                agenda = Text(q.Fields(0));
        },
        why);
    if (r != rdDone)
        return r;
    if (agenda.empty()) {
        if (why)
            *why = "the sign-in task has no agenda item";
        return rdNoAgenda;
    }
    // A delegate counts as signed in when any signed seat of the task names
    // him; seats that name no delegate are left out of the comparison.
    return ReadRows(std::string("select P15.P003, P15.P002, D.D002, D.D004 from P15 left join ") + kDelegates +
                        " D on D.D001 = P15.P003 where P15.P001 = :agenda and P15.P003 not in "
                        "(select G004 from G07 where G001 = :id and G003 <> :ns and G004 is not null) "
                        "order by P15.rowid",
                    {{"agenda", agenda}, {"id", id}, {"ns", plxdt::kNotSignedIso}}, {}, rows, why);
}

int TReportCon::HandOver(TList list, TRead r, TReportRows rows)
{
    switch (r) {
    case rdDone: TReportMailbox::Put(list, std::move(rows)); return 1;
    case rdNoLock: return 1;
    case rdNoAgenda: return 0;
    default: return -1;
    }
}

int TReportCon::Query(TList list, const std::function<TRead(TReportRows&)>& read)
{
    TReportRows rows;
    const TRead r = read(rows);
    return HandOver(list, r, std::move(rows));
}

int TReportCon::QueryMembers()
{
    return Query(rlMembers, [](TReportRows& r) { return ReadMembers(r); });
}

int TReportCon::QueryAgenda()
{
    return Query(rlAgenda, [](TReportRows& r) { return ReadAgenda(r); });
}

int TReportCon::QueryProposals()
{
    return Query(rlProposals, [](TReportRows& r) { return ReadProposals(r); });
}

int TReportCon::QueryVoteResults()
{
    return Query(rlVoteResults, [](TReportRows& r) { return ReadVoteResults(r); });
}

int TReportCon::QuerySignResults()
{
    return Query(rlSignResults, [](TReportRows& r) { return ReadSignResults(r); });
}

int TReportCon::QueryMemberSignResults()
{
    return Query(rlMemberSignResults, [](TReportRows& r) { return ReadMemberSignResults(r); });
}

int TReportCon::QuerySignDetail(const std::string& taskId)
{
    return Query(rlSignDetail, [&](TReportRows& r) { return ReadSignDetail(taskId, r); });
}

int TReportCon::QueryMemberSignDetail(const std::string& taskId)
{
    return Query(rlMemberSignDetail, [&](TReportRows& r) { return ReadMemberSignDetail(taskId, r); });
}

int TReportCon::QueryVoteDetail(const std::string& proposalId)
{
    return Query(rlVoteDetail, [&](TReportRows& r) { return ReadVoteDetail(proposalId, r); });
}

int TReportCon::QueryUnsigned(const std::string& taskId)
{
    return Query(rlUnsigned, [&](TReportRows& r) { return ReadUnsigned(taskId, r); });
}
