// Where the output screen, the quick control panel and the status window go,
// as functions of the screens' geometry.
#include "TScreenPlaceU.h"

#include <gtest/gtest.h>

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

TEST(ScreenPlace, ThePanelDocksWhenTheMouseIsAwayAndTouchesAnEdge)
{
    const int S = 1024;
    const QSize sz(217, 433);
    struct TCase {
        std::string Name;
        QPoint TopLeft, Cursor, Want;
    };
    const std::vector<TCase> cases = {
        {"left edge", {0, 200}, {600, 600}, {7 - 217, 200}},
        {"right edge of the whole screen", {S - 217, 200}, {10, 10}, {S - 7, 200}},
        {"top edge", {300, 0}, {10, 700}, {300, 7 - 433}},
        {"cursor on the right border counts as inside", {0, 200}, {217, 300}, {0, 200}},
        {"cursor on the bottom border counts as inside", {0, 200}, {100, 633}, {0, 200}},
        {"one pixel past the border", {0, 200}, {218, 300}, {7 - 217, 200}},
        {"one pixel from every edge", {1, 1}, {900, 700}, {1, 1}},
        {"left wins over top", {0, 0}, {900, 700}, {7 - 217, 0}},
        {"docked left, then at the top", {7 - 217, 0}, {900, 700}, {7 - 217, 7 - 433}},
        // A taskbar on the right: the work area ends before the screen does,
        // the right-edge rule still uses the whole width.
        {"touching the work area's right edge", {S - 40 - 217, 200}, {10, 10}, {S - 40 - 217, 200}},
    };
    for (const TCase& k : cases)
        EXPECT_EQ(P::DockStep(QRect(k.TopLeft, sz), k.Cursor, S), k.Want) << k.Name;
}

TEST(ScreenPlace, ThePanelSlidesBackOneEdgeAtATime)
{
    const int S = 1024;
    const QSize sz(217, 433);
    struct TCase {
        std::string Name;
        QPoint TopLeft, Want;
    };
    const std::vector<TCase> cases = {
        {"docked left", {7 - 217, 100}, {0, 100}},
        {"docked right", {S - 7, 100}, {S - 217, 100}},
        {"docked at the top", {50, 7 - 433}, {50, 0}},
        {"the corner: left first", {7 - 217, 7 - 433}, {0, 7 - 433}},
        {"then the top", {0, 7 - 433}, {0, 0}},
        {"free", {40, 40}, {40, 40}},
        // A window manager that keeps more than the strip on screen.
        {"held further in at the left", {-195, 100}, {0, 100}},
        {"held further in at the right", {S - 22, 100}, {S - 217, 100}},
        {"on a monitor right of this one", {S + 10, 100}, {S + 10, 100}},
    };
    for (const TCase& k : cases)
        EXPECT_EQ(P::SlideBack(QRect(k.TopLeft, sz), S), k.Want) << k.Name;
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

// With no place stored the status window opens at the top right of the
// primary screen's area, not over the main window's menus at 0, 0.
TEST(ScreenPlace, TheStatusWindowFirstOpensAtThePrimaryScreensTopRight)
{
    const QSize sz(274, 222);
    const std::vector<QRect> two = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    EXPECT_EQ(P::FirstPlace(sz, two, 0), QPoint(1920 - 274, 0));
    EXPECT_EQ(P::FirstPlace(sz, two, 1), QPoint(3200 - 274, 0));
    // A work area below a top panel, and one narrower than the window.
    EXPECT_EQ(P::FirstPlace(sz, {QRect(0, 28, 1024, 740)}, 0), QPoint(1024 - 274, 28));
    EXPECT_EQ(P::FirstPlace(sz, {QRect(10, 0, 200, 600)}, 0), QPoint(10, 0));
    EXPECT_EQ(P::FirstPlace(sz, {}, 0), QPoint(0, 0));
}
}
