// The editor's commands on the selection and the plan: aligns,
// distributions, rows of new seats, background and seat pictures, and the
// hall plan's save into M13.
#include "EditMapFixture.h"

#include <fstream>

namespace {
using Layout = EditMapFixture;

// Calls the aligns through member pointers on two seats of different size, with odd measures to
// show the rounding. For the horizontal centre the seats span 10 to 61, whose middle 35.5 is cut
// to 35; less half of each width that gives 35 - 10 = 25 and 35 - 5.5 = 29.5, cut to 29.
TEST_F(Layout, AlignsGiveTheirExactPlacesAndUndoRestoresThem)
{
    struct Case {
        const char* name;
        int (TEditArrange::*op)();
        std::vector<std::pair<int, int>> after;
    };
    // Seats: (10, 5) 20 x 30 and (50, 40) 11 x 13, selected in this order.
    const std::vector<Case> cases = {
        {"left", &TEditArrange::AlignLeft, {{10, 5}, {10, 40}}},
        {"right", &TEditArrange::AlignRight, {{41, 5}, {50, 40}}},
        {"horizontal centre", &TEditArrange::AlignHorzCentre, {{25, 5}, {29, 40}}},
        {"top", &TEditArrange::AlignTop, {{10, 5}, {50, 5}}},
        {"vertical centre", &TEditArrange::AlignVertCentre, {{10, 14}, {50, 22}}},   // c = t(24 + 5) = 29
        {"bottom", &TEditArrange::AlignBottom, {{10, 23}, {50, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Map->Seats().clear();
        // The records refer to seats freed by the line above, and the count of one checked below
        // needs an empty history.
        m_Undo.Clear();
        TOneSeat* a = Put("0001", 10, 5, 20, 30);
        TOneSeat* b = Put("0002", 50, 40, 11, 13);
        Select({a, b});
        ASSERT_EQ((m_Map.get()->*c.op)(), 1);
        EXPECT_EQ(LeftTop(a), c.after[0]);
        EXPECT_EQ(LeftTop(b), c.after[1]);
        ASSERT_EQ(m_Undo.History().size(), 1u);
        EXPECT_EQ(m_Undo.History()[0]->Count, 2);
        ASSERT_EQ(m_Map->Undo(), 1);
        EXPECT_EQ(LeftTop(a), std::make_pair(10, 5));
        EXPECT_EQ(LeftTop(b), std::make_pair(50, 40));
        ASSERT_EQ(m_Map->Redo(), 1);
        EXPECT_EQ(LeftTop(b), c.after[1]);
    }
    // One seat: it stays, and the edit is recorded; none selected: nothing.
    m_Undo.Clear();
    TOneSeat* one = m_Map->Seats()[0].get();
    Select({one});
    const auto before = LeftTop(one);
    m_Map->AlignLeft();
    EXPECT_EQ(LeftTop(one), before);
    EXPECT_EQ(m_Undo.History().size(), 1u);
    m_Map->ClearSelection();
    m_Map->AlignRight();
    EXPECT_EQ(m_Undo.History().size(), 1u);
}

TEST_F(Layout, DistributionsSpreadTheGapsEvenly)
{
    struct Case {
        std::vector<int> lefts;
        std::vector<int> expected;   // in the seats' order
        int result;
    };
    // Free space is the span less the widths, shared among the gaps in whole units. Lefts 0, 15,
    // 101 with widths of 10 span 111, leaving 81 for two gaps: 40 each, so the seats land at 0, 50
    // and 100. With 102 the free 82 divides evenly and the last seat stays. Lefts 0, 2, 4 span 14
    // against widths of 30, which leaves nothing to share.
    const Case cases[] = {
        {{0, 15, 101}, {0, 50, 100}, 1},     // remainder dropped: the last moves left
        {{0, 15, 102}, {0, 51, 102}, 1},
        {{101, 0, 15}, {100, 0, 50}, 1},     // selection order does not matter
        {{0, 15}, {0, 15}, 0},               // fewer than three
        {{0, 2, 4}, {0, 2, 4}, 0},           // widths exceed the span
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lefts));
        m_Map->Seats().clear();
        m_Undo.Clear();
        TSeatRefs sel;
        for (size_t i = 0; i < c.lefts.size(); ++i)
            sel.push_back(Put("000" + std::to_string(i + 1), c.lefts[i], 7, 10, 10));
        m_Map->Selection() = sel;
        EXPECT_EQ(m_Map->DistributeHorz(), c.result);
        for (size_t i = 0; i < sel.size(); ++i)
            EXPECT_EQ(sel[i]->L014, c.expected[i]) << i;
        // A refused distribution must leave the history alone as well as the seats.
        EXPECT_EQ(m_Undo.History().size(), c.result == 1 ? 1u : 0u);
    }
    // Equal left edges: the one selected later comes first and keeps its place.
    m_Map->Seats().clear();
    TOneSeat* a = Put("0001", 0, 0, 10, 10);
    TOneSeat* b = Put("0002", 0, 100, 20, 10);
    TOneSeat* c = Put("0003", 100, 200, 10, 10);
    Select({a, b, c});
    ASSERT_EQ(m_Map->DistributeHorz(), 1);   // order b, a, c: span 110, free 70, gap 35
    // b is 20 wide, so a lands at 0 + 20 + 35 = 55 and c at 55 + 10 + 35 = 100. With a first, b
    // would land at 45 instead, which is how the test tells the two orders apart.
    EXPECT_EQ(b->L014, 0);
    EXPECT_EQ(a->L014, 55);
    EXPECT_EQ(c->L014, 100);
    // Down the plan, the same with tops.
    Select({a, b, c});
    // The numbers of the first case above, with heights of 10 in place of widths.
    a->L013 = 0;
    b->L013 = 15;
    c->L013 = 101;
    ASSERT_EQ(m_Map->DistributeVert(), 1);
    EXPECT_EQ(std::vector<int>({a->L013, b->L013, c->L013}), std::vector<int>({0, 50, 100}));
}

TEST_F(Layout, RowsOfNewSeatsBelowTheLowestSeat)
{
    Put("0001", 0, 40, 60, 60);   // lowest bottom edge 100
    int w = 300, h = 200;
    // Five seats, two to a row. The first row starts 20 below the bottom edge at 100, and rows
    // follow every 60 + 20 = 80; lefts start at 10 and step by 60 + 10 = 70. The fifth seat has
    // the last row to itself. w and h are passed by reference and come back changed.
    ASSERT_EQ(m_Map->AddSeatsInGrid(w, h, 5, 2, 1, 10, 20), 1);
    std::vector<std::pair<int, int>> places;
    for (size_t i = 1; i < m_Map->Seats().size(); ++i)
        places.push_back(LeftTop(m_Map->Seats()[i].get()));
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{10, 120}, {80, 120}, {10, 200}, {80, 200}, {10, 280}}));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"0001", "0002", "0003", "0004", "0005", "0006"}));
    EXPECT_EQ(m_Map->Seats()[1]->L003, 1);
    EXPECT_EQ(w, 690);   // the extent was larger than asked
    EXPECT_EQ(h, 685);
    ASSERT_EQ(m_Map->Undo(), 1);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"0001"}));
    ASSERT_EQ(m_Map->Redo(), 1);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"0001", "0002", "0003", "0004", "0005", "0006"}));

    // Per row 0: nothing at all; count 0: an empty record and the size set.
    m_Undo.Clear();
    w = 1000;
    h = 900;
    m_Map->AddSeatsInGrid(w, h, 3, 0, 1, 10, 10);
    EXPECT_EQ(m_Map->Seats().size(), 6u);
    EXPECT_TRUE(m_Undo.History().empty());
    EXPECT_EQ(w, 1000);
    m_Map->AddSeatsInGrid(w, h, 0, 3, 1, 10, 10);
    EXPECT_EQ(m_Undo.History().size(), 1u);
    EXPECT_EQ(m_Map->HallWidth(), 1000);
    EXPECT_EQ(m_Map->HallHeight(), 900);

    // An empty plan: vertical spacing 1 puts the first row at 1; no
    // horizontal spacing makes the seats of a row touch.
    m_Map->Seats().clear();
    m_Undo.Clear();
    m_Map->AddSeatsInGrid(w, h, 3, 3, 0, 0, 1);
    EXPECT_EQ(LeftTop(m_Map->Seats()[0].get()), std::make_pair(0, 1));
    EXPECT_EQ(LeftTop(m_Map->Seats()[1].get()), std::make_pair(60, 1));
    EXPECT_EQ(LeftTop(m_Map->Seats()[2].get()), std::make_pair(120, 1));
    // The fifth argument ends up in L003 of the new seats: 1 in the first call of this test, 0
    // here.
    EXPECT_EQ(m_Map->Seats()[0]->L003, 0);
}

TEST_F(Layout, BackgroundFromBmpOrJpegStoredAsBmpWithUndo)
{
    const std::string jpg = m_Dir.File("hall.jpg");
    ASSERT_TRUE(WriteJpeg(jpg, 800, 700, 0x2040C0));
    const std::string bmp = m_Dir.File("hall.bmp");
    std::ofstream(bmp, std::ios::binary) << Bmp(900, 100, 0x00FF00);
    const std::string text = m_Dir.File("notes.txt");
    std::ofstream(text) << "not a picture";

    // The two failures are told apart: 0 for a file that is not there, -1 for one that cannot be
    // read as a picture. Neither touches the background or the history.
    EXPECT_EQ(m_Map->SetBackgroundFile(m_Dir.File("missing.jpg")), 0);
    EXPECT_EQ(m_Map->SetBackgroundFile(text), -1);
    EXPECT_TRUE(m_Map->Background().empty());
    EXPECT_TRUE(m_Undo.History().empty());
    EXPECT_EQ(m_Map->ClearBackground(), 1);   // nothing to clear: nothing recorded
    EXPECT_TRUE(m_Undo.History().empty());

    ASSERT_EQ(m_Map->SetBackgroundFile(jpg), 1);
    QImage stored = TEditArrange::DecodeBmp(m_Map->Background());
    ASSERT_FALSE(stored.isNull());   // kept as a BMP
    EXPECT_EQ(stored.size(), QSize(800, 700));
    EXPECT_EQ(m_Map->HallWidth(), 800);
    EXPECT_EQ(m_Map->HallHeight(), 700);
    // Kept byte for byte, so the undo below has to bring back the stored picture itself and not
    // just one of the same size.
    const std::string fromJpeg = m_Map->Background();

    ASSERT_EQ(m_Map->SetBackgroundFile(bmp), 1);
    EXPECT_EQ(TEditArrange::DecodeBmp(m_Map->Background()).size(), QSize(900, 100));
    ASSERT_EQ(m_Map->ClearBackground(), 1);
    EXPECT_TRUE(m_Map->Background().empty());
    ASSERT_EQ(m_Map->Undo(), 1);   // the clear
    EXPECT_EQ(TEditArrange::DecodeBmp(m_Map->Background()).size(), QSize(900, 100));
    ASSERT_EQ(m_Map->Undo(), 1);   // the BMP
    EXPECT_EQ(m_Map->Background(), fromJpeg);
    ASSERT_EQ(m_Map->Undo(), 1);   // the JPEG
    EXPECT_TRUE(m_Map->Background().empty());
    // The redos replay JPEG, BMP and clear, so the plan ends without a background and the index
    // stands past the third record.
    ASSERT_EQ(m_Map->Redo(), 1);
    ASSERT_EQ(m_Map->Redo(), 1);
    ASSERT_EQ(m_Map->Redo(), 1);
    EXPECT_TRUE(m_Map->Background().empty());
    EXPECT_EQ(m_Undo.Index(), 3u);
}

TEST_F(Layout, SeatPicturesFromFilesAreStoredAsBmp)
{
    const std::string jpg = m_Dir.File("seat.jpg");
    ASSERT_TRUE(WriteJpeg(jpg, 30, 20, 0xFF0000));
    TOneSeat* s = Put("0001", 0, 0);
    ASSERT_EQ(m_Map->Lock(), 0);
    EXPECT_EQ(m_Map->SetPictureFile(s->L019, jpg), 1);
    EXPECT_EQ(TEditArrange::DecodeBmp(s->L019).size(), QSize(30, 20));
    const std::string kept = s->L019;
    // The project file exists but is a database, so this is -1 rather than 0. Both failed loads
    // must leave the earlier picture in place.
    EXPECT_EQ(m_Map->SetPictureFile(s->L019, m_ProjectFile), -1);
    EXPECT_EQ(m_Map->SetPictureFile(s->L019, m_Dir.File("none.bmp")), 0);
    EXPECT_EQ(s->L019, kept);
    EXPECT_EQ(m_Map->ClearPicture(s->L019), 1);
    EXPECT_TRUE(s->L019.empty());
    m_Map->Unlock();
    EXPECT_TRUE(m_Undo.History().empty());   // seat pictures are not undone
}

TEST_F(Layout, SavingThePlanKeepsOneRowAndAFailureKeepsTheOldOne)
{
    const std::string bg = Bmp(30, 20, 0x123456);
    m_Map->Background() = bg;
    ASSERT_EQ(m_Map->SavePlan(1024, 768), 1);
    ASSERT_EQ(m_Map->SavePlan(800, 600), 1);
    auto rows = Rows("select M001, M002, M003 from M13");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["M001"], "800");
    EXPECT_EQ(rows[0]["M002"], "600");
    EXPECT_EQ(rows[0]["M003"], bg);

    // A second map starts without the plan in memory, so what it shows must have come from M13.
    TEditArrange reread(plxtest::AssetsDir() + "Images/");
    ASSERT_EQ(reread.LoadBackground(), 1);
    EXPECT_EQ(reread.HallWidth(), 800);
    EXPECT_EQ(reread.Background(), bg);

    // The trigger makes an insert into M13 fail inside SavePlan. The row of 800 x 600 must
    // survive, so a save that removes the old row first has to take that back. The size 1 x 1
    // would give away a row that got through.
    Exec("create trigger refuse before insert on M13 begin select raise(abort, 'refused'); end");
    EXPECT_EQ(m_Map->SavePlan(1, 1), -1);
    rows = Rows("select M001 from M13");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["M001"], "800");
}
}
