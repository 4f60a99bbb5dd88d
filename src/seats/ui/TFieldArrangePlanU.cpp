/*
 * Paints the owner's picture through OnPaint and then the drag outlines on top, and passes mouse
 * events on to the owner's callbacks. SetOutlines requests a repaint of the old and the new
 * outline areas, so moving an outline restores what it covered.
 */
#include "TFieldArrangePlanU.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {
// The outline of a rectangle given by its corners, drawn on the pixels from
// its left-top corner up to (not including) its right-bottom corner.
QRect Frame(const QRect& r)
{
    // Corners may come in any order, as in a drag to the left. From 10 to 20 the width is 11, less
    // 2 is 9, and a one pixel pen then draws pixels 10 to 19.
    QRect n(QPoint(std::min(r.left(), r.right()), std::min(r.top(), r.bottom())),
            QPoint(std::max(r.left(), r.right()), std::max(r.top(), r.bottom())));
    return QRect(n.topLeft(), QSize(std::max(n.width() - 2, 0), std::max(n.height() - 2, 0)));
}
}

TFieldArrangePlan::TFieldArrangePlan(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the background first, so OnPaint has to fill the whole rectangle it is
    // given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

QRect TFieldArrangePlan::Bounds() const
{
    QRect b;
    for (const QRect& r : m_Dotted)
        b |= Frame(r);
    if (!m_Solid.isNull())
        b |= Frame(m_Solid);
    // The pen draws one pixel past the frame's right and bottom, hence 2 there and 1 at the left
    // and top.
    return b.isNull() ? b : b.adjusted(-1, -1, 2, 2);
}

void TFieldArrangePlan::SetOutlines(std::vector<QRect> dotted, QRect solid)
{
    // Taken before the members change, or the old outlines would stay on the screen.
    const QRect before = Bounds();
    m_Dotted = std::move(dotted);
    m_Solid = solid;
    const QRect after = Bounds();
    if (!before.isNull())
        update(before);
    if (!after.isNull())
        update(after);
}

void TFieldArrangePlan::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    if (OnPaint)
        OnPaint(p, e->rect());
    if (!HasOutlines())
        return;
    // With a black pen this mode inverts the pixels below, so the picture must be painted afresh
    // first.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setBrush(Qt::NoBrush);
    if (!m_Dotted.empty()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        const QRect clip = e->rect();
        for (const QRect& r : m_Dotted) {
            const QRect f = Frame(r);
            if (f.adjusted(-1, -1, 1, 1).intersects(clip))
                p.drawRect(f);
        }
    }
    if (!m_Solid.isNull()) {
        p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        p.drawRect(Frame(m_Solid));
    }
}

void TFieldArrangePlan::mousePressEvent(QMouseEvent* e)
{
    if (OnMouseDown)
        OnMouseDown(e);
}

void TFieldArrangePlan::mouseMoveEvent(QMouseEvent* e)
{
    if (OnMouseMove)
        OnMouseMove(e);
}

void TFieldArrangePlan::mouseReleaseEvent(QMouseEvent* e)
{
    if (OnMouseUp)
        OnMouseUp(e);
}
