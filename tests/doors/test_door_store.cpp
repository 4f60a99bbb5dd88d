// The door terminal store on a real project file: loads in number order,
// the rules every write keeps (unique number, a registered IPv4 address that
// no other door has), what a failed batch keeps, the readers the door server
// uses, and the request handlers with the windows they answer.
#include "DoorsU.h"
#include "ProjectFileFixture.h"
#include "TDoorCodesU.h"
#include "TDoorInfoOptU.h"
#include "VaruU.h"
#include "WindowSinks.h"

#include <fstream>

namespace {
// The constructor takes the values in the order of the columns H001 to H011. This helper puts the
// address before the name so that the name can be left out; a test that needs its own name passes
// it third.
TOneDoorInfo Door(const std::string& number, const std::string& address, const std::string& name = "东门")
{
    return TOneDoorInfo(number, name, address, "0", "", "Arial", 46, "请签到！", "未登记人员", "非与会人员", "2");
}

class DoorStore : public ProjectFileFixture {
protected:
    // The project file is set up first. The global then points at this fixture's own store, so a
    // request handler works on the same AddList, EditList and DelList that a test fills.
    void SetUp() override
    {
        ProjectFileFixture::SetUp();
        g_DoorInfoOpt = &m_Doors;
    }
    // The global is cleared before the project goes and before m_Doors is destroyed, so it never
    // points at a dead store.
    void TearDown() override
    {
        g_DoorInfoOpt = nullptr;
        ProjectFileFixture::TearDown();
    }
    // The column name is pasted into the SQL, so pass only a fixed name. The rows come in the
    // order of H001 whatever column is asked for: Stored("H003") gives the addresses in door
    // number order.
    std::vector<std::string> Stored(const std::string& column = "H001")
    {
        std::vector<std::string> out;
        for (auto& r : Rows("select " + column + " from H08 order by H001"))
            out.push_back(r[column]);
        return out;
    }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // project path moves to it. The real project file is not touched; setting the path back to
    // m_ProjectFile ends the failure.
    std::string BreakTheFile()
    {
        const std::string garbage = m_Dir.File("garbage.plx");
        std::ofstream(garbage) << "this is not a database file, just some text that is long enough to be read";
        SetProjectPath(garbage);
        return garbage;
    }

    TDoorInfoOpt m_Doors;
};

TEST_F(DoorStore, LoadsEveryDoorInNumberOrderTrimmed)
{
    // An empty table is a successful load of no doors; a failed load gives -1.
    ASSERT_EQ(m_Doors.LoadAll(), 1);
    EXPECT_EQ(m_Doors.Items.Count(), 0u);
    Exec("insert into H08 values ('2', ' 南门 ', '10.0.0.2', '1', '', 'Arial', 30, 'a', 'b', 'c', '2')");
    Exec("insert into H08 values ('10', 'O''Neil''s door', '10.0.0.10', '2', 'Title', '宋体', 12, 'a', 'b', 'c', '2')");
    ASSERT_EQ(m_Doors.LoadAll(), 1);
    TDoorInfoVector doors;
    ASSERT_TRUE(m_Doors.CopyDoors(doors));
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_EQ(doors[0].H001, "10");   // numbers sort as text
    EXPECT_EQ(doors[0].H002, "O'Neil's door");
    EXPECT_EQ(doors[0].H007, 12);
    EXPECT_EQ(doors[1].H002, "南门");
    EXPECT_EQ(doors[1].H004, "1");
}

TEST_F(DoorStore, InsertRefusesATakenNumberOrAddressAndABadAddress)
{
    // Door 1 is the stored door that the cases below collide with. A refused case stores nothing,
    // so the order of the cases adds no further collisions.
    m_Doors.AddList.Append(Door("1", "192.168.1.20"));
    ASSERT_EQ(m_Doors.Insert(), 1);
    struct TCase {
        const char* Name;
        TOneDoorInfo Door;
        int Refusal;
    } cases[] = {
        {"the number exists", Door("1", "192.168.1.21"), drNumberTaken},
        {"the number exists, with blanks", Door(" 1 ", "192.168.1.21"), drNumberTaken},
        {"another door has the address", Door("2", "192.168.1.20"), drAddressTaken},
        {"no IPv4 address", Door("3", "door-3.local"), drBadAddress},
        {"a blank number", Door("  ", "192.168.1.22"), drFailed},
        {"a new door", Door("4", " 192.168.1.23 "), drNone},
    };
    // Each case is a batch of one. Exactly one result each time also shows that a refused door
    // leaves AddList; if it stayed, the second case would report two.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        m_Doors.AddList.Append(c.Door);
        std::vector<TDoorWriteResult> results;
        EXPECT_EQ(m_Doors.Insert(&results), c.Refusal == drNone ? 1 : -1);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].Refusal, c.Refusal);
    }
    EXPECT_EQ(Stored(), (std::vector<std::string>{"1", "4"}));
    // Door 4 was given with blanks around its address and is stored without them.
    EXPECT_EQ(Stored("H003"), (std::vector<std::string>{"192.168.1.20", "192.168.1.23"}));
    EXPECT_EQ(Rows("select H002 from H08 where H001 = '1'")[0]["H002"], "东门");   // not written over

    // Two new doors with one number in one batch: the first is stored.
    m_Doors.AddList.Append(Door("5", "10.1.1.5", "first"));
    m_Doors.AddList.Append(Door("5", "10.1.1.6", "second"));
    std::vector<TDoorWriteResult> results;
    // One refusal makes the whole call return -1 but does not undo the doors before it. The
    // results follow the order of the list, so results[1] belongs to the second door 5.
    EXPECT_EQ(m_Doors.Insert(&results), -1);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].Refusal, drNumberTaken);
    EXPECT_EQ(Rows("select H002 from H08 where H001 = '5'")[0]["H002"], "first");
}

TEST_F(DoorStore, UpdateChangesTheNumberedDoorOnly)
{
    for (auto d : {Door("1", "10.0.0.1"), Door("2", "10.0.0.2")})
        m_Doors.AddList.Append(d);
    ASSERT_EQ(m_Doors.Insert(), 1);
    // The quotes in the name must reach the file as typed and must not end the SQL text early.
    TOneDoorInfo changed = Door("1", "10.0.0.11", "西门 'A'");
    changed.H004 = "2";
    changed.H005 = "欢迎";
    m_Doors.EditList.Append(changed);
    EXPECT_EQ(m_Doors.Update(), 1);
    auto rows = Rows("select * from H08 order by H001");
    EXPECT_EQ(rows[0]["H002"], "西门 'A'");
    EXPECT_EQ(rows[0]["H003"], "10.0.0.11");
    EXPECT_EQ(rows[0]["H005"], "欢迎");
    EXPECT_EQ(rows[1]["H002"], "东门");

    // Taking another door's address is refused; a door that is gone is no
    // change and no failure.
    m_Doors.EditList.Append(Door("1", "10.0.0.2"));
    std::vector<TDoorWriteResult> results;
    EXPECT_EQ(m_Doors.Update(&results), -1);
    EXPECT_EQ(results[0].Refusal, drAddressTaken);
    m_Doors.EditList.Append(Door("9", "10.0.0.9"));
    EXPECT_EQ(m_Doors.Update(), 1);
    EXPECT_EQ(Stored("H003"), (std::vector<std::string>{"10.0.0.11", "10.0.0.2"}));
}

TEST_F(DoorStore, RemoveDeletesByNumber)
{
    for (auto d : {Door("1", "10.0.0.1"), Door("2", "10.0.0.2")})
        m_Doors.AddList.Append(d);
    ASSERT_EQ(m_Doors.Insert(), 1);
    // Only the number picks the row, so the address may be empty. A number that matches no door is
    // no failure: the call still returns 1.
    m_Doors.DelList.Append(Door("1", ""));
    m_Doors.DelList.Append(Door("gone", ""));
    EXPECT_EQ(m_Doors.Remove(), 1);
    EXPECT_EQ(Stored(), std::vector<std::string>{"2"});
}

TEST_F(DoorStore, AFailedBatchKeepsItsDoorsAndFailsTheLoad)
{
    m_Doors.AddList.Append(Door("1", "10.0.0.1"));
    m_Doors.AddList.Append(Door("2", "10.0.0.2"));
    BreakTheFile();
    // Here the file itself fails, unlike a refusal by the rules: no door is dropped from AddList,
    // and the same batch succeeds once the path is back.
    EXPECT_EQ(m_Doors.Insert(), -1);
    EXPECT_EQ(m_Doors.LoadAll(), -1);
    TDoorInfoVector out;
    EXPECT_EQ(TDoorInfoOpt::ReadDoors(out), -1);
    // The doors not yet written wait for the next request.
    SetProjectPath(m_ProjectFile);
    EXPECT_EQ(m_Doors.AddList.Count(), 2u);
    EXPECT_EQ(m_Doors.Insert(), 1);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(DoorStore, TheDoorServerAsksByAddress)
{
    for (auto d : {Door("1", "10.0.0.1", "东门"), Door("2", "127.0.0.1", "南门")})
        m_Doors.AddList.Append(d);
    ASSERT_EQ(m_Doors.Insert(), 1);
    EXPECT_FALSE(m_Doors.IsRegisteredAddress("127.0.0.1"));   // not loaded yet
    ASSERT_EQ(m_Doors.LoadAll(), 1);
    // The answer comes from the loaded list, which Insert alone does not refresh; LoadAll must run
    // before a new door's address counts as registered.
    EXPECT_TRUE(m_Doors.IsRegisteredAddress("127.0.0.1"));
    EXPECT_FALSE(m_Doors.IsRegisteredAddress("127.0.0.2"));
    EXPECT_FALSE(m_Doors.IsRegisteredAddress(""));
    TOneDoorInfo d;
    ASSERT_EQ(m_Doors.FindByAddress("10.0.0.1", d), 1);
    EXPECT_EQ(d.H002, "东门");
    // 0 means that no door has the address, which is different from a failure.
    EXPECT_EQ(m_Doors.FindByAddress("10.0.0.9", d), 0);
    TDoorInfoVector fromFile;
    // ReadDoors is static and fills the caller's vector from the project file, so it needs no
    // loaded store.
    ASSERT_EQ(TDoorInfoOpt::ReadDoors(fromFile), 1);
    ASSERT_EQ(fromFile.size(), 2u);
    EXPECT_EQ(fromFile[1].H003, "127.0.0.1");
}

// The check is strict: four parts of 0 to 255, no leading zeros and no blanks. Trimming is
// therefore not its job, although Insert accepts an address with blanks around it.
TEST(DoorAddress, OnlyDottedDecimalIPv4)
{
    for (const char* ok : {"0.0.0.0", "127.0.0.1", "192.168.1.20", "255.255.255.255", "10.0.10.100"})
        EXPECT_TRUE(TDoorInfoOpt::IsIPv4(ok)) << ok;
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.04", "01.2.3.4", "1..2.3", "1.2.3.4 ",
                            " 1.2.3.4", "1.2.3.-4", "a.b.c.d", "1.2.3.4/24", "::1", "1.2.3.1000", "1.2.3."})
        EXPECT_FALSE(TDoorInfoOpt::IsIPv4(bad)) << bad;
}

class DoorHandlers : public DoorStore {
protected:
    void SetUp() override
    {
        DoorStore::SetUp();
        plxtest::EnsureApp();
        RegisterDoorHandlers();
        m_Sinks.Open({W_DoorInfo, W_SignControl});
    }
    void TearDown() override
    {
        // The hook goes first because a test's hook may capture its local variables by reference,
        // and those are gone by now.
        SetDoorReloadHook(nullptr);
        m_Sinks.CloseAll();
        DoorStore::TearDown();
    }
    plxtest::TWindowSinks m_Sinks;
};

TEST_F(DoorHandlers, RepliesGoToTheEditorAndTheSignInControl)
{
    int reloads = 0;
    SetDoorReloadHook([&] { ++reloads; });
    plxtest::RunHandler(plxdoor::kLoad);
    // A successful load answers both windows and runs the reload hook once; the replies to writes
    // below go to the editor alone.
    EXPECT_EQ(m_Sinks.Receivers(0x81A0), (std::set<TWndId>{W_DoorInfo, W_SignControl}));
    EXPECT_EQ(reloads, 1);

    m_Doors.AddList.Append(Door("1", "10.0.0.1"));
    plxtest::RunHandler(plxdoor::kInsert);
    EXPECT_EQ(m_Sinks.Receivers(0x81A3), std::set<TWndId>{W_DoorInfo});
    m_Doors.AddList.Append(Door("1", "10.0.0.2"));
    plxtest::RunHandler(plxdoor::kInsert);
    ASSERT_EQ(m_Sinks.Receivers(0x81A4), std::set<TWndId>{W_DoorInfo});
    EXPECT_EQ(m_Sinks[W_DoorInfo]->Received().back().WParam, WPARAM(drNumberTaken));
    m_Doors.EditList.Append(Door("1", "300.0.0.1"));
    plxtest::RunHandler(plxdoor::kUpdate);
    ASSERT_EQ(m_Sinks.Receivers(0x81A7), std::set<TWndId>{W_DoorInfo});
    EXPECT_EQ(m_Sinks[W_DoorInfo]->Received().back().WParam, WPARAM(drBadAddress));
    m_Doors.DelList.Append(Door("1", ""));
    plxtest::RunHandler(plxdoor::kRemove);
    EXPECT_EQ(m_Sinks.Receivers(0x81A9), std::set<TWndId>{W_DoorInfo});

    // A load that fails tells the editor only, and the display keeps its doors.
    m_Sinks.Clear();
    BreakTheFile();
    plxtest::RunHandler(plxdoor::kLoad);
    EXPECT_EQ(m_Sinks.Receivers(0x81A1), std::set<TWndId>{W_DoorInfo});
    EXPECT_TRUE(m_Sinks.Receivers(0x81A0).empty());
    // Still 1 from the first load: the hook does not run after a load that fails.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(plxdoorload::LoadDoors(), -1);
}
}
