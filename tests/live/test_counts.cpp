// The numbers of the output screen's count panels: the axis maximum, the two
// percentage rules, the live counts held at their expected count, and the
// results shown live or held until the vote ends.
#include "TProjectionCountsU.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace {
using C = TProjectionCounts;
using T = C::TTriple;
using u32 = std::uint32_t;

TEST(ProjectionCounts, AxisMaximumIsTheCountAndATwentiethAndOne)
{
    for (auto [n, max] : std::vector<std::pair<u32, u32>>{{0, 1}, {1, 2}, {19, 20}, {20, 22}, {100, 106}, {4000, 4201}})
        EXPECT_EQ(C::AxisMax(n), max) << n;
}

TEST(ProjectionCounts, PercentagesRoundHalvesToEvenOrDropTheRemainder)
{
    // count, base, halves to even, remainder dropped
    const std::vector<std::tuple<u32, u32, u32, u32>> cases = {
        {13, 40, 32, 32},  // 32.5: the even neighbour
        {27, 40, 68, 67},  // 67.5
        {1, 8, 12, 12},    // 12.5
        {3, 8, 38, 37},    // 37.5
        {5, 8, 62, 62},    // 62.5
        {6, 8, 75, 75},
        {1, 3, 33, 33},
        {2, 3, 67, 66},
        {8, 2, 400, 400},
        {5, 0, 0, 0},      // nobody expected: 0, no division
        {0, 0, 0, 0},
        {4000, 4000, 100, 100},
    };
    for (auto [count, base, even, floor] : cases) {
        EXPECT_EQ(C::HalfEvenPercent(count, base), even) << count << "/" << base;
        EXPECT_EQ(C::FloorPercent(count, base), floor) << count << "/" << base;
    }
}

TEST(ProjectionCounts, SignInCountsAreHeldAtTheExpectedCount)
{
    C c;
    // Expected 0: every count stays 0.
    EXPECT_EQ(c.StartSign(0, 0), (T{0, 0, 0}));
    EXPECT_EQ(c.OneMoreSign(), (T{0, 0, 0}));

    // More sign-ins than expected stop at the expected count.
    EXPECT_EQ(c.StartSign(3, 0), (T{3, 0, 3}));
    EXPECT_EQ(c.OneMoreSign(), (T{3, 1, 2}));
    c.OneMoreSign();
    c.OneMoreSign();
    EXPECT_EQ(c.OneMoreSign(), (T{3, 3, 0}));

    // A stored count above the expected count shows as the expected count;
    // a continuation goes on from the count the task holds.
    EXPECT_EQ(c.StartSign(10, 12), (T{10, 10, 0}));
    EXPECT_EQ(c.StartSign(10, 4), (T{10, 4, 6}));
    EXPECT_EQ(c.OneMoreSign(), (T{10, 5, 5}));
}

TEST(ProjectionCounts, KeyCountsAreHeldAtTheVoteTotal)
{
    C c;
    EXPECT_EQ(c.StartVote(2, 0, 0, 0), (T{2, 0, 2}));
    c.OneMoreVote();
    c.OneMoreVote();
    EXPECT_EQ(c.OneMoreVote(), (T{2, 2, 0}));
    EXPECT_EQ(c.StartVote(40, 0, 0, 0), (T{40, 0, 40}));
}

TEST(ProjectionCounts, ResultsShowLiveOrAreHeldUntilTheEnd)
{
    const u32 tallies[5] = {13, 2, 1, 7, 9};
    struct TCase {
        int Type, Mode;
        bool Shown;
        C::TResult Live;   // what an update shows
        C::TResult End;    // what the end shows
    };
    const std::vector<TCase> cases = {
        // A vote shown live: keys 1..3, not pressed the rest of 40.
        {0, 0, true, {0, {13, 2, 1, 0, 0}, 24}, {0, {0, 0, 0, 0, 0}, 40}},
        // Shown after the end: zeros until then, the tallies at the end.
        {0, 1, true, {0, {0, 0, 0, 0, 0}, 24}, {0, {13, 2, 1, 0, 0}, 24}},
        // A rating: five keys.
        {2, 0, true, {1, {13, 2, 1, 7, 9}, 8}, {1, {0, 0, 0, 0, 0}, 40}},
        {1, 1, true, {1, {0, 0, 0, 0, 0}, 8}, {1, {13, 2, 1, 7, 9}, 8}},
        // Any other result display shows nothing.
        {0, 5, false, {}, {0, {0, 0, 0, 0, 0}, 40}},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "type " << k.Type << " mode " << k.Mode);
        C c;
        c.StartVote(40, 0, k.Type, k.Mode);
        C::TResult shown;
        ASSERT_EQ(c.UpdateResults(tallies, k.Type, k.Mode, shown), k.Shown);
        if (k.Shown)
            EXPECT_EQ(shown, k.Live);
        EXPECT_EQ(c.HeldResult(), k.End);
    }
}

TEST(ProjectionCounts, TalliesAboveTheTotalLeaveNobodyNotPressed)
{
    C c;
    c.StartVote(10, 0, 0, 0);
    const u32 tallies[5] = {6, 3, 4, 0, 0};
    C::TResult shown;
    ASSERT_TRUE(c.UpdateResults(tallies, 0, 0, shown));
    EXPECT_EQ(shown.NotPressed, 0u);
}

TEST(ProjectionCounts, AVoteThatEndsBeforeAnyResultShowsItsOwnResult)
{
    C c;
    // A rating whose result waited for its end, with tallies held.
    c.StartVote(20, 0, 2, 1);
    const u32 tallies[5] = {4, 3, 2, 1, 5};
    C::TResult shown;
    ASSERT_TRUE(c.UpdateResults(tallies, 2, 1, shown));
    ASSERT_EQ(c.HeldResult().Keys, (std::array<u32, 5>{4, 3, 2, 1, 5}));

    // The next vote (three keys, live) ends with no key pressed: its own
    // empty result of its own kind, nothing of the rating.
    c.StartVote(40, 0, 0, 0);
    EXPECT_EQ(c.ResultKind(), 0);
    EXPECT_EQ(c.ResultMode(), 0);
    EXPECT_EQ(c.HeldResult(), (C::TResult{0, {0, 0, 0, 0, 0}, 40}));

    // And one that shows its result after the end shows its empty result.
    c.StartVote(30, 0, 0, 1);
    EXPECT_EQ(c.ResultMode(), 1);
    EXPECT_EQ(c.HeldResult(), (C::TResult{0, {0, 0, 0, 0, 0}, 30}));
}
}
