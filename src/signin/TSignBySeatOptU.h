#pragma once
// The key sign-in store: the tasks of F06, the seats of each task (G07 with
// the seats of L12), the settings window's pending lists, and the live state
// of the running task. One instance, g_SignBySeatOpt.
//
// Locks (each its own mutex; an operation holds at most one at a time and
// releases a list's lock before it takes the database lock, and the
// database lock before it takes a list's):
//   LockTasks       m_Tasks and m_CurrentTask
//   LockPending*    the three pending lists of the settings window
//   LockTaskSeats   m_TaskSeats
//   LockLiveState   the slot table, the live events, the limit and the count
// Readers outside the store take LockTasks / LockTaskSeats, copy what they
// need and unlock at once.
//
// Live key sign-in. A unit's press is accepted (SeatSigned) when the current
// task has not ended, the unit is 1..3999, its slot is open (-1) and fewer
// presses than the limit were accepted; the test and the update of the
// slot, the count and the event list happen under one hold of the live-state
// lock, so a unit signs at most once and the count never passes the limit.
// The limit is 0 (every press refused) from the moment a task's state is
// changed or a run is ended until the worker that starts or continues the
// run has opened the task's units and computed the expected count
// (GetExpectedCount sets the limit last), so no press is ever judged against
// a half-prepared slot table.
//
// A run's accepted presses go to the task when it ends and wait in its
// detail list until they are written to G07. A continued task keeps what it
// had: only its own units open again (by seat), units that signed before
// stay closed, and the count goes on from the number already signed.
//
// Results: 1 done, 0 nothing done, -1 failure (a lock not obtained or a
// statement that failed never reports success).
#include "TKeptStatesU.h"
#include "TOneSignU.h"
#include "TOSMutexU.h"
#include "TRecordListU.h"
#include "TSignControlCodesU.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class TSignBySeatOpt {
public:
    static constexpr int kMaxUnit = 3999;
    // The integer value of a unit number text; 0 when it is not a number.
    static int UnitNumber(const std::string& text);
    // Slot values: open, not one of the task's units, signed in an earlier
    // run of the task (a unit that signed in this run holds its event's
    // position in the live list, 0 and up).
    static constexpr int kSlotOpen = -1;
    static constexpr int kSlotClosed = 0;
    static constexpr int kSlotSignedBefore = -2;

    TSignBySeatOpt();
    TSignBySeatOpt(const TSignBySeatOpt&) = delete;
    TSignBySeatOpt& operator=(const TSignBySeatOpt&) = delete;

    TRecordList<TOneSign> m_Tasks;            // F06 in F001 order
    TOneSign m_CurrentTask;                   // guarded by LockTasks
    TRecordList<TOneSign> m_PendingInserts;
    TRecordList<TOneSign> m_PendingUpdates;
    TRecordList<TOneSign> m_PendingDeletes;
    TRecordList<TOneSignBySeat> m_TaskSeats;  // one entry per task that has seats
    // Seats the settings window removes from a task's seat list (task id and
    // seat numbers), taken by the worker of 0x82E8.
    TRecordList<TOneSignBySeat> m_PendingSeatRemovals;

    int LockTasks() { return m_Tasks.Lock(); }
    int UnlockTasks() { return m_Tasks.Unlock(); }
    int LockPendingInserts() { return m_PendingInserts.Lock(); }
    int UnlockPendingInserts() { return m_PendingInserts.Unlock(); }
    int LockPendingUpdates() { return m_PendingUpdates.Lock(); }
    int UnlockPendingUpdates() { return m_PendingUpdates.Unlock(); }
    int LockPendingDeletes() { return m_PendingDeletes.Lock(); }
    int UnlockPendingDeletes() { return m_PendingDeletes.Unlock(); }
    int LockTaskSeats() { return m_TaskSeats.Lock(); }
    int UnlockTaskSeats() { return m_TaskSeats.Unlock(); }
    int LockLiveState();
    int UnlockLiveState();

    // --- tasks and their seats -------------------------------------------
    // F06 into m_Tasks. Events a task still holds unwritten stay with it
    // (matched by id). 1, or -1 with m_Tasks unchanged.
    int LoadTasks();
    // Drain the pending inserts; a task whose id is stored already is
    // skipped. 1, or -1 when a task could not be written.
    int InsertTask();
    // Inside the caller's database lock: 1 when F06 has the trimmed id, 0 not, -1 failure.
    int TaskExists(const std::string& id);
    // Drain the pending updates: the settings of each task's row. The task's
    // state (F003) and signed count (F024) stay as stored: an edit never
    // stops a running task or reopens an ended one.
    int UpdateTask();
    // Drain the pending deletes: the tasks' F06 and G07 rows, one
    // transaction per task.
    int RemoveTask();
    // m_TaskSeats rebuilt from F06, G07 and L12 (a seat listed twice for a
    // task keeps its first row). 1, or -1 with m_TaskSeats unchanged.
    int LoadTaskSeats();
    static int FindTaskSeats(const TSignBySeatVector& list, const std::string& id);
    static int FindSeatTime(const TSeatTimeVector& list, const std::string& seatNo);
    // Rewrites the task's G07 rows from its entry in m_TaskSeats in one
    // transaction: a seat that was in the task keeps the sign time and the
    // delegate its row held, a new seat is not signed; puts 0x82E2 (count), 0x82E3 per seat and 0x82E4 (also when
    // the task has no entry: its rows then stay). No 0x82E4 after a failure.
    int SaveTaskSeats(const std::string& id);
    // In memory: adds a copy of the seat (with its time text) unless the
    // task holds that seat number already.
    int AddTaskSeat(const std::string& id, const TOneSeat* seat, const std::string& signTime);
    int RemoveTaskSeat(const std::string& id, const std::string& seatNo);
    // Drains m_PendingSeatRemovals: puts 0x82E9 (number of seats), removes
    // each seat from its task's list in memory with 0x82EA after each, then
    // 0x82EB. 1, or -1 when the list could not be drained.
    int RemovePendingSeats();

    // --- live key sign-in ------------------------------------------------
    // Sets the state of the task at pos (2 start or continue, 3 end) and
    // makes it current; every other task not ended becomes idle; the states
    // are written to F06 and 0x8245 is queued. 1 written; a position outside
    // the list changes nothing (0); -1 the list's lock was not obtained
    // (nothing changed). plxkept::kKept: the file refused the states; they
    // stay set in memory and are kept (TKeptStates: the operator told once,
    // 0x830B to the sign-in control window) until WriteKeptStates writes them.
    int SetTaskState(int pos, int state);
    // Ends the running task (or the current one when the quick panel has
    // ended it already), hands the run's events to it, writes its signed
    // count and the states in one transaction (both or neither), queues
    // 0x8245. 1, plxkept::kKept (both kept, to be written together), or -1.
    int EndRunningTask();
    // While states are kept: every task's state as memory holds it, with
    // the counts of ended runs not yet written, in one transaction. 1
    // written, 0 nothing kept, -1 refused again (still kept).
    int WriteKeptStates();
    // The current task's expected count, which becomes the limit. 0 when
    // there is no current task (count and limit untouched).
    int GetExpectedCount(int& count);
    int GetStoredSignedCount(int& count);
    // The expected count a start of the task would give, without starting
    // it: by seat the number of its seats, not by seat its F020 (a start
    // drops the units of earlier runs). 1, 0 when the store has no such
    // task, -1 when it could not be read.
    int ExpectedAtStart(const std::string& id, std::uint32_t& n);
    // The voters a key task gives a vote whose expected total comes from
    // it: by seat, every seat of the task, signed in or not; not by seat,
    // every unit that signed in, whether its sign-in was written to G07 or
    // the task still holds it unsaved. 1, or -1 when it could not be read.
    int CountVoters(const std::string& id, std::uint32_t& n);
    // Start: the task's G07 times back to not signed (not by seat: its rows
    // deleted), its unwritten events of an earlier run dropped, the live
    // state reset, F024 = 0.
    int StartSign();
    // Continue: not by seat, rows still not signed deleted; the slot table
    // rebuilt with the task's units open except those that signed before,
    // the count set to the number that signed before and written to F024.
    int ContinueSign();
    // Every slot open, limit and count 0, live events dropped; -1 (nothing
    // changed) when the live-state lock was not obtained.
    int ResetLiveState();
    // The project is left (its running task was ended and its events saved
    // or given up): the kept states are tried once more, then every task's
    // unsaved events, the kept states, the current task and the live state
    // are dropped, so that nothing of this project is counted or
    // written in the next one (no press is accepted until a task starts).
    // 1, or -1 when a lock was not obtained.
    int ForgetProject();
    // A start or continue that could not be prepared: the running task goes
    // back to idle, no press is accepted, the states are written and 0x8245
    // is queued. 1, plxkept::kKept (refused: kept), or -1.
    int AbandonRun();
    // By seat: only the units of the task's seats open. 0 with no current
    // task or when the task does not sign by seat.
    int OpenTaskUnits();
    // 1 accepted, 0 refused, -1 refused because the current task has ended.
    int SeatSigned(std::uint32_t unit);
    // Queues 0x821A with the unit number (0 for a text that is no number).
    int QueueSeatSign(const std::string& taskId, const std::string& unitText, int notBySeat);
    // F024 of the current task's row := the live count. 0 with no current task.
    int WriteSignedCount();
    // Position and id of the first task running / holding unwritten events; -1 none.
    int FindRunningTask(std::string& id);
    int FindTaskWithDetails(std::string& id);
    // Writes the events the tasks hold to G07 in one transaction and drops
    // them (TSignBySeatOptDetailsU.cpp): by seat, each event signs the task's
    // rows of the seats whose unit ID is its unit; not by seat, each event
    // becomes its unit's row (an earlier row of that unit replaced, the
    // others kept). Puts 0x8257 (a task's number of events), 0x8258 per
    // event, 0x8259 per task, and 0x82CD last on every path. On a failure
    // nothing is written, the events go back to their tasks and 0x825D
    // comes before 0x82CD. 1, or -1.
    int WriteSignDetails();
    // What the last WriteSignDetails wrote: the number of events written,
    // whether there was nothing to write, and the events it could not write
    // (by seat, an event whose unit none of the task's seats has any more),
    // by task. Those are dropped with the rest of the save.
    struct TDetailSaveReport {
        struct TTaskUnits {
            std::string TaskId;
            std::string TaskName;
            std::vector<std::string> Units;
        };
        bool Nothing = false;
        std::size_t Written = 0;
        std::vector<TTaskUnits> Unwritten;
    };
    TDetailSaveReport LastDetailSave();

    // --- inspection (windows, tests) -------------------------------------
    struct TLiveView {
        std::uint32_t Limit = 0;
        std::uint32_t Signed = 0;
        TSignDetailVector Events;
    };
    // A copy of the live state; false when the lock was not obtained.
    bool LiveView(TLiveView& out);
    // The slot of a unit (kSlotClosed outside 1..3999).
    int SlotOf(std::uint32_t unit);
    // A copy of the current task.
    TOneSign CurrentTask();

private:
    struct TTaskKey {
        std::string Id;
        int NotBySeat = 0;
        int Expected = 0;
    };
    bool CurrentKey(TTaskKey& key);
    // The number of distinct G002 values of the task's rows; false when it
    // could not be read.
    bool CountRows(const std::string& id, std::uint32_t& n);
    // The unit numbers (1..3999) of the task's seats, or of its signed rows.
    bool ReadTaskUnits(const std::string& id, bool notBySeat, bool signedOnly, std::vector<int>& units);
    // The states with the unwritten counts in one transaction, settled with
    // m_KeptStates: 1 or plxkept::kKept. The caller holds m_StateWrites.
    int WriteStates(const std::vector<std::pair<std::string, int>>& states);

    std::mutex m_ReportMutex;
    TDetailSaveReport m_LastDetailSave;   // guarded by m_ReportMutex
    TOSMutex m_LiveMutex;
    std::array<std::int32_t, kMaxUnit + 1> m_UnitSlots{};   // index = unit number; 0 unused
    TSignDetailVector m_LiveEvents;
    std::uint32_t m_SignLimit = 0;
    std::uint32_t m_SignedCount = 0;
    // One write of the states at a time, taken before any other lock.
    std::mutex m_StateWrites;
    // Ended runs' counts (task id, F024) the file has not taken yet; guarded
    // by m_StateWrites.
    std::map<std::string, int> m_UnwrittenCounts;
    // Declared last: unregistered before anything its retry uses goes.
    TKeptStates m_KeptStates{"key sign-in", W_SignControl, plxsignctl::kStatesUnstored,
                             [this] { return WriteKeptStates(); }};
};
