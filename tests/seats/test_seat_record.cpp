// The seat record: defaults, titles by kind, construction from columns and
// deep copies that never share a picture.
#include "TOneSeatU.h"

#include <gtest/gtest.h>

namespace {
// Builds seats in memory and compares their fields directly, so no project file is needed. The
// constructors fill the fields, Picture(state) gives access to the picture of one state, CopyFrom
// carries a whole seat over, and OverlongColumn names a text too long for its column.
TEST(SeatRecord, DefaultIsACentredWhiteChairmanSeatWithEmptyPictures)
{
    TOneSeat s;
    EXPECT_EQ(s.L003, 0);
    EXPECT_EQ(s.L004, "主席机");   // no language table loaded: the built-in text
    EXPECT_EQ(s.L013, 0);
    EXPECT_EQ(s.L014, 0);
    EXPECT_EQ(s.L015, 60);
    EXPECT_EQ(s.L016, 60);
    EXPECT_EQ(s.L006, 1);
    EXPECT_EQ(s.L008, 1);
    EXPECT_EQ(s.L022, "宋体");
    EXPECT_EQ(s.L023, 10);
    EXPECT_EQ(s.L033, 1);
    for (int state = 0; state < 5; ++state) {
        ASSERT_NE(s.Picture(state), nullptr);
        EXPECT_TRUE(s.Picture(state)->empty());
    }
    // States run from 0 to 4. One past the end gives null, so a caller with an unchecked state
    // must test the pointer.
    EXPECT_EQ(s.Picture(5), nullptr);
    for (int c : {s.L028, s.L029, s.L030, s.L031, s.L032})
        EXPECT_EQ(c, 0xFFFFFF);
}

TEST(SeatRecord, TitleByKindKeepsUnknownKinds)
{
    // Kind 7 stays 7 in L003 but takes the title of kind 2.
    struct { int kind; const char* title; } cases[] = {{0, "主席机"}, {1, "代表机"}, {2, "译员机"}, {7, "译员机"}};
    for (const auto& c : cases) {
        TOneSeat s(c.kind);
        EXPECT_EQ(s.L003, c.kind);
        EXPECT_EQ(s.L004, c.title) << c.kind;
    }
}

TEST(SeatRecord, ColumnsConstructorCopiesPicturesAndCopiesAreIndependent)
{
    const std::string pic = "BM-picture-bytes";
    // A null picture pointer becomes an empty picture. The numbers 5, 6 are top then left, so L014
    // is 6.
    TOneSeat a("0001", "1", 1, "t", 0, 1, 0, 1, "1", "z", "r", "c", 5, 6, 70, 80,
               nullptr, &pic, nullptr, &pic, nullptr, "Arial", 12, 1, 0, 0, 0, 1, 2, 3, 4, 5, 2);
    EXPECT_TRUE(a.L017.empty());
    EXPECT_EQ(a.L018, pic);
    EXPECT_EQ(a.L020, pic);
    EXPECT_EQ(a.L014, 6);
    EXPECT_EQ(a.L016, 80);

    TOneSeat b;
    // Copying again over a filled seat must give the same result as the first copy.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(b.CopyFrom(&a), 1);
    a.L018 = "changed";
    EXPECT_EQ(b.L018, pic);
    EXPECT_EQ(b.L001, "0001");
    EXPECT_EQ(b.L033, 2);

    EXPECT_EQ(b.CopyFrom(nullptr), 0);
    EXPECT_EQ(b.L001, "0001");
}

TEST(SeatRecord, OverlongColumnCountsCharactersNotBytes)
{
    TOneSeat s;
    EXPECT_EQ(s.OverlongColumn(), "");
    s.L004 = std::string(100, 'x');
    EXPECT_EQ(s.OverlongColumn(), "");
    s.L009.clear();
    for (int i = 0; i < 100; ++i)
        s.L009 += "座";   // 100 characters, 300 bytes
    EXPECT_EQ(s.OverlongColumn(), "");
    s.L002 = std::string(21, '1');
    EXPECT_EQ(s.OverlongColumn(), "L002");
    // L002 is made valid again first, or its name could be returned in place of L022.
    s.L002 = "1";
    s.L022 = std::string(51, 'f');
    EXPECT_EQ(s.OverlongColumn(), "L022");
}
}
