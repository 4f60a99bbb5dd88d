// Where the output screen, the quick control panel and the status window go,
// as functions of the screens' geometry.
#include "TScreenPlaceU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
using P = TScreenPlace;

TEST(ScreenPlace, OutputScreenCoversTheMonitorRightOfThePrimaryOne)
{
    const QRect a(0, 0, 1920, 1080), b(1920, 0, 1920, 1080), c(3840, 0, 1024, 768), left(-1024, 0, 1024, 768);
    struct TCase {
        std::string Name;
        std::vector<QRect> Screens;
        int Primary;
        QRect Want;
    };
    const std::vector<TCase> cases = {
        {"one monitor", {a}, 0, a},
        {"projector on the right", {a, b}, 0, b},
        {"primary listed second", {b, a}, 1, b},
        {"primary on the right, the other left of it", {left, a}, 1, a},
        {"three in a row: the neighbour", {c, a, b}, 1, b},
        {"primary in the middle", {a, b, c}, 1, c},
        {"a gap between them", {a, QRect(2000, 0, 800, 600)}, 0, QRect(2000, 0, 800, 600)},
        {"one above the other", {a, QRect(0, 1080, 1920, 1080)}, 0, a},
        {"unknown primary index", {a, b}, 7, b},
        {"split wide screen", {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1280, 1024)}, 0, QRect(1280, 0, 1280, 1024)},
        {"the adjacent beats a lower one", {a, QRect(1920, 1080, 800, 600), b}, 0, b},
    };
    for (const TCase& k : cases)
        EXPECT_EQ(P::OutputScreen(k.Screens, k.Primary), k.Want) << k.Name;
    EXPECT_TRUE(P::OutputScreen({}, 0).isEmpty());
}

// Docked, the panel is a strip of 7 pixels wholly on the screen, so that no
// window manager can hold more of it in sight.
TEST(ScreenPlace, ThePanelDocksWhenTheMouseIsAwayAndTouchesAnEdge)
{
    const int S = 1024;
    const QSize sz(217, 433);
    struct TCase {
        std::string Name;
        QPoint TopLeft, Cursor;
        QRect Want;
    };
    const std::vector<TCase> cases = {
        {"left edge", {0, 200}, {600, 600}, {0, 200, 7, 433}},
        {"right edge of the whole screen", {S - 217, 200}, {10, 10}, {S - 7, 200, 7, 433}},
        {"top edge", {300, 0}, {10, 700}, {300, 0, 217, 7}},
        {"cursor on the right border counts as inside", {0, 200}, {217, 300}, {0, 200, 217, 433}},
        {"cursor on the bottom border counts as inside", {0, 200}, {100, 633}, {0, 200, 217, 433}},
        {"one pixel past the border", {0, 200}, {218, 300}, {0, 200, 7, 433}},
        {"one pixel from every edge", {1, 1}, {900, 700}, {1, 1, 217, 433}},
        {"left wins over top", {0, 0}, {900, 700}, {0, 0, 7, 433}},
        // A taskbar on the right: the work area ends before the screen does,
        // the right-edge rule still uses the whole width.
        {"touching the work area's right edge", {S - 40 - 217, 200}, {10, 10}, {S - 40 - 217, 200, 217, 433}},
    };
    for (const TCase& k : cases) {
        const QRect got = P::DockStep(QRect(k.TopLeft, sz), k.Cursor, S);
        EXPECT_EQ(got, k.Want) << k.Name;
        EXPECT_TRUE(QRect(0, 0, S, 768).contains(got)) << k.Name;
    }
    // A strip stays as it is.
    for (const QRect strip : {QRect(0, 200, 7, 433), QRect(S - 7, 200, 7, 433), QRect(300, 0, 217, 7)})
        EXPECT_EQ(P::DockStep(strip, {600, 600}, S), strip);
}

TEST(ScreenPlace, ThePanelSlidesBackFromItsEdge)
{
    const int S = 1024;
    const QSize sz(217, 433);
    struct TCase {
        std::string Name;
        QRect Frame, Want;
    };
    const std::vector<TCase> cases = {
        {"docked left", {0, 100, 7, 433}, {0, 100, 217, 433}},
        {"docked right", {S - 7, 100, 7, 433}, {S - 217, 100, 217, 433}},
        {"docked at the top", {50, 0, 217, 7}, {50, 0, 217, 433}},
        {"free", {40, 40, 217, 433}, {40, 40, 217, 433}},
        {"on a monitor right of this one", {S + 10, 100, 217, 433}, {S + 10, 100, 217, 433}},
    };
    for (const TCase& k : cases)
        EXPECT_EQ(P::SlideBack(k.Frame, S, sz), k.Want) << k.Name;
}

TEST(ScreenPlace, ADraggedWindowSnapsToAnEdgeWithinFivePixels)
{
    const QRect area(0, 0, 1024, 768);
    const QSize sz(200, 100);
    for (auto [from, want] : std::vector<std::pair<QPoint, QPoint>>{
             {{5, 300}, {0, 300}},
             {{6, 300}, {6, 300}},
             {{-4, -3}, {0, 0}},
             {{1024 - 200 - 3, 768 - 100 + 5}, {824, 668}},
             {{400, 400}, {400, 400}}})
        EXPECT_EQ(P::Snap(from, sz, area), want) << from.x() << "," << from.y();
}

TEST(ScreenPlace, TheStatusWindowStaysWhereAScreenShowsIt)
{
    const std::vector<QRect> two = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const QSize sz(274, 222);
    EXPECT_EQ(P::KeepReachable({2500, 300}, sz, two, 0), QPoint(2500, 300));
    EXPECT_EQ(P::KeepReachable({1800, 900}, sz, two, 0), QPoint(1800, 900));   // partly on screen
    // The second monitor is gone: back on the primary one.
    EXPECT_EQ(P::KeepReachable({2500, 300}, sz, {two[0]}, 0), QPoint(0, 0));
    EXPECT_EQ(P::KeepReachable({-900, -900}, sz, two, 1), QPoint(1920, 0));
}

// With no place stored the status window opens near the bottom of the
// primary screen's area, left of the live windows' control column (320
// pixels) and above the area's foot (40 pixels); a stored place of the
// operator's is the rule (the live windows themselves are checked where the
// program starts).
TEST(ScreenPlace, TheStatusWindowFirstOpensClearOfTheControlColumnAndTheFoot)
{
    const QSize sz(274, 222);
    const std::vector<QRect> two = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    EXPECT_EQ(P::FirstPlace(sz, two, 0), QPoint(1920 - 320 - 274, 1040 - 40 - 222));
    EXPECT_EQ(P::FirstPlace(sz, two, 1), QPoint(3200 - 320 - 274, 1024 - 40 - 222));
    // A work area below a top panel, and one narrower than the window.
    EXPECT_EQ(P::FirstPlace(sz, {QRect(0, 28, 1024, 740)}, 0), QPoint(1024 - 320 - 274, 28 + 740 - 40 - 222));
    EXPECT_EQ(P::FirstPlace(sz, {QRect(10, 0, 200, 600)}, 0), QPoint(10, 600 - 40 - 222));
    EXPECT_EQ(P::FirstPlace(sz, {QRect(0, 0, 300, 200)}, 0), QPoint(0, 0));
    EXPECT_EQ(P::FirstPlace(sz, {}, 0), QPoint(0, 0));
}

// Where the main window leaves no place clear (its twelve picture buttons on
// a screen of 1024 x 768: columns 143 wide with 147 between them, rows 51
// high with 107 between them), the status window covers as little of them
// as it can: never more than part of one button, the least area any place
// in its room covers; where a place is clear, it is taken.
TEST(ScreenPlace, WhereNoPlaceIsClearTheStatusWindowCoversTheLeastOfTheControls)
{
    const QSize sz(274, 222);
    const QRect area(0, 0, 1024, 768);
    std::vector<QRect> buttons;
    for (int x : {140, 430, 720})
        for (int y : {130, 287, 445, 602})
            buttons.emplace_back(x, y, 143, 51);
    const QPoint first = P::FirstPlace(sz, {area}, 0);
    const QPoint place = P::FirstPlace(sz, {area}, 0, buttons);
    const long long covered = P::Covered(QRect(place, sz), buttons);
    EXPECT_LT(covered, P::Covered(QRect(first, sz), buttons));
    // The least any place left of the control column and above the foot covers.
    long long least = -1;
    for (int x = 0; x <= first.x(); ++x)
        for (int y = 0; y <= first.y(); y += 3) {
            const long long c = P::Covered(QRect(QPoint(x, y), sz), buttons);
            least = least < 0 ? c : std::min(least, c);
        }
    EXPECT_EQ(covered, least);
    EXPECT_LE(place.x(), first.x());
    EXPECT_LE(place.y(), first.y());
    // A larger screen, where the first place is clear: it stays.
    EXPECT_EQ(P::FirstPlace(sz, {QRect(0, 0, 1600, 1000)}, 0, buttons), P::FirstPlace(sz, {QRect(0, 0, 1600, 1000)}, 0));
    // Nothing to keep clear of: the first place.
    EXPECT_EQ(P::FirstPlace(sz, {area}, 0, {}), first);
}
}
