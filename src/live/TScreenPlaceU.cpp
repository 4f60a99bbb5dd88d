#include "TScreenPlaceU.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {
const QRect& PrimaryOf(const std::vector<QRect>& screens, int primary)
{
    return screens[(primary >= 0 && size_t(primary) < screens.size()) ? size_t(primary) : 0];
}

// The status window's first place keeps clear of the control column that
// the live control windows (sign-in control, vote control, microphone desk)
// keep at the right of a maximized window, with the seat map's scroll bar
// beside it, and of the bottom rows of the work area (the main window's
// foot, a seat map's scroll bar). On a screen 1024 pixels wide the main
// window's picture buttons leave no gap as large as the window: the margin
// on the right puts it over one of them only.
constexpr int kControlColumn = 320;
constexpr int kBottomClear = 40;

bool OverlapsVertically(const QRect& a, const QRect& b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}
}

QRect TScreenPlace::OutputScreen(const std::vector<QRect>& screens, int primary)
{
    if (screens.empty())
        return {};
    const QRect& p = PrimaryOf(screens, primary);
    const QRect* best = nullptr;
    int bestGap = std::numeric_limits<int>::max();
    for (const QRect& s : screens) {
        if (s == p || s.left() <= p.right())
            continue;
        // Meeting the right edge and beside it in height beats any other.
        const int gap = (s.left() - p.right() - 1) * 2 + (OverlapsVertically(s, p) ? 0 : 1);
        if (gap < bestGap) {
            bestGap = gap;
            best = &s;
        }
    }
    return best ? *best : p;
}

bool TScreenPlace::Docked(const QRect& frame)
{
    return frame.width() == kDockStrip || frame.height() == kDockStrip;
}

QRect TScreenPlace::DockStep(const QRect& frame, const QPoint& cursor, int screenWidth)
{
    const int left = frame.x(), top = frame.y(), w = frame.width(), h = frame.height();
    // Both bounds belong to the panel.
    if (cursor.x() >= left && cursor.x() <= left + w && cursor.y() >= top && cursor.y() <= top + h)
        return frame;
    if (Docked(frame))
        return frame;
    if (left == 0)
        return {0, top, kDockStrip, h};
    if (left == screenWidth - w)
        return {screenWidth - kDockStrip, top, kDockStrip, h};
    if (top == 0)
        return {left, 0, w, kDockStrip};
    return frame;
}

QRect TScreenPlace::SlideBack(const QRect& frame, int screenWidth, const QSize& whole)
{
    if (!Docked(frame))
        return frame;
    // At the right edge it opens leftwards; at the left and top edges from
    // where the strip is.
    const int left = frame.width() == kDockStrip && frame.x() >= screenWidth - kDockStrip
                         ? screenWidth - whole.width()
                         : frame.x();
    return {left, frame.y(), whole.width(), whole.height()};
}

QPoint TScreenPlace::Snap(const QPoint& topLeft, const QSize& size, const QRect& area)
{
    QPoint p = topLeft;
    const int right = area.x() + area.width(), bottom = area.y() + area.height();
    if (std::abs(p.x() - area.x()) <= kSnapDistance)
        p.setX(area.x());
    else if (std::abs(p.x() + size.width() - right) <= kSnapDistance)
        p.setX(right - size.width());
    if (std::abs(p.y() - area.y()) <= kSnapDistance)
        p.setY(area.y());
    else if (std::abs(p.y() + size.height() - bottom) <= kSnapDistance)
        p.setY(bottom - size.height());
    return p;
}

QPoint TScreenPlace::KeepReachable(const QPoint& topLeft, const QSize& size, const std::vector<QRect>& areas,
                                   int primary)
{
    if (areas.empty())
        return topLeft;
    const QRect window(topLeft, size);
    for (const QRect& a : areas)
        if (a.intersects(window))
            return topLeft;
    return PrimaryOf(areas, primary).topLeft();
}

QPoint TScreenPlace::FirstPlace(const QSize& size, const std::vector<QRect>& areas, int primary)
{
    if (areas.empty())
        return {0, 0};
    const QRect& a = PrimaryOf(areas, primary);
    return {std::max(a.left(), a.x() + a.width() - kControlColumn - size.width()),
            std::max(a.top(), a.y() + a.height() - kBottomClear - size.height())};
}
