#pragma once
// Where the live-meeting windows go on the screens, as pure functions of the
// screens' geometry (virtual-desktop pixels), so that each rule is checked
// without a display:
//  - the output screen covers the monitor that extends the desktop to the
//    right of the primary one, or the primary one when there is none;
//  - the quick control panel docks at a screen edge, leaving a strip of 7
//    pixels, while the mouse is away, and slides back when the mouse is over
//    it; dragged within 5 pixels of an edge it snaps to that edge;
//  - the status window opens where it was stored, unless no screen shows it
//    any more (a monitor that was unplugged), when it opens on the primary
//    screen; with no place stored it opens at the top right of the primary
//    screen's area, clear of the main window's menus.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class TScreenPlace {
public:
    static constexpr int kDockStrip = 7;
    static constexpr int kSnapDistance = 5;

    // screens: every monitor's geometry; primary: the primary one's index
    // (an index outside the list counts as the first). The whole geometry of
    // the monitor to the right of the primary one: the one whose left edge
    // meets the primary's right edge, else the nearest one lying right of
    // it; with none, the primary's. An empty rectangle without screens.
    static QRect OutputScreen(const std::vector<QRect>& screens, int primary);

    // One tick of the docking timer: frame is the panel's outer rectangle,
    // cursor the mouse, screenWidth the primary screen's whole width. With
    // the cursor inside the frame (borders included) nothing moves;
    // otherwise the first rule that holds: Left 0 docks left, Left =
    // width - Width docks right, Top 0 docks at the top. The new top-left
    // (the frame's own when nothing applies).
    static QPoint DockStep(const QRect& frame, const QPoint& cursor, int screenWidth);
    // The mouse over the docked panel: the first of left, right and top that
    // is docked (at its strip, or held a little further in by a window
    // manager) slides back; the new top-left.
    static QPoint SlideBack(const QRect& frame, int screenWidth);
    // A dragged window whose edge comes within kSnapDistance of an edge of
    // area is put on that edge; the new top-left.
    static QPoint Snap(const QPoint& topLeft, const QSize& size, const QRect& area);

    // The status window's stored place, or the primary screen's top-left
    // corner of its area when the window would meet no screen's area.
    static QPoint KeepReachable(const QPoint& topLeft, const QSize& size, const std::vector<QRect>& areas,
                                int primary);
    // The status window's place while none is stored: the top-right corner
    // of the primary screen's area (the areas' own origin without screens).
    static QPoint FirstPlace(const QSize& size, const std::vector<QRect>& areas, int primary);
};
