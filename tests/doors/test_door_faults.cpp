// The door server under the traffic found hurting it, over real TCP on
// 127.0.0.1: a burst of sign-ins that must not hold up the task tokens, a
// door table that cannot be read, a scan the full request queue refused, a
// door that floods, a terminal that connects again, sign-ins with junk for
// a delegate id, and sign-ins that must survive the program being killed.
#include "DoorServerFixture.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
class DoorFaults : public DoorServerFixture {
protected:
    // Processes events only (the queue is left as it is) until pred holds.
    static bool Events(const std::function<bool()>& pred, int limitMs = 10000)
    {
        return plxtest::WaitUntil(pred, std::chrono::milliseconds(limitMs));
    }
    static int Lines(const std::string& text, const std::string& part)
    {
        std::istringstream in(text);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find(part) != std::string::npos;
        return n;
    }
};
}

TEST_F(DoorFaults, ABurstOfSignInsNeverHoldsUpTheTaskTokensAndTheDoorsShowTheStoredCount)
{
    constexpr int kDoors = 10, kPerDoor = 60;
    Start(kDoors, kDoors * kPerDoor);
    UseCountsScreen();
    std::vector<TDoorSim*> sims;
    for (int i = 1; i <= kDoors; ++i)
        sims.push_back(&Connect(i));
    SetTask(2, plxdoorsvr::kStart);
    ASSERT_TRUE(TickUntil([&] {
        return std::all_of(sims.begin(), sims.end(), [](TDoorSim* s) { return s->CountOf("ACK_STARTSIGN") == 1; });
    }));
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));

    // 600 sign-ins from the ten doors, as fast as they come.
    UseWorkers();
    for (int k = 0; k < kPerDoor; ++k)
        for (int i = 0; i < kDoors; ++i)
            sims[size_t(i)]->Sign(MemberId(i * kPerDoor + k + 1));
    const int stored = kDoors * kPerDoor;
    auto allHold = [&](int n) {
        return std::all_of(sims.begin(), sims.end(),
                           [&](TDoorSim* s) { return !s->LastCounts().empty() && s->LastCounts()[0] == n; });
    };
    // Every door is given the stored count as soon as it is counted, without
    // a tick of the resend timer, and no count is left waiting.
    ASSERT_TRUE(Pump([&] { return Signed() == stored && allHold(stored) && m_Queue->Count() == 0; }));
    for (int i = 1; i <= kDoors; ++i)
        EXPECT_EQ(WaitingCounts(i).second, 0) << "door " << i;

    // Then End: the end token is at every door with the next tick, and the
    // doors keep the stored count. A count read before the end and handled
    // after it (the recount the last sign-ins asked for, which a loaded
    // machine may finish only now) waits behind the end token and goes out
    // when the end is answered.
    SetTask(3, plxdoorsvr::kEnd);
    const std::string endToken = "ACK_ENDSIGN";
    ASSERT_TRUE(Pump([&] {
        const auto doors = m_Opt->Doors();
        return m_Queue->Count() == 0 && doors.size() == size_t(kDoors) &&
               std::all_of(doors.begin(), doors.end(), [&](const auto& d) {
                   return !d.Replies.empty() && d.Replies[0].size() > endToken.size() &&
                          std::equal(endToken.begin(), endToken.end(), d.Replies[0].begin());
               });
    })) << "the end token is not at the head of every door's queue";
    m_Queue->PutMsg(plxdoorsvr::kCounts,
                    reinterpret_cast<std::uintptr_t>(new tagDoorCounts{std::uint32_t(stored), 0, 0}));
    ASSERT_TRUE(Pump([&] {
        if (m_Queue->Count() != 0)
            return false;
        for (int i = 1; i <= kDoors; ++i)
            if (WaitingCounts(i) != std::make_pair(stored, 1))
                return false;
        return true;
    })) << "the late count does not wait behind the end token";
    m_Opt->OnResendTimer();
    EXPECT_TRUE(Pump([&] {
        const auto doors = m_Opt->Doors();
        return std::all_of(sims.begin(), sims.end(), [](TDoorSim* s) { return s->CountOf("ACK_ENDSIGN") == 1; }) &&
               std::all_of(doors.begin(), doors.end(), [](const auto& d) { return d.Replies.empty(); });
    }));
    EXPECT_TRUE(allHold(stored));
}

TEST_F(DoorFaults, ADoorTableThatCannotBeReadLeavesNoDoorOfThePreviousProjectServed)
{
    Start(2, 1);
    TDoorSim& sim = Connect(1);
    ASSERT_TRUE(Pump([&] { return m_Server->ConnectionCount() == 1 && m_Display->Doors()[0].Online == 1; }));
    // The next project's file cannot be read.
    const std::string garbage = m_Dir.File("next.plx");
    std::ofstream(garbage) << "this is not a database file, just some text that is long enough to be read";
    SetProjectPath(garbage);

    EXPECT_EQ(plxdoorload::LoadDoorDisplay(), -1);
    EXPECT_EQ(plxdoorload::LoadDoorServer(), -1);
    EXPECT_TRUE(m_Opt->Doors().empty());
    EXPECT_TRUE(m_Opt->RingCounts().empty());
    EXPECT_TRUE(m_Display->Doors().empty());
    EXPECT_FALSE(m_Opt->IsRegisteredAddress(DoorAddress(1)));

    // Nothing goes on to the previous project's doors.
    m_Queue->PutMsg(plxdoorsvr::kPoll);
    m_Queue->PutMsg(plxdoorsvr::kCounts, reinterpret_cast<std::uintptr_t>(new tagDoorCounts{3, 0, 0}));
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    for (int tick = 0; tick < 3; ++tick) {
        m_Opt->OnResendTimer();
        Pump([] { return false; }, 200);
    }
    EXPECT_TRUE(sim.Tokens().empty());
    SetProjectPath(m_ProjectFile);
}

TEST_F(DoorFaults, AScanTheFullQueueRefusedIsAskedForAgain)
{
    Start(1, 2);
    TDoorSim& sim = Connect(1);
    SetTask(2, plxdoorsvr::kStart);
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));

    while (m_Queue->TryPutMsg(plxdoorsvr::kConnection)) {
    }
    const auto dropped = m_Queue->Dropped();
    sim.Sign(MemberId(1));
    ASSERT_TRUE(Events([&] { return m_Queue->Dropped() > dropped; }));   // the scan was refused
    RunQueued();
    EXPECT_EQ(Signed(), 0);
    // The next resend tick asks again, with no new byte from the door...
    m_Opt->OnResendTimer();
    ASSERT_TRUE(Pump([&] { return Signed() == 1; }, 10000));
    // ...and a read does so again after the next refusal.
    while (m_Queue->TryPutMsg(plxdoorsvr::kConnection)) {
    }
    sim.Sign(MemberId(2));
    ASSERT_TRUE(Events([&] { return m_Queue->Dropped() > dropped + 1; }));
    RunQueued();
    sim.Sign(MemberId(2));
    ASSERT_TRUE(Pump([&] { return Signed() == 2; }, 10000));
}

TEST_F(DoorFaults, ADoorThatFloodsStarvesNeitherAnotherDoorNorTheQueueAndIsLoggedNowAndThen)
{
    constexpr int kSigns = 400;
    Start(2, kSigns);
    TDoorSim& flood = Connect(1);
    TDoorSim& other = Connect(2);
    flood.AnswerSignTokens = false;
    SetTask(2, plxdoorsvr::kStart);
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    UseWorkers();

    // Answer tokens back to back, 20 MB of them, among the other door's sign-ins.
    const QByteArray burst = QByteArray("FIN_ONLINE").repeated(100000);
    QElapsedTimer t;
    t.start();
    testing::internal::CaptureStderr();
    for (int k = 0; k < kSigns; ++k) {
        if (k % 20 == 0)
            flood.SendRaw(burst);
        other.Sign(MemberId(k + 1));
        QCoreApplication::processEvents();
    }
    const bool all = Pump([&] { return Signed() == kSigns; }, 120000);
    ASSERT_TRUE(Pump([&] { return flood.IsConnected() && m_Queue->Count() == 0; }));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(all) << Signed() << " of " << kSigns << " recorded";
    EXPECT_EQ(m_Queue->Dropped(), 0u);   // nothing of anyone refused by the shared queue
    const auto rings = m_Opt->RingCounts();
    EXPECT_GT(rings.at(0).Tokens, 0u);
    EXPECT_EQ(rings.at(1).Resets, 0u);
    // What the flood lost is counted, and logged at most once every ten seconds.
    const int lines = Lines(log, "sends more than is taken");
    if (rings.at(0).Resets > 0) {
        EXPECT_GT(rings.at(0).LostBytes, 0u);
        EXPECT_GE(lines, 1);
    }
    EXPECT_LE(lines, 1 + int(t.elapsed() / 1000 / TOneDoorRevBuf::kLogEverySeconds));
}

// Each is counted, and the count logged at the first and then at most once
// every ten seconds of the log clock.
TEST_F(DoorFaults, ASignInWhoseDelegateIdIsNotPrintableTextIsDroppedAndCountedInTheLog)
{
    std::int64_t nowMs = 1000000;
    TOneDoorRevBuf::SetLogClock([&] { return nowMs; });
    struct TRestore {
        ~TRestore() { TOneDoorRevBuf::SetLogClock(nullptr); }
    } restore;
    testing::internal::CaptureStderr();
    Start(1, 2);
    TDoorSim& sim = Connect(1);
    SetTask(2, plxdoorsvr::kStart);
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    auto token = [](const QByteArray& id) {
        QByteArray field(30, '\0');
        std::copy(id.begin(), id.end(), field.begin());
        return QByteArray("DB_NEWSIGN") + field;
    };
    for (const QByteArray& junk : {QByteArray("\x01\x02\x03", 3), QByteArray("M0001\x1b[0m"), QByteArray("\xff\xfe\xfd", 3),
                                   QByteArray("\x7f"), QByteArray("DB_NEWSIGN\x05\x06", 12)})
        sim.SendRaw(token(junk));
    sim.Sign(MemberId(2));
    sim.SendRaw(token(QByteArray("\xb4\xfa\xb1\xed")));   // 代表 in GBK: text, though no delegate has it
    ASSERT_TRUE(Pump([&] { return Signed() == 1 && Count("S18") == 2; }));
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    EXPECT_EQ(Count("S18"), 2);
    EXPECT_EQ(Rows("select S002 from S18 where S002 <> :m", {{"m", MemberId(2)}}).at(0).at("S002"), "代表");
    EXPECT_EQ(m_Opt->RingCounts().at(0).BadIds, 5u);

    // More junk within ten seconds: counted, not logged; after them, the
    // next one logs the total.
    const std::string dropped = "sign-ins dropped so far";
    auto junkUntil = [&](std::uint64_t badIds) {
        sim.SendRaw(token(QByteArray("\x01", 1)));
        return Pump([&] { return m_Opt->RingCounts().at(0).BadIds == badIds; });
    };
    ASSERT_TRUE(junkUntil(6));
    nowMs += TOneDoorRevBuf::kLogEverySeconds * 1000 - 1;
    ASSERT_TRUE(junkUntil(7));
    nowMs += 1;
    ASSERT_TRUE(junkUntil(8));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(log, dropped), 2) << log;
    EXPECT_NE(log.find(": 8 " + dropped), std::string::npos) << log;
}

// The program side of the next test, run in a child process: the door
// server of a project with a running task, its timers running, until killed.
TEST_F(DoorFaults, DISABLED_ServesTheDoorsUntilKilled)
{
    Start(1, 300);
    UseCountsScreen();
    SetTask(2, plxdoorsvr::kStart);
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    UseWorkers();
    m_Opt->EnableTimers();
    std::printf("READY %d %s\n", m_Server->Port(), m_ProjectFile.c_str());
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST_F(DoorFaults, EverySignInTheDoorsWereToldOfSurvivesAKill)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const std::string tmp = m_Dir.File("child");   // what the killed child leaves goes with this test's folder
    std::filesystem::create_directories(tmp);
    env.insert("TMPDIR", QString::fromStdString(tmp));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=DoorFaults.DISABLED_ServesTheDoorsUntilKilled"});
    ASSERT_TRUE(child.waitForStarted(30000));
    QByteArray out;
    ASSERT_TRUE(Events(
        [&] {
            child.waitForReadyRead(20);
            out += child.readAllStandardOutput();
            return out.contains("READY ") && out.indexOf('\n', out.indexOf("READY ")) > 0;
        },
        60000))
        << out.toStdString();
    const QByteArray line = out.mid(out.indexOf("READY ") + 6);
    const QList<QByteArray> parts = line.left(line.indexOf('\n')).split(' ');
    ASSERT_EQ(parts.size(), 2);
    const int port = parts[0].toInt();
    const std::string file = parts[1].toStdString();

    TDoorSim sim;
    ASSERT_TRUE(sim.Connect("127.0.0.1", port, QString::fromStdString(DoorAddress(1))));
    ASSERT_TRUE(Events([&] { return sim.CountOf("ACK_STARTSIGN") > 0; }, 20000));
    // Sign-ins go on arriving, one every 10 ms; the child is killed as soon
    // as the door has been told a count of at least 50.
    int next = 1, told = 0;
    QElapsedTimer paced;
    paced.start();
    ASSERT_TRUE(Events(
        [&] {
            while (next <= 300 && next <= paced.elapsed() / 10 + 1)
                sim.Sign(MemberId(next++));
            if (!sim.LastCounts().empty())
                told = sim.LastCounts()[0];
            return told >= 50;
        },
        60000));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    const auto rows = plxtest::QueryRows(file, "select count(*) as n from R17 where R004 <> :t",
                                         {{"t", TSignTimes::NotSignedTime}});
    const int onDisk = std::atoi(rows.at(0).at("n").c_str());
    EXPECT_GE(onDisk, told);
}
