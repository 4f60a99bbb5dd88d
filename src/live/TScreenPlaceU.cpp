#include "TScreenPlaceU.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {
const QRect& PrimaryOf(const std::vector<QRect>& screens, int primary)
{
    return screens[(primary >= 0 && size_t(primary) < screens.size()) ? size_t(primary) : 0];
}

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

QPoint TScreenPlace::DockStep(const QRect& frame, const QPoint& cursor, int screenWidth)
{
    const int left = frame.x(), top = frame.y(), w = frame.width(), h = frame.height();
    // Both bounds belong to the panel.
    if (cursor.x() >= left && cursor.x() <= left + w && cursor.y() >= top && cursor.y() <= top + h)
        return frame.topLeft();
    if (left == 0)
        return {kDockStrip - w, top};
    if (left == screenWidth - w)
        return {screenWidth - kDockStrip, top};
    if (top == 0)
        return {left, kDockStrip - h};
    return frame.topLeft();
}

QPoint TScreenPlace::SlideBack(const QRect& frame, int screenWidth)
{
    // A window manager may keep more of a docked window on screen than the
    // strip: a panel between the docked place and the edge counts as docked.
    const int left = frame.x(), top = frame.y(), w = frame.width(), h = frame.height();
    if (left >= kDockStrip - w && left < 0)
        return {0, top};
    if (left > screenWidth - w && left <= screenWidth - kDockStrip)
        return {screenWidth - w, top};
    if (top >= kDockStrip - h && top < 0)
        return {left, 0};
    return frame.topLeft();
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
    return {std::max(a.left(), a.x() + a.width() - size.width()), a.top()};
}
