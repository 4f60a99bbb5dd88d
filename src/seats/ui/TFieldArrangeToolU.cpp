/*
 * Turns left-button events into a drag with two flags: a press arms it, the first move of at least
 * one pixel starts it, and a release or CancelDrag clears both.
 */
#include "TFieldArrangeToolU.h"

#include <QMouseEvent>

TFieldArrangeTool::TFieldArrangeTool(int kind, QWidget* parent) : QLabel(parent), m_Kind(kind)
{
    setCursor(Qt::OpenHandCursor);
}

void TFieldArrangeTool::CancelDrag()
{
    m_Dragging = false;
    // Disarming makes further moves of the held button do nothing until a new press.
    m_Armed = false;
    setCursor(Qt::OpenHandCursor);
}

void TFieldArrangeTool::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_Armed = true;
        m_Dragging = false;
        m_PressPos = e->globalPosition().toPoint();
    }
    QLabel::mousePressEvent(e);
}

void TFieldArrangeTool::mouseMoveEvent(QMouseEvent* e)
{
    if (m_Armed && (e->buttons() & Qt::LeftButton)) {
        const QPoint g = e->globalPosition().toPoint();
        if (!m_Dragging && (g - m_PressPos).manhattanLength() >= 1) {
            m_Dragging = true;
            setCursor(Qt::ClosedHandCursor);
        }
        if (m_Dragging && OnDragMove)
            OnDragMove(this, g);
    }
    QLabel::mouseMoveEvent(e);
}

void TFieldArrangeTool::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        // Remembered before CancelDrag clears it; OnDragEnd therefore runs with Dragging() already
        // false, and a plain click reports no drop.
        const bool dropped = m_Dragging;
        CancelDrag();
        if (dropped && OnDragEnd)
            OnDragEnd(this, e->globalPosition().toPoint());
    }
    QLabel::mouseReleaseEvent(e);
}
