// The seat map's painter checked pixel by pixel on small plans: background
// and hall size, seat pictures by kind and state (own, default, none,
// transparent, stretched), caption places, unit-ID boxes and selection marks.
#include "SeatsFixture.h"
#include "TEditArrangeU.h"
#include "TLanguageU.h"
#include "TSeatsLoadStepsU.h"
#include "VaruU.h"

#include <QFontMetrics>
#include <QPainter>

#include <memory>

namespace {
constexpr QRgb kWhite = 0xFFFFFFFFu;

class SeatMapPainter : public SeatsFixture {
public:
    void SetUp() override
    {
        SeatsFixture::SetUp();
        plxtest::EnsureApp();
        m_Map = std::make_unique<TEditArrange>(plxtest::AssetsDir() + "Images/");
    }

    // A seat drawn with nothing but its picture.
    static TOneSeat Bare(int left, int top, int w, int h, int kind = 1, int state = 1)
    {
        TOneSeat s(kind);
        s.L014 = left;
        s.L013 = top;
        s.L015 = w;
        s.L016 = h;
        s.L008 = state;
        s.L004 = "";
        s.L006 = 0;
        return s;
    }
    void Add(const TOneSeat& s) { m_Map->Seats().push_back(std::make_unique<TOneSeat>(s)); }
    const QImage& Paint()
    {
        EXPECT_EQ(m_Map->GrowToExtent(), 1);
        EXPECT_EQ(m_Map->Redraw(), 1);
        return m_Map->Bitmap();
    }
    // The bounding box of the pixels of a colour inside an area.
    static QRect Ink(const QImage& img, QRgb colour, QRect area = {})
    {
        if (area.isNull())
            area = img.rect();
        QRect box;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (img.pixel(x, y) == colour)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    static bool AllWhite(const QImage& img, QRect area)
    {
        return Ink(img, kWhite, area) == area
            && [&] {
                   for (int y = area.top(); y <= area.bottom(); ++y)
                       for (int x = area.left(); x <= area.right(); ++x)
                           if (img.pixel(x, y) != kWhite)
                               return false;
                   return true;
               }();
    }
    // An image of the picture as a seat map measures fonts (96 dpi).
    static QImage Probe()
    {
        QImage img(10, 10, QImage::Format_RGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }

    std::unique_ptr<TEditArrange> m_Map;
};

TEST_F(SeatMapPainter, AnEmptyPlanIsAWhiteMinimumHall)
{
    const QImage& img = Paint();
    EXPECT_EQ(img.size(), QSize(690, 685));
    EXPECT_TRUE(AllWhite(img, img.rect()));
}

// A map's picture is made when first asked for: until then drawing keeps
// nothing, and the picture then shows the plan exactly as drawing it all
// along would have; from then on drawing goes into it.
TEST_F(SeatMapPainter, NoPictureIsHeldUntilAskedForAndItThenShowsThePlanAsDrawn)
{
    auto drawPlan = [](TEditArrange& map) {
        TOneSeat a = Bare(0, 0, 60, 60);
        TOneSeat b = Bare(100, 0, 60, 60);
        b.L004 = "Hi";
        b.L006 = 1;
        b.L002 = "12";
        map.Seats().push_back(std::make_unique<TOneSeat>(a));
        map.Seats().push_back(std::make_unique<TOneSeat>(b));
        map.Selection().push_back(map.Seats()[1].get());
        map.GrowToExtent();
        map.Redraw();
        map.Seats()[0]->L008 = 2;   // a state change repainted in place
        map.RedrawSeat(*map.Seats()[0]);
    };
    TEditArrange eager(plxtest::AssetsDir() + "Images/");
    ASSERT_EQ(eager.Lock(), 0);
    EXPECT_TRUE(eager.Bitmap().isNull());   // asked for before anything: 0 x 0
    drawPlan(eager);
    eager.Unlock();

    ASSERT_EQ(m_Map->Lock(), 0);
    drawPlan(*m_Map);
    EXPECT_FALSE(m_Map->HasPicture());
    const QImage late = m_Map->Bitmap().copy();
    EXPECT_TRUE(m_Map->HasPicture());
    EXPECT_EQ(late.size(), QSize(690, 685));
    EXPECT_EQ(late, eager.Bitmap());
    m_Map->DrawSelectionMarks();   // off
    EXPECT_NE(m_Map->Bitmap(), late);
    m_Map->Unlock();
}

TEST_F(SeatMapPainter, ABackgroundLargerThanTheStoredHallIsDrawnUnscaledWithWhiteBelow)
{
    std::string bg = Bmp(1000, 500, 0x336699);
    TSqlQuery q;
    q.SetConnectionString(m_ProjectFile);
    q.SetSQL("insert into M13 values (800, 600, :P)");
    q.ParamByName("P").SetBlob(bg);
    q.ExecSQL();
    ASSERT_EQ(m_Map->LoadBackground(), 1);
    EXPECT_EQ(m_Map->HallWidth(), 800);
    int w = 0, h = 0;
    m_Map->GetExtent(w, h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 685);
    const QImage& img = Paint();
    EXPECT_EQ(img.size(), QSize(1000, 685));
    EXPECT_EQ(img.pixel(999, 499), 0xFF336699u);
    EXPECT_EQ(img.pixel(0, 0), 0xFF336699u);
    EXPECT_TRUE(AllWhite(img, QRect(0, 500, 1000, 185)));
    // An empty M13 gives no background and a hall of nothing, raised again.
    Exec("delete from M13");
    ASSERT_EQ(m_Map->LoadBackground(), 1);
    EXPECT_TRUE(m_Map->Background().empty());
    EXPECT_EQ(m_Map->HallWidth(), 0);
}

TEST_F(SeatMapPainter, ExtentAndHallSizeFollowSeatsAndNeverShrinkBelowThem)
{
    Add(Bare(700, 20, 60, 60));
    int w = 0, h = 0;
    m_Map->GetExtent(w, h);
    EXPECT_EQ(w, 760);
    EXPECT_EQ(h, 685);
    m_Map->Seats().clear();
    w = 600;
    h = 900;
    ASSERT_EQ(m_Map->SetHallSize(w, h), 1);
    EXPECT_EQ(w, 690);   // the caller learns the width used
    EXPECT_EQ(h, 900);
    EXPECT_EQ(m_Map->Bitmap().size(), QSize(690, 900));
    m_Map->GrowToExtent();   // never shrinks
    EXPECT_EQ(m_Map->HallHeight(), 900);
}

TEST_F(SeatMapPainter, SeatPicturesByKindAndState)
{
    const QImage active = TEditArrange::DecodeBmp(m_Map->Stream(TEditArrange::DefaultStreamIndex(1, 2)));
    ASSERT_FALSE(active.isNull());   // the shipped default pictures
    ASSERT_EQ(active.size(), QSize(60, 60));
    for (int kind = 0; kind < 3; ++kind)
        for (int state = 0; state < 5; ++state)
            EXPECT_FALSE(m_Map->Stream(TEditArrange::DefaultStreamIndex(kind, state)).empty()) << kind << state;

    TOneSeat byDefault = Bare(0, 0, 60, 60, 1, 2);                   // active, no own picture
    TOneSeat own = Bare(100, 0, 60, 60, 1, 2);
    own.L019 = Bmp(4, 4, 0x00FF00);                                  // its own active picture
    TOneSeat unknownKind = Bare(200, 0, 60, 60, 3, 1);              // no picture
    TOneSeat unknownState = Bare(300, 0, 60, 60, 0, 7);             // no picture
    TOneSeat broken = Bare(400, 0, 60, 60, 1, 1);
    broken.L018 = "not a bitmap";
    broken.L004 = "B";
    broken.L029 = 0x0000FF;                                          // red caption
    for (const auto& s : {byDefault, own, unknownKind, unknownState, broken})
        Add(s);
    const QImage& img = Paint();
    bool same = true;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            same = same && img.pixel(x, y) == (active.pixel(x, y) | 0xFF000000u);
    EXPECT_TRUE(same) << "the default active delegate picture, unscaled";
    EXPECT_EQ(Ink(img, 0xFF00FF00u, QRect(100, 0, 60, 60)), QRect(100, 0, 60, 60));
    EXPECT_TRUE(AllWhite(img, QRect(200, 0, 60, 60)));
    EXPECT_TRUE(AllWhite(img, QRect(300, 0, 60, 60)));
    // A picture that does not decode: no picture, but the caption is drawn.
    EXPECT_FALSE(Ink(img, 0xFFFF0000u, QRect(400, 0, 60, 60)).isNull());
}

TEST_F(SeatMapPainter, StretchedAndTransparentPictures)
{
    // 2 x 2: blue top-left, green top-right, black lower-left (the key), red lower-right.
    QImage pic(2, 2, QImage::Format_RGB32);
    pic.setPixel(0, 0, 0xFF0000FF);
    pic.setPixel(1, 0, 0xFF00FF00);
    pic.setPixel(0, 1, 0xFF000000);
    pic.setPixel(1, 1, 0xFFFF0000);
    TOneSeat opaque = Bare(0, 0, 60, 40);
    opaque.L018 = TEditArrange::BmpBytes(pic);
    TOneSeat clear = opaque;
    clear.L014 = 100;
    clear.L007 = 1;
    Add(opaque);
    Add(clear);
    const QImage& img = Paint();
    EXPECT_EQ(Ink(img, 0xFF0000FFu, QRect(0, 0, 60, 40)), QRect(0, 0, 30, 20));
    EXPECT_EQ(Ink(img, 0xFF00FF00u, QRect(0, 0, 60, 40)), QRect(30, 0, 30, 20));
    EXPECT_EQ(Ink(img, 0xFF000000u, QRect(0, 0, 60, 40)), QRect(0, 20, 30, 20));
    EXPECT_EQ(Ink(img, 0xFFFF0000u, QRect(0, 0, 60, 40)), QRect(30, 20, 30, 20));
    // Transparent: the lower-left colour is left out, the hall shows through.
    EXPECT_TRUE(AllWhite(img, QRect(100, 20, 30, 20)));
    EXPECT_EQ(Ink(img, 0xFFFF0000u, QRect(100, 0, 60, 40)), QRect(130, 20, 30, 20));
}

TEST_F(SeatMapPainter, CaptionsSitOnTheBottomEdgeAsAligned)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    QImage probe = Probe();
    QFontMetrics fm(font, &probe);
    const int tw = fm.horizontalAdvance(QStringLiteral("Ab"));
    const int th = fm.height();
    struct Case { int align, state, colour; int expectedX; };
    // Seat at left 100 + 200 * i, width 80; bottom edge 130.
    const Case cases[] = {{0, 0, 0x0000FF, 100}, {1, 3, 0x00FF00, 300 + (80 - tw) / 2}, {2, 4, 0xFF0000, 580 - tw}};
    QRect firstInk;
    int i = 0;
    for (const auto& c : cases) {
        TOneSeat s = Bare(100 + 200 * i, 70, 80, 60, 3, c.state);
        s.L004 = "Ab";
        s.L022 = "DejaVu Sans";
        s.L023 = 12;
        s.L033 = c.align;
        s.L028 = s.L029 = s.L030 = s.L031 = s.L032 = 0x808080;
        (c.state == 0 ? s.L028 : c.state == 3 ? s.L031 : s.L032) = c.colour;
        Add(s);
        ++i;
    }
    const QImage& img = Paint();
    const QRgb rgb[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};   // 0x00BBGGRR stored, drawn as RGB
    i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        QRect ink = Ink(img, rgb[i], QRect(0, 0, 690, 685));
        ASSERT_FALSE(ink.isNull());
        QRect box(c.expectedX, 130 - th - 1, tw, th);
        EXPECT_TRUE(box.contains(ink)) << "ink outside the text box";
        // The same text is drawn alike: its ink sits at the same offset in every box.
        if (i == 0)
            firstInk = ink.translated(-box.topLeft());
        else
            EXPECT_EQ(ink.translated(-box.topLeft()), firstInk);
        ++i;
    }
}

TEST_F(SeatMapPainter, CaptionTextBlankPlaceholderAndUntrimmedWidth)
{
    TOneSeat blank = Bare(0, 0, 60, 60, 3);
    blank.L004 = "   ";
    EXPECT_EQ(m_Map->DrawCaption(blank), 0);
    TOneSeat named = Bare(100, 0, 60, 60, 3);
    named.L005 = 1;   // the delegate's name: the placeholder in the editor
    named.L029 = 0x0000FF;
    Add(named);
    const QImage& img = Paint();
    EXPECT_FALSE(Ink(img, 0xFFFF0000u).isNull());
    // A title with blanks at both ends is measured with them (centred
    // " A " starts where the blanks make it).
    TOneSeat spaced = Bare(300, 0, 60, 60, 3);
    spaced.L004 = " W ";
    spaced.L033 = 0;
    spaced.L029 = 0x00FF00;
    m_Map->Seats().clear();
    Add(spaced);
    const QImage& img2 = Paint();
    QRect ink = Ink(img2, 0xFF00FF00u);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.left(), 301);   // the leading blank is drawn
}

TEST_F(SeatMapPainter, ACaptionWiderThanItsSeatIsCutAtTheSeatInEveryAlignment)
{
    for (int align : {0, 1, 2}) {
        SCOPED_TRACE(align);
        m_Map->Seats().clear();
        TOneSeat s = Bare(100, 0, 60, 60, 3);
        s.L004 = "Delegate unit with a long title";
        s.L022 = "DejaVu Sans";
        s.L023 = 12;
        s.L033 = align;
        s.L029 = 0x0000FF;
        Add(s);
        const QRect ink = Ink(Paint(), 0xFFFF0000u);
        ASSERT_FALSE(ink.isNull());
        EXPECT_GE(ink.left(), 100);
        EXPECT_LE(ink.right(), 159);
    }
}

// The ink of a caption stays on its seat, cut or not, even where the
// letters reach beyond their advance: a "J" left of its origin, italics
// past their end on either side.
TEST_F(SeatMapPainter, ACaptionsInkStaysOnItsSeat)
{
    struct TCase {
        const char* Family;
        const char* Text;
        bool Bold, Italic;
    };
    const TCase cases[] = {
        {"DejaVu Sans", "Joana Jones", false, false}, {"DejaVu Sans", "Joana Jones", false, true},
        {"DejaVu Sans", "Joana Jones", true, true},   {"宋体", "Joana Jones", false, false},
        {"宋体", "代表团主席张三", true, true},       {"DejaVu Sans", "ffffffffiii", false, true},
    };
    for (const TCase& c : cases)
        for (int size : {8, 14})
            for (int width : {24, 45, 66, 87})
                for (int align : {0, 1, 2}) {
                    SCOPED_TRACE(std::string(c.Family) + " '" + c.Text + "' " + std::to_string(size) + "pt bold "
                                 + std::to_string(c.Bold) + " italic " + std::to_string(c.Italic) + ", width "
                                 + std::to_string(width) + ", align " + std::to_string(align));
                    m_Map->Seats().clear();
                    TOneSeat s = Bare(100, 0, width, 60, 3);
                    s.L004 = c.Text;
                    s.L022 = c.Family;
                    s.L023 = size;
                    s.L024 = c.Bold;
                    s.L025 = c.Italic;
                    s.L033 = align;
                    s.L029 = 0x0000FF;
                    Add(s);
                    const QRect ink = Ink(Paint(), 0xFFFF0000u);
                    if (ink.isNull())
                        continue;   // nothing fits a seat this narrow
                    EXPECT_GE(ink.left(), 100);
                    EXPECT_LE(ink.right(), 100 + width - 1);
                }
}

// A new seat's default title (its kind's language text) shows whole on a
// seat of the default size in either language: drawn on the seat it has
// the ink it has on a seat wide enough for anything.
TEST_F(SeatMapPainter, DefaultTitlesShowWholeOnADefaultSeat)
{
    constexpr int kColour = 0x123456;   // stored 0x00BBGGRR
    const QRgb drawn = qRgb(0x56, 0x34, 0x12);
    // The table is put back however the test ends: a failed assertion
    // must not leave the later tests a language table that is gone.
    struct TRestore {
        TLanguage* Old = g_Language;
        ~TRestore() { g_Language = Old; }
    } restore;
    for (const char* language : {"Chinese", "English"}) {
        TLanguage table(plxtest::AssetsDir(), language);
        g_Language = &table;
        for (int kind : {0, 1}) {
            TOneSeat seat(kind);
            SCOPED_TRACE(std::string(language) + " " + seat.L004);
            ASSERT_FALSE(seat.L004.empty());
            seat.L014 = 100;
            seat.L006 = 0;
            seat.L029 = kColour;
            TOneSeat wide = seat;
            wide.L014 = 300;
            wide.L015 = 400;
            m_Map->Seats().clear();
            Add(seat);
            Add(wide);
            const QImage& img = Paint();
            const QRect whole = Ink(img, drawn, QRect(300, 0, 400, 60));
            ASSERT_FALSE(whole.isNull());
            EXPECT_EQ(Ink(img, drawn, QRect(100, 0, 60, 60)).size(), whole.size());
        }
        g_Language = restore.Old;
    }
}

TEST_F(SeatMapPainter, UnitIdBoxAtTheTopLeftCorner)
{
    TOneSeat s = Bare(50, 40, 60, 60, 3);
    s.L002 = "12";
    s.L006 = 1;
    TOneSeat hidden = Bare(200, 40, 60, 60, 3);
    hidden.L002 = "34";
    Add(s);
    Add(hidden);
    QImage probe = Probe();
    QFontMetrics fm(TEditArrange::StandingFont(), &probe);
    const int tw = fm.horizontalAdvance(QStringLiteral("12")), th = fm.height();
    const QImage& img = Paint();
    const QRect box(50, 40, tw + 3, th + 3);
    EXPECT_EQ(Ink(img, 0xFF000000u, QRect(40, 30, 100, 100)), box);
    for (int x = box.left(); x <= box.right(); ++x) {
        EXPECT_EQ(img.pixel(x, box.top()), 0xFF000000u);
        EXPECT_EQ(img.pixel(x, box.bottom()), 0xFF000000u);
    }
    for (int y = box.top(); y <= box.bottom(); ++y) {
        EXPECT_EQ(img.pixel(box.left(), y), 0xFF000000u);
        EXPECT_EQ(img.pixel(box.right(), y), 0xFF000000u);
    }
    QRect red = Ink(img, 0xFFFF0000u, box);
    EXPECT_FALSE(red.isNull());
    EXPECT_TRUE(box.adjusted(1, 1, -1, -1).contains(red));
    EXPECT_TRUE(AllWhite(img, QRect(200, 40, 60, 60)));   // L006 0: no box
    EXPECT_EQ(m_Map->DrawUnitId(hidden), 0);
}

TEST_F(SeatMapPainter, MarksAreEightSquaresAndDrawingThemTwiceRestoresThePicture)
{
    TOneSeat s = Bare(100, 10, 60, 61, 1, 1);
    Add(s);
    const QImage before = Paint().copy();
    ASSERT_EQ(m_Map->Lock(), 0);
    TOneSeat& seat = *m_Map->Seats()[0];
    m_Map->DrawSeatMarks(seat);
    const QImage marked = m_Map->Bitmap().copy();
    m_Map->DrawSeatMarks(seat);
    EXPECT_EQ(m_Map->Bitmap(), before);
    m_Map->Unlock();
    // Where the marks changed the picture: 8 squares of 6 x 6.
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (marked.pixel(x, y) != before.pixel(x, y)) {
                ++changed;
                EXPECT_EQ(marked.pixel(x, y), before.pixel(x, y) ^ 0x007FFFFFu);
            }
    EXPECT_EQ(changed, 8 * 36);
    // Left edge middle: my = 40.5, rows 37 to 42; maroon on white.
    for (int y = 37; y <= 42; ++y)
        EXPECT_NE(marked.pixel(97, y), before.pixel(97, y)) << y;
    EXPECT_EQ(marked.pixel(97, 36), before.pixel(97, 36));
    EXPECT_EQ(marked.pixel(97, 43), before.pixel(97, 43));
    EXPECT_EQ(marked.pixel(97, 38), 0xFF800000u);   // maroon where the hall was white
    EXPECT_EQ(marked.pixel(102, 38), before.pixel(102, 38) ^ 0x007FFFFFu);
}

TEST_F(SeatMapPainter, LoadingSeatsEmptiesTheSelectionAndCountsAGeneration)
{
    Exec("insert into L12 (L001, L002, L003, L008, L013, L014, L015, L016, L006) "
         "values ('0002', '2', 1, 1, 0, 100, 60, 60, 1), ('0001', '1', 0, 1, 0, 0, 60, 60, 1)");
    Add(Bare(0, 0, 10, 10));
    ASSERT_EQ(m_Map->Lock(), 0);
    m_Map->Selection().push_back(m_Map->Seats()[0].get());
    m_Map->Unlock();
    const auto gen = m_Map->SeatsGeneration();
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    EXPECT_TRUE(m_Map->Selection().empty());
    EXPECT_EQ(m_Map->SeatsGeneration(), gen + 1);
    ASSERT_EQ(m_Map->Seats().size(), 2u);
    EXPECT_EQ(m_Map->Seats()[0]->L001, "0001");
    // Nothing selected: the marks draw nothing.
    const QImage before = Paint().copy();
    m_Map->DrawSelectionMarks();
    EXPECT_EQ(m_Map->Bitmap(), before);
    // A load that cannot read keeps the seats.
    SetProjectPath(GarbageFile());
    EXPECT_EQ(m_Map->LoadSeats(), -1);
    EXPECT_EQ(m_Map->Seats().size(), 2u);
    EXPECT_EQ(m_Map->LoadBackground(), -1);
}

TEST_F(SeatMapPainter, MissingDefaultPicturesLeaveSeatsWithCaptionAndBox)
{
    TEditArrange bare(m_Dir.File("no-images/"));
    for (int i = 1; i < TEditArrange::kStreamCount; ++i)
        EXPECT_TRUE(bare.Stream(i).empty());
    TOneSeat s(1);
    s.L002 = "7";
    s.L029 = 0x0000FF;
    bare.Seats().push_back(std::make_unique<TOneSeat>(s));
    bare.GrowToExtent();
    bare.Redraw();
    EXPECT_FALSE(Ink(bare.Bitmap(), 0xFFFF0000u, QRect(0, 40, 60, 20)).isNull());   // caption
    EXPECT_EQ(bare.Bitmap().pixel(0, 0), 0xFF000000u);                              // box border
    EXPECT_EQ(bare.Bitmap().pixel(30, 30), kWhite);                                  // no picture
    EXPECT_EQ(bare.LoadPictureFile(bare.Stream(1), "  "), -1);
    EXPECT_EQ(bare.LoadPictureFile(bare.Stream(1), m_ProjectFile), -1);   // not a BMP
}

// A plan saved through the seat store and read back by a map shows every
// seat's own picture of its state at once; saved again with one picture
// changed (the other rows left as stored), a reload shows the new picture
// and the others as before, never an earlier picture of the same seat.
TEST_F(SeatMapPainter, APlanSavedAndReloadedShowsEachSeatsOwnPictures)
{
    struct Colour {
        unsigned Rgb;
        QRgb Pixel;
    };
    const Colour blue{0x0000FF, 0xFF0000FFu}, green{0x00FF00, 0xFF00FF00u}, red{0xFF0000, 0xFFFF0000u},
        yellow{0xFFFF00, 0xFFFFFF00u};
    TSeatVector plan;
    for (int i = 0; i < 3; ++i) {
        TOneSeat s = Bare(i * 100, 0, 40, 30, 1, i + 1);   // normal, active, request
        s.L001 = "000" + std::to_string(3 - i);             // stored in the other order
        for (int st = 0; st < 5; ++st)
            *s.Picture(st) = Bmp(4, 3, st == s.L008 ? (i == 0 ? blue : i == 1 ? green : red).Rgb : yellow.Rgb);
        plan.push_back(s);
    }
    auto saveAndReload = [&] {
        ASSERT_TRUE(m_Seats->AddList.AppendAll(plan));
        ASSERT_EQ(m_Seats->SaveAll(), 1);
        ASSERT_EQ(m_Map->LoadSeats(), 1);
    };
    saveAndReload();
    {
        const QImage& img = Paint();
        EXPECT_EQ(Ink(img, blue.Pixel, QRect(0, 0, 40, 30)), QRect(0, 0, 40, 30));
        EXPECT_EQ(Ink(img, green.Pixel, QRect(100, 0, 40, 30)), QRect(100, 0, 40, 30));
        EXPECT_EQ(Ink(img, red.Pixel, QRect(200, 0, 40, 30)), QRect(200, 0, 40, 30));
    }
    plan[1].L019 = Bmp(4, 3, yellow.Rgb);   // the active picture of the middle seat
    saveAndReload();
    const QImage& img = Paint();
    EXPECT_EQ(Ink(img, blue.Pixel, QRect(0, 0, 40, 30)), QRect(0, 0, 40, 30));
    EXPECT_EQ(Ink(img, yellow.Pixel, QRect(100, 0, 40, 30)), QRect(100, 0, 40, 30));
    EXPECT_EQ(Ink(img, red.Pixel, QRect(200, 0, 40, 30)), QRect(200, 0, 40, 30));
}

TEST_F(SeatMapPainter, TheMapsLoadStepReadsSeatsAndHallPlan)
{
    Exec("insert into L12 (L001) values ('0001')");
    Exec("insert into M13 values (900, 700, null)");
    g_EditArrange = m_Map.get();
    EXPECT_EQ(plxseatload::LoadEditArrange(), 1);
    g_EditArrange = nullptr;
    EXPECT_EQ(m_Map->Seats().size(), 1u);
    EXPECT_EQ(m_Map->HallWidth(), 900);
    EXPECT_EQ(plxseatload::LoadEditArrange(), -1);   // no map
}
}

namespace {
// The three kinds in their five states with captions, unit IDs and one seat
// selected, saved where PLENVOX_SHOTS points so that it can be looked at.
TEST_F(SeatMapPainter, AFullPlanPaintsEveryKindAndState)
{
    for (int kind = 0; kind < 3; ++kind)
        for (int state = 0; state < 5; ++state) {
            TOneSeat s(kind);
            s.L014 = 20 + state * 80;
            s.L013 = 20 + kind * 90;
            s.L008 = state;
            s.L002 = std::to_string(kind * 5 + state + 1);
            s.L033 = state % 3;
            Add(s);
        }
    ASSERT_EQ(m_Map->Lock(), 0);
    m_Map->Selection().push_back(m_Map->Seats()[6].get());
    m_Map->Unlock();
    const QImage& img = Paint();
    int coloured = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 420; ++x)
            coloured += img.pixel(x, y) != kWhite;
    EXPECT_GT(coloured, 15 * 1800);   // fifteen pictures drawn
    if (const char* dir = std::getenv("PLENVOX_SHOTS"))
        img.save(QString::fromStdString(std::string(dir) + "/seat-map-kinds-states.png"));
}
}
