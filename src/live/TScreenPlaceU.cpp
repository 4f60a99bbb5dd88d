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

long long TScreenPlace::Covered(const QRect& window, const std::vector<QRect>& controls)
{
    long long covered = 0;
    for (const QRect& c : controls) {
        const QRect both = window.intersected(c);
        if (!both.isEmpty())
            covered += 1LL * both.width() * both.height();
    }
    return covered;
}

QPoint TScreenPlace::FirstPlace(const QSize& size, const std::vector<QRect>& areas, int primary,
                                const std::vector<QRect>& controls)
{
    const QPoint first = FirstPlace(size, areas, primary);
    if (areas.empty() || controls.empty())
        return first;
    // The places to weigh: the first place's column and row, the room's
    // edges, and each edge of the window against each edge of a control;
    // the least covered area is found at one of them. The room is that of
    // the first place: left of the control column, above the foot.
    const QRect& a = PrimaryOf(areas, primary);
    const int left = a.left(), right = first.x();
    const int top = a.top(), bottom = first.y();
    auto within = [](int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); };
    std::vector<int> xs = {left, right}, ys = {top, bottom};
    for (const QRect& c : controls) {
        xs.push_back(within(c.right() + 1, left, right));
        xs.push_back(within(c.left() - size.width(), left, right));
        ys.push_back(within(c.bottom() + 1, top, bottom));
        ys.push_back(within(c.top() - size.height(), top, bottom));
    }
    QPoint best = first;
    long long least = Covered(QRect(first, size), controls);
    long long nearest = 0;
    for (int x : xs)
        for (int y : ys) {
            const long long covered = Covered(QRect(QPoint(x, y), size), controls);
            // Of two places that cover as little, the one nearer the first.
            const long long dx = x - first.x(), dy = y - first.y();
            const long long distance = dx * dx + dy * dy;
            if (covered < least || (covered == least && distance < nearest)) {
                least = covered;
                nearest = distance;
                best = QPoint(x, y);
            }
        }
    return best;
}
