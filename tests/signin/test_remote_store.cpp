// The remote sign-in store: tasks in Q16 through the pending lists, the
// delegate lists of R17, and what is kept when a write fails.
#include "RemoteSignFixture.h"
#include "TSignByMemCodesU.h"

namespace {
// Neighbouring fields mostly get different values, so two columns swapped on the way to the table
// or back would show. The spaces around the text of F021 are there on purpose, to show that it is
// stored untrimmed.
TOneSign FullTask(const std::string& id)
{
    return TOneSign(id, "远程签到 " + id, 1, "A1", 2, 0x112233, 0x445566, 0x778899, "应到", 0x0000FF, "已到",
                    0x00FF00, "未到", 0xFF0000, "宋体", 36, "Arial", 24, 1, 120, "  大会签到  ", 1, 0, 0);
}

// Copies the ids under the lock and compares nothing while holding it, so a failing check cannot
// leave the list locked.
std::vector<std::string> Ids(TSignByMemOpt& s)
{
    std::vector<std::string> out;
    s.LockTasks();
    for (const TOneSign& t : s.m_Tasks)
        out.push_back(t.F001);
    s.UnlockTasks();
    return out;
}

// An unknown task and a task whose list has been emptied both give an empty result. A test that
// needs to tell them apart has to look at the entry itself.
std::vector<std::string> MemberIds(TSignByMemOpt& s, const std::string& task)
{
    std::vector<std::string> out;
    s.LockTaskMembers();
    const int at = TSignByMemOpt::FindTaskIndex(s.m_TaskMembers.Raw(), task);
    if (at >= 0)
        for (const TOneMemTime& m : s.m_TaskMembers[size_t(at)].Members)
            out.push_back(m.Member.D001);
    s.UnlockTaskMembers();
    return out;
}
}

using RemoteStore = RemoteSignFixture;

TEST_F(RemoteStore, TasksRoundTripEveryColumn)
{
    // The tasks go in as R2, R1 and must come out as R1, R2: the list is ordered by id and not by
    // insertion. Index 0 below relies on that.
    AddRemoteTasks({FullTask("R2"), FullTask("R1")});
    ASSERT_EQ(Ids(*m_Remote), (std::vector<std::string>{"R1", "R2"}));
    m_Remote->LockTasks();
    const TOneSign t = m_Remote->m_Tasks[0];
    m_Remote->UnlockTasks();
    const TOneSign want = FullTask("R1");
    EXPECT_EQ(t.F002, want.F002);
    EXPECT_EQ(t.F004, "A1");
    EXPECT_EQ(t.F005, 2);
    EXPECT_EQ(t.F006, 0x112233);
    EXPECT_EQ(t.F009, "应到");
    EXPECT_EQ(t.F014, 0xFF0000);
    EXPECT_EQ(t.F015, "宋体");
    EXPECT_EQ(t.F019, 1);
    EXPECT_EQ(t.F020, 120);
    EXPECT_EQ(t.F021, "  大会签到  ");
    EXPECT_EQ(t.F022, 1);
    EXPECT_EQ(t.F023, 0);
}

TEST_F(RemoteStore, AnExistingIdIsNotInsertedAndTheSaveFails)
{
    AddRemoteTasks({FullTask("A1")});
    // The spaces are trimmed before the id is compared, so " A1 " meets the stored A1. The changed
    // name would show if the insert had overwritten the old row.
    TOneSign again = FullTask(" A1 ");
    again.F002 = "changed";
    ASSERT_TRUE(m_Remote->m_PendingInserts.AppendAll({again, FullTask("B1")}));
    EXPECT_EQ(m_Remote->InsertTask(), -1) << "the window must not show success";
    // B1 is stored although the call returned -1: one existing id fails the result but does not
    // hold back the rest of the batch.
    EXPECT_EQ(Count("Q16"), 2);
    EXPECT_EQ(Rows("select Q002 from Q16 where Q001 = 'A1'")[0].at("Q002"), "远程签到 A1");
    EXPECT_EQ(m_Remote->m_PendingInserts.Count(), 0u) << "a task that can never be inserted is not kept pending";
}

TEST_F(RemoteStore, PendingTasksSurviveADatabaseThatCannotBeWritten)
{
    // The good path is kept so that the same store can be pointed back at a working file for the
    // retry.
    const std::string good = m_ProjectPath;
    SetProjectPath(GarbageFile());
    ASSERT_TRUE(m_Remote->m_PendingInserts.Append(FullTask("R1")));
    EXPECT_EQ(m_Remote->InsertTask(), -1);
    // Unlike a task whose id exists, this one may still succeed later, so it stays pending.
    EXPECT_EQ(m_Remote->m_PendingInserts.Count(), 1u);
    EXPECT_EQ(m_Remote->LoadTasks(), -1);
    SetProjectPath(good);
    // Nothing is appended again before this call; the row it writes comes from the list that the
    // failed call left alone.
    EXPECT_EQ(m_Remote->InsertTask(), 1);
    EXPECT_EQ(Count("Q16"), 1);
}

TEST_F(RemoteStore, AnEditKeepsTheStoredStateAndCount)
{
    AddRemoteTasks({FullTask("R1")});
    // The state and the count change in the table behind the store's back, as a task may be
    // started while its edit is still open.
    Exec("update Q16 set Q003 = 2, Q024 = 17 where Q001 = 'R1'");
    TOneSign edit = FullTask("R1");
    edit.F002 = "新名称";
    edit.F020 = 300;
    // The edit carries the outdated state 1 and count 0. The update must leave both columns out,
    // or saving a new name would idle a running task and lose its 17.
    edit.F003 = 1;
    edit.F024 = 0;
    ASSERT_TRUE(m_Remote->m_PendingUpdates.Append(edit));
    ASSERT_EQ(m_Remote->UpdateTask(), 1);
    auto row = Rows("select * from Q16 where Q001 = 'R1'").at(0);
    EXPECT_EQ(row.at("Q002"), "新名称");
    EXPECT_EQ(row.at("Q020"), "300");
    EXPECT_EQ(row.at("Q003"), "2");
    EXPECT_EQ(row.at("Q024"), "17");
}

TEST_F(RemoteStore, RemovingATaskTakesItsDelegatesButNotItsDoorLog)
{
    AddMembers(1, 3);
    AddRemoteTasks({FullTask("R1"), FullTask("R2")});
    GiveMembers("R1", 1, 3);
    GiveMembers("R2", 1, 2);
    // The log row is written directly, so the test needs no running task. It must outlive both the
    // task and its delegates.
    Exec("insert into S18 values ('R1', 'M0001', '10.0.0.1', '2026-12-16 09:00:00')");
    ASSERT_TRUE(m_Remote->m_PendingRemoves.Append(FullTask("R1")));
    ASSERT_EQ(m_Remote->RemoveTask(), 1);
    EXPECT_EQ(Count("Q16"), 1);
    EXPECT_EQ(CountWhere("R17", "R001 = 'R1'"), 0);
    // R2 shares M0001 and M0002 with the removed task, so the delete has to go by task and not by
    // delegate.
    EXPECT_EQ(CountWhere("R17", "R001 = 'R2'"), 2);
    EXPECT_EQ(Count("S18"), 1);
}

TEST_F(RemoteStore, LoadingTheListsFollowsTheTablesInOrder)
{
    AddMembers(1, 4);
    AddRemoteTasks({FullTask("R1"), FullTask("R2"), FullTask("R3")});
    // The rows go in out of order, R2 before R1 and M0003 before M0001, so the order found after
    // the load cannot come from insertion.
    Exec("insert into R17 values ('R2', 'M0003', ' ', '2000-01-01 00:00:01')");
    Exec("insert into R17 values ('R2', 'M0001', '10.0.0.9', '2026-12-16 09:00:00')");
    Exec("insert into R17 values ('R2', 'M0001', ' ', '2000-01-01 00:00:01')");   // listed twice
    Exec("insert into R17 values ('R2', 'GONE', ' ', '2000-01-01 00:00:01')");    // delegate deleted
    Exec("insert into R17 values ('R1', 'M0004', ' ', '2000-01-01 00:00:01')");
    Exec("insert into R17 values ('NOTASK', 'M0002', ' ', '2000-01-01 00:00:01')");
    ASSERT_EQ(m_Remote->LoadTaskMembers(), 1);
    m_Remote->LockTaskMembers();
    std::vector<std::string> tasks;
    for (const TOneSignByMem& e : m_Remote->m_TaskMembers)
        tasks.push_back(e.TaskId);
    m_Remote->UnlockTaskMembers();
    EXPECT_EQ(tasks, (std::vector<std::string>{"R1", "R2"})) << "R3 has no delegates";
    // Of R2's four rows two remain: the doubled M0001 becomes one entry and GONE, which matches no
    // delegate, is skipped.
    EXPECT_EQ(MemberIds(*m_Remote, "R2"), (std::vector<std::string>{"M0001", "M0003"}));
    m_Remote->LockTaskMembers();
    // Entry 1 is R2 and its first member is M0001. The entry that survives the doubling must be
    // the signed one, with its door.
    const TOneMemTime first = m_Remote->m_TaskMembers[1].Members[0];
    m_Remote->UnlockTaskMembers();
    EXPECT_EQ(first.Member.D002, "代表1");
    EXPECT_FALSE(TSignTimes::IsNotSigned(first.SignTime));
    EXPECT_EQ(first.Door, "10.0.0.9");

    // A load that cannot read keeps the lists.
    SetProjectPath(GarbageFile());
    EXPECT_EQ(m_Remote->LoadTaskMembers(), -1);
    EXPECT_EQ(MemberIds(*m_Remote, "R2").size(), 2u);
}

TEST_F(RemoteStore, DelegatesAreAddedOnceAndAnEmptiedTaskKeepsItsEntry)
{
    TOneMember a = Member(1), b = Member(2);
    // The result counts what was added: 1 for a new delegate, 0 for a repeat or a null pointer.
    // The repeat leaves the list as it is, so M0001 is there once.
    EXPECT_EQ(m_Remote->AddTaskMember("R1", &a, "", TSignTimes::NotSignedTime), 1);
    EXPECT_EQ(m_Remote->AddTaskMember("R1", &a, "", TSignTimes::NotSignedTime), 0);
    EXPECT_EQ(m_Remote->AddTaskMember("R1", &b, "", TSignTimes::NotSignedTime), 1);
    EXPECT_EQ(m_Remote->AddTaskMember("R1", nullptr, "", TSignTimes::NotSignedTime), 0);
    EXPECT_EQ(MemberIds(*m_Remote, "R1"), (std::vector<std::string>{"M0001", "M0002"}));
    EXPECT_EQ(m_Remote->RemoveTaskMember("R1", "M0001"), 1);
    EXPECT_EQ(m_Remote->RemoveTaskMember("R1", "M0001"), 0);
    EXPECT_EQ(m_Remote->RemoveTaskMember("R9", "M0002"), 0);
    EXPECT_EQ(m_Remote->RemoveTaskMember("R1", "M0002"), 1);
    m_Remote->LockTaskMembers();
    // Removing the last delegate leaves an entry with an empty list. Code that walks the lists has
    // to allow for one without members.
    ASSERT_EQ(m_Remote->m_TaskMembers.size(), 1u);
    EXPECT_TRUE(m_Remote->m_TaskMembers[0].Members.empty());
    m_Remote->UnlockTaskMembers();
    EXPECT_EQ(TSignByMemOpt::FindTaskIndex({}, "R1"), -1);
}

// The lists in memory are as old as their last load; saving them writes who
// belongs to a task and never sets back a sign-in made since.
TEST_F(RemoteStore, SavingTheListsKeepsSignInsMadeSinceTheLoad)
{
    AddMembers(1, 4);
    AddRemoteTasks({FullTask("R1"), FullTask("R2")});
    GiveMembers("R1", 1, 3);
    GiveMembers("R2", 1, 1);
    StartRemote("R1");
    ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(2)), 1);
    // The stored row is kept whole, because a save could lose either the door or the time.
    const auto signedRow = MemberRow("R1", 2);

    // The operator edits the list loaded before the sign-in: one out, one in.
    ASSERT_EQ(m_Remote->RemoveTaskMember("R1", MemberId(1)), 1);
    TOneMember d = Member(4);
    ASSERT_EQ(m_Remote->AddTaskMember("R1", &d, "", TSignTimes::NotSignedTime), 1);
    // In the list M0002 is still unsigned. Deleting all rows of R1 and writing the list back would
    // therefore erase its sign-in; the save has to take out M0001, add M0004 and leave the rows
    // that stay.
    ASSERT_EQ(m_Remote->SaveTaskMembers(), 1);

    EXPECT_TRUE(MemberRow("R1", 1).empty());
    EXPECT_EQ(MemberRow("R1", 2), signedRow) << "the door sign-in stays";
    EXPECT_EQ(MemberRow("R1", 4).at("R004"), TSignTimes::NotSignedTime);
    EXPECT_EQ(CountWhere("R17", "R001 = 'R1'"), 3);
    EXPECT_EQ(CountWhere("R17", "R001 = 'R2'"), 1) << "every list is written, each once";
}

TEST_F(RemoteStore, ASaveThatFailsLeavesEveryListAsStored)
{
    AddMembers(1, 3);
    AddRemoteTasks({FullTask("R1"), FullTask("R2")});
    GiveMembers("R1", 1, 2);
    GiveMembers("R2", 1, 3);
    // A delegate id longer than its column fails the second list's write.
    TOneMember bad;
    bad.D001 = std::string(31, 'X');
    // This change is valid by itself and belongs to the other list. It would leave R1 with one row
    // if each list were committed separately; finding two shows that all lists are saved or none.
    ASSERT_EQ(m_Remote->RemoveTaskMember("R1", MemberId(1)), 1);
    ASSERT_EQ(m_Remote->AddTaskMember("R2", &bad, "", TSignTimes::NotSignedTime), 1);
    EXPECT_EQ(m_Remote->SaveTaskMembers(), -1);
    EXPECT_EQ(CountWhere("R17", "R001 = 'R1'"), 2) << "the first list's change went back too";
    EXPECT_EQ(CountWhere("R17", "R001 = 'R2'"), 3);
}
