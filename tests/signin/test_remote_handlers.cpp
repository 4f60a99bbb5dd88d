// The worker handlers of remote sign-in, of the detail save and the load
// steps: replies and their windows, the doors told in order, a door
// sign-in's record, and two whole runs: a remote task of 500 delegates with
// door sign-ins from thirty workers, and a key task of 300 seats saved and
// shown on the seat map.
#include "RemoteSignFixture.h"
#include "TMsgProcessThreadU.h"
#include "TRemoteSignDoorLinkU.h"
#include "TRemoteSignHandlersU.h"
#include "TSignControlHandlersU.h"
#include "TRemoteSignLoadStepsU.h"
#include "TSeatWithMemOptU.h"
#include "TSignByMemCodesU.h"
#include "TSignCodesU.h"
#include "TSignCtrlArrangeU.h"
#include "TSignHandlersU.h"
#include "TThreadConU.h"
#include "TWndRegistryU.h"
#include "WindowSinks.h"
#include "tagDoorMemIDU.h"

#include <QCoreApplication>

#include <memory>
#include <mutex>
#include <set>

using namespace plxremote;

namespace {
const std::vector<TWndId> kWindows = {W_SignByMemSet, W_SignControl, W_OnlyOutPut, W_Proposal,
                                      W_AllReport,    W_SaveSignDetailProc, W_LED, W_MiniCtrl, W_SignSet};

// The shared stand-in windows of kWindows, each reached as a reference.
class Sinks : public plxtest::TWindowSinks {
public:
    Sinks() { Open(kWindows); }
    plxtest::TMsgSink& operator[](TWndId id) { return *TWindowSinks::operator[](id); }
};

// Doors that write down what they were asked, in order.
class TRecordingDoors : public TRemoteSignDoorLink {
public:
    int SendStartSign() override { return Note("start"); }
    int SendContiSign() override { return Note("continue"); }
    int SendEndSign() override { return Note("end"); }
    int RefreshDoorSigns() override { return Note("refresh"); }
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> g(m_Mutex);
        return m_Calls;
    }

private:
    int Note(const char* what)
    {
        std::lock_guard<std::mutex> g(m_Mutex);
        m_Calls.push_back(what);
        return 1;
    }
    std::mutex m_Mutex;
    std::vector<std::string> m_Calls;
};

std::uintptr_t DoorSign(const std::string& door, const std::string& member)
{
    return reinterpret_cast<std::uintptr_t>(new tagDoorMemID{door, member});
}
}

class RemoteHandlers : public RemoteSignFixture {
protected:
    void SetUp() override
    {
        RemoteSignFixture::SetUp();
        plxtest::EnsureApp();
        RegisterRemoteSignHandlers();
        // The panel codes are the sign-in control window's, handled there.
        RegisterSignControlHandlers();
        m_Doors = std::make_shared<TRecordingDoors>();
        plxremote::SetRemoteSignDoors(m_Doors);
    }
    void TearDown() override
    {
        plxremote::SetRemoteSignDoors(nullptr);
        RemoteSignFixture::TearDown();
    }
    void Run(int code, std::uintptr_t data = 0)
    {
        TMsgHandler h = FindMsgHandler(code);
        ASSERT_NE(h, nullptr) << std::hex << code;
        h(nullptr, code, data);
        QCoreApplication::processEvents();
    }
    Sinks m_Sinks;
    std::shared_ptr<TRecordingDoors> m_Doors;
};

TEST_F(RemoteHandlers, StoreRequestsReplyToTheirWindows)
{
    ASSERT_TRUE(m_Remote->m_PendingInserts.Append(Task("R1")));
    Run(kTaskInsert);
    EXPECT_EQ(m_Sinks.Receivers(kTaskInsert + 1), std::set<TWndId>{W_SignByMemSet});
    ASSERT_TRUE(m_Remote->m_PendingInserts.Append(Task("R1")));
    Run(kTaskInsert);
    EXPECT_EQ(m_Sinks.Receivers(kTaskInsert + 2), std::set<TWndId>{W_SignByMemSet}) << "the id exists";
    Run(kTaskLoad);
    EXPECT_EQ(m_Sinks.Receivers(kTaskLoad + 1),
              (std::set<TWndId>{W_SignByMemSet, W_SignControl, W_Proposal, W_AllReport}));
    ASSERT_TRUE(m_Remote->m_PendingUpdates.Append(Task("R1")));
    Run(kTaskUpdate);
    EXPECT_EQ(m_Sinks.Receivers(kTaskUpdate + 1), std::set<TWndId>{W_SignByMemSet});
    Run(kMembersSave);
    EXPECT_EQ(m_Sinks.Receivers(kMembersSave + 1), std::set<TWndId>{W_SignByMemSet});
    ASSERT_TRUE(m_Remote->m_PendingRemoves.Append(Task("R1")));
    Run(kTaskRemove);
    EXPECT_EQ(m_Sinks.Receivers(kTaskRemove + 1), std::set<TWndId>{W_SignByMemSet});
    EXPECT_EQ(Count("Q16"), 0);
    Run(kStatesChanged);
    EXPECT_EQ(m_Sinks.Receivers(kTasksLoaded), (std::set<TWndId>{W_SignByMemSet, W_AllReport}));

    SetProjectPath(GarbageFile());
    for (int code : {kTaskLoad, kTaskRemove, kMembersSave}) {
        Run(code);
        EXPECT_EQ(m_Sinks.Receivers(code + 2), std::set<TWndId>{W_SignByMemSet}) << std::hex << code;
    }
}

TEST_F(RemoteHandlers, StartContinueAndEndTellTheDoorsAndTheWindows)
{
    AddMembers(1, 3);
    AddRemoteTasks({Task("R1")});
    GiveMembers("R1", 1, 3);
    ASSERT_EQ(m_Remote->SetTaskState(RemotePosition("R1"), 2), 1);
    ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(1)), 1);
    Run(kStart);
    EXPECT_EQ(CountWhere("R17", "R004 <> '2000-01-01 00:00:01'"), 0) << "a start clears the sign-ins";
    EXPECT_EQ(Count("S18"), 0);
    EXPECT_EQ(m_Sinks.Receivers(kDoorsRedraw), std::set<TWndId>{W_SignControl});
    EXPECT_EQ(m_Sinks.Receivers(kShowCounts), std::set<TWndId>{W_OnlyOutPut});
    ASSERT_EQ(m_Remote->RecordMemberSign("10.0.0.1", MemberId(1)), 1);
    Run(kContinue);
    EXPECT_EQ(CountWhere("R17", "R004 <> '2000-01-01 00:00:01'"), 1) << "a continue keeps them";
    Run(kEnd);
    EXPECT_EQ(m_Doors->Calls(),
              (std::vector<std::string>{"start", "refresh", "continue", "refresh", "end"}));
}

TEST_F(RemoteHandlers, ADoorSignInIsRecordedAndCountedAHandSignInOnlyCounted)
{
    AddMembers(1, 3);
    AddRemoteTasks({Task("R1")});
    GiveMembers("R1", 1, 3);
    StartRemote("R1");
    Run(kDoorSign, DoorSign("10.0.0.7", MemberId(2)));
    EXPECT_EQ(MemberRow("R1", 2).at("R003"), "10.0.0.7");
    EXPECT_EQ(m_Sinks.Receivers(kDoorsRedraw), std::set<TWndId>{W_SignControl});
    EXPECT_EQ(m_Sinks[W_OnlyOutPut].CountOf(kCounts), 1);
    EXPECT_EQ(m_Doors->Calls(), std::vector<std::string>{"refresh"});
    m_Sinks.Clear();
    Run(kDoorSign, 0);
    EXPECT_TRUE(m_Sinks.Receivers(kDoorsRedraw).empty());
    EXPECT_EQ(m_Sinks.Receivers(kCounts), std::set<TWndId>{W_OnlyOutPut});
    m_Sinks.Clear();
    Run(kRecount);
    EXPECT_EQ(m_Sinks.Receivers(kCounts), std::set<TWndId>{W_OnlyOutPut});
    Run(kShowKeyPanel);
    Run(kShowRemotePanel);
    EXPECT_EQ(m_Sinks.Receivers(kShowKeyPanel), std::set<TWndId>{W_OnlyOutPut});
    EXPECT_EQ(m_Sinks.Receivers(kShowRemotePanel), std::set<TWndId>{W_OnlyOutPut});
    // A record dropped with its message is freed by the queue (checked by the
    // sanitizer builds); one that arrives is freed by the handler.
    TMsgCon::FreePayload(kDoorSign, DoorSign("10.0.0.1", "M0001"));
}

TEST_F(RemoteHandlers, TheDetailSaveReportsToItsWindow)
{
    RegisterSigninHandlers();
    Run(kDetailsSave);
    std::vector<tagMsgItem> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].code, kDetailsEnd);
    Run(kDetailsBegin, 300);
    Run(kDetailsStep);
    Run(kDetailsTaskDone);
    Run(kDetailsEnd);
    auto got = m_Sinks[W_SaveSignDetailProc].Received();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].Msg, kDetailsBegin);
    EXPECT_EQ(got[0].WParam, 300u);
    EXPECT_EQ(got[3].Msg, kDetailsEnd);
}

TEST_F(RemoteHandlers, LoadStepsLoadTasksListsAndTheSeatMap)
{
    AddMembers(1, 2);
    AddRemoteTasks({Task("R1")});
    GiveMembers("R1", 1, 2);
    TSignByMemOpt fresh;
    g_SignByMemOpt = &fresh;
    EXPECT_EQ(plxsignload::LoadRemoteSignTasks(), 1);
    EXPECT_EQ(fresh.m_Tasks.Count(), 1u);
    EXPECT_EQ(fresh.m_TaskMembers.Count(), 1u);
    g_SignByMemOpt = m_Remote;
    EXPECT_EQ(plxsignload::LoadSignCtrlArrange(), -1) << "no map";
    TSignCtrlArrange map(m_Dir.File("Images/"));
    g_SignCtrlArrange = &map;
    AddSeats(1, 2);
    EXPECT_EQ(plxsignload::LoadSignCtrlArrange(), 1);
    {
        TSignCtrlArrange::TScopedLock lock(map);
        EXPECT_EQ(map.Seats().size(), 2u);
    }
    SetProjectPath(GarbageFile());
    EXPECT_EQ(plxsignload::LoadRemoteSignTasks(), -1);
    EXPECT_EQ(plxsignload::LoadSignCtrlArrange(), -1);
    g_SignCtrlArrange = nullptr;
}

// A remote task of 500 delegates run by thirty workers: the start, 300 door
// sign-ins posted at once (repeats at one door, some at a second door), 20
// hand sign-ins, the end; then the program starts again on the same file.
TEST_F(RemoteHandlers, AWholeRemoteTaskThroughTheWorkers)
{
    auto kind = [](int n) { return n % 10 == 0 ? std::string("1") : n % 10 == 5 ? std::string("2") : std::string("0"); };
    AddMembers(1, 500, kind);
    AddRemoteTasks({Task("OTHER"), Task("R500")});
    TSignByMemVector lists;
    GiveMembers("R500", 1, 500);
    GiveMembers("OTHER", 1, 10);
    ASSERT_EQ(m_Remote->SetTaskState(RemotePosition("OTHER"), 2), 1);

    auto pool = std::make_unique<TThreadCon>(*m_Queue, false, 30);
    ASSERT_EQ(m_Remote->SetTaskState(RemotePosition("R500"), 2), 1);
    m_Queue->PutMsg(kStart);
    ASSERT_TRUE(m_Sinks[W_OnlyOutPut].WaitFor(kShowCounts));
    for (int n = 1; n <= 250; ++n)
        m_Queue->PutMsg(kDoorSign, DoorSign("10.0.0.1", MemberId(n)));
    for (int n = 1; n <= 30; ++n)
        m_Queue->PutMsg(kDoorSign, DoorSign("10.0.0.1", MemberId(n)));
    for (int n = 31; n <= 50; ++n)
        m_Queue->PutMsg(kDoorSign, DoorSign("10.0.0.2", MemberId(n)));
    // Sign-ins that arrive together are written in one commit and counted
    // once after it: every sign-in recorded, at least one recount, at most
    // one for each sign-in.
    auto kind0Signed = [&] {
        int n = 0;
        return m_Remote->CountKind0Signed(n) == 1 ? n : -1;
    };
    ASSERT_TRUE(plxtest::WaitUntil([&] { return kind0Signed() == 200 && m_Queue->Count() == 0; },
                                   std::chrono::seconds(60)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return m_Sinks[W_OnlyOutPut].CountOf(kCounts) >= 1; }));
    EXPECT_LE(m_Sinks[W_OnlyOutPut].CountOf(kCounts), 300);
    EXPECT_EQ(m_Queue->Dropped(), 0u);
    // The operator signs 241..260 by hand; 241..250 came in at a door already.
    int byHand = 0;
    for (int n = 241; n <= 260; ++n)
        byHand += m_Remote->RecordManualSign("R500", MemberId(n));
    EXPECT_EQ(byHand, 10);
    const int recounts = m_Sinks[W_OnlyOutPut].CountOf(kCounts);
    m_Queue->PutMsg(kDoorSign, 0);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return m_Sinks[W_OnlyOutPut].CountOf(kCounts) > recounts; }));

    auto expectCounts = [&](TSignByMemOpt& s) {
        int members = 0, signedCount = 0, k1 = 0, k2 = 0;
        ASSERT_EQ(s.CountKind0Members(members), 1);
        ASSERT_EQ(s.CountKind0Signed(signedCount), 1);
        ASSERT_EQ(s.CountKind12Signed(k1, k2), 1);
        EXPECT_EQ(members, 400);
        EXPECT_EQ(signedCount, 208);   // 260 signed, 26 of them kind "1" and 26 kind "2"
        EXPECT_EQ(k1, 26);
        EXPECT_EQ(k2, 26);
    };
    expectCounts(*m_Remote);
    ASSERT_EQ(m_Remote->SetTaskState(RemotePosition("R500"), 3), 1);
    m_Queue->PutMsg(kEnd);
    ASSERT_TRUE(plxtest::WaitUntil([&] { auto c = m_Doors->Calls(); return !c.empty() && c.back() == "end"; }));
    pool.reset();
    const auto calls = m_Doors->Calls();
    // Start, its reload, a reload per commit of door sign-ins (at most one
    // per sign-in), end.
    EXPECT_GE(calls.size(), 2u + 1u + 1u);
    EXPECT_LE(calls.size(), 2u + 300u + 1u);
    EXPECT_EQ(calls[0], "start");

    auto expectTables = [&] {
        EXPECT_EQ(CountWhere("R17", "R001 = 'R500'"), 500);
        EXPECT_EQ(CountWhere("R17", "R001 = 'R500' and R004 <> '2000-01-01 00:00:01'"), 260);
        // 31..50 signed at both doors, in an order the workers chose: the
        // later-handled door stays. Everyone else is at the first door.
        EXPECT_EQ(CountWhere("R17", "R001 = 'R500' and R003 in ('10.0.0.1', '10.0.0.2')"), 250);
        EXPECT_EQ(CountWhere("R17", "R001 = 'R500' and R003 = '10.0.0.1' and (R002 <= 'M0030' or R002 > 'M0050')"),
                  230);
        EXPECT_EQ(CountWhere("R17", "R001 = 'R500' and R003 = ' ' and R004 <> '2000-01-01 00:00:01'"), 10);
        EXPECT_EQ(CountWhere("S18", "S001 = 'R500' and S003 = '10.0.0.1'"), 250);
        EXPECT_EQ(CountWhere("S18", "S001 = 'R500' and S003 = '10.0.0.2'"), 20);
        EXPECT_EQ(Count("S18"), 270);
        EXPECT_EQ(Rows("select Q003 from Q16 where Q001 = 'R500'")[0].at("Q003"), "3");
        EXPECT_EQ(Rows("select Q003 from Q16 where Q001 = 'OTHER'")[0].at("Q003"), "1");
    };
    expectTables();

    // A restart: a new store loads the file; continuing the task counts the same.
    TSignByMemOpt restarted;
    g_SignByMemOpt = &restarted;
    ASSERT_EQ(plxsignload::LoadRemoteSignTasks(), 1);
    restarted.LockTaskMembers();
    const int at = TSignByMemOpt::FindTaskIndex(restarted.m_TaskMembers.Raw(), "R500");
    ASSERT_GE(at, 0);
    int signedInList = 0;
    for (const TOneMemTime& m : restarted.m_TaskMembers[size_t(at)].Members)
        signedInList += TSignTimes::IsNotSigned(m.SignTime) ? 0 : 1;
    const size_t listed = restarted.m_TaskMembers[size_t(at)].Members.size();
    restarted.UnlockTaskMembers();
    EXPECT_EQ(listed, 500u);
    EXPECT_EQ(signedInList, 260);
    int pos = -1;
    restarted.LockTasks();
    for (size_t i = 0; i < restarted.m_Tasks.size(); ++i)
        if (restarted.m_Tasks[i].F001 == "R500")
            pos = int(i);
    restarted.UnlockTasks();
    ASSERT_EQ(restarted.SetTaskState(pos, 2), 1);
    expectCounts(restarted);
    ASSERT_EQ(restarted.SaveTaskMembers(), 1);   // the settings window saves its lists: nothing set back
    g_SignByMemOpt = m_Remote;
    EXPECT_EQ(CountWhere("R17", "R001 = 'R500' and R004 <> '2000-01-01 00:00:01'"), 260);
    EXPECT_EQ(Count("S18"), 270);
}

// A key task of 300 seats whose seat IDs are not their unit IDs: started,
// every unit presses, ended and saved; the map shows each seat signed and
// names its delegate, and every row of G07 holds its sign.
TEST_F(RemoteHandlers, AKeyTaskOf300SeatsIsSavedAndShownByUnit)
{
    RegisterSigninHandlers();
    TSeatWithMemOpt assign;
    g_SeatWithMemOpt = &assign;
    TSignCtrlArrange map(m_Dir.File("Images/"));
    g_SignCtrlArrange = &map;
    TSignCtrlArrange::Install(&map);

    TSeatVector seats;
    for (int n = 1; n <= 300; ++n) {
        TOneSeat s(1);
        char id[16];
        std::snprintf(id, sizeof id, "S%03d", n);
        s.L001 = id;
        s.L002 = std::to_string(1000 + n);
        s.L014 = (n % 20) * 70;
        s.L013 = (n / 20) * 70;
        seats.push_back(s);
        TOneMember m = Member(n);
        ASSERT_EQ(assign.AssignMember("A1", id, s.L002, 1, m), 1);
    }
    ASSERT_TRUE(m_Seats->AddList.AppendAll(seats));
    ASSERT_EQ(m_Seats->Insert(), 1);
    ASSERT_EQ(map.LoadSeats(), 1);
    TOneSign t = Task("K300");
    t.F004 = "A1";
    AddTasks({t});
    for (TOneSeat& s : seats)
        ASSERT_EQ(m_Sign->AddTaskSeat("K300", &s, TSignTimes::NotSignedTime), 1);
    ASSERT_EQ(m_Sign->SaveTaskSeats("K300"), 1);
    Reload();
    TakeQueued();

    ASSERT_EQ(m_Sign->SetTaskState(PositionOf("K300"), 2), 1);
    Run(plxsign::kStartSign);
    EXPECT_TRUE(m_Sinks[W_SignControl].Has(plxsign::kSignRunning));
    for (int n = 1; n <= 300; ++n)
        Run(plxsign::kSeatSign, std::uintptr_t(1000 + n));
    Run(plxsign::kSeatSign, 1);   // seat S001's number is no unit of the task
    EXPECT_EQ(m_Sinks[W_SignControl].CountOf(plxsign::kSeatSigned), 300);
    std::set<WPARAM> positions;
    for (const auto& m : m_Sinks[W_SignControl].Received())
        if (m.Msg == plxsign::kSeatSigned)
            positions.insert(m.WParam);
    EXPECT_EQ(positions.size(), 300u);
    Run(plxsign::kEndSign);
    TakeQueued();
    Run(kDetailsSave);
    std::vector<int> codes;
    for (const auto& m : TakeQueued())
        codes.push_back(m.code);
    ASSERT_EQ(codes.size(), 303u);
    EXPECT_EQ(codes.front(), kDetailsBegin);
    EXPECT_EQ(codes.back(), kDetailsEnd);

    EXPECT_EQ(CountWhere("G07", "G001 = 'K300' and G003 <> '2000-01-01 00:00:01'"), 300);
    EXPECT_EQ(CountWhere("G07", "G001 = 'K300' and G002 = 'S123' and G004 = 'M0123'"), 1);
    {
        TSignCtrlArrange::TScopedLock lock(map);
        int signedSeats = 0;
        for (const auto& s : map.Seats())
            signedSeats += s->L008 == 2 ? 1 : 0;
        EXPECT_EQ(signedSeats, 300);
        for (const TOneSeatWithMem& e : map.SeatMembers())
            EXPECT_EQ(e.State, 2) << e.SeatId;
    }
    std::string name;
    map.UnitMemberName(1123, name);
    EXPECT_EQ(name, "代表123");

    TSignCtrlArrange::Install(nullptr);
    g_SignCtrlArrange = nullptr;
    g_SeatWithMemOpt = nullptr;
}
