#pragma once
// Where the live-meeting windows go on the screens, as pure functions of the
// screens' geometry (virtual-desktop pixels), so that each rule is checked
// without a display:
//  - the output screen covers the monitor that extends the desktop to the
//    right of the primary one, or the primary one when there is none;
//  - the quick control panel docks at a screen edge while the mouse is
//    away, and slides back when the mouse is over it; docked, it is a strip
//    of 7 pixels along that edge, wholly on the screen (a window pushed
//    partly off the screen would be held further in by some window
//    managers); dragged within 5 pixels of an edge it snaps to that edge;
//  - the status window opens where it was stored, unless no screen shows it
//    any more (a monitor that was unplugged), when it opens on the primary
//    screen; with no place stored it opens near the bottom of the primary
//    screen's area, left of the control column of the maximized live
//    control windows: clear of title-bar buttons, menus and controls; where
//    the main window leaves no such place (a small screen), where it covers
//    the least of the main window's controls.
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
    // the cursor inside the frame (borders included), or the panel docked
    // already, nothing changes; otherwise the first rule that holds: Left 0
    // docks left (the strip from 0), Left = width - Width docks right (the
    // strip ending at the screen's right edge), Top 0 docks at the top (the
    // strip from 0, as wide as the panel). The new frame (the frame itself
    // when nothing applies).
    static QRect DockStep(const QRect& frame, const QPoint& cursor, int screenWidth);
    // Whether a frame is a docked panel's strip.
    static bool Docked(const QRect& frame);
    // The mouse over the docked panel: it opens to its whole size (whole)
    // from the edge it is docked at; the new frame (the frame itself when
    // it is not docked).
    static QRect SlideBack(const QRect& frame, int screenWidth, const QSize& whole);
    // A dragged window whose edge comes within kSnapDistance of an edge of
    // area is put on that edge; the new top-left.
    static QPoint Snap(const QPoint& topLeft, const QSize& size, const QRect& area);

    // The status window's stored place, or the primary screen's top-left
    // corner of its area when the window would meet no screen's area.
    static QPoint KeepReachable(const QPoint& topLeft, const QSize& size, const std::vector<QRect>& areas,
                                int primary);
    // The status window's place while none is stored: in the primary
    // screen's area, 320 pixels left of its right edge and 40 above its foot
    // (the areas' own origin without screens), never outside the area's
    // top-left.
    static QPoint FirstPlace(const QSize& size, const std::vector<QRect>& areas, int primary);
    // The same where no place there is clear of the operator's controls
    // (screen rectangles, such as the main window's buttons and menus): the
    // place in the same room (left of the control column, above the foot)
    // that covers the least of them, the nearest such place to the one
    // above; that place itself when it covers none.
    static QPoint FirstPlace(const QSize& size, const std::vector<QRect>& areas, int primary,
                             const std::vector<QRect>& controls);
    // The area of the controls a window would cover (overlaps counted once
    // a control).
    static long long Covered(const QRect& window, const std::vector<QRect>& controls);
};
