/*
 * Keeps a tally of rows and signed rows for each delegate of one task and derives the category
 * counts from changes in those tallies. Count asks the journal what changed and then either
 * rebuilds through ReadWhole or corrects single rows through ReadRow. Both pass their differences
 * to Add, which moves the counts; apart from that they are only reset to zero by a rebuild.
 */
#include "TTaskCountsU.h"

#include "TDBConU.h"
#include "TPendingStoreU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"

#include <algorithm>

namespace {
using TS = TPendingStore;

// An id as the columns compare it: ASCII letters without their case.
std::string Fold(std::string s)
{
    // Only A to Z are changed, whatever the locale; other bytes stay, so accented letters still
    // differ by case.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// Compared as plain text, without parsing: null is not signed, and any text other than the exact
// not-signed time counts as signed.
bool IsSigned(const TSqlValue& time)
{
    return !time.IsNull() && time.AsString() != TSignTimes::NotSignedTime;
}
}

TTaskCounts::TCounts TTaskCounts::Count(TDBCon& db, const std::string& taskId)
{
    db.WatchTable("R17");
    db.WatchTable("D04");
    std::vector<TRowJournal::TChange> changes;
    // A cursor is a position within one journal, so it means nothing in another and starts again
    // at 0.
    if (m_Journal != db.RowJournal().Id()) {
        m_Journal = db.RowJournal().Id();
        m_Cursor = 0;
    }
    // The cursor moves before anything is read: a change made from here on
    // is the next count's.
    const bool known = db.RowChangesSince(m_Cursor, changes);
    const std::string task = Fold(taskId);
    bool whole = !known || !m_Valid || task != m_Task;
    // The categories are cached per member, and reading R17 rows again would not renew them, so a
    // D04 change forces a rebuild.
    if (!whole)
        whole = std::any_of(changes.begin(), changes.end(), [](const auto& c) { return Fold(c.Table) == "d04"; });
    // If a read below throws, the flag stays false and the next count rebuilds. That matters
    // because the cursor has already passed these changes and they will not be reported again.
    m_Valid = false;   // until this count has read what it must
    if (whole) {
        m_Task = task;
        m_TaskId = taskId;
        ReadWhole();
    } else {
        std::vector<std::int64_t> rows;
        for (const auto& c : changes)
            rows.push_back(c.RowId);
        // A row changed several times is read once: 7, 3, 7 becomes 3, 7.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (std::int64_t rowid : rows)
            ReadRow(rowid);
    }
    m_Valid = true;
    return m_Counts;
}

void TTaskCounts::ReadWhole()
{
    ++m_FullReads;
    m_Rows.clear();
    m_Members.clear();
    m_Counts = TCounts{};
    // Every row of the task with the categories of its delegate: a row once
    // per D04 row of its delegate (none when the delegate has no D04 row).
    std::unordered_map<std::string, TMember> members;
    TSqlQuery& q = TS::Statement(
        "select R17.rowid as I, R17.R002 as M, R17.R004 as T, D04.D019 as K from R17 left join D04 "
        "on D04.D001 = R17.R002 where R17.R001 = :R001");
    q.ParamByName("R001").SetString(m_TaskId);
    q.OpenEach([&] {
        const TSqlValue& member = q.Fields(1);
        if (member.IsNull())
            return;
        const std::int64_t rowid = q.Fields(0).AsInt64();
        const std::string id = Fold(member.AsString());
        TMember& m = members[id];
        if (!q.Fields(3).IsNull()) {
            const std::string kind = q.Fields(3).AsString();
            if (std::find(m.Kinds.begin(), m.Kinds.end(), kind) == m.Kinds.end())
                m.Kinds.push_back(kind);
        }
        // The join repeats an R17 row for each D04 row of its delegate. The emplace succeeds only
        // the first time, so the row is tallied once while its categories are gathered from every
        // repeat.
        const auto [row, fresh] = m_Rows.emplace(rowid, TRow{id, IsSigned(q.Fields(2))});
        if (fresh) {
            ++m.Rows;
            m.SignedRows += row->second.Signed ? 1 : 0;
        }
    });
    // The tallies are set back to zero and handed to Add, so the counts are formed by the same
    // rule as later changes. A delegate of category "0" with two rows, one signed, adds 1 to
    // Kind0Members and 1 to Kind0Signed.
    for (auto& [id, m] : members) {
        const int rows = m.Rows, signedRows = m.SignedRows;
        m.Rows = m.SignedRows = 0;
        m_Members.emplace(id, std::move(m));
        Add(id, rows, signedRows);
    }
}

std::vector<std::string> TTaskCounts::KindsOf(const std::string& member)
{
    std::vector<std::string> kinds;
    TSqlQuery& q = TS::Statement("select D019 as K from D04 where D001 = :D001");
    q.ParamByName("D001").SetString(member);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        if (q.Fields(0).IsNull())
            continue;
        const std::string kind = q.Fields(0).AsString();
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    }
    // Empty for a delegate with no D04 row; such a member is tallied but adds to no count.
    return kinds;
}

void TTaskCounts::ReadRow(std::int64_t rowid)
{
    // The old version of the row is taken out first and the present one put in afterwards, which
    // covers new, changed, deleted and moved rows alike. When an unsigned row gets signed, the
    // member count goes down and up again and the signed count gains 1.
    auto was = m_Rows.find(rowid);
    if (was != m_Rows.end()) {
        // Copied, because the erase below destroys the entry that Add still needs.
        const TRow old = was->second;
        m_Rows.erase(was);
        Add(old.Member, -1, old.Signed ? -1 : 0);
    }
    TSqlQuery& q = TS::Statement("select R001, R002, R004 from R17 where rowid = :I");
    q.ParamByName("I").SetInteger(rowid);
    q.Open();
    // A row that is gone, has no delegate or belongs to another task has nothing to put back.
    if (q.Eof() || q.Fields(1).IsNull() || Fold(q.Fields(0).AsString()) != m_Task)
        return;
    const std::string stored = q.Fields(1).AsString();
    const TRow now{Fold(stored), IsSigned(q.Fields(2))};
    if (m_Members.find(now.Member) == m_Members.end()) {
        TMember m;
        m.Kinds = KindsOf(stored);
        m_Members.emplace(now.Member, std::move(m));
    }
    m_Rows.emplace(rowid, now);
    Add(now.Member, 1, now.Signed ? 1 : 0);
}

void TTaskCounts::Add(const std::string& member, int rows, int signedRows)
{
    auto it = m_Members.find(member);
    if (it == m_Members.end())
        return;
    TMember& m = it->second;
    // Only a tally crossing zero moves a count: going from one signed row to two gives 1 - 1 = 0,
    // going from one to none gives -1.
    const int wasIn = m.Rows > 0, wasSigned = m.SignedRows > 0;
    m.Rows += rows;
    m.SignedRows += signedRows;
    const int isIn = m.Rows > 0, isSigned = m.SignedRows > 0;
    for (const std::string& kind : m.Kinds) {
        if (kind == "0") {
            m_Counts.Kind0Members += isIn - wasIn;
            m_Counts.Kind0Signed += isSigned - wasSigned;
        } else if (kind == "1") {
            m_Counts.Kind1Signed += isSigned - wasSigned;
        } else if (kind == "2") {
            m_Counts.Kind2Signed += isSigned - wasSigned;
        }
    }
    // Must come last, since the erase ends the life of m and its categories.
    if (m.Rows <= 0)
        m_Members.erase(it);   // its categories are read again if it comes back
}
