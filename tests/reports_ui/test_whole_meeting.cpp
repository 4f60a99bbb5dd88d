// A whole meeting run through the simulators and the real workers: the hall,
// the delegates and their seats, a key sign-in pressed at the simulated
// central unit and its details saved, a remote sign-in at a door and by
// hand, two votes pressed at the units and their details saved; then every
// export through its progress window and every tab of the report window.
// The figures of the workbooks and of the lists agree with each other and
// with what the stores wrote.
#include "LinkFixture.h"
#include "ReportUiFixture.h"
#include "TOneSeatU.h"
#include "TRemoteSignHandlersU.h"
#include "TSeatOptU.h"
#include "TSeatWithMemOptU.h"
#include "TSignCtrlArrangeU.h"
#include "TSignHandlersU.h"
#include "TSignTimesU.h"
#include "TVoteCtrlArrangeU.h"
#include "TUiUtilU.h"
#include "TVotingHandlersU.h"
#include "WindowSinks.h"
#include "tagDoorMemIDU.h"

#include <QTabWidget>

#include <cstdio>
#include <set>

using namespace repui;
using R = TReportCon;

namespace {
// The number of seats, units and delegates alike. The expected rows further down contain 40, 10
// and 12 as plain text, so a change here has to be carried over to them.
constexpr int kSeats = 40;

// Four digits with leading zeros: 7 becomes "0007". Equal width makes the order of the texts the
// order of the numbers, which the check on the highest signed seat relies on. Seats and delegates
// share these ids.
std::string Id(int n)
{
    char id[16];
    std::snprintf(id, sizeof id, "%04d", n);
    return id;
}

// Adds to the report fixture what a running meeting needs: seats and seating, the two seat maps,
// and sinks that receive the messages meant for windows not built here. A test calls
// PrepareMeeting first and StartRig second, then drives the meeting with Put and Vote.
class WholeMeeting : public TReportUiTest {
protected:
    void SetUp() override
    {
        TReportUiTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function. Without this check the
        // set-up would go on with globals that were not created.
        if (HasFatalFailure())
            return;
        g_SeatOpt = new TSeatOpt();
        g_SeatWithMemOpt = new TSeatWithMemOpt();
        // One object known in three places: the member, the global and the installed map. The
        // fixture owns it and deletes it once, through the member.
        m_SignMap = new TSignCtrlArrange(g_AppPath + "Images/");
        g_SignCtrlArrange = m_SignMap;
        TSignCtrlArrange::Install(m_SignMap);
        g_VoteCtrlArrange = new TVoteCtrlArrange(g_AppPath + "Images/");
        // The workers report their progress to these window ids. The tests wait on the sinks for
        // such a message instead of sleeping for a fixed time.
        m_Sinks.Open({W_MiniCtrl, W_SignControl, W_OnlyOutPut, W_LED, W_VoteControl, W_Proposal, W_SignSet,
                      W_SignByMemSet, W_SaveSignDetailProc, W_SaveVoteDetailProc});
        // Remembered because the rig works with a queue of its own; TearDown puts this one back
        // for the base class to clean up.
        m_UiQueue = g_MsgCon;
    }
    void TearDown() override
    {
        // The rig goes first, as its workers use the stores deleted below. The queue is restored
        // next, the map is uninstalled before it is deleted, and the base TearDown comes last
        // because it frees the globals that the rest still needs.
        m_Rig.reset();
        g_MsgCon = m_UiQueue;
        m_Sinks.CloseAll();
        TSignCtrlArrange::Install(nullptr);
        delete g_VoteCtrlArrange;
        g_VoteCtrlArrange = nullptr;
        g_SignCtrlArrange = nullptr;
        delete m_SignMap;
        delete g_SeatWithMemOpt;
        g_SeatWithMemOpt = nullptr;
        delete g_SeatOpt;
        g_SeatOpt = nullptr;
        TReportUiTest::TearDown();
    }

    // The hall of kSeats seats (unit n at seat n), a delegate at each for
    // agenda item AG1, a key task and a remote task of every seat and
    // delegate, and two proposals of AG1 whose totals come from the tasks.
    void PrepareMeeting()
    {
        std::vector<std::map<std::string, std::string>> delegates, assignments;
        TSeatVector seats;
        for (int n = 1; n <= kSeats; ++n) {
            TOneSeat s(1);
            s.L001 = Id(n);
            s.L002 = std::to_string(n);
            s.L009 = std::to_string(n);
            // Ten seats to a row, 70 apart both ways. Seat 38 gets 37 % 10 * 70 = 490 in L014 and
            // 37 / 10 * 70 = 210 in L013, so no two seats share a place.
            s.L014 = (n - 1) % 10 * 70;
            s.L013 = (n - 1) / 10 * 70;
            seats.push_back(s);
            // The delegation is n % 4, so delegate 31 belongs to 代表团3 and delegate 40 to 代表团0. The
            // check of the not-signed report uses the same formula.
            delegates.push_back({{"D001", Id(n)}, {"D002", "代表" + std::to_string(n)},
                                 {"D004", "代表团" + std::to_string(n % 4)}, {"D007", std::to_string(n)},
                                 {"D019", "0"}});
            assignments.push_back({{"P001", "AG1"}, {"P002", Id(n)}, {"P003", Id(n)}});
        }
        // Seats are queued, written to the project file and then read back. The order counts: the
        // seat maps and the task seats further down build on the loaded list.
        ASSERT_TRUE(g_SeatOpt->AddList.AppendAll(seats));
        ASSERT_EQ(g_SeatOpt->Insert(), 1);
        ASSERT_EQ(g_SeatOpt->LoadAll(), 1);
        InsertMany("D04", delegates);
        InsertMany("P15", assignments);
        Insert("I09", {{"I001", "AG1"}, {"I002", "全体会议"}, {"I005", "大礼堂"}});
        // Loaded after the D04 and P15 rows are in the file, otherwise the seating would be read
        // without them.
        ASSERT_EQ(g_SeatWithMemOpt->LoadAll(), 1);
        ASSERT_EQ(m_SignMap->LoadSeats(), 1);
        ASSERT_EQ(g_VoteCtrlArrange->LoadSeats(), 1);

        TOneSign key("T1", "上午签到", 1, "AG1", 1, 0xDEB421, 0xFFFFFF, 0xFFFFFF, "应到:", 0x00FFFF, "已到:", 0x00FF00,
                     "未到:", 0x0000FF, "Arial", 50, "Arial", 40, 0, 0, "第一次签到", 1, 1, 0);
        ASSERT_TRUE(g_SignBySeatOpt->m_PendingInserts.Append(key));
        ASSERT_EQ(g_SignBySeatOpt->InsertTask(), 1);
        // All forty seats join the task with the not-signed time. That makes them due from the
        // start, and a key press later replaces the time.
        for (const TOneSeat& s : seats)
            ASSERT_EQ(g_SignBySeatOpt->AddTaskSeat("T1", &s, TSignTimes::NotSignedTime), 1);
        ASSERT_EQ(g_SignBySeatOpt->SaveTaskSeats("T1"), 1);
        // Read back from the file, so that the lists used by the sign-in hold what was really
        // saved.
        ASSERT_EQ(g_SignBySeatOpt->LoadTasks(), 1);
        ASSERT_EQ(g_SignBySeatOpt->LoadTaskSeats(), 1);

        // A copy of the key task with another id, name and title, so the other settings of the two
        // tasks agree.
        TOneSign remote = key;
        remote.F001 = "R1";
        remote.F002 = "远程签到";
        remote.F021 = "门禁签到";
        ASSERT_TRUE(g_SignByMemOpt->m_PendingInserts.Append(remote));
        ASSERT_EQ(g_SignByMemOpt->InsertTask(), 1);
        ASSERT_EQ(g_SignByMemOpt->LoadTasks(), 1);
        for (int n = 1; n <= kSeats; ++n) {
            // Members are entered by their delegate id; the remote task knows people, where the
            // key task knows seats.
            TOneMember m;
            m.D001 = Id(n);
            m.D002 = "代表" + std::to_string(n);
            m.D019 = "0";
            ASSERT_EQ(g_SignByMemOpt->AddTaskMember("R1", &m, "", TSignTimes::NotSignedTime), 1);
        }
        ASSERT_EQ(g_SignByMemOpt->SaveTaskMembers(), 1);
        ASSERT_EQ(g_SignByMemOpt->LoadTaskMembers(), 1);

        TOneProposal vote;
        vote.E001 = "P1";
        vote.E002 = "预算";
        vote.E004 = "AG1";
        vote.E005 = 0;
        vote.E006 = 1;
        vote.E009 = "年度预算";
        // E024 = 1 goes with the key task named in E026, and the election's 2 with the remote task
        // named in E027. The proposals report must therefore show 30 signed for P1 and 28 for P2.
        vote.E024 = 1;
        vote.E026 = "T1";
        vote.E028 = "预算表决结果";
        vote.E033 = "赞成";
        vote.E035 = "弃权";
        vote.E037 = "反对";
        // Copied from the first proposal, so E028 and the three key captions are the same, and the
        // results report shows the same title for both.
        TOneProposal election = vote;
        election.E001 = "P2";
        election.E002 = "选举";
        election.E005 = 1;
        election.E006 = 0;
        election.E024 = 2;
        election.E026 = "";
        election.E027 = "R1";
        // Two more captions, for keys 4 and 5. The election thus has five tallies where the first
        // proposal uses three.
        election.E039 = "丁";
        election.E041 = "戊";
        ASSERT_TRUE(g_ProposalOpt->AddList.AppendAll({vote, election}));
        ASSERT_EQ(g_ProposalOpt->Insert(), 1);
        // Also tells the report window, which fills the pick lists that Listed chooses from later.
        LoadStores();
    }

    // The central unit on a pseudo-terminal and thirty workers on its queue,
    // with the handlers of sign-in, voting and the reports.
    void StartRig()
    {
        delete m_Pool;   // the fixture's small pool: the rig brings its own
        m_Pool = nullptr;
        m_Rig = std::make_unique<cutest::TLinkRig>(12, 30);
        cutest::TRecorder::HandOver([] {
            RegisterSigninHandlers();
            RegisterRemoteSignHandlers();
            RegisterVotingHandlers();
            RegisterReportsHandlers();
        });
        ASSERT_EQ(m_Rig->Port->OpenCom(), 1);
    }
    // Goes to the rig's queue, where the registered handlers pick it up on a worker thread. The
    // call returns at once, so the caller has to wait for the effect.
    void Put(int code, std::uintptr_t data = 0) { m_Rig->Queue.PutMsg(code, data); }
    // Writes the queued commands one at a time, each once its echo has
    // removed the one before, as the send timer does.
    void Flush()
    {
        // The guard ends the loop after 20 commands. A command whose echo does not come fails the
        // ASSERT inside, which leaves Flush but not the calling test.
        for (int guard = 0; guard < 20 && !m_Rig->Link->QueuedCells().empty(); ++guard) {
            // Taken before sending, because the echo may already have shortened the queue by the
            // time the send returns.
            const size_t before = m_Rig->Link->QueuedCells().size();
            m_Rig->Link->SendQueueHead();
            ASSERT_TRUE(m_Rig->PumpUntil([&] { return m_Rig->Link->QueuedCells().size() < before; }));
        }
    }
    bool WaitCells(size_t n)
    {
        // Asks for at least n commands, so a start or end that queues more than expected does not
        // hang the test.
        return m_Rig->PumpUntil([&] { return m_Rig->Link->QueuedCells().size() >= n; }, 20000);
    }
    // Gives -1 when the id is not in the list. The position is good until the list is loaded
    // again, so it is looked up after PrepareMeeting has finished its reloads.
    int PositionOf(TRecordList<TOneSign>& list, const std::string& id)
    {
        int pos = -1;
        // Workers use the same list, hence the lock. The loop has no early return, so Unlock is
        // reached on every path.
        list.Lock();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].F001 == id)
                pos = int(i);
        list.Unlock();
        return pos;
    }
    std::string Value(const std::string& sql)
    {
        auto rows = plxtest::QueryRows(m_ProjectFile, sql);
        return rows.empty() || rows[0].empty() ? "<none>" : rows[0].begin()->second;
    }
    std::vector<std::uint32_t> Tallies()
    {
        // Copied into a vector so that all five counters can be compared in one step.
        std::uint32_t t[5] = {};
        g_ProposalOpt->GetTallies(t);
        return {t[0], t[1], t[2], t[3], t[4]};
    }
    // A vote on the proposal at list position p: the keys pressed by unit.
    void Vote(int p, const std::map<int, int>& keys, const std::vector<std::uint32_t>& want)
    {
        // The proposal is put into state 2 in the store first; the start message carries no
        // position, so the handler has to find the proposal by itself.
        ASSERT_EQ(g_ProposalOpt->SetProposalState(p, 2), 1);
        // The first vote left its own kVoteStartedPanel in this sink, and the wait below would
        // accept it for the second vote at once.
        m_Sinks[W_MiniCtrl]->Clear();
        Put(plxvote::kStartVote);
        ASSERT_TRUE(m_Sinks[W_MiniCtrl]->WaitFor(plxvote::kVoteStartedPanel, std::chrono::seconds(20)));
        // Starting queues its commands on a worker. Flush stops at an empty queue, so it must not
        // run before the commands are there.
        ASSERT_TRUE(WaitCells(4));
        Flush();
        for (const auto& [unit, key] : keys)
            ASSERT_TRUE(m_Rig->Sim.SendVoteKey(unit, key));
        // The vote is ended only after every key has been counted, since a press still on its way
        // would be missing from the stored result.
        ASSERT_TRUE(m_Rig->PumpUntil([&] { return Tallies() == want; }, 20000));
        const std::string number = p == 0 ? "P1" : "P2";
        Put(plxvote::kEndVote);
        // Waits for the state in the project file, not in memory, because the reports are built
        // from the file.
        ASSERT_TRUE(m_Rig->PumpUntil([&] { return Value("select E003 from E05 where E001 = '" + number + "'") == "3"; },
                                     20000));
        // The end has commands of its own. Sending them here leaves an empty queue for the next
        // vote, whose WaitCells would otherwise count them.
        ASSERT_TRUE(WaitCells(2));
        Flush();
    }
    // Runs an export through its progress window; the workbook's rows.
    TRows Export(TWndId window, const std::string& name, const std::string& id = "")
    {
        // Null when the id has no window or one of another kind. An ASSERT cannot be used in a
        // function that returns a value, so the failure is noted and an empty table returned.
        auto* w = qobject_cast<TFRM_ExcelProcBase*>(plxui::FormOf(window));
        EXPECT_NE(w, nullptr);
        if (!w)
            return {};
        // File name and id have to be set before ShowModal, which runs the export and returns when
        // it is finished. Reports on the whole meeting leave the id empty.
        w->m_FileName = m_Dir.File(name + ".xlsx");
        w->m_ID = id;
        EXPECT_EQ(w->ShowModal(), 1) << name;
        return SheetRows(w->m_FileName);
    }
    // The rows a tab of the report window shows after its query.
    TRows Listed(int tab, size_t rows, const std::string& id = "")
    {
        // The tabs with a pick list ask nothing until an id is chosen; the others are called
        // without one.
        if (!id.empty())
            Choose(tab, id);
        EXPECT_TRUE(QueryAndWait(tab, rows)) << tab;
        // Trimmed like the rows read from a workbook, which makes the two directly comparable.
        return Trimmed(W().List(tab)->Rows());
    }

    plxtest::TWindowSinks m_Sinks;
    std::unique_ptr<cutest::TLinkRig> m_Rig;
    TSignCtrlArrange* m_SignMap = nullptr;
    // The queue made by the base fixture, kept aside while the rig is running.
    TMsgCon* m_UiQueue = nullptr;
};
}

TEST_F(WholeMeeting, EveryReportAgreesWithWhatTheMeetingStored)
{
    // The stores are filled before the rig brings its thirty workers, so nothing else touches them
    // meanwhile.
    PrepareMeeting();
    StartRig();

    // Key sign-in: units 1..30 press their sign-in key, some twice; the
    // task ends and its details are saved.
    ASSERT_EQ(g_SignBySeatOpt->SetTaskState(PositionOf(g_SignBySeatOpt->m_Tasks, "T1"), 2), 1);
    Put(plxsign::kStartSign);
    ASSERT_TRUE(m_Sinks[W_MiniCtrl]->WaitFor(plxsign::kSignRunning, std::chrono::seconds(20)));
    // Sends the commands that the start has queued, so the simulated unit knows of the sign-in
    // before the first key is pressed.
    Flush();
    for (int u = 1; u <= 30; ++u)
        ASSERT_TRUE(m_Rig->Sim.SendSignKey(u));
    // Units 1 to 5 press again: 35 presses in all, but 30 delegates to be counted.
    for (int u = 1; u <= 5; ++u)
        ASSERT_TRUE(m_Rig->Sim.SendSignKey(u));
    ASSERT_TRUE(m_Rig->PumpUntil([&] { return m_Sinks[W_LED]->CountOf(plxsign::kSignCounted) == 30; }, 20000));
    Put(plxsign::kEndSign);
    ASSERT_TRUE(m_Sinks[W_SignControl]->WaitFor(plxsign::kSignEnded, std::chrono::seconds(20)));
    Flush();
    // The save runs on a worker, so the figures in G07 are read only after its end message has
    // arrived.
    Put(plxremote::kDetailsSave);
    ASSERT_TRUE(m_Sinks[W_SaveSignDetailProc]->WaitFor(plxremote::kDetailsEnd, std::chrono::seconds(20)));
    // Forty rows belong to T1; the ten that keep the not-signed time are left out of the count.
    ASSERT_EQ(Value("select count(*) from G07 where G001 = 'T1' and G003 <> '2000-01-01 00:00:01'"), "30");

    // Remote sign-in: 25 delegates at a door, three by hand.
    const int r1 = PositionOf(g_SignByMemOpt->m_Tasks, "R1");
    ASSERT_EQ(g_SignByMemOpt->SetTaskState(r1, 2), 1);
    Put(plxremote::kStart);
    ASSERT_TRUE(m_Sinks[W_OnlyOutPut]->WaitFor(plxremote::kShowCounts, std::chrono::seconds(20)));
    // The message carries a number the size of a pointer, so the door's address and the delegate
    // go along as a heap object. It must outlive this loop, as a worker reads it later.
    for (int n = 1; n <= 25; ++n)
        Put(plxremote::kDoorSign, reinterpret_cast<std::uintptr_t>(new tagDoorMemID{"10.0.0.1", Id(n)}));
    // Door sign-ins that arrive together are committed together and counted
    // once after their commit: all 25 are stored, and the screen counted.
    ASSERT_TRUE(m_Rig->PumpUntil(
        [&] {
            return Value("select count(distinct S002) from S18 where S001 = 'R1'") == "25" &&
                   m_Sinks[W_OnlyOutPut]->CountOf(plxremote::kCounts) >= 1;
        },
        30000));
    // Recorded through the store and not through a door. These three have no door address, which
    // is why 25 of the 28 detail rows are counted as signed at the door.
    for (int n = 26; n <= 28; ++n)
        ASSERT_EQ(g_SignByMemOpt->RecordManualSign("R1", Id(n)), 1);
    ASSERT_EQ(g_SignByMemOpt->SetTaskState(r1, 3), 1);
    Put(plxremote::kEnd);

    // Two votes and their details.
    std::map<int, int> keys;
    // Units 1 to 20 press key 1, 21 to 25 key 2 and 26 to 28 key 3, which gives the tallies 20, 5
    // and 3.
    for (int u = 1; u <= 28; ++u)
        keys[u] = u <= 20 ? 1 : u <= 25 ? 2 : 3;
    Vote(0, keys, {20, 5, 3, 0, 0});
    std::map<int, int> ballots;
    // (u - 1) % 5 + 1 deals the keys round: unit 1 presses 1, unit 5 presses 5, unit 6 presses 1
    // again. Ten units give every key two votes.
    for (int u = 1; u <= 10; ++u)
        ballots[u] = (u - 1) % 5 + 1;
    Vote(1, ballots, {2, 2, 2, 2, 2});
    Put(plxvote::kSaveDetails);
    ASSERT_TRUE(m_Sinks[W_SaveVoteDetailProc]->WaitFor(plxvote::kSaveAllDone, std::chrono::seconds(20)));
    // 28 votes on P1 and 10 on P2; units that pressed nothing have no row.
    ASSERT_EQ(Value("select count(*) from N14"), "38");

    // Every export through its progress window.
    const TRows signResults = Export(W_ExcelSignExSaveProc, "sign-results");
    EXPECT_EQ(signResults, (TRows{{"签到ID", "签到名称", "签到标题", "应到", "已到", "未到"},
                                  {"T1", "上午签到", "第一次签到", "40", "30", "10"}}));
    const TRows remoteResults = Export(W_ExcelFarSignExSaveProc, "remote-results");
    // 25 at the door and 3 by hand make 28, and 12 of the 40 are still missing.
    EXPECT_EQ(remoteResults, (TRows{{"签到ID", "签到名称", "签到标题", "应到", "已到", "未到"},
                                    {"R1", "远程签到", "门禁签到", "40", "28", "12"}}));
    const TRows signDetail = Export(W_ExcelSignSaveProc, "sign-detail", "T1");
    // A header and thirty rows. Fatal, as the loop below reads the rows by index.
    ASSERT_EQ(signDetail.size(), 31u);
    std::set<std::string> signedSeats;
    for (size_t i = 1; i < signDetail.size(); ++i) {
        ASSERT_EQ(signDetail[i].size(), 5u);
        EXPECT_EQ(signDetail[i][0], signDetail[i][1]) << "the delegate seated at the seat";
        // stoi drops the leading zeros, so seat "0007" is compared with 代表7.
        EXPECT_EQ(signDetail[i][2], "代表" + std::to_string(std::stoi(signDetail[i][1])));
        EXPECT_NE(signDetail[i][4], TSignTimes::NotSignedTime);
        signedSeats.insert(signDetail[i][1]);
    }
    // The set swallows repeats. Thirty different seats with 0030 as the highest can only be seats
    // 1 to 30, so the second presses added no row.
    EXPECT_EQ(signedSeats.size(), 30u);
    EXPECT_EQ(*signedSeats.rbegin(), Id(30));
    const TRows unsigned_ = Export(W_ExcelUnSignSaveProc, "not-signed", "T1");
    ASSERT_EQ(unsigned_.size(), 11u);
    // For i = 1 this is seat 0031 with 代表31 of 代表团3, as 31 % 4 = 3. The rows must come in seat
    // order.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(unsigned_[size_t(i)], (std::vector<std::string>{Id(30 + i), Id(30 + i), "代表" + std::to_string(30 + i),
                                                                   "代表团" + std::to_string((30 + i) % 4)}));
    const TRows remoteDetail = Export(W_ExcelFarSignSaveProc, "remote-detail", "R1");
    ASSERT_EQ(remoteDetail.size(), 29u);
    int atDoor = 0;
    for (size_t i = 1; i < remoteDetail.size(); ++i)
        atDoor += remoteDetail[i][4] == "10.0.0.1";
    EXPECT_EQ(atDoor, 25);
    const TRows votes = Export(W_ExcelVoteSaveProc, "vote-detail", "P1");
    ASSERT_EQ(votes.size(), 29u);
    std::map<std::string, int> pressed;
    for (size_t i = 1; i < votes.size(); ++i)
        ++pressed[votes[i][4]];
    // Comparing the whole map also rules out a row with some other caption or a blank one.
    EXPECT_EQ(pressed, (std::map<std::string, int>{{"赞成", 20}, {"弃权", 5}, {"反对", 3}}));
    const TRows ballotsDetail = Export(W_ExcelVoteSaveProc, "ballot-detail", "P2");
    ASSERT_EQ(ballotsDetail.size(), 11u);
    // The election's ballots carry the mark in place of the key. Who voted for what must not be
    // readable from the export, though the tallies remain.
    for (size_t i = 1; i < ballotsDetail.size(); ++i)
        EXPECT_EQ(ballotsDetail[i][4], TProposalOpt::kAnonymousText);
    const TRows results = Export(W_ExcelVoteExSaveProc, "vote-results");
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[1], (std::vector<std::string>{"P1", "预算", "预算表决结果", "赞成", "20", "弃权", "5", "反对", "3"}));
    // Thirteen cells against nine for P1: the two extra keys add a caption and a count each.
    EXPECT_EQ(results[2], (std::vector<std::string>{"P2", "选举", "预算表决结果", "赞成", "2", "弃权", "2", "反对", "2",
                                                    "丁", "2", "戊", "2"}));
    const TRows proposals = Export(W_ExcelConferSaveProc, "proposals");
    ASSERT_EQ(proposals.size(), 3u);
    EXPECT_EQ(proposals[1][8], "30") << "the signed count of key task T1";
    EXPECT_EQ(proposals[1][9], "50%");
    EXPECT_EQ(proposals[2][8], "28") << "the signed delegates of remote task R1";
    const TRows agenda = Export(W_ExcelMeetSaveProc, "agenda");
    EXPECT_EQ(agenda.size(), 2u);
    const TRows members = Export(W_ExcelSaveProc, "delegates");
    EXPECT_EQ(members.size(), size_t(kSeats) + 1);

    // The report window's tabs show the same rows.
    W().show();
    // Leaves out the header row, which the window shows as column headings and not as a row of its
    // list.
    auto body = [](const TRows& sheet) { return TRows(sheet.begin() + 1, sheet.end()); };
    EXPECT_EQ(Listed(R::rlSignResults, 1), body(signResults));
    EXPECT_EQ(Listed(R::rlMemberSignResults, 1), body(remoteResults));
    // The comparison covers order as well as content, so the window and the workbook must list the
    // seats in the same sequence.
    EXPECT_EQ(Listed(R::rlSignDetail, 30, "T1"), body(signDetail));
    EXPECT_EQ(Listed(R::rlUnsigned, 10, "T1"), body(unsigned_));
    EXPECT_EQ(Listed(R::rlMemberSignDetail, 28, "R1"), body(remoteDetail));
    EXPECT_EQ(Listed(R::rlVoteDetail, 28, "P1"), body(votes));
    EXPECT_EQ(Listed(R::rlVoteResults, 2), body(results));
    EXPECT_EQ(Listed(R::rlProposals, 2), body(proposals));
    EXPECT_EQ(Listed(R::rlAgenda, 1), body(agenda));
    EXPECT_EQ(Listed(R::rlMembers, kSeats), body(members));
}
