// The seat-assignment map: each seat captioned with its assigned delegate's
// name (never its title), the first assignment of a seat winning, seat IDs
// matched as the assignment store compares them; its hit test; and the
// assignments surviving a reload of the seats.
#include "SeatAssignFixture.h"
#include "TMemSetArrangeU.h"
#include "TSeatWithMemHandlersU.h"
#include "TSeatsLoadStepsU.h"

#include <memory>

namespace {
constexpr QRgb kRed = 0xFFFF0000u;

class SeatAssignMap : public SeatAssignFixture {
public:
    void SetUp() override
    {
        SeatAssignFixture::SetUp();
        plxtest::EnsureApp();
        m_Map = std::make_unique<TMemSetArrange>(plxtest::AssetsDir() + "Images/");
    }
    // A seat of 60 x 40 with no picture and no unit box, its title and
    // caption in red.
    static TOneSeat Bare(const std::string& id, int left, int top)
    {
        TOneSeat s(1);
        s.L001 = id;
        s.L014 = left;
        s.L013 = top;
        s.L015 = 60;
        s.L016 = 40;
        s.L004 = "TITLE";
        s.L006 = 0;
        s.L007 = 1;
        s.L029 = 0x0000FF;   // red, stored as 0x00BBGGRR
        for (int st = 0; st < 5; ++st)
            *s.Picture(st) = Bmp(2, 2, 0xFFFFFF);
        return s;
    }
    void Add(const TOneSeat& s) { m_Map->Seats().push_back(std::make_unique<TOneSeat>(s)); }
    static TOneSeatWithMem Assign(const std::string& seat, const std::string& name)
    {
        TOneMember m = Member("M-" + name, name);
        return TOneSeatWithMem(seat, "", &m, 1);
    }
    // Red pixels inside a seat's rectangle.
    int RedIn(int left, int top)
    {
        EXPECT_EQ(m_Map->GrowToExtent(), 1);
        EXPECT_EQ(m_Map->Redraw(), 1);
        const QImage& img = m_Map->Bitmap();
        int n = 0;
        for (int y = top; y < top + 40; ++y)
            for (int x = left; x < left + 60; ++x)
                n += img.pixel(x, y) == kRed;
        return n;
    }
    std::unique_ptr<TMemSetArrange> m_Map;
};

TEST_F(SeatAssignMap, SeatsAreCaptionedWithTheirDelegatesNamesOnly)
{
    Add(Bare("0001", 0, 0));
    Add(Bare("0002", 100, 0));
    Add(Bare("0003", 200, 0));
    Add(Bare("0004", 300, 0));
    ASSERT_EQ(m_Map->SetAssignments({Assign("0001", "Ann"), Assign(" 0002 ", "Bob"), Assign("0004", "  "),
                                     Assign("0001", "Other")}),
              1);
    EXPECT_GT(RedIn(0, 0), 0);      // Ann
    EXPECT_GT(RedIn(100, 0), 0);    // Bob: the seat ID with blanks is the same seat
    EXPECT_EQ(RedIn(200, 0), 0);    // no assignment: no caption, not the title
    EXPECT_EQ(RedIn(300, 0), 0);    // a blank name draws nothing
    // The first assignment of a seat gives its caption.
    m_Map->Lock();
    const std::string caption = m_Map->Assignments().at(0).Member->D002;
    m_Map->Unlock();
    EXPECT_EQ(caption, "Ann");
    const int ann = RedIn(0, 0);
    ASSERT_EQ(m_Map->SetAssignments({Assign("0001", "Other")}), 1);
    EXPECT_NE(RedIn(0, 0), ann);
    // Letter case counts: "a1" is not the seat "A1".
    Add(Bare("A1", 400, 0));
    ASSERT_EQ(m_Map->SetAssignments({Assign("a1", "Ann")}), 1);
    EXPECT_EQ(RedIn(400, 0), 0);
    // No assignments at all: no captions.
    ASSERT_EQ(m_Map->SetAssignments({}), 1);
    EXPECT_EQ(RedIn(0, 0), 0);
}

TEST_F(SeatAssignMap, ANameWiderThanItsSeatIsCutAtTheSeat)
{
    Add(Bare("0001", 0, 0));
    Add(Bare("0002", 100, 0));
    ASSERT_EQ(m_Map->SetAssignments({Assign("0001", "Alexandra Montgomery"), Assign("0002", "欧阳司马长名字")}), 1);
    EXPECT_GT(RedIn(0, 0), 0);
    EXPECT_GT(RedIn(100, 0), 0);
    // Nothing of either name between or beside the seats.
    const QImage& img = m_Map->Bitmap();
    for (int y = 0; y < 40; ++y)
        for (int x : {61, 70, 80, 90, 99, 161, 170, 180})
            EXPECT_NE(img.pixel(x, y), kRed) << x << "," << y;
}

TEST_F(SeatAssignMap, HitTestGivesTheFirstSeatHoldingThePoint)
{
    Add(Bare("0001", 10, 10));    // 10..70 x 10..50
    Add(Bare("0002", 50, 30));    // overlaps the first, drawn on top of it
    struct TCase {
        int X, Y;
        const char* Expected;
    };
    const TCase cases[] = {
        {10, 10, "0001"}, {70, 50, "0001"}, {60, 40, "0001"},   // edges included; the earlier seat wins
        {71, 40, "0002"}, {110, 70, "0002"},
        {9, 10, "keep"}, {111, 71, "keep"}, {0, 0, "keep"},    // outside every seat: the id is left alone
    };
    for (const TCase& c : cases) {
        std::string id = "keep";
        EXPECT_EQ(m_Map->HitTestSeat(c.X, c.Y, id), 1);
        EXPECT_EQ(id, c.Expected) << c.X << "," << c.Y;
    }
}

TEST_F(SeatAssignMap, ReloadingTheSeatsKeepsTheAssignments)
{
    AddSeat("0001", "1");
    AddSeat("0002", "2");
    ASSERT_EQ(m_Map->SetAssignments({Assign("0002", "Bob")}), 1);
    ASSERT_EQ(plxseatload::LoadSeatMap(m_Map.get()), 1);
    m_Map->Lock();
    EXPECT_EQ(m_Map->Seats().size(), 2u);
    EXPECT_EQ(m_Map->Assignments().size(), 1u);
    EXPECT_TRUE(m_Map->Selection().empty());
    m_Map->Unlock();
}
}
