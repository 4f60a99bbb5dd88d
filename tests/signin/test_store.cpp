// The key sign-in task store on a real project file: tasks added, edited
// and deleted through the pending lists, the task seats loaded, edited in
// memory and saved with their progress codes, and failures that never
// report success.
#include "SigninFixture.h"
#include "TDateTimeU.h"
#include "TSignCodesU.h"

#include <algorithm>

namespace {
// Keeps the queue's order and drops each item's data, so a test can compare a whole progress
// sequence in one go; a test that needs the data reads the items themselves.
std::vector<int> Codes(const std::vector<tagMsgItem>& items)
{
    std::vector<int> out;
    for (const auto& m : items)
        out.push_back(m.code);
    return out;
}
}

using Store = SigninFixture;

// Runs two insert batches against the same file. The second holds T1 twice, once unchanged and
// once renamed, beside the new T3, so three stored tasks with T1 still named "task T1" show that a
// stored ID is skipped and not overwritten.
TEST_F(Store, InsertLoadsBackEveryColumnAndSkipsAStoredId)
{
    TOneSign a = Task("T2", 1, 50);
    a.F021 = "  a title kept as typed ";
    AddTasks({a, Task("T1")});
    ASSERT_TRUE(m_Sign->m_PendingInserts.AppendAll({Task("T1"), Task("T3")}));
    TOneSign dup = Task("T1");
    dup.F002 = "changed";
    ASSERT_TRUE(m_Sign->m_PendingInserts.Append(dup));
    // Skipped IDs do not count as a failure: the result is 1 although only one of the three
    // pending tasks is new.
    EXPECT_EQ(m_Sign->InsertTask(), 1);
    Reload();
    ASSERT_EQ(m_Sign->m_Tasks.size(), 3u);
    // T2 was added before T1, yet T1 is expected first: positions in the loaded list follow the
    // ID, not the order of insertion.
    EXPECT_EQ(m_Sign->m_Tasks[0].F001, "T1");
    EXPECT_EQ(m_Sign->m_Tasks[0].F002, "task T1");
    const TOneSign& t2 = m_Sign->m_Tasks[1];
    EXPECT_EQ(t2.F019, 1);
    EXPECT_EQ(t2.F020, 50);
    EXPECT_EQ(t2.F006, 0xDEB421);
    EXPECT_EQ(t2.F015, "Arial");
    EXPECT_EQ(Count("F06"), 3);
}

// The state (F003) and the count (F024) are changed straight in the file, with no reload before
// the update. The pending copies are built afresh, so the rows can keep 2/7 and 3/4 only if the
// update leaves those two columns out of what it takes from the pending task.
TEST_F(Store, AnEditKeepsTheStateAndTheCountOfARunningOrEndedTask)
{
    AddTasks({Task("T1"), Task("T2")});
    Exec("update F06 set F003 = 2, F024 = 7 where F001 = 'T1'");
    Exec("update F06 set F003 = 3, F024 = 4 where F001 = 'T2'");
    for (const char* id : {"T1", "T2"}) {
        TOneSign e = Task(id);   // the window builds it idle, count 0
        e.F002 = std::string("renamed ") + id;
        ASSERT_TRUE(m_Sign->m_PendingUpdates.Append(e));
    }
    EXPECT_EQ(m_Sign->UpdateTask(), 1);
    auto rows = Rows("select F001, F002, F003, F024 from F06 order by F001");
    EXPECT_EQ(rows[0].at("F002"), "renamed T1");
    EXPECT_EQ(rows[0].at("F003"), "2");
    EXPECT_EQ(rows[0].at("F024"), "7");
    EXPECT_EQ(rows[1].at("F003"), "3");
    EXPECT_EQ(rows[1].at("F024"), "4");
}

// T1 and T2 share seats 0001 and 0002, so the delete has to go by task ID: T2's two rows must
// outlive T1's three.
TEST_F(Store, RemoveDeletesTheTaskAndItsSeatRows)
{
    AddSeats(1, 3);
    AddTasks({Task("T1"), Task("T2")});
    GiveSeats("T1", 1, 3);
    GiveSeats("T2", 1, 2);
    ASSERT_TRUE(m_Sign->m_PendingDeletes.Append(Task("T1")));
    EXPECT_EQ(m_Sign->RemoveTask(), 1);
    EXPECT_EQ(Count("F06"), 1);
    EXPECT_EQ(Rows("select count(*) as n from G07 where G001 = 'T1'")[0].at("n"), "0");
    EXPECT_EQ(Rows("select count(*) as n from G07 where G001 = 'T2'")[0].at("n"), "2");
    // The seats are read again first, so the -1 below, meaning no entry for the task, reflects the
    // rows left in the file.
    ASSERT_EQ(m_Sign->LoadTaskSeats(), 1);
    EXPECT_EQ(TSignBySeatOpt::FindTaskSeats(m_Sign->m_TaskSeats.Raw(), "T1"), -1);
}

TEST_F(Store, TaskSeatsLoadFirstRowOfARepeatedSeatAndSkipUnknownSeats)
{
    AddSeats(1, 2);
    AddTasks({Task("T1"), Task("T2"), Task("T3")});
    // The signed row goes in before the not-signed row for the same seat; the time expected
    // further down therefore tells which of the two was loaded.
    Exec("insert into G07 values ('T1', '0002', '2026-05-01 09:30:00', 'M2')");
    Exec("insert into G07 values ('T1', '0002', '2000-01-01 00:00:01', '')");
    Exec("insert into G07 values ('T1', '0001', '2000-01-01 00:00:01', '')");
    Exec("insert into G07 values ('T1', '0099', '2000-01-01 00:00:01', '')");   // no such seat
    Exec("insert into G07 values ('T2', '0001', '2000-01-01 00:00:01', '')");
    Exec("insert into G07 values ('GONE', '0001', '2000-01-01 00:00:01', '')"); // no such task
    ASSERT_EQ(m_Sign->LoadTaskSeats(), 1);
    const auto& list = m_Sign->m_TaskSeats.Raw();
    // Four task IDs are in play but two entries result: T3 has no rows and GONE has no task, which
    // leaves T1 and T2.
    ASSERT_EQ(list.size(), 2u);
    const int k = TSignBySeatOpt::FindTaskSeats(list, "T1");
    // Must hold before the index is used: a -1 cast to size_t would read far outside the list.
    ASSERT_GE(k, 0);
    const auto& seats = list[size_t(k)].Seats;
    // T1's four rows come down to two seats: the repeat of 0002 and the unknown 0099 drop out.
    // Seat 0001 comes first although its row was inserted later.
    ASSERT_EQ(seats.size(), 2u);
    EXPECT_EQ(seats[0].Seat.L001, "0001");
    EXPECT_EQ(seats[1].Seat.L001, "0002");
    EXPECT_EQ(seats[1].SignTime, "2026-05-01 09:30:00");
    // G07 holds no unit ID, so this value has to come from the seat list.
    EXPECT_EQ(seats[1].Seat.L002, "2");
    EXPECT_EQ(TSignBySeatOpt::FindTaskSeats(list, "T3"), -1);
}

TEST_F(Store, SeatEditsStayInMemoryUntilSavedWithTheirProgress)
{
    AddSeats(1, 3);
    AddTasks({Task("T1")});
    TOneSeat s1 = Seat("0001"), s2 = Seat("0002");
    EXPECT_EQ(m_Sign->AddTaskSeat("T1", &s1, plxdt::kNotSignedIso), 1);
    EXPECT_EQ(m_Sign->AddTaskSeat("T1", &s2, plxdt::kNotSignedIso), 1);
    EXPECT_EQ(m_Sign->AddTaskSeat("T1", &s2, "2026-01-01 10:00:00"), 0) << "a seat the task holds is left as it is";
    // Two seats were added, yet the table is still empty; rows appear only with the save.
    EXPECT_EQ(Count("G07"), 0);
    ASSERT_EQ(m_Sign->SaveTaskSeats("T1"), 1);
    EXPECT_EQ(Codes(TakeQueued()),
              (std::vector<int>{plxsign::kSeatsSaveBegin, plxsign::kSeatsSaveStep, plxsign::kSeatsSaveStep,
                                plxsign::kSeatsSaveEnd}));
    auto rows = Rows("select G002, G003, G004 from G07 order by G002");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("G003"), "2000-01-01 00:00:01");
    EXPECT_EQ(rows[1].at("G004"), "");

    // Removing every seat keeps the entry, so the next save empties the rows.
    EXPECT_EQ(m_Sign->RemoveTaskSeat("T1", "0001"), 1);
    EXPECT_EQ(m_Sign->RemoveTaskSeat("T1", "0002"), 1);
    EXPECT_EQ(m_Sign->RemoveTaskSeat("T1", "0002"), 0);
    // The entry now has no seats, so the save sends a begin with data 0 and an end, with no step
    // between them, and clears the table.
    ASSERT_EQ(m_Sign->SaveTaskSeats("T1"), 1);
    auto items = TakeQueued();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].code, plxsign::kSeatsSaveBegin);
    EXPECT_EQ(items[0].data, 0u);
    EXPECT_EQ(Count("G07"), 0);

    // A task without an entry keeps its rows and still reports the end.
    Exec("insert into G07 values ('T9', '0003', '2000-01-01 00:00:01', '')");
    ASSERT_EQ(m_Sign->SaveTaskSeats("T9"), 1);
    EXPECT_EQ(Codes(TakeQueued()), (std::vector<int>{plxsign::kSeatsSaveEnd}));
    EXPECT_EQ(Count("G07"), 1);
}

TEST_F(Store, ATaskReloadKeepsTheEventsNotYetWritten)
{
    AddTasks({Task("T1"), Task("T2")});
    m_Sign->LockTasks();
    // Puts an event into memory only, under the lock that guards the task list. The reload has no
    // row to read it back from, so it must carry the event over to the new T2 itself.
    m_Sign->m_Tasks[1].Details.push_back({"T2", "5", "2026-01-01 10:00:00", ""});
    m_Sign->UnlockTasks();
    ASSERT_EQ(m_Sign->LoadTasks(), 1);
    EXPECT_EQ(DetailUnits("T2"), std::vector<std::string>{"5"});
    std::string id;
    EXPECT_EQ(m_Sign->FindTaskWithDetails(id), 1);
    EXPECT_EQ(id, "T2");
}

TEST_F(Store, FailuresNeverReportSuccessAndNothingPendingIsLost)
{
    AddSeats(1, 1);
    AddTasks({Task("T1")});
    TOneSeat s = Seat("0001");
    m_Sign->AddTaskSeat("T1", &s, plxdt::kNotSignedIso);
    // Empties the queue, so the codes checked after the failed save cannot stem from the setup.
    TakeQueued();
    SetProjectPath(GarbageFile());
    ASSERT_TRUE(m_Sign->m_PendingInserts.Append(Task("T5")));
    EXPECT_EQ(m_Sign->InsertTask(), -1);
    EXPECT_EQ(m_Sign->m_PendingInserts.Count(), 1u) << "put back for the next request";
    EXPECT_EQ(m_Sign->LoadTasks(), -1);
    // A failed load leaves the old list standing: T1 is still there, and the pending T5 has not
    // slipped in.
    EXPECT_EQ(m_Sign->m_Tasks.Count(), 1u);
    EXPECT_EQ(m_Sign->LoadTaskSeats(), -1);
    EXPECT_EQ(m_Sign->SaveTaskSeats("T1"), -1);
    for (const auto& m : TakeQueued())
        EXPECT_NE(m.code, plxsign::kSeatsSaveEnd) << "no done code after a failed save";
    int n = 0;
    EXPECT_EQ(m_Sign->SetTaskState(0, 2), plxkept::kKept) << "set in memory, kept for a later write";

    // A text longer than its column fails that task alone.
    SetProjectPath(m_ProjectFile);
    TOneSign longName = Task("T6");
    longName.F002 = std::string(201, 'x');
    ASSERT_TRUE(m_Sign->m_PendingInserts.AppendAll({longName, Task("T7")}));
    // A result of -1 does not mean that nothing was stored: T7 is written although T6 fails.
    EXPECT_EQ(m_Sign->InsertTask(), -1);
    // T5 was put back into the pending list above, so the count names T6 and T7 alone and does not
    // depend on what becomes of T5.
    EXPECT_EQ(Rows("select count(*) as n from F06 where F001 in ('T6', 'T7')")[0].at("n"), "1");
    (void)n;
}
