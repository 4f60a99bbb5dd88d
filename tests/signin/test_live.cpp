// Live key sign-in: which presses are accepted, the expected count, start,
// continue and end, and presses from many workers at once.
#include "SigninFixture.h"
#include "TDateTimeU.h"
#include "TSignCodesU.h"

#include <atomic>
#include <set>
#include <thread>

namespace {
// Calls the store directly to fix the rules of a run: SeatSigned answers 1 for an accepted press,
// 0 for a refused one and -1 once the run has ended. Start, Continue and End open and close a run
// on one of the fixture's four tasks, and presses come in between. Results are compared in the
// live view, in the task's unwritten events and in the F06 and G07 rows, which have to agree. The
// last tests press from many threads at once.
std::vector<int> Accepted(TSignBySeatOpt& s, std::initializer_list<std::uint32_t> units)
{
    std::vector<int> out;
    for (std::uint32_t u : units)
        out.push_back(s.SeatSigned(u));
    return out;
}
}

class Live : public SigninFixture {
protected:
    void SetUp() override
    {
        SigninFixture::SetUp();
        // Seats and tasks have to exist before GiveSeats joins them. Seats 6 to 10 stay outside
        // both by-seat tasks, and FREE and FREE0 get no seats because they do not sign by seat.
        AddSeats(1, 10);
        AddTasks({Task("BYSEAT"), Task("FREE", 1, 50), Task("FREE0", 1, 0), Task("THREE")});
        GiveSeats("BYSEAT", 1, 5);    // units 1..5
        GiveSeats("THREE", 1, 3);
    }
    std::uint32_t Signed()
    {
        TSignBySeatOpt::TLiveView v;
        EXPECT_TRUE(m_Sign->LiveView(v));
        return v.Signed;
    }
    std::string StoredCount(const std::string& id)
    {
        // Reads the column from the file and not from the store's memory, as text. An unknown id
        // gives no row, and at(0) then throws.
        return Rows("select F024 from F06 where F001 = '" + id + "'").at(0).at("F024");
    }
};

TEST_F(Live, NothingIsAcceptedBeforeTheFirstStart)
{
    // Before a first start the answer is 0, which differs from the -1 given after an end.
    EXPECT_EQ(Accepted(*m_Sign, {1, 2, 3999}), (std::vector<int>{0, 0, 0}));
}

TEST_F(Live, ByseatStartAcceptsEachTaskUnitOnceAndNothingElse)
{
    Start("BYSEAT");
    // unit 0, 4000 and a large number; a non-task unit; task units; a repeat.
    EXPECT_EQ(Accepted(*m_Sign, {0, 4000, 0xFFFFFFFFu, 7, 1, 2, 1, 5}),
              (std::vector<int>{0, 0, 0, 0, 1, 1, 0, 1}));
    // Of the eight presses, those of units 1, 2 and 5 count. Unit 7 has a seat, but not in this
    // task.
    EXPECT_EQ(Signed(), 3u);
    TSignBySeatOpt::TLiveView v;
    ASSERT_TRUE(m_Sign->LiveView(v));
    ASSERT_EQ(v.Events.size(), 3u);
    // The limit of a by-seat run is the number of the task's seats, here 5.
    EXPECT_EQ(v.Limit, 5u);
    EXPECT_EQ(v.Events[0].Unit, "1");
    EXPECT_EQ(v.Events[2].Unit, "5");
    EXPECT_EQ(v.Events[0].TaskId, "BYSEAT");
    TDateTime dt = 0;
    EXPECT_TRUE(plxdt::FromIso(v.Events[0].SignTime, dt));
    // Unit 2 was the second accepted press, so its slot holds index 1 of the event list. Unit 7
    // was not opened for this task and keeps the closed mark.
    EXPECT_EQ(m_Sign->SlotOf(2), 1) << "a signed unit's slot holds its event's position";
    EXPECT_EQ(m_Sign->SlotOf(7), TSignBySeatOpt::kSlotClosed);
}

TEST_F(Live, TheLimitIsTheExpectedCount)
{
    Start("THREE");
    EXPECT_EQ(Accepted(*m_Sign, {1, 2, 3}), (std::vector<int>{1, 1, 1}));
    Start("FREE");   // not by seat: any unit, at most 50
    // Sixty different units press, 100 to 159, so the last ten meet a full run.
    for (std::uint32_t u = 100; u < 160; ++u)
        m_Sign->SeatSigned(u);
    EXPECT_EQ(Signed(), 50u);
    // Unit 3999 is in range and has not pressed before, so the limit is the reason for this
    // refusal.
    EXPECT_EQ(m_Sign->SeatSigned(3999), 0);
    Start("FREE0");   // not by seat, no expected count: nobody
    EXPECT_EQ(m_Sign->SeatSigned(1), 0);
}

TEST_F(Live, ExpectedCountByMode)
{
    struct TCase {
        const char* Id;
        int NotBySeat;
        int Expected;
        // By seat, F020 is ignored: BYSEAT gives its 5 seats despite the 50, and THREE gives 3
        // despite the 0. FREE takes its 50 from F020.
        int Count;
    } cases[] = {{"BYSEAT", 0, 50, 5}, {"FREE", 1, 50, 50}, {"THREE", 0, 0, 3}};
    for (const TCase& c : cases) {
        Exec(std::string("update F06 set F019 = ") + std::to_string(c.NotBySeat) + ", F020 = "
             + std::to_string(c.Expected) + " where F001 = '" + c.Id + "'");
        // The columns were changed in the file behind the store's back, so it has to load them
        // before the count is asked for.
        Reload();
        // GetExpectedCount has no task parameter and answers for the current task, which this call
        // selects.
        ASSERT_EQ(m_Sign->SetTaskState(PositionOf(c.Id), 2), 1);
        int n = -1;
        EXPECT_EQ(m_Sign->GetExpectedCount(n), 1);
        EXPECT_EQ(n, c.Count) << c.Id;
    }
    // Not by seat, with more units signed in earlier runs than F020: the rows count.
    Exec("update F06 set F019 = 1, F020 = 2 where F001 = 'BYSEAT'");
    Reload();
    m_Sign->SetTaskState(PositionOf("BYSEAT"), 2);
    int n = 0;
    m_Sign->GetExpectedCount(n);
    // The larger number wins: F020 says 2, but the task has five rows in G07.
    EXPECT_EQ(n, 5);
}

TEST_F(Live, NoCurrentTaskGivesNoExpectedCountAndKeepsTheLimit)
{
    // The odd starting values 7 and 3 show that a return of 0 leaves the caller's variable
    // untouched.
    int n = 7;
    EXPECT_EQ(m_Sign->GetExpectedCount(n), 0);
    EXPECT_EQ(n, 7);
    int stored = 3;
    EXPECT_EQ(m_Sign->GetStoredSignedCount(stored), 0);
    EXPECT_EQ(stored, 3);
}

TEST_F(Live, EndHandsTheEventsToTheTaskAndRefusesLaterPresses)
{
    Start("BYSEAT");
    m_Sign->SeatSigned(1);
    m_Sign->SeatSigned(4);
    End();
    EXPECT_EQ(DetailUnits("BYSEAT"), (std::vector<std::string>{"1", "4"}));
    // Even unit 0 gets -1 here, while it gets 0 during a run, so the ended state is decided before
    // the unit's range.
    EXPECT_EQ(Accepted(*m_Sign, {2, 3, 0}), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(StoredCount("BYSEAT"), "2");
    EXPECT_EQ(Rows("select F003 from F06 where F001 = 'BYSEAT'")[0].at("F003"), "3");
    std::string id;
    EXPECT_EQ(m_Sign->FindRunningTask(id), -1);
    int stored = 0;
    // The ended task is no longer running but is still the current one, so its stored count can be
    // read.
    EXPECT_EQ(m_Sign->GetStoredSignedCount(stored), 1);
    EXPECT_EQ(stored, 2);
}

// The end writes the final count and the ended state together: whichever of
// the two writes fails, the file keeps neither, so it never shows a task
// with its final count as still running.
TEST_F(Live, EndStoresTheCountAndTheStateTogetherOrNeither)
{
    // Each trigger blocks one half of the end. The conditions let the start through, which sets
    // the state to 2 and the count to 0.
    const char* refusals[] = {
        "create trigger refuse before update of F003 on F06 when new.F003 = 3 begin select raise(abort, 'no'); end",
        "create trigger refuse before update of F024 on F06 when new.F024 > 0 begin select raise(abort, 'no'); end",
    };
    for (const char* refuse : refusals) {
        SCOPED_TRACE(refuse);
        Start("BYSEAT");
        m_Sign->SeatSigned(1);
        m_Sign->SeatSigned(2);
        Exec(refuse);
        EXPECT_EQ(m_Sign->EndRunningTask(), plxkept::kKept);
        TakeQueued();
        // State 2 with count 0 is what the start wrote, so the half that was not blocked must have
        // been undone as well.
        EXPECT_EQ(Rows("select F003, F024 from F06 where F001 = 'BYSEAT'").at(0),
                  (std::map<std::string, std::string>{{"F003", "2"}, {"F024", "0"}}));
        // The next round starts the task again and creates a trigger of the same name, so this one
        // has to go first.
        Exec("drop trigger refuse");
    }
}

// An end the file refuses is kept in memory, through a reload of the task
// list, and the retry writes the final count and the ended state together.
TEST_F(Live, AnEndTheFileRefusedIsKeptThroughAReloadAndWrittenWithItsCount)
{
    Start("BYSEAT");
    m_Sign->SeatSigned(1);
    m_Sign->SeatSigned(2);
    Exec("create trigger refuse before update of F003 on F06 when new.F003 = 3 begin select raise(abort, 'no'); end");
    ASSERT_EQ(m_Sign->EndRunningTask(), plxkept::kKept);
    // The file still says state 2, so a plain reload would turn the ended task back into a running
    // one.
    ASSERT_EQ(m_Sign->LoadTasks(), 1);
    EXPECT_EQ(m_Sign->m_Tasks[size_t(PositionOf("BYSEAT"))].F003, 3) << "the reload keeps the end";
    // The result is -1 while the file still refuses, 1 once the kept end is written and 0 when
    // nothing is left to write.
    EXPECT_EQ(m_Sign->WriteKeptStates(), -1);
    EXPECT_EQ(Rows("select F003, F024 from F06 where F001 = 'BYSEAT'").at(0),
              (std::map<std::string, std::string>{{"F003", "2"}, {"F024", "0"}}));
    Exec("drop trigger refuse");
    EXPECT_EQ(m_Sign->WriteKeptStates(), 1);
    EXPECT_EQ(Rows("select F003, F024 from F06 where F001 = 'BYSEAT'").at(0),
              (std::map<std::string, std::string>{{"F003", "3"}, {"F024", "2"}}));
    EXPECT_EQ(m_Sign->WriteKeptStates(), 0);
    TakeQueued();
}

TEST_F(Live, EndFromTheQuickPanelWithTheStateAlreadyEnded)
{
    Start("BYSEAT");
    m_Sign->SeatSigned(3);
    // This ends the task by its state alone, without EndRunningTask. Presses are refused from that
    // moment, and the End that follows still has to hand over the event of unit 3.
    ASSERT_EQ(m_Sign->SetTaskState(PositionOf("BYSEAT"), 3), 1);
    EXPECT_EQ(m_Sign->SeatSigned(4), -1);
    End();
    EXPECT_EQ(DetailUnits("BYSEAT"), std::vector<std::string>{"3"});
}

TEST_F(Live, ContinueKeepsTheTaskUnitsAndItsCount)
{
    Start("BYSEAT");
    m_Sign->SeatSigned(1);
    m_Sign->SeatSigned(2);
    End();
    // One earlier sign-in was written to G07 meanwhile, the other is still unwritten.
    Exec("update G07 set G003 = '2026-06-01 08:00:00' where G001 = 'BYSEAT' and G002 = '0001'");
    m_Sign->LockTasks();
    for (TOneSign& t : m_Sign->m_Tasks)
        if (t.F001 == "BYSEAT")
            t.Details.erase(t.Details.begin());
    m_Sign->UnlockTasks();

    Continue("BYSEAT");
    // One written row and one unwritten event make 2.
    EXPECT_EQ(Signed(), 2u) << "the count goes on from the units signed before";
    EXPECT_EQ(StoredCount("BYSEAT"), "2");
    // outside the task, signed before (written), signed before (unwritten), new.
    EXPECT_EQ(Accepted(*m_Sign, {7, 1, 2, 3, 3}), (std::vector<int>{0, 0, 0, 1, 0}));
    End();
    // The total is the row of unit 1 plus the events of units 2 and 3. The event list below lacks
    // unit 1, because that one is already in G07.
    EXPECT_EQ(StoredCount("BYSEAT"), "3") << "the final count covers the whole task";
    EXPECT_EQ(DetailUnits("BYSEAT"), (std::vector<std::string>{"2", "3"}));
}

TEST_F(Live, ContinueNotBySeatKeepsSignedUnitsClosed)
{
    Start("FREE");
    m_Sign->SeatSigned(700);
    End();
    // For a task that is not by seat, G002 holds the unit number. Unit 900 has a real time and
    // counts as signed, while 901 has the time that marks a row as not signed.
    Exec("insert into G07 values ('FREE', '900', '2026-06-01 08:00:00', '')");
    Exec("insert into G07 values ('FREE', '901', '2000-01-01 00:00:01', '')");
    Continue("FREE");
    EXPECT_EQ(Rows("select count(*) as n from G07 where G001 = 'FREE'")[0].at("n"), "1")
        << "rows still not signed are dropped";
    // Unit 700 counts from its unwritten event and 900 from its row. Unit 901 lost its row in the
    // continue, so it may sign below.
    EXPECT_EQ(Signed(), 2u);
    EXPECT_EQ(Accepted(*m_Sign, {700, 900, 901}), (std::vector<int>{0, 0, 1}));
}

TEST_F(Live, StartResetsTheTaskAndDropsTheEventsOfAnEarlierRun)
{
    Start("BYSEAT");
    m_Sign->SeatSigned(1);
    End();
    // Gives all five rows a real time, as if the earlier run had been saved, so the restart has
    // something to reset in the file as well as in memory.
    Exec("update G07 set G003 = '2026-06-01 08:00:00' where G001 = 'BYSEAT'");
    Start("BYSEAT");
    EXPECT_TRUE(DetailUnits("BYSEAT").empty());
    EXPECT_EQ(Rows("select count(*) as n from G07 where G001 = 'BYSEAT' and G003 <> '2000-01-01 00:00:01'")[0]
                  .at("n"),
              "0");
    EXPECT_EQ(StoredCount("BYSEAT"), "0");
    // Unit 1 signed in the earlier run and has to be accepted afresh.
    EXPECT_EQ(m_Sign->SeatSigned(1), 1);
}

TEST_F(Live, StartingAnotherTaskIdlesTheRunningOne)
{
    Start("BYSEAT");
    Start("THREE");
    auto rows = Rows("select F001, F003 from F06 order by F001");
    std::map<std::string, std::string> states;
    for (auto& r : rows)
        states[r.at("F001")] = r.at("F003");
    // The replaced task goes back to 1, the default state, and not to 3, which an end would write.
    EXPECT_EQ(states["BYSEAT"], "1");
    EXPECT_EQ(states["THREE"], "2");
    std::string id;
    EXPECT_EQ(m_Sign->FindRunningTask(id), PositionOf("THREE"));
    EXPECT_EQ(id, "THREE");
}

TEST_F(Live, AStateChangeWithABadPositionChangesNothing)
{
    Start("BYSEAT");
    // The position has to be checked before the running task is idled. Otherwise a bad call would
    // stop the run without starting another.
    EXPECT_EQ(m_Sign->SetTaskState(99, 2), 0);
    EXPECT_EQ(m_Sign->SetTaskState(-1, 2), 0);
    EXPECT_EQ(Rows("select F003 from F06 where F001 = 'BYSEAT'")[0].at("F003"), "2");
    EXPECT_EQ(m_Sign->CurrentTask().F001, "BYSEAT");
    EXPECT_EQ(m_Sign->SeatSigned(1), 1) << "the run goes on";
}

TEST_F(Live, HandSignInQueuesThePressAsTheCentralUnitWould)
{
    struct TCase {
        const char* Text;
        // Blanks around a number are ignored. Text that is not wholly a positive number gives unit
        // 0, which is still queued and which SeatSigned then refuses.
        std::uintptr_t Unit;
    } cases[] = {{"12", 12}, {" 7 ", 7}, {"abc", 0}, {"", 0}, {"-3", 0}, {"12x", 0}};
    for (const TCase& c : cases) {
        EXPECT_EQ(m_Sign->QueueSeatSign("BYSEAT", c.Text, 0), 1);
        auto q = TakeQueued();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].code, plxsign::kSeatSign);
        EXPECT_EQ(q[0].data, c.Unit) << c.Text;
    }
}

TEST_F(Live, ThirtyWorkersCountEveryUnitOnceWithinTheLimit)
{
    Exec("update F06 set F020 = 1500 where F001 = 'FREE'");
    Reload();
    Start("FREE");
    std::atomic<int> accepted{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 30; ++w)
        workers.emplace_back([&, w] {
            // Every worker presses every unit 1..2000, each starting elsewhere.
            for (int i = 0; i < 2000; ++i) {
                // The offset spreads the workers: at i = 0 worker 0 presses unit 1, worker 1 unit
                // 68 and worker 29 unit 1944. The modulo brings each of them through all 2000
                // units, so 60,000 presses compete for 1500 places.
                const std::uint32_t unit = std::uint32_t((i + w * 67) % 2000 + 1);
                if (m_Sign->SeatSigned(unit) == 1)
                    ++accepted;
            }
        });
    for (auto& t : workers)
        t.join();
    TSignBySeatOpt::TLiveView v;
    ASSERT_TRUE(m_Sign->LiveView(v));
    EXPECT_EQ(accepted.load(), 1500);
    EXPECT_EQ(v.Signed, 1500u);
    ASSERT_EQ(v.Events.size(), 1500u);
    std::set<std::string> units;
    for (size_t i = 0; i < v.Events.size(); ++i) {
        units.insert(v.Events[i].Unit);
        // The slot of a signed unit and its place in the event list have to agree even when
        // threads accept at the same time.
        EXPECT_EQ(m_Sign->SlotOf(std::uint32_t(std::stoi(v.Events[i].Unit))), int(i));
    }
    EXPECT_EQ(units.size(), 1500u);
}

TEST_F(Live, NoOutsideUnitSlipsInWhileATaskStarts)
{
    // While one thread starts the by-seat task again and again, others press
    // units that are not the task's: none may ever be accepted.
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> pressers;
    for (int w = 0; w < 8; ++w)
        pressers.emplace_back([&, w] {
            // Worker 0 presses units 6 to 10, which have seats outside both tasks, and worker 7
            // presses 706 to 710. A start that opened slots before it knew the task's units would
            // let one of these in.
            while (!stop)
                for (std::uint32_t u = 6; u <= 10; ++u)
                    if (m_Sign->SeatSigned(u + std::uint32_t(w) * 100) == 1)
                        ++wrong;
        });
    for (int i = 0; i < 40; ++i) {
        // Odd rounds start BYSEAT and even ones THREE. Every third round also ends the run, so the
        // pressers meet fresh starts, replaced runs and ended ones.
        Start(i % 2 ? "BYSEAT" : "THREE");
        if (i % 3 == 0)
            End();
    }
    stop = true;
    for (auto& t : pressers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(Live, EndLosesNoPressThatRacesIt)
{
    Exec("update F06 set F020 = 3000 where F001 = 'FREE'");
    Reload();
    Start("FREE");
    std::atomic<int> accepted{0};
    std::vector<std::thread> pressers;
    for (int w = 0; w < 16; ++w)
        pressers.emplace_back([&, w] {
            // Worker w presses w * 150 + 1 to w * 150 + 150, so the sixteen ranges cover 1 to 2400
            // without overlap. That stays below the limit of 3000, which leaves the end as the one
            // reason for a refusal.
            for (std::uint32_t u = 1; u <= 150; ++u)
                if (m_Sign->SeatSigned(u + std::uint32_t(w) * 150) == 1)
                    ++accepted;
        });
    std::this_thread::yield();
    End();
    for (auto& t : pressers)
        t.join();
    // How many presses get in before the end varies from run to run, so the test compares totals:
    // a press answered with 1 has to be in the task's events and in the stored count. The threads
    // are joined first, so the counter is final.
    EXPECT_EQ(DetailUnits("FREE").size(), size_t(accepted.load()));
    EXPECT_EQ(StoredCount("FREE"), std::to_string(accepted.load()));
}
