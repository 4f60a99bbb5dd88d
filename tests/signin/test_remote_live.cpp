// Live remote sign-in: task states, the reset at a start, door and hand
// sign-ins with their log, and the counts.
#include "RemoteSignFixture.h"
#include "TPendingStoreU.h"
#include "TSignByMemCodesU.h"
#include "TSqlQueryU.h"

namespace {
// Spreads the kinds by the delegate's number: multiples of ten get "1", other multiples of five
// get "2", the rest "0". Of delegates 1 to 20, 10 and 20 are kind "1", 5 and 15 are kind "2", and
// the other 16 are kind "0"; the expected counts below rest on this split.
std::string Kind(int n)
{
    return n % 10 == 0 ? "1" : n % 10 == 5 ? "2" : "0";
}
}

class RemoteLive : public RemoteSignFixture {
protected:
    // R1 holds all twenty delegates, R2 shares the first five of them, and R3 has none. The
    // overlap lets a test show that a change for one task leaves the same delegate's row in
    // another task alone.
    void SetUp() override
    {
        RemoteSignFixture::SetUp();
        AddMembers(1, 20, Kind);
        AddRemoteTasks({Task("R1"), Task("R2"), Task("R3")});
        GiveMembers("R1", 1, 20);
        GiveMembers("R2", 1, 5);
    }
    // Reads the states from the table, not from the store's list, so a change made in memory alone
    // would not pass. The order by Q001 fixes the positions: R1, R2, R3.
    std::vector<int> States()
    {
        std::vector<int> out;
        for (const auto& r : Rows("select Q003 from Q16 order by Q001"))
            out.push_back(std::stoi(r.at("Q003")));
        return out;
    }
};

TEST_F(RemoteLive, StartingATaskIdlesTheOthersButNotAnEndedOne)
{
    // The order matters: R3 is ended and R2 is running before R1 starts. Starting R1 must then
    // take R2 from 2 to 1 and leave R3 at 3.
    ASSERT_EQ(m_Remote->SetTaskState(RemotePosition("R3"), 3), 1);
    ASSERT_EQ(m_Remote->SetTaskState(RemotePosition("R2"), 2), 1);
    ASSERT_EQ(m_Remote->SetTaskState(RemotePosition("R1"), 2), 1);
    EXPECT_EQ(States(), (std::vector<int>{2, 1, 3}));
    std::string id;
    EXPECT_EQ(m_Remote->RunningTaskId(id), 1);
    EXPECT_EQ(id, "R1");
    // Three accepted changes have left three messages. Taking them empties the queue, so the next
    // look at it sees just what the refused call adds.
    auto queued = TakeQueued();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[2].code, plxremote::kStatesChanged);
    // Position 7 lies past the three tasks. The call returns 0, not -1, and queues nothing.
    EXPECT_EQ(m_Remote->SetTaskState(7, 2), 0);
    EXPECT_TRUE(TakeQueued().empty());
    ASSERT_EQ(m_Remote->SetTaskState(RemotePosition("R1"), 3), 1);
    // Once R1 is ended no task is in state 2. The id still holds "R1" from the call above, so the
    // check for "" shows that it is cleared when nothing runs.
    EXPECT_EQ(m_Remote->RunningTaskId(id), 0);
    EXPECT_EQ(id, "");
}

TEST_F(RemoteLive, AStartClearsTheTasksSignInsAndItsLogOnly)
{
    // R2 gets its sign-in and log row first, for the same delegate and door as R1 later. A reset
    // that matched on the delegate alone would wipe R2's row too.
    StartRemote("R2");
    ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(1)), 1);
    StartRemote("R1");
    ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(1)), 1);
    ASSERT_EQ(m_Remote->RecordManualSign("R1", MemberId(2)), 1);
    StartRemote("R1");
    // Unsigned is stored as a fixed time and a door of one space, not as null or an empty string.
    // All twenty rows must match, the door-signed M0001 and the hand-signed M0002 included.
    EXPECT_EQ(CountWhere("R17", "R001 = 'R1' and R004 = '2000-01-01 00:00:01' and R003 = ' '"), 20);
    EXPECT_EQ(CountWhere("S18", "S001 = 'R1'"), 0);
    EXPECT_EQ(CountWhere("S18", "S001 = 'R2'"), 1) << "another task's log stays";
    EXPECT_FALSE(TSignTimes::IsNotSigned(MemberRow("R2", 1).at("R004")));
}

TEST_F(RemoteLive, DoorSignInsReplaceTheDoorAndLogEachDoorOnce)
{
    StartRemote("R1");
    ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(3)), 1);
    EXPECT_EQ(MemberRow("R1", 3).at("R003"), "10.0.0.1");
    EXPECT_FALSE(TSignTimes::IsNotSigned(MemberRow("R1", 3).at("R004")));
    // The log keeps the time of the first sign-in at a door.
    Exec("update S18 set S004 = '2026-01-01 08:00:00'");
    // Both times are set back by SQL so that the second sign-in at the same door can be told from
    // the first without waiting for the clock. After it the time in R17 must have moved and the
    // one in S18 must not.
    Exec("update R17 set R004 = '2026-01-01 08:00:00' where R002 = 'M0003'");
    ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(3)), 1);
    EXPECT_NE(MemberRow("R1", 3).at("R004"), "2026-01-01 08:00:00") << "a later sign-in replaces the time";
    EXPECT_EQ(Rows("select S004 from S18")[0].at("S004"), "2026-01-01 08:00:00");
    EXPECT_EQ(Count("S18"), 1);
    // The spaces around the door and the id are trimmed before use; otherwise M0003 would not be
    // found. The new door replaces the old one in R17 but adds a second row to S18.
    ASSERT_EQ(m_Remote->RecordMemberSign(" 10.0.0.2 ", " " + MemberId(3) + " "), 1);
    EXPECT_EQ(MemberRow("R1", 3).at("R003"), "10.0.0.2");
    EXPECT_EQ(Count("S18"), 2);
    // A card that belongs to no delegate of the task is logged, and signs nobody.
    ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.1", "STRANGER"), 1);
    EXPECT_EQ(CountWhere("S18", "S002 = 'STRANGER'"), 1);
    EXPECT_EQ(CountWhere("R17", "R002 = 'STRANGER'"), 0);
    // A blank id is turned away with 0 and, unlike the stranger's card above, is no sign-in at
    // all.
    EXPECT_EQ(m_Remote->RecordMemberSign("10.0.0.1", "  "), 0);
}

TEST_F(RemoteLive, WithNoRunningTaskADoorSignInWritesNothing)
{
    // SetUp starts no task, so each call here meets the case of no running task and answers 0,
    // which callers can tell from the -1 of a failed read or write.
    EXPECT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(1)), 0);
    EXPECT_EQ(Count("S18"), 0);
    EXPECT_EQ(m_Remote->ResetSignTimes(), 0);
    // Three different starting values show for each output by itself that a return of 0 leaves it
    // as it was, rather than setting it to zero.
    int a = 7, b = 8, c = 9;
    EXPECT_EQ(m_Remote->CountKind0Members(a), 0);
    EXPECT_EQ(m_Remote->CountKind0Signed(a), 0);
    EXPECT_EQ(m_Remote->CountKind12Signed(b, c), 0);
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({7, 8, 9})) << "outputs untouched";
    TSignByMemOpt::TCounts none;
    none.Kind0Signed = 7;
    EXPECT_EQ(m_Remote->CountRunningTask(none), 0);
    EXPECT_EQ(none.Kind0Signed, 7);
}

TEST_F(RemoteLive, AHandSignInNeverOverwritesASignIn)
{
    StartRemote("R1");
    ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(1)), 1);
    // The whole row is kept, so the comparison after the refused hand sign-in covers the time as
    // well as the door.
    const auto door = MemberRow("R1", 1);
    EXPECT_EQ(m_Remote->RecordManualSign("R1", MemberId(1)), 0);
    EXPECT_EQ(MemberRow("R1", 1), door);
    EXPECT_EQ(m_Remote->RecordManualSign("R1", MemberId(2)), 1);
    // A hand sign-in sets the time but leaves the door at one space, which is how its row differs
    // from that of a door sign-in.
    EXPECT_EQ(MemberRow("R1", 2).at("R003"), " ");
    EXPECT_FALSE(TSignTimes::IsNotSigned(MemberRow("R1", 2).at("R004")));
    // The same 0 stands for a delegate already signed, an unknown id and a delegate the task does
    // not list. A caller cannot tell these apart by the result.
    EXPECT_EQ(m_Remote->RecordManualSign("R1", MemberId(2)), 0);
    EXPECT_EQ(m_Remote->RecordManualSign("R1", "NOBODY"), 0);
    EXPECT_EQ(m_Remote->RecordManualSign("R3", MemberId(1)), 0) << "not a delegate of that task";
    EXPECT_EQ(Count("S18"), 1) << "a hand sign-in is not logged";

    // With a file that cannot be used as a database both calls answer -1, so a failure is not
    // mistaken for a sign-in that had nothing to write.
    SetProjectPath(GarbageFile());
    EXPECT_EQ(m_Remote->RecordManualSign("R1", MemberId(4)), -1);
    EXPECT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(4)), -1);
}

TEST_F(RemoteLive, CountsSplitTheDelegatesByBackgroundKind)
{
    StartRemote("R1");
    // Kind 0: 1-4, 6-9, 11-14, 16-19 (16); kind 1: 10, 20; kind 2: 5, 15.
    for (int n : {1, 2, 5, 10, 15, 16})
        ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(n)), 1);
    ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.2", MemberId(1)), 1);   // a second door: one delegate still
    ASSERT_EQ(m_Remote->RecordManualSign("R1", MemberId(3)), 1);
    Exec("insert into R17 values ('R1', 'M0004', ' ', '2000-01-01 00:00:01')");   // listed twice
    int members = 0, signedCount = 0, k1 = 0, k2 = 0;
    ASSERT_EQ(m_Remote->CountKind0Members(members), 1);
    ASSERT_EQ(m_Remote->CountKind0Signed(signedCount), 1);
    ASSERT_EQ(m_Remote->CountKind12Signed(k1, k2), 1);
    // The second row of M0004 does not raise the 16, because delegates are counted and not rows.
    // Signed of kind 0 are 1, 2 and 16 at a door and 3 by hand, which makes 4; 10 is the one of
    // kind 1, and 5 and 15 are the two of kind 2.
    EXPECT_EQ(members, 16);
    EXPECT_EQ(signedCount, 4);
    EXPECT_EQ(k1, 1);
    EXPECT_EQ(k2, 2);
    // Read together they are the same, also with a delegate listed twice
    // (once signed), a row of no delegate and a delegate of another kind.
    Exec("insert into R17 values ('R1', 'M0006', ' ', '2026-12-17 09:00:00')");
    Exec("insert into R17 values ('R1', 'NOBODY', ' ', '2026-12-17 09:00:00')");
    // M0019 leaves kind 0, so the members fall from 16 to 15, and its sign-in below counts under
    // no kind. M0006, signed through its second row, lifts the signed from 4 to 5, and NOBODY adds
    // to nothing.
    Exec("update D04 set D019 = '3' where D001 = 'M0019'");
    Exec("update R17 set R004 = '2026-12-17 09:00:00' where R002 = 'M0019'");
    ASSERT_EQ(m_Remote->CountKind0Members(members), 1);
    ASSERT_EQ(m_Remote->CountKind0Signed(signedCount), 1);
    ASSERT_EQ(m_Remote->CountKind12Signed(k1, k2), 1);
    TSignByMemOpt::TCounts together;
    ASSERT_EQ(m_Remote->CountRunningTask(together), 1);
    EXPECT_EQ((std::vector<int>{together.Kind0Members, together.Kind0Signed, together.Kind1Signed,
                                together.Kind2Signed}),
              (std::vector<int>{members, signedCount, k1, k2}));
    // The fixed numbers are needed besides the comparison above, which would also hold if both
    // ways of counting were wrong alike.
    EXPECT_EQ((std::vector<int>{members, signedCount, k1, k2}), (std::vector<int>{15, 5, 1, 2}));

    SetProjectPath(GarbageFile());
    int untouched = 42;
    EXPECT_EQ(m_Remote->CountKind0Members(untouched), -1);
    EXPECT_EQ(untouched, 42);
    // The copy starts with real counts, so a failed read that zeroed the struct would show.
    TSignByMemOpt::TCounts kept = together;
    EXPECT_EQ(m_Remote->CountRunningTask(kept), -1);
    EXPECT_EQ(kept.Kind0Signed, together.Kind0Signed);
}

// The counts kept from one count to the next agree with counts read afresh
// after every kind of change: door and hand sign-ins (an id in another
// case too), a start, a write undone with its savepoint, rows moved to
// another task, deleted, or the whole table emptied by the program's own
// connection, a category changed, a row of no delegate or of the task's id
// in another case, and writes by another connection. After a door sign-in
// a count does not read the task whole.
TEST_F(RemoteLive, KeptCountsAgreeWithCountsReadAfreshAfterEveryChange)
{
    const std::string signedAt = "2026-12-17 09:00:00";
    // Compares the three separate counts with the one combined count; the step names the change
    // that broke them. A failed ASSERT leaves this lambda and not the test, so the later steps
    // still run.
    auto agree = [&](const std::string& step) {
        int members = 0, signedCount = 0, k1 = 0, k2 = 0;
        ASSERT_EQ(m_Remote->CountKind0Members(members), 1) << step;
        ASSERT_EQ(m_Remote->CountKind0Signed(signedCount), 1) << step;
        ASSERT_EQ(m_Remote->CountKind12Signed(k1, k2), 1) << step;
        TSignByMemOpt::TCounts kept;
        ASSERT_EQ(m_Remote->CountRunningTask(kept), 1) << step;
        EXPECT_EQ((std::vector<int>{kept.Kind0Members, kept.Kind0Signed, kept.Kind1Signed, kept.Kind2Signed}),
                  (std::vector<int>{members, signedCount, k1, k2}))
            << step;
    };
    // A statement on the program's own connection, as a store runs it.
    auto shared = [&](const std::vector<std::string>& statements) {
        // The lock is held across the whole list, so statements that belong together, such as a
        // savepoint and its rollback, are not split by another user of the same lock.
        ASSERT_EQ(m_DB->Lock(), 0);
        for (const std::string& sql : statements)
            TPendingStore::Statement(sql).ExecSQL();
        m_DB->ResetQuery();
        m_DB->Unlock();
    };

    StartRemote("R1");
    agree("start");
    {
        std::vector<std::string> statements;
        // The trace writes into a vector local to this block, so it has to be taken off again
        // before the block ends.
        TSqlQuery::SetTrace([&](const std::string& sql) { statements.push_back(sql); });
        ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(1)), 1);
        TSignByMemOpt::TCounts kept;
        // Drops what the sign-in itself ran, so that the loop below looks at the statements of the
        // count alone.
        statements.clear();
        ASSERT_EQ(m_Remote->CountRunningTask(kept), 1);
        TSqlQuery::SetTrace({});
        // A left join is taken here as the mark of the query that reads the whole task. If that
        // query is reworded, this check has to follow it.
        for (const std::string& sql : statements)
            EXPECT_EQ(sql.find("left join"), std::string::npos) << "read whole after one sign-in: " << sql;
        EXPECT_EQ(kept.Kind0Signed, 1);
    }
    agree("door sign-in");
    for (int n : {5, 10})
        ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(n)), 1);
    ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.2", "m0002"), 1);
    agree("door sign-ins, one id in lower case");
    ASSERT_EQ(m_Remote->RecordManualSign("R1", MemberId(3)), 1);
    agree("hand sign-in");
    // M0004 already has an unsigned row. The new one differs in case and is signed, so the two
    // must be joined into one delegate who counts as signed.
    shared({"insert into R17 values ('R1', 'm0004', ' ', '" + signedAt + "')"});
    agree("a delegate listed twice, once signed, its id in lower case");
    // The update does run before it is rolled back, so a count adjusted at the time of the write
    // has to be taken back as well. Rolling back to a savepoint leaves it open, hence the release.
    shared({"savepoint undone", "update R17 set R004 = '" + signedAt + "' where R002 = 'M0006'",
            "rollback to undone", "release undone"});
    agree("a sign-in undone");
    // M0001 is signed, so R1 loses a member and a sign-in through an update that never touches the
    // time.
    shared({"update R17 set R001 = 'R2' where R001 = 'R1' and R002 = 'M0001'"});
    agree("a signed row moved to another task");
    // The condition names no task, so M0005 goes from R2 as well as from R1.
    shared({"delete from R17 where R002 = 'M0005'"});
    agree("a delegate's row deleted");
    // The kind lives in D04, not in R17. Kept counts must notice a change in that table too, or
    // M0007 would be counted signed under kind 0 instead of 2.
    shared({"update D04 set D019 = '2' where D001 = 'M0007'",
            "update R17 set R004 = '" + signedAt + "' where R002 = 'M0007'"});
    agree("a category changed");
    // This write bypasses the program's own connection, so counts that followed just that
    // connection's changes would miss it.
    Exec("update R17 set R004 = :t where R002 = 'M0008'", {{"t", signedAt}});
    agree("a sign-in written by another connection");
    shared({"insert into R17 values ('R1', 'NOBODY', ' ', '" + signedAt + "')",
            "insert into R17 values ('r1', 'M0012', ' ', '" + signedAt + "')",
            "insert into R17 (R001, R002, R003) values ('R1', 'M0013', ' ')",
            "insert into R17 (R001, R003, R004) values ('R1', ' ', '" + signedAt + "')"});
    agree("rows of no delegate, of the task's id in lower case, without a time, without a delegate");
    // Emptying the table with no condition is a different case from deleting chosen rows. Two kind
    // 0 delegates remain afterwards, M0009 signed and M0011 not.
    shared({"delete from R17", "insert into R17 values ('R1', 'M0009', ' ', '" + signedAt + "')",
            "insert into R17 values ('R1', 'M0011', ' ', '2000-01-01 00:00:01')"});
    agree("the table emptied and two rows written");
    // The lists are loaded first to match the table as it now stands. M0009 and M0011 are then
    // already listed and adding them gives 0, the others give 1, which is why the loop accepts
    // both.
    ASSERT_EQ(m_Remote->LoadTaskMembers(), 1);
    for (int n = 1; n <= 20; ++n) {
        TOneMember m = Member(n);
        ASSERT_GE(m_Remote->AddTaskMember("R1", &m, "", TSignTimes::NotSignedTime), 0);
    }
    ASSERT_EQ(m_Remote->SaveTaskMembers(), 1);
    StartRemote("R1");
    // One delegate of each kind: 14 is kind 0, 15 is kind 2 and 20 is kind 1.
    for (int n : {14, 15, 20})
        ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(n)), 1);
    agree("the delegates given again, a start and three sign-ins");
}
