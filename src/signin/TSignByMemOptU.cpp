/*
 * Keeps the remote sign-in tasks and their delegate lists in memory and in the project file, and
 * records and counts sign-ins in the file. Task states change in memory first and are then
 * written; states the file refused are kept for another try, and a reload in between does not
 * overwrite them. Sign-ins go straight to R17 and S18, so the delegate lists in memory show them
 * only after the next LoadTaskMembers. Where both locks are needed, m_StateWrites is taken before
 * the guard of m_Tasks, and new code has to keep that order.
 */
#include "TSignByMemOptU.h"

#include "TMemberVectorOptU.h"
#include "TPendingStoreU.h"
#include "TSignByMemCodesU.h"
#include "TSignTaskTableU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"
#include "TDBConU.h"

#include <sqlite3.h>

#include <cstdio>

#include <exception>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
using TS = TPendingStore;

// Remote tasks: Q16, columns Q001..Q024.
const TSignTaskTable kTaskTable("Q16", 'Q');
}

// ------------------------------------------------------------- tasks ---

int TSignByMemOpt::LoadTasks()
{
    try {
        // While states are kept, memory holds the states and the file does
        // not: a loaded task keeps the state it has in memory.
        std::lock_guard<std::mutex> writes(m_StateWrites);
        std::map<std::string, int> kept;
        // Without kept states the map stays empty and the file's values stand. With them, a task
        // that is 3 in memory but still 2 in the file is loaded as 3, so RunningTaskId does not
        // find an ended task running again.
        if (m_KeptStates.Kept()) {
            // This guard ends with the block, before TS::Load fills m_Tasks. m_StateWrites stays
            // held throughout, so SetTaskState cannot change a state between this copy and the new
            // list.
            TRecordList<TOneSign>::TGuard hold(m_Tasks);
            if (!hold.Held)
                return -1;
            for (const TOneSign& t : m_Tasks.Raw())
                kept[t.F001] = t.F003;
        }
        return TS::Load<TOneSign>(m_Tasks, [&kept](std::vector<TOneSign>& rows) {
            TSqlQuery& q = TS::Statement(kTaskTable.SelectAllSql());
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                rows.push_back(kTaskTable.Read(q, false));   // the title keeps its blanks
                auto it = kept.find(rows.back().F001);
                if (it != kept.end())
                    rows.back().F003 = it->second;
            }
            TSignTaskTable::SortByNumber(rows);
        });
    } catch (const std::exception&) {
        return -1;
    }
}

int TSignByMemOpt::TaskExists(const std::string& id)
{
    return kTaskTable.Exists(id);
}

int TSignByMemOpt::InsertTask()
{
    return kTaskTable.InsertPending(m_PendingInserts, true);
}

int TSignByMemOpt::UpdateTask()
{
    return kTaskTable.UpdatePending(m_PendingUpdates);
}

int TSignByMemOpt::RemoveTask()
{
    try {
        // The delegate rows go with their task: LoadTaskMembers joins R17 to Q16, so rows left
        // behind would belong to no task it can list.
        return TS::WriteEach<TOneSign>(m_PendingRemoves, [](const TOneSign& t) {
            kTaskTable.Delete(t.F001);
            TSqlQuery& r = TS::Statement("delete from R17 where R001 = :R001");
            r.ParamByName("R001").SetString(t.F001);
            r.ExecSQL();
        });
    } catch (const std::exception&) {
        return -1;
    }
}

// --------------------------------------------------------- delegates ---

int TSignByMemOpt::LoadTaskMembers()
{
    try {
        // The new lists are built aside and put in place only after the whole read worked, so a
        // failed read leaves the old ones. The join yields only delegates found in D04, and a task
        // without such rows gets no entry.
        TSignByMemVector entries;
        std::uint64_t readNo = 0;
        if (!TS::ReadLocked([&] {
                // Taken inside the same locked read as the rows, so the number given to ReplaceAll
                // belongs to this very read.
                readNo = TS::ReadNumber();
                TSqlQuery& q = TS::Statement(
                    "select Q16.Q001 as TaskId, R17.R003 as Door, R17.R004 as SignTime, D04.D001, D04.D002, "
                    "D04.D003, D04.D004, D04.D005, D04.D006, D04.D007, D04.D008, D04.D009, D04.D010, D04.D011, "
                    "D04.D012, D04.D013, D04.D014, D04.D015, D04.D016, D04.D018, D04.D019, D04.D020 "
                    "from Q16, R17, D04 where Q16.Q001 = R17.R001 and R17.R002 = D04.D001 "
                    "order by R17.R001, R17.R002");
                q.Open();
                const TMemberVectorOpt::TMemberColumns cols(q);
                // Runs parallel to entries: seen[i] maps the delegates of entries[i] to their
                // positions in Members. Both must grow together, or a delegate would be looked up
                // in another task's map.
                std::vector<std::unordered_map<std::string, size_t>> seen;   // D001 -> position
                for (q.First(); !q.Eof(); q.Next()) {
                    const std::string task = TS::Trim(q.FieldByName("TaskId").AsString());
                    int at = FindTaskIndex(entries, task);
                    if (at < 0) {
                        entries.emplace_back(task);
                        seen.emplace_back();
                        at = int(entries.size()) - 1;
                    }
                    TOneMember m = cols.Read(q);
                    TOneMemTime row(&m, q.FieldByName("Door").AsString(), q.FieldByName("SignTime").AsString());
                    TMemTimeVector& members = entries[size_t(at)].Members;
                    // The emplace fails when the delegate is already listed. If the row at
                    // position 4 is unsigned and a signed one follows, the signed one takes
                    // position 4; of two signed rows the first stays.
                    const auto [it, fresh] = seen[size_t(at)].emplace(m.D001, members.size());
                    if (fresh)
                        members.push_back(std::move(row));
                    else if (TSignTimes::IsNotSigned(members[it->second].SignTime)
                             && !TSignTimes::IsNotSigned(row.SignTime))
                        members[it->second] = std::move(row);   // listed twice: the signed row counts
                }
            }))
            return -1;
        return m_TaskMembers.ReplaceAll(std::move(entries), readNo) ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Rewrites the R17 rows of each task that has an entry in memory; tasks without an entry keep
// theirs. Membership comes from memory, while door and time come from the file where it has a row
// for the delegate, because sign-ins are recorded there and not in the lists.
int TSignByMemOpt::SaveTaskMembers()
{
    try {
        TSignByMemVector entries;
        if (!m_TaskMembers.CopyAll(entries))
            return -1;
        if (entries.empty())
            return 1;
        return TS::RunTransaction([&] {
            for (const TOneSignByMem& e : entries) {
                // What R17 holds now for the task's delegates (time, door).
                TStoredSigns stored;
                // Has to be read before the delete below, which removes the only copy of the
                // sign-ins made since the lists were loaded.
                TSqlQuery& q = TS::Statement("select R002, R003, R004 from R17 where R001 = :R001");
                q.ParamByName("R001").SetString(e.TaskId);
                q.Open();
                for (q.First(); !q.Eof(); q.Next())
                    stored.Add(q.FieldByName("R002").AsString(), q.FieldByName("R004").AsString(),
                               q.FieldByName("R003").AsString());
                TSqlQuery& d = TS::Statement("delete from R17 where R001 = :R001");
                d.ParamByName("R001").SetString(e.TaskId);
                d.ExecSQL();
                for (const TOneMemTime& m : e.Members) {
                    std::string door = m.Door;
                    std::string time = m.SignTime;
                    // Example: the list was loaded while a delegate was unsigned, and the delegate
                    // then signed at a door. Memory still says unsigned, but the stored row is
                    // found and its door and time are written back. Only a delegate new to the
                    // task takes the values from memory.
                    if (const TStoredSigns::TRow* row = stored.Find(m.Member.D001)) {
                        door = row->Detail;
                        time = row->Time;
                    }
                    TSqlQuery& w = TS::Statement(
                        "insert into R17 (R001, R002, R003, R004) values (:R001, :R002, :R003, :R004)");
                    w.ParamByName("R001").SetString(e.TaskId);
                    w.ParamByName("R002").SetString(m.Member.D001);
                    w.ParamByName("R003").SetString(door);
                    w.ParamByName("R004").SetString(TSignTimes::Stored(time));
                    w.ExecSQL();
                }
            }
            return true;
        });
    } catch (const std::exception&) {
        return -1;
    }
}

// Changes the list in memory only; SaveTaskMembers brings it to the file. Answers 0 for a null
// member or a delegate already listed, whose door and time then stay as they are.
int TSignByMemOpt::AddTaskMember(const std::string& taskId, const TOneMember* member, const std::string& door,
                                 const std::string& signTime)
{
    try {
        if (!member)
            return 0;
        TRecordList<TOneSignByMem>::TGuard hold(m_TaskMembers);
        if (!hold.Held)
            return -1;
        TSignByMemVector& list = m_TaskMembers.Raw();
        int at = FindTaskIndex(list, taskId);
        if (at < 0) {
            // A task without delegates has no entry after a load, so its first delegate creates
            // one.
            list.emplace_back(taskId);
            at = int(list.size()) - 1;
        }
        // Bound only after the list may have grown, since emplace_back can move the entries and
        // leave an earlier reference dangling.
        TMemTimeVector& members = list[size_t(at)].Members;
        if (FindMemberIndex(members, member->D001) >= 0)
            return 0;
        members.emplace_back(member, door, signTime);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Also changes memory only. The task's entry stays even when its last delegate goes, and this
// matters: SaveTaskMembers walks the entries, so the empty one is what makes it delete the task's
// remaining R17 rows.
int TSignByMemOpt::RemoveTaskMember(const std::string& taskId, const std::string& memberId)
{
    try {
        TRecordList<TOneSignByMem>::TGuard hold(m_TaskMembers);
        if (!hold.Held)
            return -1;
        TSignByMemVector& list = m_TaskMembers.Raw();
        const int at = FindTaskIndex(list, taskId);
        if (at < 0)
            return 0;
        TMemTimeVector& members = list[size_t(at)].Members;
        const int m = FindMemberIndex(members, memberId);
        if (m < 0)
            return 0;
        members.erase(members.begin() + m);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Compares the ids exactly, without trimming. The index holds only while the list is unchanged, so
// callers working on the shared list keep its guard from this search to their last use.
int TSignByMemOpt::FindTaskIndex(const TSignByMemVector& list, const std::string& taskId)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].TaskId == taskId)
            return int(i);
    return -1;
}

int TSignByMemOpt::FindMemberIndex(const TMemTimeVector& list, const std::string& memberId)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Member.D001 == memberId)
            return int(i);
    return -1;
}

// -------------------------------------------------------------- live ---

int TSignByMemOpt::SetTaskState(int index, int state)
{
    try {
        // Held over both the change in memory and the write, so two state changes reach the file
        // in the order they were made in memory.
        std::lock_guard<std::mutex> writes(m_StateWrites);
        std::vector<std::pair<std::string, int>> states;
        {
            TRecordList<TOneSign>::TGuard hold(m_Tasks);
            if (!hold.Held)
                return -1;
            TSignVector& tasks = m_Tasks.Raw();
            if (index < 0 || index >= int(tasks.size()))
                return 0;
            // SetState gives back the id and state pairs to write. With this copy the list guard
            // can end before the file is touched, and RunningTaskId need not wait for the disk.
            states = TSignTaskTable::SetState(tasks, size_t(index), state);
            if (state == 3)
                m_EndedTaskId = tasks[size_t(index)].F001;
        }
        // A refused write does not undo the change: memory already has the new state, the message
        // goes out either way, and Settle learns of the failure so that WriteUnsavedStates can try
        // again.
        const int r = kTaskTable.WriteStates(states);
        TS::PutMsg(plxremote::kStatesChanged);
        return m_KeptStates.Settle(r == 1);
    } catch (const std::exception&) {
        return -1;
    }
}

// Writes the states as memory holds them now, not as they were at the refused write, so several
// changes made meanwhile need one write. Answers 0 when nothing is kept, and a further failure
// leaves them kept.
int TSignByMemOpt::WriteUnsavedStates()
{
    try {
        std::lock_guard<std::mutex> writes(m_StateWrites);
        if (!m_KeptStates.Kept())
            return 0;
        std::vector<std::pair<std::string, int>> states;
        if (!TSignTaskTable::States(m_Tasks, states))
            return -1;
        const int r = kTaskTable.WriteStates(states);
        m_KeptStates.Settle(r == 1);
        return r == 1 ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TSignByMemOpt::ForgetProject()
{
    // One more try, so that a task the file could not take as ended does
    // not run again when the project is opened next; then nothing of this
    // project is written to the next one.
    const int r = WriteUnsavedStates();
    // Locked only after WriteUnsavedStates has returned, because that method takes the same
    // non-recursive mutex itself. The drop follows even when the last try failed; the answer -1 is
    // then the only trace of it.
    std::lock_guard<std::mutex> writes(m_StateWrites);
    m_KeptStates.Drop();
    return r < 0 ? -1 : 1;
}

// Finds the first task in list order whose state is 2. The id is emptied first, so it is empty on
// 0 (none runs) and on -1 (list not available). The answer is a snapshot: the task may stop as
// soon as the guard ends.
int TSignByMemOpt::RunningTaskId(std::string& id)
{
    id.clear();
    TRecordList<TOneSign>::TGuard hold(m_Tasks);
    if (!hold.Held)
        return -1;
    for (const TOneSign& t : m_Tasks.Raw())
        if (t.F003 == 2) {
            id = t.F001;
            return 1;
        }
    return 0;
}

// The guard of m_Tasks also protects m_EndedTaskId, which SetTaskState writes under it. A later
// start does not clear the id, so a caller who wants a task that is still ended has to check that
// none runs, as AfterLateWrite does.
int TSignByMemOpt::EndedTaskId(std::string& id)
{
    id.clear();
    TRecordList<TOneSign>::TGuard hold(m_Tasks);
    if (!hold.Held)
        return -1;
    id = m_EndedTaskId;
    return id.empty() ? 0 : 1;
}

// Works on the running task, so a start has to set state 2 before calling this; otherwise nothing
// is cleared.
int TSignByMemOpt::ResetSignTimes()
{
    try {
        std::string id;
        const int found = RunningTaskId(id);
        if (found <= 0)
            return found;
        // Both tables are cleared in one transaction. If old S18 rows outlived the reset,
        // WriteMemberSign would take a delegate's first sign-in of the new run for a repeat and
        // not log it.
        return TS::RunTransaction([&] {
            TSqlQuery& q = TS::Statement("update R17 set R003 = ' ', R004 = :R004 where R001 = :R001");
            q.ParamByName("R004").SetString(TSignTimes::NotSignedTime);
            q.ParamByName("R001").SetString(id);
            q.ExecSQL();
            TSqlQuery& d = TS::Statement("delete from S18 where S001 = :S001");
            d.ParamByName("S001").SetString(id);
            d.ExecSQL();
            return true;
        });
    } catch (const std::exception&) {
        return -1;
    }
}

// Marks a delegate signed by hand, with a blank door and no S18 row. Answers 0 when an id is
// blank, when the delegate has signed already or when the task does not list the delegate.
int TSignByMemOpt::RecordManualSign(const std::string& taskId, const std::string& memberId)
{
    try {
        const std::string member = TS::Trim(memberId);
        if (TS::Trim(taskId).empty() || member.empty())
            return 0;
        const std::string now = TSignTimes::Now();
        int changed = 0;
        const int r = TS::RunTransaction([&] {
            // The check shares the transaction with the update, so no door sign-in can be written
            // between them and then be overwritten by the hand sign-in.
            TSqlQuery& q = TS::Statement(
                "select R004 from R17 where R001 = :R001 and R002 = :R002 and R004 <> :R004");
            q.ParamByName("R001").SetString(taskId);
            q.ParamByName("R002").SetString(member);
            q.ParamByName("R004").SetString(TSignTimes::NotSignedTime);
            q.Open();
            if (!q.Eof())
                return true;   // signed already, at a door or by hand: kept
            TSqlQuery& u = TS::Statement(
                "update R17 set R003 = ' ', R004 = :R004 where R001 = :R001 and R002 = :R002");
            u.ParamByName("R004").SetString(now);
            u.ParamByName("R001").SetString(taskId);
            u.ParamByName("R002").SetString(member);
            // The number of changed rows tells a listed delegate (1) from one the task does not
            // have (0).
            changed = u.ExecSQL();
            return true;
        });
        if (r != 1)
            return -1;
        return changed > 0 ? 1 : 0;
    } catch (const std::exception&) {
        return -1;
    }
}

namespace {
// One door sign-in inside the caller's transaction (see RecordMemberSign).
void WriteMemberSign(const std::string& id, const std::string& at, const std::string& member,
                     const std::string& now)
{
    // R17 holds the latest sign-in and S18 the first at each door. Signing at door A at 9:00, door
    // B at 9:05 and door A again at 9:10 leaves door A with 9:10 in R17, and two rows in S18, A
    // with 9:00 and B with 9:05.
    TSqlQuery& u = TS::Statement("update R17 set R003 = :R003, R004 = :R004 where R001 = :R001 and R002 = :R002");
    u.ParamByName("R003").SetString(at);
    u.ParamByName("R004").SetString(now);
    u.ParamByName("R001").SetString(id);
    u.ParamByName("R002").SetString(member);
    u.ExecSQL();
    TSqlQuery& q = TS::Statement("select S004 from S18 where S001 = :S001 and S002 = :S002 and S003 = :S003");
    q.ParamByName("S001").SetString(id);
    q.ParamByName("S002").SetString(member);
    q.ParamByName("S003").SetString(at);
    q.Open();
    if (!q.Eof())
        return;   // the log keeps the first sign-in at this door
    TSqlQuery& w = TS::Statement("insert into S18 (S001, S002, S003, S004) values (:S001, :S002, :S003, :S004)");
    w.ParamByName("S001").SetString(id);
    w.ParamByName("S002").SetString(member);
    w.ParamByName("S003").SetString(at);
    w.ParamByName("S004").SetString(now);
    w.ExecSQL();
}
}

// Records one sign-in for the task running now. Door and delegate are trimmed first, because the
// statements compare them as exact text and a padded door would count as another one in S18.
int TSignByMemOpt::RecordMemberSign(const std::string& door, const std::string& memberId)
{
    try {
        const std::string member = TS::Trim(memberId);
        const std::string at = TS::Trim(door);
        if (member.empty())
            return 0;
        std::string id;
        const int found = RunningTaskId(id);
        if (found <= 0)
            return found;   // a sign-in for no task is not recorded
        const std::string now = TSignTimes::Now();
        return TS::RunTransaction([&] {
            WriteMemberSign(id, at, member, now);
            return true;
        });
    } catch (const std::exception&) {
        return -1;
    }
}

// Fixes the running task once for the whole batch, so a task change during the write cannot split
// it between two tasks.
int TSignByMemOpt::RecordMemberSigns(const std::vector<std::pair<std::string, std::string>>& signs)
{
    try {
        std::string id;
        const int found = RunningTaskId(id);
        if (found <= 0)
            return found;   // sign-ins for no task are not recorded
        return RecordMemberSigns(id, signs);
    } catch (const std::exception&) {
        return -1;
    }
}

namespace {
// A failure of the file rather than of one sign-in's data: every other
// sign-in of the batch would fail the same way.
bool FileCannotBeWritten(int code)
{
    // SQLite keeps the primary result code in the low byte of an extended one. A unique violation,
    // 2067, masked with 0xFF gives 19, SQLITE_CONSTRAINT, and so counts as a fault of the one row.
    switch (code & 0xFF) {
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return false;
    // Codes not listed above count as a failure of the file, so in doubt the batch is kept for a
    // retry and not dropped.
    default:
        return true;
    }
}
}

// Writes the batch for a given task, which need not be running any more: sign-ins taken before its
// end may be written after it. WriteBatch keeps the batch only on a negative answer, so the 0 for
// a blank task id lets it move on.
int TSignByMemOpt::RecordMemberSigns(const std::string& taskId,
                                     const std::vector<std::pair<std::string, std::string>>& signs)
{
    try {
        const std::string id = TS::Trim(taskId);
        if (id.empty())
            return 0;
        // One time for the whole batch, and it is the time of this write: sign-ins that waited for
        // a file that refused them get the time of the successful retry.
        const std::string now = TSignTimes::Now();
        return TS::RunTransaction([&] {
            // Each sign-in looks its delegate's row and log row up by the
            // indexes every project file carries from the time it is opened.
            for (const auto& [door, memberId] : signs) {
                const std::string member = TS::Trim(memberId);
                if (member.empty())
                    continue;
                const std::string at = TS::Trim(door);
                bool fileFailed = false;
                std::string why;
                // The savepoint takes back both the R17 and the S18 change of a failed sign-in
                // while the earlier ones stay. With ten sign-ins and the third violating a
                // constraint, the other nine are still committed.
                const bool written = TS::RunSavepoint([&] {
                    try {
                        WriteMemberSign(id, at, member, now);
                    } catch (const std::exception& e) {
                        TDBCon* db = TS::DB();
                        // The error code is read here, before the exception leaves, because
                        // undoing the savepoint runs further statements that could replace it.
                        fileFailed = !db || FileCannotBeWritten(db->Query().LastErrorCode());
                        why = e.what();
                        throw;
                    }
                });
                if (fileFailed)
                    return false;   // the whole batch waits for a file that can be written
                if (!written)
                    std::fprintf(stderr, "remote sign-in: door sign-in of %s at door %s in task %s not written: %s\n",
                                 member.c_str(), at.c_str(), id.c_str(), why.c_str());
            }
            return true;
        });
    } catch (const std::exception&) {
        return -1;
    }
}

// Counts the running task's delegates of one kind, each once even if R17 lists them twice. The
// count is set only when the answer is 1. Exceptions pass through to the public callers, which
// turn them into -1.
int TSignByMemOpt::CountOf(const std::string& kind, bool signedOnly, int& count)
{
    std::string id;
    const int found = RunningTaskId(id);
    if (found <= 0)
        return found;
    long long n = 0;
    const bool ok = TS::ReadLocked([&] {
        std::string sql =
            "select count(distinct R17.R002) as N from R17, D04 where R17.R002 = D04.D001 and R17.R001 = :R001 "
            "and D04.D019 = :D019";
        if (signedOnly)
            sql += " and R17.R004 <> :R004";
        TSqlQuery& q = TS::Statement(sql);
        q.ParamByName("R001").SetString(id);
        q.ParamByName("D019").SetString(kind);
        // The placeholder exists only in the longer statement, so it is bound under the same
        // condition that added it.
        if (signedOnly)
            q.ParamByName("R004").SetString(TSignTimes::NotSignedTime);
        q.Open();
        n = q.Eof() ? 0 : q.FieldByName("N").AsInt64();
    });
    if (!ok)
        return -1;
    count = int(n);
    return 1;
}

int TSignByMemOpt::CountRunningTask(TCounts& out)
{
    std::string id;
    const int found = RunningTaskId(id);
    if (found <= 0)
        return found;
    return CountTask(id, out);
}

// Takes any task id, so the final counts of an ended task can be read too, which the methods built
// on CountOf cannot do.
int TSignByMemOpt::CountTask(const std::string& taskId, TCounts& out)
{
    try {
        if (TS::Trim(taskId).empty())
            return 0;
        // Counted into a local first, so on 0 or -1 the caller's structure keeps its earlier
        // values.
        TCounts n;
        const bool ok = TS::ReadLocked([&] {
            TDBCon* db = TS::DB();
            if (!db)
                throw EDatabaseError("no database layer");
            n = m_Counts.Count(*db, taskId);
        });
        if (!ok)
            return -1;
        out = n;
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TSignByMemOpt::CountKind0Members(int& count)
{
    try {
        return CountOf("0", false, count);
    } catch (const std::exception&) {
        return -1;
    }
}

int TSignByMemOpt::CountKind0Signed(int& count)
{
    try {
        return CountOf("0", true, count);
    } catch (const std::exception&) {
        return -1;
    }
}

// Asks for the two kinds in separate reads and sets both results only when both worked.
int TSignByMemOpt::CountKind12Signed(int& kind1, int& kind2)
{
    try {
        int one = 0, two = 0;
        const int r1 = CountOf("1", true, one);
        if (r1 <= 0)
            return r1;
        const int r2 = CountOf("2", true, two);
        if (r2 <= 0)
            return r2 == 0 ? -1 : r2;   // the task stopped between the two: no half answer
        kind1 = one;
        kind2 = two;
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}
