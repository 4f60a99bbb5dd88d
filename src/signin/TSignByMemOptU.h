#pragma once
// The remote sign-in store: the tasks in which delegates sign in by person,
// at the door terminals or by hand (Q16), the settings window's pending
// lists, and the delegates of every task (R17). One instance, g_SignByMemOpt.
//
// Locks (each its own mutex; an operation holds at most one at a time: it
// releases a list's lock before it takes the database lock, and the
// database lock before it takes a list's):
//   LockTasks                  m_Tasks (Q16 in Q001 order)
//   LockInsert/Update/RemoveList  the settings window's pending lists
//   LockTaskMembers            m_TaskMembers (one entry per task with members)
// Readers outside the store take a lock, copy what they need and unlock at
// once; windows fill a pending list, then put the store's request code.
//
// The store keeps no live state in memory: hand sign-ins write R17 at once,
// door sign-ins (R17 and S18) as soon as the remote sign-in handlers commit
// their batch, and every count is read from the file (the counts read
// together are kept between counts, and each count reads again the rows
// changed since: TTaskCounts). The running task is
// the first task of m_Tasks in state 2; the live operations copy its id
// under LockTasks and release the lock before any database work. A state
// the file refuses stays set in m_Tasks and is kept (TKeptStates) until a
// retry writes it; a load meanwhile keeps the states memory holds. The member
// lists in memory change only by a load or the settings window, so a save of
// the lists writes membership only: the door and time a delegate holds in
// R17 stay as stored (a sign-in made since the lists were loaded is never
// set back).
//
// Every multi-row write runs in one transaction. Results: 1 done, 0 nothing
// done, -1 failure (a lock not obtained or a statement that failed never
// reports success).
#include "TKeptStatesU.h"
#include "TOneSignU.h"
#include "TRecordListU.h"
#include "TSignControlCodesU.h"
#include "TTaskCountsU.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

class TOneMember;

class TSignByMemOpt {
public:
    TSignByMemOpt() = default;
    TSignByMemOpt(const TSignByMemOpt&) = delete;
    TSignByMemOpt& operator=(const TSignByMemOpt&) = delete;

    TRecordList<TOneSign> m_Tasks;
    TRecordList<TOneSign> m_PendingInserts;
    TRecordList<TOneSign> m_PendingUpdates;
    TRecordList<TOneSign> m_PendingRemoves;
    TRecordList<TOneSignByMem> m_TaskMembers;

    int LockTasks() { return m_Tasks.Lock(); }
    int UnlockTasks() { return m_Tasks.Unlock(); }
    int LockInsertList() { return m_PendingInserts.Lock(); }
    int UnlockInsertList() { return m_PendingInserts.Unlock(); }
    int LockUpdateList() { return m_PendingUpdates.Lock(); }
    int UnlockUpdateList() { return m_PendingUpdates.Unlock(); }
    int LockRemoveList() { return m_PendingRemoves.Lock(); }
    int UnlockRemoveList() { return m_PendingRemoves.Unlock(); }
    int LockTaskMembers() { return m_TaskMembers.Lock(); }
    int UnlockTaskMembers() { return m_TaskMembers.Unlock(); }

    // --- tasks and their delegates ----------------------------------------
    // Q16 into m_Tasks. 1, or -1 with m_Tasks unchanged.
    int LoadTasks();
    // Drains the pending inserts. A task whose id is stored already is not
    // written and makes the answer -1 (the window shows the failure); the
    // others are written.
    int InsertTask();
    // Inside the caller's database lock: 1 when Q16 has the id trimmed of
    // blanks, 0 when not, -1 on a failure.
    int TaskExists(const std::string& id);
    // Drains the pending updates: the settings of each task's row. The
    // state (Q003) and the signed count (Q024) stay as stored: an edit never
    // stops a running task or reopens an ended one.
    int UpdateTask();
    // Drains the pending removals: each task's Q16 and R17 rows go together;
    // its door log (S18) stays.
    int RemoveTask();
    // m_TaskMembers rebuilt from Q16, R17 and D04 (tasks in R001 order,
    // delegates in R002 order, a delegate listed twice kept once, by its
    // signed row when it has one; rows of a delegate that no longer exists
    // left out). 1, or -1 with the list unchanged.
    int LoadTaskMembers();
    // Writes every entry's membership to R17 in one transaction: a task's
    // rows become exactly its delegates, each with the door and time R17
    // holds for it, or the entry's for a delegate new to the task. 1 (also
    // with no entry), or -1 with R17 as it was.
    int SaveTaskMembers();
    // In memory only: adds the delegate with its door and time text to the
    // task's entry (made when missing). 1 added; 0 for no delegate or a
    // delegate the task has already (same D001); -1 on a failure.
    int AddTaskMember(const std::string& taskId, const TOneMember* member, const std::string& door,
                      const std::string& signTime);
    // In memory only: 1 removed, 0 when the task or delegate is not there.
    int RemoveTaskMember(const std::string& taskId, const std::string& memberId);
    // Position of the entry / delegate with exactly this id: -1 none.
    static int FindTaskIndex(const TSignByMemVector& list, const std::string& taskId);
    static int FindMemberIndex(const TMemTimeVector& list, const std::string& memberId);

    // --- live remote sign-in ------------------------------------------------
    // The task at index gets the state (2 start or continue, 3 end); every
    // other task not ended becomes idle; every task's state is written to
    // Q16 and 0x8246 is put. 1 written; 0 for an index outside the list;
    // plxkept::kKept when the file refused the states: they stay set in
    // memory and are kept (TKeptStates: the operator told once, 0x830B to
    // the sign-in control window); -1 when the list's lock was not obtained
    // (nothing changed).
    int SetTaskState(int index, int state);
    // While states are kept, writes every task's state as it is now. 1
    // written, 0 nothing to write, -1 refused again (kept for the next try).
    int WriteUnsavedStates();
    // The project is left: the kept states are tried once more, then
    // dropped. 1, or -1 when they could not be written.
    int ForgetProject();
    // The running task's id: 1 found, 0 none (id empty), -1 lock not obtained.
    int RunningTaskId(std::string& id);
    // The id of the task that SetTaskState last ended (state 3), for the
    // end token the doors get: 1, 0 none yet (id empty), -1 lock not obtained.
    int EndedTaskId(std::string& id);
    // Start: every delegate of the running task back to not signed, door
    // " ", and the task's door log emptied, together. 0 with no running task.
    int ResetSignTimes();
    // Hand sign-in: the delegate of the task is signed now with door " ",
    // unless already signed. 1 signed, 0 already signed or not a delegate of
    // the task (or a blank id).
    int RecordManualSign(const std::string& taskId, const std::string& memberId);
    // Door sign-in for the running task: the delegate's door and time become
    // this door and now (a later sign-in replaces an earlier one), and the
    // door log gets the delegate's first sign-in at this door. 0 with no
    // running task or a blank delegate id (nothing written).
    int RecordMemberSign(const std::string& door, const std::string& memberId);
    // Door sign-ins that arrived together (door, delegate id), each as
    // RecordMemberSign writes it, in one transaction: one durable commit for
    // all. A sign-in that fails by its own data (a constraint) is undone
    // alone and named in the log. 1 committed (also when every id was
    // blank), 0 no running task, -1 nothing written.
    int RecordMemberSigns(const std::vector<std::pair<std::string, std::string>>& signs);
    // The same for the task taskId, whatever runs now (door sign-ins are
    // taken for the task that ran when they arrived). When the project file
    // cannot be written (read-only, locked by another program, full, an I/O
    // error) nothing is written and the answer is -1, so the caller can keep
    // the sign-ins and write them later. 0 for a blank task id.
    int RecordMemberSigns(const std::string& taskId, const std::vector<std::pair<std::string, std::string>>& signs);
    // Counts of the running task's distinct delegates: of background kind
    // "0"; of kind "0" signed; of kinds "1" and "2" signed. 1; 0 with no
    // running task (outputs untouched); -1 on a failure (untouched).
    int CountKind0Members(int& count);
    int CountKind0Signed(int& count);
    int CountKind12Signed(int& kind1, int& kind2);
    // The same four counts read together, under one hold of the database
    // lock (so they agree with each other): what the output screen and the
    // doors are given after each sign-in. Kept from one count to the next
    // (TTaskCounts): a count reads only the rows changed since the last.
    // 1; 0 with no running task (out untouched); -1 on a failure
    // (untouched).
    using TCounts = TTaskCounts::TCounts;
    int CountRunningTask(TCounts& out);
    // The same for the task taskId, whatever runs now (an ended task's final
    // counts). 0 for a blank id.
    int CountTask(const std::string& taskId, TCounts& out);

private:
    int CountOf(const std::string& kind, bool signedOnly, int& count);

private:
    std::string m_EndedTaskId;   // guarded by the lock of m_Tasks
    std::mutex m_StateWrites;    // one write of the states at a time, taken before any other lock
    TTaskCounts m_Counts;        // guarded by the database lock
    // Declared last: unregistered before anything its retry uses goes.
    TKeptStates m_KeptStates{"remote sign-in", W_SignControl, plxsignctl::kStatesUnstored,
                             [this] { return WriteUnsavedStates(); }};
};
