// The sign-in seat map: its own copy of the hall and seats, the unit and
// delegate look-ups, the signed states through starts, continues and
// reloads, and how a seat is drawn.
#include "SigninFixture.h"
#include "TSeatWithMemOptU.h"
#include "TSeatsHandlersU.h"
#include "TSignCtrlArrangeU.h"
#include "TSignTimesU.h"
#include "VaruU.h"

#include <QImage>

#include <filesystem>
#include <fstream>

namespace {
constexpr unsigned kNormal = 0x00FF00;   // the delegate's picture while not signed
constexpr unsigned kActive = 0x0000FF;   // ... once signed

TOneSeat MapSeat(const std::string& id, const std::string& unit, int left = 0, int top = 0)
{
    TOneSeat s(1);
    s.L001 = id;
    s.L002 = unit;
    s.L014 = left;
    s.L013 = top;
    s.L006 = 0;   // no unit-ID box over the picture
    return s;
}

TOneMember Delegate(const std::string& id, const std::string& name)
{
    TOneMember m;
    m.D001 = id;
    m.D002 = name;
    return m;
}
}

class SignMap : public SigninFixture {
protected:
    void SetUp() override
    {
        SigninFixture::SetUp();
        plxtest::EnsureApp();
        const std::string images = m_Dir.File("Images/");
        std::filesystem::create_directories(images);
        std::ofstream(images + "Pic_Mem_Normal.bmp", std::ios::binary) << Bmp(8, 8, kNormal);
        std::ofstream(images + "Pic_Mem_Active.bmp", std::ios::binary) << Bmp(8, 8, kActive);
        m_Assign = new TSeatWithMemOpt();
        g_SeatWithMemOpt = m_Assign;
        m_Map = new TSignCtrlArrange(images);
        g_SignCtrlArrange = m_Map;
        TSignCtrlArrange::Install(m_Map);
    }
    void TearDown() override
    {
        TSignCtrlArrange::Install(nullptr);
        g_SignCtrlArrange = nullptr;
        g_SeatWithMemOpt = nullptr;
        delete m_Map;
        delete m_Assign;
        SigninFixture::TearDown();
    }
    void PutSeats(const TSeatVector& seats)
    {
        ASSERT_TRUE(m_Seats->AddList.AppendAll(seats));
        ASSERT_EQ(m_Seats->Insert(), 1);
        ASSERT_EQ(m_Map->LoadSeats(), 1);
    }
    // A key task over agenda item A1 made current and started.
    void StartTask(const std::string& id, const std::vector<std::string>& seats)
    {
        TOneSign t = Task(id);
        t.F004 = "A1";
        AddTasks({t});
        for (const std::string& no : seats) {
            TOneSeat s = MapSeat(no, "");
            ASSERT_EQ(m_Sign->AddTaskSeat(id, &s, TSignTimes::NotSignedTime), 1);
        }
        ASSERT_EQ(m_Sign->SaveTaskSeats(id), 1);
        Reload();
        Start(id);
    }
    int StateOf(const std::string& seatId)
    {
        TSignCtrlArrange::TScopedLock lock(*m_Map);
        for (const auto& s : m_Map->Seats())
            if (s->L001 == seatId)
                return s->L008;
        return -1;
    }
    QRgb PixelAt(int x, int y)
    {
        TSignCtrlArrange::TScopedLock lock(*m_Map);
        return m_Map->Bitmap().pixel(x, y) & 0xFFFFFFu;
    }

    TSeatWithMemOpt* m_Assign = nullptr;
    TSignCtrlArrange* m_Map = nullptr;
};

TEST_F(SignMap, AnEmptyHallIsAWhitePictureOfTheLeastSize)
{
    ASSERT_EQ(m_Map->LoadHallPlan(), 1);
    ASSERT_EQ(m_Map->GrowToExtent(), 1);
    ASSERT_EQ(m_Map->Redraw(), 1);
    EXPECT_EQ(m_Map->HallWidth(), 690);
    EXPECT_EQ(m_Map->HallHeight(), 685);
    EXPECT_EQ(PixelAt(300, 300), 0xFFFFFFu);
    std::string id = "kept";
    EXPECT_EQ(m_Map->UnitMemberId(0, id), 0);
    EXPECT_EQ(m_Map->UnitMemberId(4000, id), 0);
    int pos = -7;
    EXPECT_EQ(m_Map->SetSeatSigned(5, pos), 1);
    EXPECT_EQ(pos, -7) << "a unit without a seat gives no position";
    EXPECT_EQ(id, "kept");
}

// Units find their seat by unit ID (the later seat wins a shared unit), and
// the delegate of that seat by its seat ID, whatever the two numbers are.
TEST_F(SignMap, UnitsFindTheirSeatsAndDelegatesWhereSeatIdAndUnitIdDiffer)
{
    PutSeats({MapSeat("0001", "12", 0), MapSeat("0003", "9", 100), MapSeat("0009", "5", 200),
              MapSeat("0010", "5", 300), MapSeat("X", "7", 400)});
    ASSERT_EQ(m_Assign->AssignMember("A1", "0003", "9", 1, Delegate("D3", "张三")), 1);
    ASSERT_EQ(m_Assign->AssignMember("A1", "0009", "5", 1, Delegate("D9", "李四")), 1);
    ASSERT_EQ(m_Assign->AssignMember("A1", "X", "7", 1, Delegate("DX", "王五")), 1);
    StartTask("T1", {"0001"});
    ASSERT_EQ(m_Map->LoadTaskMembers(), 1);

    const struct {
        unsigned Unit;
        const char* Id;
        const char* Name;
        int Position;
    } cases[] = {
        {9, "D3", "张三", 1},   // seat 0003, not seat 0009
        {3, "", "", -1},        // no seat carries unit 3
        {5, "", "", 3},         // seat 0010 (the later of unit 5), unassigned
        {7, "DX", "王五", 4},   // a seat ID that is no number
        {12, "", "", 0},
    };
    for (const auto& c : cases) {
        std::string id, name;
        EXPECT_EQ(m_Map->UnitMemberId(c.Unit, id), 1);
        EXPECT_EQ(m_Map->UnitMemberName(c.Unit, name), 1);
        EXPECT_EQ(id, c.Id) << c.Unit;
        EXPECT_EQ(name, c.Name) << c.Unit;
        int pos = -1;
        EXPECT_EQ(m_Map->SetSeatSigned(c.Unit, pos), 1);
        EXPECT_EQ(pos, c.Position) << c.Unit;
    }
    EXPECT_EQ(StateOf("0009"), 1) << "only the later seat of unit 5 is marked";
    EXPECT_EQ(StateOf("0010"), 2);
    {
        TSignCtrlArrange::TScopedLock lock(*m_Map);
        for (const TOneSeatWithMem& e : m_Map->SeatMembers())
            EXPECT_EQ(e.State, e.SeatId == "0009" ? 1 : 2) << e.SeatId;
    }
    TOneMember m;
    EXPECT_EQ(m_Map->SeatMember("0003", m), 1);
    EXPECT_EQ(m.D002, "张三");
    EXPECT_EQ(m_Map->SeatMember("0001", m), 0);
    // The key sign-in store asks the installed map.
    std::string id;
    plxsign::SignSeatMap()->UnitMemberId(9, id);
    EXPECT_EQ(id, "D3");
}

TEST_F(SignMap, ATaskWithoutAgendaItemKeepsTheEntriesItHad)
{
    PutSeats({MapSeat("0001", "1")});
    ASSERT_EQ(m_Assign->AssignMember("A1", "0001", "1", 1, Delegate("D1", "甲")), 1);
    StartTask("T1", {"0001"});
    ASSERT_EQ(m_Map->LoadTaskMembers(), 1);
    AddTasks({Task("BLANK")});
    Start("BLANK");
    EXPECT_EQ(m_Map->LoadTaskMembers(), -1);
    std::string name;
    m_Map->UnitMemberName(1, name);
    EXPECT_EQ(name, "甲");
}

// Signed seats stay signed through a reload of the seats, until the next start.
TEST_F(SignMap, SignedSeatsSurviveASeatReloadUntilTheNextStart)
{
    PutSeats({MapSeat("0001", "1"), MapSeat("0002", "2", 100), MapSeat("0003", "3", 200)});
    StartTask("T1", {"0001", "0002", "0003"});
    m_Map->ResetSeatStates();
    int pos = -1;
    ASSERT_EQ(m_Map->SetSeatSigned(2, pos), 1);
    ASSERT_EQ(m_Map->MarkSeatSigned("0003"), 1);
    // The hall plan is saved: seat 0001 deleted, the reload after the save.
    Exec("delete from L12 where L001 = '0001'");
    ASSERT_EQ(plxseats::ReloadSeats(), 1);
    EXPECT_EQ(StateOf("0002"), 2);
    EXPECT_EQ(StateOf("0003"), 2);
    pos = -5;
    EXPECT_EQ(m_Map->SetSeatSigned(1, pos), 1);
    EXPECT_EQ(pos, -5) << "the deleted seat's unit finds no seat";
    m_Map->ResetSeatStates();
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    EXPECT_EQ(StateOf("0002"), 1);
}

// A continue shows signed the seats whose rows were saved with a time; seats
// signed since the start and not yet saved keep what they show. Their
// delegates count as signed with them (the not-signed list leaves them out).
TEST_F(SignMap, AContinueRestoresTheSavedSignedSeats)
{
    PutSeats({MapSeat("0001", "1"), MapSeat("0002", "2", 100), MapSeat("0003", "3", 200)});
    for (const char* seat : {"0001", "0002", "0003"})
        ASSERT_EQ(m_Assign->AssignMember("A1", seat, "", 1, Delegate(std::string("D") + seat, "x")), 1);
    StartTask("T1", {"0001", "0002", "0003"});
    ASSERT_EQ(m_Sign->SeatSigned(1), 1);
    End();
    ASSERT_EQ(m_Sign->WriteSignDetails(), 1);
    int pos = -1;
    m_Map->SetSeatSigned(3, pos);   // shown, never saved
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    Continue("T1");
    ASSERT_EQ(m_Map->LoadTaskMembers(), 1);
    ASSERT_EQ(m_Map->RestoreSignedSeats(), 1);
    EXPECT_EQ(StateOf("0001"), 2);
    EXPECT_EQ(StateOf("0002"), 1);
    EXPECT_EQ(StateOf("0003"), 2);
    {
        TSignCtrlArrange::TScopedLock lock(*m_Map);
        std::vector<std::string> notSigned;
        for (const TOneSeatWithMem& e : m_Map->SeatMembers())
            if (e.State == 1)
                notSigned.push_back(e.SeatId);
        EXPECT_EQ(notSigned, std::vector<std::string>{"0002"});
    }
    ASSERT_EQ(m_Map->ResetSeatStates(), 1);   // the next start
    TSignCtrlArrange::TScopedLock lock(*m_Map);
    for (const TOneSeatWithMem& e : m_Map->SeatMembers())
        EXPECT_EQ(e.State, 1);
}

TEST_F(SignMap, ClicksHitTheFirstSeatEdgesIncluded)
{
    PutSeats({MapSeat("0001", "1", 0, 0), MapSeat("0002", "2", 40, 0)});
    TOneSeat hit;
    const struct {
        int X, Y;
        int Result;
        const char* Id;
    } cases[] = {{60, 60, 1, "0001"}, {0, 0, 1, "0001"}, {100, 60, 1, "0002"}, {101, 30, 0, ""}, {30, 61, 0, ""}};
    for (const auto& c : cases) {
        hit = TOneSeat();
        EXPECT_EQ(m_Map->HitTestSeat(c.X, c.Y, hit), c.Result) << c.X << "," << c.Y;
        if (c.Result == 1)
            EXPECT_EQ(hit.L001, c.Id);
    }
}

TEST_F(SignMap, ASignedSeatIsDrawnActiveWithItsDelegatesName)
{
    TOneSeat named = MapSeat("0001", "21", 0, 0);
    named.L005 = 1;
    TOneSeat titled = MapSeat("0002", "22", 100, 0);
    titled.L004 = "主席";
    TOneSeat nobody = MapSeat("0003", "23", 200, 0);
    nobody.L005 = 1;
    PutSeats({named, titled, nobody});
    ASSERT_EQ(m_Assign->AssignMember("A1", "0001", "21", 1, Delegate("D1", "甲乙")), 1);
    StartTask("T1", {"0001", "0002"});
    ASSERT_EQ(m_Map->LoadTaskMembers(), 1);
    ASSERT_EQ(m_Map->LoadHallPlan(), 1);
    ASSERT_EQ(m_Map->GrowToExtent(), 1);
    ASSERT_EQ(m_Map->Redraw(), 1);
    EXPECT_EQ(PixelAt(30, 20), kNormal);
    int pos = -1;
    ASSERT_EQ(m_Map->SetSeatSigned(21, pos), 1);
    ASSERT_EQ(pos, 0);
    ASSERT_EQ(m_Map->RedrawSeat(unsigned(pos)), 1);
    EXPECT_EQ(PixelAt(30, 20), kActive);
    EXPECT_EQ(PixelAt(130, 20), kNormal) << "only that seat is drawn again";
    EXPECT_EQ(m_Map->RedrawSeat(99u), 1);
    TSignCtrlArrange::TScopedLock lock(*m_Map);
    EXPECT_EQ(m_Map->DrawCaption(*m_Map->Seats()[0]), 1);
    EXPECT_EQ(m_Map->DrawCaption(*m_Map->Seats()[1]), 1);
    EXPECT_EQ(m_Map->DrawCaption(*m_Map->Seats()[2]), 0) << "a name seat with nobody assigned shows nothing";
}
