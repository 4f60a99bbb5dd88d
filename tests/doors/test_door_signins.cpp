// Door sign-ins on their way to the file, over real TCP on 127.0.0.1 and a
// real project file: the sign-ins the server read before End are the task's
// and written before it ends, none after, and the doors keep the stored
// count; sign-ins the file refuses are kept, the operator is told once, and
// they are written as soon as the file can be written again; the doors are
// listed in the order people count them.
#include "DoorServerFixture.h"
#include "TSignByMemCodesU.h"

#include <sqlite3.h>

#include <fstream>

namespace {
class DoorSignIns : public DoorServerFixture {
protected:
    static constexpr int kTokenBytes = 40;   // DB_NEWSIGN and its 30-byte id

    void TearDown() override
    {
        if (m_Unstored) {
            plxwnd::Unregister(W_SignControl, m_Unstored.get());
            m_Unstored.reset();
        }
        DoorServerFixture::TearDown();
    }
    // The start, continue or end of T1 as the sign-in control window puts it.
    void Step(int code)
    {
        plxremote::RemoteSignDoors()->TakeReceivedSigns();
        plxremote::PutTaskStep(code, "T1");
    }
    int Stored(const std::string& where = "1 = 1")
    {
        return std::stoi(Rows("select count(*) as n from R17 where R004 <> :t and " + where,
                              {{"t", TSignTimes::NotSignedTime}})
                             .at(0)
                             .at("n"));
    }
    int TaskState() { return std::stoi(Rows("select Q003 from Q16 where Q001 = 'T1'").at(0).at("Q003")); }
    bool AllSims(const std::function<bool(TDoorSim&)>& pred)
    {
        return std::all_of(m_Sims.begin(), m_Sims.end(), [&](const auto& s) { return pred(*s); });
    }
    // Processes events only (the queue is left to the workers, if any).
    static bool Events(const std::function<bool()>& pred)
    {
        return plxtest::WaitUntil(pred, std::chrono::seconds(60));
    }
    // The counts of the last count token after the end token (empty: none).
    static std::vector<int> CountsAfterEnd(const TDoorSim& sim)
    {
        std::vector<int> last;
        bool ended = false;
        for (const auto& t : sim.Tokens()) {
            ended = ended || t.Name == "ACK_ENDSIGN";
            if (ended && t.Name == "ACK_REFLASH_NUM")
                last = t.Counts;
        }
        return last;
    }
    std::unique_ptr<plxtest::TMsgSink> m_Unstored;
};

// Another program holds the project file's write lock: every write of this
// one is refused (after its busy wait), reads go on.
class TWriteLock {
public:
    explicit TWriteLock(const std::string& file)
    {
        if (sqlite3_open(file.c_str(), &m_Db) == SQLITE_OK && sqlite3_busy_timeout(m_Db, 30000) == SQLITE_OK)
            m_Held = sqlite3_exec(m_Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~TWriteLock() { Release(); }
    bool Held() const { return m_Held; }
    void Release()
    {
        if (m_Held)
            sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_Held = false;
        if (m_Db)
            sqlite3_close(m_Db);
        m_Db = nullptr;
    }

private:
    sqlite3* m_Db = nullptr;
    bool m_Held = false;
};
}

// Ten doors send 600 sign-ins at once; End comes as soon as the server has
// read them, before any was scanned or written; then each door sends five
// more. The 600 are stored in the task before it ends, the 50 are not, and
// every door holds the stored count.
TEST_F(DoorSignIns, WhatWasReadBeforeEndIsTheTasksNothingAfterAndTheDoorsKeepTheStoredCount)
{
    constexpr int kDoors = 10, kPerDoor = 60, kLate = 5;
    constexpr int kBurst = kDoors * kPerDoor;
    Start(kDoors, kBurst + kDoors * kLate);
    UseCountsScreen();
    for (int i = 1; i <= kDoors; ++i)
        Connect(i);
    Step(plxremote::kStart);
    ASSERT_TRUE(TickUntil([&] { return AllSims([](TDoorSim& s) { return s.CountOf("ACK_STARTSIGN") == 1; }); }));
    // Every door's answer read and taken: nothing but the sign-ins comes now.
    ASSERT_TRUE(Pump([&] {
        const auto doors = m_Opt->Doors();
        return m_Queue->Count() == 0 &&
               std::all_of(doors.begin(), doors.end(), [](const auto& d) { return d.Replies.empty(); });
    }));

    // The bytes each door's ring took since the start was answered.
    std::vector<std::uint64_t> before, tokensBefore;
    for (const auto& r : m_Opt->RingCounts()) {
        before.push_back(r.Received);
        tokensBefore.push_back(r.Tokens);
    }
    auto received = [&](std::uint64_t perDoor) {
        const auto rings = m_Opt->RingCounts();
        for (size_t i = 0; i < rings.size(); ++i)
            if (rings[i].Received - before.at(i) != perDoor * kTokenBytes)
                return false;
        return true;
    };
    for (int k = 0; k < kPerDoor; ++k)
        for (int i = 0; i < kDoors; ++i)
            m_Sims[size_t(i)]->Sign(MemberId(i * kPerDoor + k + 1));
    ASSERT_TRUE(Events([&] { return received(kPerDoor); }));
    Step(plxremote::kEnd);
    for (int k = 0; k < kLate; ++k)
        for (int i = 0; i < kDoors; ++i)
            m_Sims[size_t(i)]->Sign(MemberId(kBurst + i * kLate + k + 1));
    ASSERT_TRUE(Events([&] { return received(kPerDoor + kLate); }));

    UseWorkers();
    ASSERT_TRUE(Pump([&] {
        const auto rings = m_Opt->RingCounts();
        for (size_t i = 0; i < rings.size(); ++i)
            if (rings[i].Tokens - tokensBefore.at(i) != kPerDoor + kLate)
                return false;
        return TaskState() == 3 && m_Queue->Count() == 0;
    }));
    EXPECT_EQ(Stored(), kBurst);
    EXPECT_EQ(Stored("R002 > '" + MemberId(kBurst) + "'"), 0) << "signed after End";
    EXPECT_EQ(Count("S18"), kBurst);

    ASSERT_TRUE(TickUntil([&] {
        return AllSims([&](TDoorSim& s) {
            return s.CountOf("ACK_ENDSIGN") == 1 && !s.LastCounts().empty() && s.LastCounts()[0] == kBurst;
        });
    }));
    for (const auto& s : m_Sims)
        for (const auto& t : s->Tokens())
            if (t.Name == "ACK_REFLASH_NUM")
                EXPECT_LE(t.Counts.at(0), kBurst);
}

// While another program holds the file, door sign-ins cannot be written:
// the operator is told once, what is stored stays shown (counts, the door
// display with its delegates), the doors are sent nothing lower, and the
// kept sign-ins are written by the next retry after the file is free.
TEST_F(DoorSignIns, SignInsTheFileRefusesAreKeptToldOnceAndWrittenWhenItCanBe)
{
    Start(1, 10);
    UseCountsScreen();
    m_Unstored = std::make_unique<plxtest::TMsgSink>();
    plxwnd::Register(W_SignControl, m_Unstored.get());
    TDoorSim& sim = Connect(1);
    Step(plxremote::kStart);
    ASSERT_TRUE(TickUntil([&] { return sim.CountOf("ACK_STARTSIGN") == 1; }));
    UseWorkers(4);
    sim.Sign(MemberId(1));
    sim.Sign(MemberId(2));
    ASSERT_TRUE(TickUntil([&] { return !sim.LastCounts().empty() && sim.LastCounts()[0] == 2; }));
    ASSERT_TRUE(Pump([&] { return m_Display->Doors().at(0).Members.size() == 2; }))
        << m_Display->Doors().at(0).Members.size() << " shown";

    TWriteLock lock(m_ProjectFile);
    ASSERT_TRUE(lock.Held());
    for (int n = 3; n <= 5; ++n)
        sim.Sign(MemberId(n));
    ASSERT_TRUE(Pump([&] { return plxremote::KeptDoorSigns() == 3; })) << plxremote::KeptDoorSigns() << " kept";
    // A retry that is refused again tells nobody.
    const auto refused = plxremote::DoorSignWritesRefused();
    ASSERT_TRUE(TickUntil([&] { return plxremote::DoorSignWritesRefused() > refused && plxremote::KeptDoorSigns() == 3; }))
        << plxremote::DoorSignWritesRefused() << " refused, " << plxremote::KeptDoorSigns() << " kept";
    sim.Sign(MemberId(6));
    ASSERT_TRUE(Pump([&] { return plxremote::KeptDoorSigns() == 4; })) << plxremote::KeptDoorSigns() << " kept";
    EXPECT_EQ(m_Unstored->CountOf(plxremote::kSignsUnstored), 1);
    EXPECT_EQ(Signed(), 2);
    EXPECT_EQ(m_Display->Doors().at(0).SignCount, 2);
    EXPECT_EQ(m_Display->Doors().at(0).Members.size(), 2u);
    EXPECT_EQ(WaitingCounts(1).first, -1) << "no count below the stored one for the door";
    // A log that cannot be read leaves the display as it was.
    const std::string garbage = m_Dir.File("garbage.plx");
    std::ofstream(garbage) << "this is not a database file, just some text that is long enough to be read";
    SetProjectPath(garbage);
    EXPECT_EQ(m_Display->RefreshDoorSigns(), -1);
    SetProjectPath(m_ProjectFile);
    EXPECT_EQ(m_Display->Doors().at(0).Members.size(), 2u);

    lock.Release();
    ASSERT_TRUE(TickUntil([&] { return Signed() == 6 && plxremote::KeptDoorSigns() == 0; }))
        << Signed() << " signed, " << plxremote::KeptDoorSigns() << " kept";
    EXPECT_EQ(Count("S18"), 6);
    ASSERT_TRUE(TickUntil([&] { return sim.LastCounts()[0] == 6; }));
    for (const auto& t : sim.Tokens())
        if (t.Name == "ACK_REFLASH_NUM")
            EXPECT_GE(t.Counts.at(0), 2);
    EXPECT_EQ(m_Unstored->CountOf(plxremote::kSignsUnstored), 1);
}

// The file refuses door sign-ins right up to End: the end goes out with
// the stored count; once the file can be written, the kept sign-ins are the
// ended task's, its ended state is stored, and the doors are given the new
// final count and keep it.
TEST_F(DoorSignIns, SignInsKeptAcrossEndAreWrittenToTheTaskAndTheDoorsGetItsNewFinalCount)
{
    Start(1, 10);
    UseCountsScreen();
    TDoorSim& sim = Connect(1);
    Step(plxremote::kStart);
    ASSERT_TRUE(TickUntil([&] { return sim.CountOf("ACK_STARTSIGN") == 1; }));
    UseWorkers(4);
    sim.Sign(MemberId(1));
    ASSERT_TRUE(TickUntil([&] { return !sim.LastCounts().empty() && sim.LastCounts()[0] == 1; }));

    TWriteLock lock(m_ProjectFile);
    ASSERT_TRUE(lock.Held());
    for (int n = 2; n <= 4; ++n)
        sim.Sign(MemberId(n));
    ASSERT_TRUE(Pump([&] { return plxremote::KeptDoorSigns() == 3; })) << plxremote::KeptDoorSigns() << " kept";
    Step(plxremote::kEnd);
    // The end's writes wait for the file as long as the engine waits.
    ASSERT_TRUE(TickUntil([&] { return sim.CountOf("ACK_ENDSIGN") == 1 && !CountsAfterEnd(sim).empty(); }));
    EXPECT_EQ(CountsAfterEnd(sim).at(0), 1) << "the end goes out with what is stored";
    EXPECT_EQ(TaskState(), 2) << "the file could not take the end either";

    lock.Release();
    ASSERT_TRUE(TickUntil([&] { return Stored() == 4 && plxremote::KeptDoorSigns() == 0; }))
        << Stored() << " stored, " << plxremote::KeptDoorSigns() << " kept";
    EXPECT_EQ(Stored("R001 = 'T1'"), 4);
    EXPECT_EQ(TaskState(), 3);
    ASSERT_TRUE(TickUntil([&] { return !CountsAfterEnd(sim).empty() && CountsAfterEnd(sim).at(0) == 4; }))
        << CountsAfterEnd(sim).at(0) << " at the door";
    // Nothing later takes it back.
    sim.Sign(MemberId(5));
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    for (int tick = 0; tick < 3; ++tick)
        m_Opt->OnResendTimer();
    ASSERT_TRUE(Pump([&] { return m_Queue->Count() == 0; }));
    EXPECT_EQ(sim.LastCounts().at(0), 4);
    EXPECT_EQ(Stored(), 4);
}

TEST_F(DoorSignIns, TheDoorsAreListedInTheOrderPeopleCountThem)
{
    Start(12, 1);
    std::vector<std::string> numbers;
    for (const auto& d : m_Display->Doors())
        numbers.push_back(d.Door.H001);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));

    const std::vector<std::pair<std::string, std::string>> ordered = {
        {"Door2", "Door10"}, {"Door1", "Door1a"}, {"门2", "门10"}, {"7", "007"}, {"A9B", "A10"}, {"", "0"},
    };
    for (const auto& [a, b] : ordered) {
        EXPECT_TRUE(TDoorDisplay::NaturalLess(a, b)) << a << " < " << b;
        EXPECT_FALSE(TDoorDisplay::NaturalLess(b, a)) << b << " < " << a;
    }
}
