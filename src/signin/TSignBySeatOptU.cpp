/*
 * Keeps the key sign-in tasks (F06), their seats and sign-ins (G07) and the one live run in step
 * between memory and the project file. SetTaskState makes a task the current one and sets the
 * press limit to 0; StartSign or ContinueSign then prepares the slots and the count, and
 * GetExpectedCount sets the limit that lets SeatSigned accept presses. EndRunningTask moves the
 * collected events to their task, where they wait to be saved. The lock of m_Tasks also guards
 * m_CurrentTask, the live state has a lock of its own, and m_StateWrites is taken before either.
 */
#include "TSignBySeatOptU.h"

#include "TDateTimeU.h"
#include "TPendingStoreU.h"
#include "TSeatRowsU.h"
#include "TSignCodesU.h"
#include "TSignSeatMapLinkU.h"
#include "TSignTaskTableU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"

#include <exception>
#include <map>
#include <set>

namespace {
using TS = TPendingStore;

// A sign time as the database keeps it; a text that is no date is stored as
// not signed rather than as something no test would recognise.
std::string StoredTime(const std::string& text)
{
    // Parsing and writing back brings every accepted text to the one form that ToIso gives.
    TDateTime dt = 0;
    if (plxdt::FromIso(TS::Trim(text), dt))
        return plxdt::ToIso(dt);
    // It must be exactly this text: ReadTaskUnits takes any other G003 as signed, and ContinueSign
    // finds unsigned rows by comparing with it.
    return plxdt::kNotSignedIso;
}

// Key tasks: F06, columns F001..F024.
const TSignTaskTable kTaskTable("F06", 'F');

bool ValidUnit(long long u)
{
    // The wide parameter takes int and unsigned units alike without a change of value. Unit 0 is
    // refused, as its slot is kept closed; callers test a unit here before they use it as an index
    // into m_UnitSlots.
    return u >= 1 && u <= TSignBySeatOpt::kMaxUnit;
}
}

int TSignBySeatOpt::UnitNumber(const std::string& text)
{
    return TOneSeat::UnitNumber(text);
}

TSignBySeatOpt::TSignBySeatOpt()
{
    // A new store starts with the limit at 0, so SeatSigned refuses every press until a run has
    // been prepared.
    ResetLiveState();
}

int TSignBySeatOpt::LockLiveState()
{
    // An exception from the mutex becomes -1, so callers need only one test. There is no guard
    // object: each path after a successful lock must reach UnlockLiveState, also when something
    // throws.
    try {
        return m_LiveMutex.Lock() == 0 ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

int TSignBySeatOpt::UnlockLiveState()
{
    return m_LiveMutex.Unlock();
}

// ------------------------------------------------------------- tasks ---

int TSignBySeatOpt::LoadTasks()
{
    try {
        // While states are kept, memory holds the states (and the counts of
        // ended runs) and the file does not: a loaded task keeps them.
        std::lock_guard<std::mutex> writes(m_StateWrites);
        // The rows are read into a local list first, so a failed read leaves m_Tasks as it was,
        // and the database lock is released before the list's lock is taken. m_StateWrites is held
        // throughout, so no state change can fall between the read and the swap.
        TSignVector rows;
        if (!TS::ReadLocked([&] {
                TSqlQuery& q = TS::Statement(kTaskTable.SelectAllSql());
                q.Open();
                for (q.First(); !q.Eof(); q.Next())
                    rows.push_back(kTaskTable.Read(q, true));
            }))
            return -1;
        TSignTaskTable::SortByNumber(rows);
        TRecordList<TOneSign>::TGuard hold(m_Tasks);
        if (!hold.Held)
            return -1;
        // Events not yet written stay with their task.
        const bool kept = m_KeptStates.Kept();
        // Normally only tasks with unwritten events need a match. While states are kept, every
        // task does, because its F003 in memory is newer than the one just read.
        for (TOneSign& old : m_Tasks.Raw()) {
            if (old.Details.empty() && !kept)
                continue;
            for (TOneSign& row : rows)
                if (row.F001 == old.F001) {
                    row.Details = std::move(old.Details);
                    old.Details.clear();
                    if (kept)
                        row.F003 = old.F003;
                    break;
                }
        }
        // If the file still says 0 for a run that ended with 87 signed, the loaded task shows 87
        // until WriteStates has stored it.
        for (TOneSign& row : rows) {
            auto it = m_UnwrittenCounts.find(row.F001);
            if (it != m_UnwrittenCounts.end())
                row.F024 = it->second;
        }
        m_Tasks.Raw().swap(rows);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TSignBySeatOpt::TaskExists(const std::string& id)
{
    return kTaskTable.Exists(id);
}

int TSignBySeatOpt::InsertTask()
{
    return kTaskTable.InsertPending(m_PendingInserts, false);
}

int TSignBySeatOpt::UpdateTask()
{
    return kTaskTable.UpdatePending(m_PendingUpdates);
}

int TSignBySeatOpt::RemoveTask()
{
    try {
        return TS::WriteEach<TOneSign>(m_PendingDeletes, [](const TOneSign& t) {
            // The same trimmed ID serves both deletes. G07 rows left behind would belong to no
            // task, and a later task given this ID would take them over.
            const std::string id = TS::Trim(t.F001);
            kTaskTable.Delete(id);
            TSqlQuery& g = TS::Statement("delete from G07 where G001 = :G001");
            g.ParamByName("G001").SetString(id);
            g.ExecSQL();
        });
    } catch (const std::exception&) {
        return -1;
    }
}

// Position of the first entry with exactly this ID, -1 for none and -2 when the search threw. IDs
// are compared untrimmed. It takes no lock: the caller holds the list's lock or owns the list.
int TSignBySeatOpt::FindTaskSeats(const TSignBySeatVector& list, const std::string& id)
{
    try {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].TaskId == id)
                return int(i);
        return -1;
    } catch (...) {
        return -2;
    }
}

// The same search among one task's seats, by L001. Callers test for below 0, so a failed search
// counts as not found.
int TSignBySeatOpt::FindSeatTime(const TSeatTimeVector& list, const std::string& seatNo)
{
    try {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].Seat.L001 == seatNo)
                return int(i);
        return -1;
    } catch (...) {
        return -2;
    }
}

int TSignBySeatOpt::LoadTaskSeats()
{
    try {
        TSignBySeatVector local;
        std::uint64_t readNo = 0;
        if (!TS::ReadLocked([&] {
                // Taken under the same hold as the rows, so the number handed to ReplaceAll
                // belongs to exactly this read.
                readNo = TS::ReadNumber();
                // The joins leave out rows whose task or seat no longer exists. Ordering by rowid
                // last makes the earliest stored of two equal rows come first, and that is the one
                // kept below.
                TSqlQuery& q = TS::Statement(
                    "select G07.G001 as PlxTaskId, G07.G003 as PlxSignTime, L12.* from F06, G07, L12 "
                    "where F06.F001 = G07.G001 and G07.G002 = L12.L001 order by G07.G001, G07.G002, G07.rowid");
                q.Open();
                TSeatVector seats = TSeatRows::Read(q);
                size_t i = 0;
                // A second pass over the same result: the seats were read in row order, so seat i
                // belongs to row i. The test on the size keeps the index inside the list.
                for (q.First(); !q.Eof() && i < seats.size(); q.Next(), ++i) {
                    const std::string id = TS::Trim(q.FieldByName("PlxTaskId").AsString());
                    const std::string time = TS::Trim(q.FieldByName("PlxSignTime").AsString());
                    const int k = FindTaskSeats(local, id);
                    // Rows (T1, A), (T1, A), (T1, B) give one entry T1 with seats A and B, where A
                    // has the time of its first row.
                    if (k < 0) {
                        local.emplace_back(id);
                        local.back().Seats.emplace_back(&seats[i], time);
                    } else if (FindSeatTime(local[size_t(k)].Seats, seats[i].L001) < 0) {
                        local[size_t(k)].Seats.emplace_back(&seats[i], time);
                    }
                }
            }))
            return -1;
        return m_TaskSeats.ReplaceAll(std::move(local), readNo) ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Replaces the task's G07 rows with the seats of its entry in memory, keeping the sign-ins the
// file holds. The entry is copied first, so the list is not locked during the database work.
int TSignBySeatOpt::SaveTaskSeats(const std::string& id)
{
    try {
        std::vector<TOneSignBySeat> copies;
        {
            TRecordList<TOneSignBySeat>::TGuard hold(m_TaskSeats);
            if (!hold.Held)
                return -1;
            for (const TOneSignBySeat& e : m_TaskSeats.Raw())
                if (e.TaskId == id) {
                    TOneSignBySeat c;
                    // A failed copy ends the save before a row is deleted; going on would write a
                    // shortened seat list.
                    if (c.Assign(e) < 0)
                        return -1;
                    copies.push_back(std::move(c));
                }
        }
        // No entry and an entry without seats differ: the first leaves G07 untouched, the second
        // deletes all the task's rows.
        if (!copies.empty()) {
            const int r = TS::RunTransaction([&] {
                // What G07 holds now for the task's seats (time, delegate):
                // a seat that stays in the list keeps its sign-in.
                std::map<std::string, TStoredSigns> stored;
                // The stored rows must be read before the delete, since the inserts below take
                // their times and delegates from them.
                for (const TOneSignBySeat& e : copies) {
                    TSqlQuery& g = TS::Statement("select G002, G003, G004 from G07 where G001 = :G001");
                    g.ParamByName("G001").SetString(e.TaskId);
                    g.Open();
                    TStoredSigns& rows = stored[e.TaskId];
                    for (g.First(); !g.Eof(); g.Next())
                        rows.Add(TS::Trim(g.FieldByName("G002").AsString()), g.FieldByName("G003").AsString(),
                                 TS::Trim(g.FieldByName("G004").AsString()));
                    TSqlQuery& d = TS::Statement("delete from G07 where G001 = :G001");
                    d.ParamByName("G001").SetString(e.TaskId);
                    d.ExecSQL();
                }
                for (const TOneSignBySeat& e : copies) {
                    TS::PutMsg(plxsign::kSeatsSaveBegin, std::uintptr_t(e.Seats.size()));
                    for (const TOneSeatTime& s : e.Seats) {
                        std::string time = s.SignTime, member;
                        // The stored row wins over the list: a seat loaded as unsigned that has
                        // since been signed at 09:15 is written back with 09:15 and its delegate.
                        // Only a seat new to the task takes the time in the list, with an empty
                        // G004.
                        if (const TStoredSigns::TRow* row = stored[e.TaskId].Find(TS::Trim(s.Seat.L001))) {
                            time = row->Time;
                            member = row->Detail;
                        }
                        TSqlQuery& q = TS::Statement(
                            "insert into G07 (G001, G002, G003, G004) values (:G001, :G002, :G003, :G004)");
                        q.ParamByName("G001").SetString(e.TaskId);
                        q.ParamByName("G002").SetString(s.Seat.L001);
                        q.ParamByName("G003").SetString(StoredTime(time));
                        q.ParamByName("G004").SetString(member);
                        q.ExecSQL();
                        TS::PutMsg(plxsign::kSeatsSaveStep);
                    }
                }
                return true;
            });
            if (r != 1)
                return -1;
        }
        TS::PutMsg(plxsign::kSeatsSaveEnd);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Changes the list in memory only; G07 follows with SaveTaskSeats. Answers 1 added, 0 for no seat
// or one the task has already, -1 on a failure.
int TSignBySeatOpt::AddTaskSeat(const std::string& id, const TOneSeat* seat, const std::string& signTime)
{
    try {
        if (!seat)
            return 0;
        TRecordList<TOneSignBySeat>::TGuard hold(m_TaskSeats);
        if (!hold.Held)
            return -1;
        TSignBySeatVector& list = m_TaskSeats.Raw();
        const int k = FindTaskSeats(list, id);
        if (k < 0) {
            // The entry is filled before it joins the list. An entry without seats would make the
            // next save delete the task's rows, so a failure halfway must not leave one behind.
            TOneSignBySeat e(id);
            e.Seats.emplace_back(seat, signTime);
            list.push_back(std::move(e));
            return 1;
        }
        TSeatTimeVector& seats = list[size_t(k)].Seats;
        // A seat already listed keeps the time it has; the new time is not taken over.
        if (FindSeatTime(seats, seat->L001) >= 0)
            return 0;
        seats.emplace_back(seat, signTime);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// In memory only, like AddTaskSeat: 1 removed, 0 when the task or the seat is not listed, -1 on a
// failure.
int TSignBySeatOpt::RemoveTaskSeat(const std::string& id, const std::string& seatNo)
{
    try {
        TRecordList<TOneSignBySeat>::TGuard hold(m_TaskSeats);
        if (!hold.Held)
            return -1;
        TSignBySeatVector& list = m_TaskSeats.Raw();
        const int k = FindTaskSeats(list, id);
        if (k < 0)
            return 0;
        TSeatTimeVector& seats = list[size_t(k)].Seats;
        const int s = FindSeatTime(seats, seatNo);
        if (s < 0)
            return 0;
        seats.erase(seats.begin() + s);   // the entry stays, so a save empties the task's rows
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TSignBySeatOpt::RemovePendingSeats()
{
    try {
        TSignBySeatVector batch;
        // The pending list is emptied at once, so removals added while this batch runs wait for
        // the next call.
        if (!m_PendingSeatRemovals.TakeAll(batch))
            return -1;
        size_t n = 0;
        // Counts seats, not entries: two entries with 3 and 2 seats announce 5 steps, and the loop
        // below puts one for each seat, found or not.
        for (const TOneSignBySeat& e : batch)
            n += e.Seats.size();
        TS::PutMsg(plxsign::kDetailsRemoveBegin, std::uintptr_t(n));
        int r = 1;
        for (const TOneSignBySeat& e : batch)
            for (const TOneSeatTime& s : e.Seats) {
                // RemoveTaskSeat takes the lock of m_TaskSeats for each seat, so this method must
                // not hold it. A failure is remembered and the remaining seats are still tried.
                if (RemoveTaskSeat(e.TaskId, s.Seat.L001) < 0)
                    r = -1;
                TS::PutMsg(plxsign::kDetailsRemoveStep);
            }
        TS::PutMsg(plxsign::kDetailsRemoveEnd);
        return r;
    } catch (const std::exception&) {
        // The end is put here too, so a progress display that was started also finishes after an
        // exception.
        TS::PutMsg(plxsign::kDetailsRemoveEnd);
        return -1;
    }
}

// ------------------------------------------------------------ states ---

int TSignBySeatOpt::WriteStates(const std::vector<std::pair<std::string, int>>& states)
{
    // The counts of ended runs the file has not taken go in the same
    // transaction, so the file never holds a run's end without its count.
    const int r = kTaskTable.WriteStates(states, [this] {
        for (const auto& [id, count] : m_UnwrittenCounts) {
            TSqlQuery& q = TS::Statement("update F06 set F024 = :F024 where F001 = :F001");
            q.ParamByName("F024").SetInteger(count);
            q.ParamByName("F001").SetString(id);
            q.ExecSQL();
        }
    });
    // The counts are cleared only once they are stored. After a refusal they stay, and the next
    // call of any method that writes states sends them again.
    if (r == 1)
        m_UnwrittenCounts.clear();
    return m_KeptStates.Settle(r == 1);
}

int TSignBySeatOpt::WriteKeptStates()
{
    try {
        std::lock_guard<std::mutex> writes(m_StateWrites);
        // Answers 0 when no state is waiting, which a caller can tell from a retry that was
        // refused (-1).
        if (!m_KeptStates.Kept())
            return 0;
        std::vector<std::pair<std::string, int>> states;
        // The states are collected anew, so a retry writes what the tasks are now and not what was
        // refused earlier.
        if (!TSignTaskTable::States(m_Tasks, states))
            return -1;
        const int r = WriteStates(states);
        if (r == 1)
            TS::PutMsg(plxsign::kStatesChanged);
        return r == 1 ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Makes the task at pos the current one with the given state. Answers 0 for a position outside the
// list, -1 when its lock was not obtained, and otherwise what WriteStates answers.
int TSignBySeatOpt::SetTaskState(int pos, int state)
{
    try {
        std::lock_guard<std::mutex> writes(m_StateWrites);
        std::vector<std::pair<std::string, int>> states;
        {
            TRecordList<TOneSign>::TGuard hold(m_Tasks);
            if (!hold.Held)
                return -1;
            TSignVector& tasks = m_Tasks.Raw();
            if (pos < 0 || pos >= int(tasks.size()))
                return 0;
            // SetState changes the list and returns the states to write. m_CurrentTask is copied
            // after it, so the copy carries the new state, which SeatSigned tests.
            states = TSignTaskTable::SetState(tasks, size_t(pos), state);
            m_CurrentTask.Assign(tasks[size_t(pos)]);
            // A new run's count replaces the one an earlier run left unwritten.
            if (state == 2)
                m_UnwrittenCounts.erase(tasks[size_t(pos)].F001);
        }
        // No press counts until the worker has prepared the new run.
        if (LockLiveState() == 0) {
            m_SignLimit = 0;
            UnlockLiveState();
        }
        const int r = WriteStates(states);
        // Put even when the file refused the states, because those in memory have changed and the
        // windows show them.
        TS::PutMsg(plxsign::kStatesChanged);
        return r;
    } catch (const std::exception&) {
        return -1;
    }
}

// Closes the live run: the events and the count leave the live state, the running task becomes
// ended and receives both, then the states and the final count go to the file. The events
// themselves stay in memory until WriteSignDetails saves them.
int TSignBySeatOpt::EndRunningTask()
{
    try {
        std::lock_guard<std::mutex> writes(m_StateWrites);
        // The run's events leave the live list, and the run stops accepting,
        // in one hold: a press after this point is refused, none is lost.
        TSignDetailVector events;
        if (LockLiveState() != 0)
            return -1;
        events.swap(m_LiveEvents);
        m_SignLimit = 0;
        // A slot can hold an index into m_LiveEvents. That list is now empty, so the indexes have
        // to go in the same hold.
        for (size_t u = 1; u < m_UnitSlots.size(); ++u)
            m_UnitSlots[u] = kSlotOpen;
        // Read in the same hold as the events, so no press can be in one and missing from the
        // other.
        const std::uint32_t signedCount = m_SignedCount;
        UnlockLiveState();

        std::vector<std::pair<std::string, int>> states;
        std::string currentId;
        {
            TRecordList<TOneSign>::TGuard hold(m_Tasks);
            if (!hold.Held)
                return -1;
            TSignVector& tasks = m_Tasks.Raw();
            TOneSign* target = nullptr;
            // Every task in state 2 is ended, but only the first gets the events and the count, as
            // there is one live run.
            for (TOneSign& t : tasks)
                if (t.F003 == 2) {
                    t.F003 = 3;
                    if (!target) {
                        target = &t;
                        m_CurrentTask.Assign(t);
                    }
                }
            // With no task in state 2, the events go to the task m_CurrentTask names, so they are
            // not lost when the list no longer shows the run.
            if (!target)
                for (TOneSign& t : tasks)
                    if (!m_CurrentTask.F001.empty() && t.F001 == m_CurrentTask.F001) {
                        target = &t;
                        break;
                    }
            if (target) {
                // Appended: a continued task keeps the events of its earlier run.
                for (tagSignDetail& e : events)
                    target->Details.push_back(std::move(e));
                // The count includes those signed before a continue: 30 earlier and 12 new presses
                // append 12 events and store 42.
                target->F024 = int(signedCount);
            }
            m_CurrentTask.F003 = 3;
            m_CurrentTask.F024 = int(signedCount);
            currentId = m_CurrentTask.F001;
            for (const TOneSign& t : tasks)
                states.emplace_back(t.F001, t.F003);
        }
        // The final count and the states in one transaction: the file never
        // holds an ended run's count beside a state that still says running.
        // Refused, both are kept and written together later.
        if (!currentId.empty())
            m_UnwrittenCounts[currentId] = int(signedCount);
        const int r = WriteStates(states);
        if (LockLiveState() == 0) {
            for (size_t u = 1; u < m_UnitSlots.size(); ++u)
                m_UnitSlots[u] = kSlotOpen;
            UnlockLiveState();
        }
        TS::PutMsg(plxsign::kStatesChanged);
        return r;
    } catch (const std::exception&) {
        return -1;
    }
}

// Stops a run without ending it: state 2 goes back to 1, not on to 3. The events and the count
// stay in the live state until StartSign, ContinueSign or another reset clears them.
int TSignBySeatOpt::AbandonRun()
{
    try {
        std::lock_guard<std::mutex> writes(m_StateWrites);
        if (LockLiveState() == 0) {
            m_SignLimit = 0;
            UnlockLiveState();
        }
        std::vector<std::pair<std::string, int>> states;
        {
            TRecordList<TOneSign>::TGuard hold(m_Tasks);
            if (!hold.Held)
                return -1;
            for (TOneSign& t : m_Tasks.Raw()) {
                if (t.F003 == 2)
                    t.F003 = 1;
                states.emplace_back(t.F001, t.F003);
            }
            // The copy must follow the list, or it would still describe a running task.
            if (m_CurrentTask.F003 == 2)
                m_CurrentTask.F003 = 1;
        }
        const int r = WriteStates(states);
        TS::PutMsg(plxsign::kStatesChanged);
        return r;
    } catch (const std::exception&) {
        return -1;
    }
}

// The three fields are read in one hold, so they belong to the same task. An empty Id means there
// is no current task. It takes the lock of m_Tasks itself, so the caller must not hold it.
bool TSignBySeatOpt::CurrentKey(TTaskKey& key)
{
    TRecordList<TOneSign>::TGuard hold(m_Tasks);
    if (!hold.Held)
        return false;
    key.Id = m_CurrentTask.F001;
    key.NotBySeat = m_CurrentTask.F019;
    key.Expected = m_CurrentTask.F020;
    return true;
}

TOneSign TSignBySeatOpt::CurrentTask()
{
    // Without the lock the caller gets this default task, so the ID tells whether there was
    // anything to copy.
    TOneSign copy;
    TRecordList<TOneSign>::TGuard hold(m_Tasks);
    if (hold.Held)
        copy.Assign(m_CurrentTask);
    return copy;
}

// The last step in preparing a run: it works out how many may sign and stores that as the limit.
// Until then SeatSigned refuses each press, so it must come after StartSign or ContinueSign, which
// both set the limit to 0.
int TSignBySeatOpt::GetExpectedCount(int& count)
{
    try {
        TTaskKey key;
        if (!CurrentKey(key))
            return -1;
        if (key.Id.empty())
            return 0;
        std::uint32_t expected = 0;
        if (!CountRows(key.Id, expected))
            return -1;
        // A task not by seat takes the larger of F020 and its rows: with F020 = 50, 20 rows give
        // 50 and 60 rows give 60. A task by seat expects exactly its distinct seats.
        if (key.NotBySeat == 1 && std::uint32_t(key.Expected) >= expected)
            expected = std::uint32_t(key.Expected);
        if (LockLiveState() != 0)
            return -1;
        m_SignLimit = expected;
        UnlockLiveState();
        count = int(expected);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool TSignBySeatOpt::CountRows(const std::string& id, std::uint32_t& n)
{
    long long rows = 0;
    if (!TS::ReadLocked([&] {
            // Counting distinct G002 keeps a seat stored twice from raising the expected number. n
            // is set only after a successful read.
            TSqlQuery& q = TS::Statement("select count(distinct G002) as N from G07 where G001 = :G001");
            q.ParamByName("G001").SetString(id);
            q.Open();
            rows = q.Eof() ? 0 : q.FieldByName("N").AsInt64();
        }))
        return false;
    n = std::uint32_t(rows);
    return true;
}

// The number a run of this task would start with, found by ID in the list; neither the current
// task nor the limit is touched. Answers 0, with n unchanged, when the list does not have the
// task.
int TSignBySeatOpt::ExpectedAtStart(const std::string& id, std::uint32_t& n)
{
    try {
        TTaskKey key;
        {
            TRecordList<TOneSign>::TGuard hold(m_Tasks);
            if (!hold.Held)
                return -1;
            for (const TOneSign& t : m_Tasks.Raw())
                if (t.F001 == id) {
                    key.Id = t.F001;
                    key.NotBySeat = t.F019;
                    key.Expected = t.F020;
                    break;
                }
        }
        if (key.Id.empty())
            return 0;
        // StartSign deletes the rows of a task not by seat, so rows of an earlier run must not
        // count here and F020 stands alone.
        if (key.NotBySeat == 1) {
            n = std::uint32_t(key.Expected);
            return 1;
        }
        return CountRows(key.Id, n) ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TSignBySeatOpt::CountVoters(const std::string& id, std::uint32_t& n)
{
    try {
        const std::string key = TS::Trim(id);
        // The set joins events still in memory with stored rows: units 3 and 5 waiting and 5 and 8
        // in G07 make 3 voters, not 4.
        std::set<std::string> voters;   // seat IDs, or unit numbers not by seat
        {
            TRecordList<TOneSign>::TGuard hold(m_Tasks);
            if (!hold.Held)
                return -1;
            // Only tasks not by seat add their events: there Unit and G002 are the same kind of
            // value. For a task by seat, G07 has a row for each seat already, and a unit number
            // would be counted beside its own seat ID.
            for (const TOneSign& t : m_Tasks.Raw())
                if (TS::Trim(t.F001) == key && t.F019 == 1)
                    for (const tagSignDetail& e : t.Details)
                        voters.insert(TS::Trim(e.Unit));
        }
        if (!TS::ReadLocked([&] {
                TSqlQuery& q = TS::Statement("select distinct G002 from G07 where G001 = :G001");
                q.ParamByName("G001").SetString(key);
                q.Open();
                for (q.First(); !q.Eof(); q.Next())
                    voters.insert(TS::Trim(q.Fields(0).AsString()));
            }))
            return -1;
        n = std::uint32_t(voters.size());
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Reads F024 from the file, not the live count. When F06 has no such row the answer is still 1 and
// count is left alone, so the caller should set it beforehand.
int TSignBySeatOpt::GetStoredSignedCount(int& count)
{
    try {
        TTaskKey key;
        if (!CurrentKey(key))
            return -1;
        if (key.Id.empty())
            return 0;
        bool found = false;
        int value = 0;
        if (!TS::ReadLocked([&] {
                TSqlQuery& q = TS::Statement("select distinct F024 from F06 where F001 = :F001");
                q.ParamByName("F001").SetString(key.Id);
                q.Open();
                if (!q.Eof()) {
                    found = true;
                    value = q.FieldByName("F024").AsInteger();
                }
            }))
            return -1;
        if (found)
            count = value;
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TSignBySeatOpt::ForgetProject()
{
    try {
        // One more try, so that a task the file could not take as ended
        // does not run again when the project is opened next; then nothing
        // of this project is written to the next one.
        WriteKeptStates();
        {
            // Taken only after WriteKeptStates has returned, because that method locks the same
            // std::mutex, which a thread must not lock twice.
            std::lock_guard<std::mutex> writes(m_StateWrites);
            m_UnwrittenCounts.clear();
            m_KeptStates.Drop();
        }
        {
            TRecordList<TOneSign>::TGuard hold(m_Tasks);
            if (!hold.Held)
                return -1;
            for (TOneSign& t : m_Tasks.Raw())
                t.ClearDetails();
            // With an empty F001 the methods that work on the current task answer 0 instead of
            // writing to the next project.
            m_CurrentTask = TOneSign();
        }
        return ResetLiveState() == 1 ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TSignBySeatOpt::ResetLiveState()
{
    if (LockLiveState() != 0)
        return -1;
    // Units are numbered from 1, so slot 0 stays closed. The open slots accept nothing yet, as the
    // limit below is 0.
    for (size_t u = 0; u < m_UnitSlots.size(); ++u)
        m_UnitSlots[u] = u == 0 ? kSlotClosed : kSlotOpen;
    m_SignLimit = 0;
    m_SignedCount = 0;
    m_LiveEvents.clear();
    UnlockLiveState();
    return 1;
}

// Prepares a fresh run of the current task: its unwritten events are dropped, the live state is
// reset, the sign-ins in G07 are cleared and a count of 0 is stored. Answers 0 when there is no
// current task.
int TSignBySeatOpt::StartSign()
{
    try {
        TTaskKey key;
        {
            TRecordList<TOneSign>::TGuard hold(m_Tasks);
            if (!hold.Held)
                return -1;
            key.Id = m_CurrentTask.F001;
            key.NotBySeat = m_CurrentTask.F019;
            // A new run: events of an earlier run not yet written no longer apply.
            if (!key.Id.empty())
                for (TOneSign& t : m_Tasks.Raw())
                    if (t.F001 == key.Id)
                        t.ClearDetails();
        }
        if (ResetLiveState() < 0)
            return -1;
        if (key.Id.empty())
            return 0;
        const int r = TS::RunTransaction([&] {
            // Rows of a task not by seat exist only as sign-ins, so they are deleted. Rows of a
            // task by seat are its seat list and must stay; only their time goes back to not
            // signed.
            if (key.NotBySeat == 1) {
                TSqlQuery& q = TS::Statement("delete from G07 where G001 = :G001");
                q.ParamByName("G001").SetString(key.Id);
                q.ExecSQL();
            } else {
                TSqlQuery& q = TS::Statement("update G07 set G003 = :G003 where G001 = :G001");
                q.ParamByName("G003").SetString(plxdt::kNotSignedIso);
                q.ParamByName("G001").SetString(key.Id);
                q.ExecSQL();
            }
            return true;
        });
        // m_TaskSeats may still list the rows just deleted, and a later SaveTaskSeats would insert
        // them again. The reload takes the database lock itself, so it waits until the transaction
        // is over.
        int reload = 1;
        if (r == 1 && key.NotBySeat == 1)
            reload = LoadTaskSeats();
        // Writes the 0 that ResetLiveState left, and is tried even when an earlier step failed.
        const int w = WriteSignedCount();
        return (r == 1 && reload > 0 && w >= 0) ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Collects the units of a task's rows, or only of the signed ones. A unit stored twice appears
// twice, so callers must not take the size as a count. Units out of range are dropped, so the
// results can index the slot table directly.
bool TSignBySeatOpt::ReadTaskUnits(const std::string& id, bool notBySeat, bool signedOnly, std::vector<int>& units)
{
    units.clear();
    return TS::ReadLocked([&] {
        std::string sql;
        // Not by seat, G002 is the unit itself; by seat it is a seat ID, and the unit comes from
        // L12.
        if (notBySeat)
            sql = "select G002 as U from G07 where G001 = :G001";
        else
            sql = "select L12.L002 as U from L12, G07 where L12.L001 = G07.G002 and G07.G001 = :G001";
        if (signedOnly)
            sql += " and G07.G003 <> :G003";
        TSqlQuery& q = TS::Statement(sql);
        q.ParamByName("G001").SetString(id);
        // Set under the same condition that added :G003 to the text, so the parameter exists.
        if (signedOnly)
            q.ParamByName("G003").SetString(plxdt::kNotSignedIso);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const int u = TSignBySeatOpt::UnitNumber(q.FieldByName("U").AsString());
            if (ValidUnit(u))
                units.push_back(u);
        }
    });
}

// Prepares the current task to go on: units that signed before are marked and counted, the task's
// other units are open. GetExpectedCount must follow before presses are taken.
int TSignBySeatOpt::ContinueSign()
{
    try {
        TTaskKey key;
        std::vector<int> earlier;   // units of the task's events not yet written
        {
            TRecordList<TOneSign>::TGuard hold(m_Tasks);
            if (!hold.Held)
                return -1;
            key.Id = m_CurrentTask.F001;
            key.NotBySeat = m_CurrentTask.F019;
            for (const TOneSign& t : m_Tasks.Raw())
                if (!key.Id.empty() && t.F001 == key.Id)
                    for (const tagSignDetail& e : t.Details)
                        earlier.push_back(TSignBySeatOpt::UnitNumber(e.Unit));
        }
        if (key.Id.empty()) {
            ResetLiveState();
            return 0;
        }
        const bool notBySeat = key.NotBySeat == 1;
        int r = 1;
        // Unsigned rows of a task not by seat stand for nobody who signed, yet CountRows would add
        // them to the expected number.
        if (notBySeat)
            r = TS::RunTransaction([&] {
                TSqlQuery& q = TS::Statement("delete from G07 where G001 = :G001 and G003 = :G003");
                q.ParamByName("G001").SetString(key.Id);
                q.ParamByName("G003").SetString(plxdt::kNotSignedIso);
                q.ExecSQL();
                return true;
            });
        std::vector<int> taskUnits, signedUnits;
        // A task not by seat has no seat list to read, because all its units are opened below.
        const bool read = (notBySeat || ReadTaskUnits(key.Id, false, false, taskUnits))
            && ReadTaskUnits(key.Id, notBySeat, true, signedUnits);
        // These events are in the task but not in G07, so without them their units could sign a
        // second time.
        signedUnits.insert(signedUnits.end(), earlier.begin(), earlier.end());

        // One hold: the slot table, the count and the limit change together.
        if (LockLiveState() != 0)
            return -1;
        m_LiveEvents.clear();
        m_SignLimit = 0;   // set again by GetExpectedCount once all is ready
        m_UnitSlots[0] = kSlotClosed;
        // By seat, everything is closed first and only the task's own units are opened again.
        for (size_t u = 1; u < m_UnitSlots.size(); ++u)
            m_UnitSlots[u] = notBySeat ? kSlotOpen : kSlotClosed;
        for (int u : taskUnits)
            m_UnitSlots[size_t(u)] = kSlotOpen;
        std::uint32_t count = 0;
        // Testing for an open slot makes a unit count once: with 4, 7 and 7, the second 7 finds
        // its slot taken and the count is 2. ValidUnit is needed because the units from memory
        // were not checked before.
        for (int u : signedUnits)
            if (ValidUnit(u) && m_UnitSlots[size_t(u)] == kSlotOpen) {
                // Marks a sign-in that has no event in m_LiveEvents. The slot is no longer open,
                // so SeatSigned refuses the unit.
                m_UnitSlots[size_t(u)] = kSlotSignedBefore;
                ++count;
            }
        m_SignedCount = count;
        UnlockLiveState();

        const int w = WriteSignedCount();
        return (r == 1 && read && w >= 0) ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// For a task by seat, closes every slot and opens those of its seats. StartSign leaves all units
// open, so this narrows them to the task. ContinueSign does this itself, and its marks for earlier
// sign-ins would be lost if this ran after it.
int TSignBySeatOpt::OpenTaskUnits()
{
    try {
        TTaskKey key;
        if (!CurrentKey(key))
            return -1;
        if (key.Id.empty() || key.NotBySeat == 1)
            return 0;
        std::vector<int> units;
        // Read before the live lock is taken, so presses do not wait for the database and a failed
        // read leaves the slots as they were.
        if (!ReadTaskUnits(key.Id, false, false, units))
            return -1;
        if (LockLiveState() != 0)
            return -1;
        for (size_t u = 0; u < m_UnitSlots.size(); ++u)
            m_UnitSlots[u] = kSlotClosed;
        for (int u : units)
            m_UnitSlots[size_t(u)] = kSlotOpen;
        UnlockLiveState();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Takes one press: 1 accepted, 0 refused, -1 when the current task has ended. The event stays in
// memory until EndRunningTask hands it to the task, so a press causes no database write here.
int TSignBySeatOpt::SeatSigned(std::uint32_t unit)
{
    try {
        // The delegate is looked up before any lock of this store is taken.
        std::string memberId;
        if (ValidUnit(unit))
            plxsign::SignSeatMap()->UnitMemberId(unit, memberId);
        std::string taskId;
        {
            TRecordList<TOneSign>::TGuard hold(m_Tasks);
            if (!hold.Held)
                return 0;
            if (m_CurrentTask.F003 == 3)
                return -1;
            taskId = m_CurrentTask.F001;
        }
        if (!ValidUnit(unit))
            return 0;
        const std::string now = plxdt::ToIso(plxdt::Now());
        if (LockLiveState() != 0)
            return 0;
        int r = 0;
        try {
            // An open slot lets a unit sign once; the limit stops the run when full and, at 0,
            // refuses everything while a run is being prepared or has stopped. With a limit of 50,
            // the press that finds 49 signed is the last accepted.
            if (m_UnitSlots[unit] == kSlotOpen && m_SignedCount < m_SignLimit) {
                // The event is added first: if that throws, the slot and the count are unchanged
                // and the unit can press again.
                m_LiveEvents.push_back({taskId, std::to_string(unit), now, memberId});
                // The slot keeps the position of its event: the third event puts 2 here.
                m_UnitSlots[unit] = std::int32_t(m_LiveEvents.size() - 1);
                ++m_SignedCount;
                r = 1;
            }
        } catch (...) {
            r = 0;
        }
        UnlockLiveState();
        return r;
    } catch (const std::exception&) {
        return 0;
    }
}

int TSignBySeatOpt::QueueSeatSign(const std::string&, const std::string& unitText, int)
{
    try {
        // Only the unit is used. The press is handled when the message is, so 1 says that it was
        // put and not that the unit has signed.
        TS::PutMsg(plxsign::kSeatSign, std::uintptr_t(TSignBySeatOpt::UnitNumber(unitText)));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Stores the live count as F024 of the current task: 1 written, 0 with no current task, -1 on a
// failure.
int TSignBySeatOpt::WriteSignedCount()
{
    try {
        TTaskKey key;
        if (!CurrentKey(key))
            return -1;
        if (key.Id.empty())
            return 0;
        if (LockLiveState() != 0)
            return -1;
        // Copied so that the live lock is free again before the database work, and presses can go
        // on meanwhile.
        const std::uint32_t count = m_SignedCount;
        UnlockLiveState();
        const int r = TS::RunTransaction([&] {
            TSqlQuery& q = TS::Statement("update F06 set F024 = :F024 where F001 = :F001");
            q.ParamByName("F024").SetInteger(count);
            q.ParamByName("F001").SetString(key.Id);
            q.ExecSQL();
            return true;
        });
        return r == 1 ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Answers the position and ID of the first task in state 2. With none, or without the lock, it
// answers -1 and id keeps its value. The position holds only until the list is loaded again; the
// ID lasts longer.
int TSignBySeatOpt::FindRunningTask(std::string& id)
{
    TRecordList<TOneSign>::TGuard hold(m_Tasks);
    if (!hold.Held)
        return -1;
    const TSignVector& tasks = m_Tasks.Raw();
    for (size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].F003 == 2) {
            id = tasks[i].F001;
            return int(i);
        }
    return -1;
}

// The same for the first task with events not yet saved; -1 can also mean that the lock was not
// obtained.
int TSignBySeatOpt::FindTaskWithDetails(std::string& id)
{
    TRecordList<TOneSign>::TGuard hold(m_Tasks);
    if (!hold.Held)
        return -1;
    const TSignVector& tasks = m_Tasks.Raw();
    for (size_t i = 0; i < tasks.size(); ++i)
        if (!tasks[i].Details.empty()) {
            id = tasks[i].F001;
            return int(i);
        }
    return -1;
}

bool TSignBySeatOpt::LiveView(TLiveView& out)
{
    if (LockLiveState() != 0)
        return false;
    // Copied in one hold, so the three agree. After a continue Signed can be larger than the
    // number of events: 30 signed before and 12 new ones give 42 beside 12 events.
    out.Limit = m_SignLimit;
    out.Signed = m_SignedCount;
    out.Events = m_LiveEvents;
    UnlockLiveState();
    return true;
}

int TSignBySeatOpt::SlotOf(std::uint32_t unit)
{
    // The range is tested first, so an invalid unit never reaches the table. A failed lock also
    // answers closed, so a caller cannot take the unit for open.
    if (!ValidUnit(unit) || LockLiveState() != 0)
        return kSlotClosed;
    // One of the kSlot values, or the position in m_LiveEvents of the unit's event.
    const int v = m_UnitSlots[unit];
    UnlockLiveState();
    return v;
}
