// The editing operations of the hall-plan editor's map: hit tests and
// selection, handles, resize, numbering, adding and deleting, undo and redo.
#include "EditMapFixture.h"

namespace {
using Editing = EditMapFixture;

TEST_F(Editing, HitTestsPreferTheEarlierSeatAndIncludeEveryEdge)
{
    TOneSeat* a = Put("0001", 0, 0);     // 0..60
    TOneSeat* b = Put("0002", 40, 40);   // overlaps a from 40 to 60
    struct Case { int x, y, index; } cases[] = {
        {50, 50, 0}, {60, 60, 0}, {61, 61, 1}, {100, 100, 1}, {100, 0, -1}, {0, 0, 0}, {101, 100, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(m_Map->SelectAt(c.x, c.y), c.index) << c.x << "," << c.y;
    // The last hit selected a alone; the miss after it left it so.
    EXPECT_EQ(m_Map->Selection(), (TSeatRefs{a}));
    EXPECT_EQ(m_Map->SelectAt(100, 100), 1);
    EXPECT_EQ(m_Map->Selection(), (TSeatRefs{b}));
}

TEST_F(Editing, ClickKeepsALargerSelectionCtrlClickTogglesBandsCatchTouchingSeats)
{
    TOneSeat* a = Put("0001", 0, 0);
    TOneSeat* b = Put("0002", 100, 0);
    TOneSeat* c = Put("0003", 200, 0);
    Select({c, a, b});
    EXPECT_EQ(m_Map->SelectAt(110, 10), 1);
    EXPECT_EQ(m_Map->Selection(), (TSeatRefs{c, a, b}));
    EXPECT_EQ(m_Map->ToggleAt(110, 10), 1);
    EXPECT_EQ(m_Map->Selection(), (TSeatRefs{c, a}));
    EXPECT_EQ(m_Map->ToggleAt(110, 10), 1);
    EXPECT_EQ(m_Map->Selection(), (TSeatRefs{c, a, b}));
    EXPECT_EQ(m_Map->ToggleAt(500, 500), -1);

    Select({c});
    m_Map->SelectInRect(60, 60, 100, 70);   // touches a's bottom-right corner and b's left edge
    EXPECT_EQ(m_Map->Selection(), (TSeatRefs{c, a, b}));
    m_Map->ToggleInRect(0, 0, 150, 10);
    EXPECT_EQ(m_Map->Selection(), (TSeatRefs{c}));
    m_Map->ToggleInRect(0, 0, 150, 10);
    EXPECT_EQ(m_Map->Selection(), (TSeatRefs{c, a, b}));

    // The last selected seat holding the point.
    Put("0004", 30, 30);
    m_Map->SelectAll();
    EXPECT_EQ(m_Map->SelectedSeatAt(40, 40), 3);
    EXPECT_EQ(m_Map->SelectedSeatAt(400, 400), -1);
    m_Map->ClearSelection();
    EXPECT_TRUE(m_Map->Selection().empty());
}

TEST_F(Editing, HandlesAreFoundInTheirZonesWithTheirCorners)
{
    TOneSeat* s = Put("0007", 100, 50, 60, 61);   // right 160, bottom 111, mx 130, my 80.5
    Select({s});
    struct Case { int x, y, handle, ax, ay, mx, my; } cases[] = {
        {97, 47, 1, 160, 111, 100, 50},   {103, 83, 2, 160, 111, 100, 50}, {97, 77, 2, 160, 111, 100, 50},
        {100, 114, 3, 160, 50, 100, 111}, {127, 47, 4, 100, 111, 160, 50}, {133, 108, 5, 100, 50, 160, 111},
        {163, 53, 6, 100, 111, 160, 50},  {157, 80, 7, 100, 111, 160, 50}, {160, 111, 8, 100, 50, 160, 111},
    };
    for (const auto& c : cases) {
        int ax = -1, ay = -1, mx = -1, my = -1, h = -1;
        std::string id;
        ASSERT_EQ(m_Map->FindHandleOfSeat(c.x, c.y, ax, ay, mx, my, h, id), 1);
        EXPECT_EQ(h, c.handle) << c.x << "," << c.y;
        EXPECT_EQ(std::make_pair(ax, ay), std::make_pair(c.ax, c.ay)) << c.handle;
        EXPECT_EQ(std::make_pair(mx, my), std::make_pair(c.mx, c.my)) << c.handle;
        EXPECT_EQ(id, "0007");
    }
    int ax = 5, ay = 5, mx = 5, my = 5, h = -1;
    for (auto [x, y] : {std::pair{97, 76}, std::pair{97, 84}, std::pair{130, 80}}) {
        m_Map->FindHandle(x, y, ax, ay, mx, my, h);
        EXPECT_EQ(h, 0) << x << "," << y;
    }
    EXPECT_EQ(ax + ay + mx + my, 20);   // untouched when nothing is hit

    // A seat 4 pixels high: a point below the top-left corner is handle 1.
    TOneSeat* flat = Put("0008", 300, 300, 60, 4);
    // Two seats whose handles overlap: the one selected first wins.
    TOneSeat* other = Put("0009", 302, 300, 60, 4);
    Select({flat, other});
    std::string id;
    m_Map->FindHandleOfSeat(301, 301, ax, ay, mx, my, h, id);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(id, "0008");
    Select({other, flat});
    m_Map->FindHandleOfSeat(301, 301, ax, ay, mx, my, h, id);
    EXPECT_EQ(id, "0009");
}

TEST_F(Editing, ResizeUndoRedo)
{
    TOneSeat* s = Put("0001", 10, 20);
    EXPECT_EQ(m_Map->ResizeSeat(0, 0, 5, 5, "  "), 0);
    EXPECT_EQ(m_Map->ResizeSeat(0, 0, 5, 5, "0099"), 1);   // no such seat: nothing
    EXPECT_EQ(m_Undo.History().size(), 0u);
    ASSERT_EQ(m_Map->ResizeSeat(30, 40, 130, 90, "0001"), 1);
    EXPECT_EQ(std::vector<int>({s->L014, s->L013, s->L015, s->L016}), std::vector<int>({30, 40, 100, 50}));
    ASSERT_EQ(m_Map->Undo(), 1);
    EXPECT_EQ(std::vector<int>({s->L014, s->L013, s->L015, s->L016}), std::vector<int>({10, 20, 60, 60}));
    ASSERT_EQ(m_Map->Redo(), 1);
    EXPECT_EQ(std::vector<int>({s->L014, s->L013, s->L015, s->L016}), std::vector<int>({30, 40, 100, 50}));
    EXPECT_EQ(m_Map->Redo(), 0);
}

TEST_F(Editing, NewSeatsTakeTheSmallestFreeNumber)
{
    struct Case { std::vector<std::string> ids; long long next; } cases[] = {
        {{}, 1}, {{"0001", "0002", "0004"}, 3}, {{"0002", "0003"}, 1}, {{"0001", "0001", "0002"}, 3},
        {{" 0012 ", "1", "2"}, 3}, {{"-5", "1"}, 2}, {{"1", "2", "3"}, 4},
    };
    for (const auto& c : cases) {
        m_Map->Seats().clear();
        for (const auto& id : c.ids)
            Put(id, 0, 0);
        EXPECT_EQ(m_Map->NextSeatNumber(), c.next) << ::testing::PrintToString(c.ids);
    }
    m_Map->Seats().clear();
    for (const char* id : {"0001", "0002", "0004"})
        Put(id, 0, 0);
    auto* seat = new TOneSeat(1);
    ASSERT_EQ(m_Map->AddSeat(seat), 1);
    EXPECT_EQ(seat->L001, "0003");
    EXPECT_EQ(seat->L002, "3");
    EXPECT_EQ(seat->L009, "3");
    ASSERT_EQ(m_Map->AddSeat(new TOneSeat(0)), 1);
    EXPECT_EQ(m_Map->Seats().back()->L001, "0005");
    EXPECT_EQ(m_Undo.History().size(), 0u);   // adding records nothing itself

    m_Map->Seats().clear();
    for (int i = 1; i <= 12344; ++i)
        Put(std::to_string(i), 0, 0);
    ASSERT_EQ(m_Map->AddSeat(new TOneSeat(1)), 1);
    EXPECT_EQ(m_Map->Seats().back()->L001, "12345");
}

// A seat ID that is not a number stops numbering with a message naming it;
// nothing is added and nothing recorded.
TEST_F(Editing, AnIdThatIsNotANumberRefusesNewSeatsAndSaysWhich)
{
    for (const char* bad : {"A1", "", "12x", "99999999999"}) {
        SCOPED_TRACE(bad);
        m_Map->Seats().clear();
        Put("0001", 0, 0);
        Put(bad, 100, 0);
        auto seat = std::make_unique<TOneSeat>(1);
        EXPECT_EQ(m_Map->AddSeat(seat.get()), -1);   // the seat stays ours
        EXPECT_EQ(m_Map->Seats().size(), 2u);
        EXPECT_NE(m_Map->LastEditError().find(std::string("“") + bad + "”"), std::string::npos)
            << m_Map->LastEditError();
        int w = 800, h = 800;
        EXPECT_EQ(m_Map->AddSeatsInGrid(w, h, 4, 2, 1, 10, 10), -1);
        EXPECT_EQ(m_Map->Seats().size(), 2u);
        EXPECT_EQ(m_Undo.History().size(), 0u);
        EXPECT_EQ(m_Map->HallWidth(), TEditArrange::kMinHallWidth);
    }
}

TEST_F(Editing, DeleteUndoRedoRestoreTheListExactly)
{
    TOneSeat* a = Put("0001", 0, 0);
    TOneSeat* b = Put("0002", 100, 0);
    TOneSeat* c = Put("0003", 200, 0);
    Select({c, a});
    ASSERT_EQ(m_Map->DeleteSelection(), 1);
    EXPECT_EQ(List(), (std::vector<TOneSeat*>{b}));
    EXPECT_TRUE(m_Map->Selection().empty());
    const TOneUndo& rec = *m_Undo.History().back();
    EXPECT_EQ(rec.Positions, (std::vector<int>{0, 2}));
    EXPECT_EQ(rec.Live, (std::vector<TOneSeat*>{a, c}));
    ASSERT_EQ(m_Map->Undo(), 1);
    EXPECT_EQ(List(), (std::vector<TOneSeat*>{a, b, c}));
    ASSERT_EQ(m_Map->Redo(), 1);
    EXPECT_EQ(List(), (std::vector<TOneSeat*>{b}));
    ASSERT_EQ(m_Map->Undo(), 1);

    // Deleting nothing records nothing: what was undone can still be redone.
    m_Map->ClearSelection();
    ASSERT_EQ(m_Map->DeleteSelection(), 1);
    EXPECT_EQ(m_Undo.History().size(), 1u);
    EXPECT_EQ(m_Map->Redo(), 1);
    EXPECT_EQ(List(), (std::vector<TOneSeat*>{b}));
}

TEST_F(Editing, UndoWithNothingToUndoStillEmptiesTheSelection)
{
    TOneSeat* a = Put("0001", 0, 0);
    Select({a});
    EXPECT_EQ(m_Map->Undo(), 0);
    EXPECT_TRUE(m_Map->Selection().empty());
    Select({a});
    EXPECT_EQ(m_Map->Redo(), 0);
    EXPECT_TRUE(m_Map->Selection().empty());
}

// A move keeps places, not pictures: its record stays small on a plan whose
// seats have pictures of their own, and undo puts back the places alone.
TEST_F(Editing, MovingTheSelectionIsOneEdit)
{
    TOneSeat* a = Put("0001", 0, 0);
    TOneSeat* b = Put("0002", 100, 0);
    a->L018 = Bmp(60, 60, 0x123456);
    Select({b, a});
    ASSERT_EQ(m_Map->MoveSelection(5, 7), 1);
    EXPECT_EQ(LeftTop(a), std::make_pair(5, 7));
    EXPECT_EQ(LeftTop(b), std::make_pair(105, 7));
    ASSERT_EQ(m_Undo.History().size(), 1u);
    EXPECT_LT(m_Undo.Bytes(), 4000u);
    a->L004 = "renamed";   // a property change, not recorded
    ASSERT_EQ(m_Map->Undo(), 1);
    EXPECT_EQ(LeftTop(a), std::make_pair(0, 0));
    EXPECT_EQ(LeftTop(b), std::make_pair(100, 0));
    EXPECT_EQ(a->L018, Bmp(60, 60, 0x123456));
    EXPECT_EQ(a->L004, "renamed");
    m_Map->MoveSelection(3, 3);   // the undo emptied the selection: nothing moves
    EXPECT_EQ(m_Undo.History().size(), 1u);
}

// The seats are replaced by a load while the history still refers to the
// old ones: the history is cleared before anything can use them.
TEST_F(Editing, ReloadingTheSeatsClearsTheHistoryAndTheSelection)
{
    Exec("insert into L12 (L001, L014, L013, L015, L016) values ('0001', 0, 0, 60, 60)");
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    m_Map->SelectAll();
    m_Map->DeleteSelection();
    m_Map->Undo();
    TOneSeat* a = m_Map->Seats()[0].get();
    Select({a});
    ASSERT_EQ(m_Map->MoveSelection(10, 10), 1);
    ASSERT_EQ(m_Undo.History().size(), 1u);   // the move cut off the redo of the delete
    m_Map->SelectAll();

    ASSERT_EQ(m_Map->LoadSeats(), 1);        // the old seats are freed here
    EXPECT_TRUE(m_Map->Selection().empty());
    EXPECT_EQ(m_Map->Undo(), 0);
    EXPECT_EQ(m_Undo.History().size(), 0u);
    EXPECT_EQ(m_Map->Redo(), 0);
    EXPECT_EQ(LeftTop(m_Map->Seats()[0].get()), std::make_pair(0, 0));

    // A push after a reload starts a new history as well.
    m_Map->SelectAll();
    m_Map->MoveSelection(1, 1);
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    m_Map->SelectAll();
    m_Map->MoveSelection(2, 2);
    EXPECT_EQ(m_Undo.History().size(), 1u);
    ASSERT_EQ(m_Map->Undo(), 1);
    EXPECT_EQ(LeftTop(m_Map->Seats()[0].get()), std::make_pair(0, 0));
}
}
