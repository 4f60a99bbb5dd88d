/*
 * Builds the title bar of a window and turns mouse drags on it into moves of that window. A press
 * stores the start position and the grab offset, each move places the window by that offset, and
 * the release reports through Dropped if the window ended elsewhere.
 */
#include "TCaptionStripU.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

TCaptionStrip::TCaptionStrip(QWidget* window, const QString& color) : QWidget(window), m_Window(window)
{
    setObjectName(QStringLiteral("CaptionStrip"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#CaptionStrip { background-color: %1; }"
                                 "QLabel { color: white; background: transparent; }"
                                 "QToolButton { color: white; border: none; }")
                      .arg(color));
    setGeometry(0, 0, window->width(), kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 2, 0);
    Title = new QLabel(this);
    row->addWidget(Title, 1);
    Close = new QToolButton(this);
    Close->setText(QStringLiteral("×"));
    Close->setAutoRaise(true);
    Close->setFixedSize(18, 18);
    connect(Close, &QToolButton::clicked, window, [window] { window->close(); });
    row->addWidget(Close);
}

void TCaptionStrip::SetTitle(const QString& title)
{
    Title->setText(title);
}

void TCaptionStrip::mousePressEvent(QMouseEvent* e)
{
    // Whether the window may move is asked at each drag, so a change of
    // that choice takes effect at once.
    if (e->button() == Qt::LeftButton && (!CanMove || CanMove())) {
        m_Dragging = true;
        m_From = m_Window->pos();
        // Distance from the window's corner to the pointer, kept for the whole drag. Window at
        // (100, 50), press at (130, 60): offset (30, 10); the pointer at (180, 90) then gives
        // (150, 80).
        m_Offset = e->globalPosition().toPoint() - m_From;
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void TCaptionStrip::mouseMoveEvent(QMouseEvent* e)
{
    if (m_Dragging && (e->buttons() & Qt::LeftButton) && (!CanMove || CanMove())) {
        const QPoint to = e->globalPosition().toPoint() - m_Offset;
        m_Window->move(Place ? Place(to) : to);
        e->accept();
        return;
    }
    QWidget::mouseMoveEvent(e);
}

void TCaptionStrip::mouseReleaseEvent(QMouseEvent* e)
{
    // A click without movement, or a drag back to the starting place, does not count as a move.
    // The flag is cleared before Dropped runs, so the callback finds the drag over.
    const bool moved = m_Dragging && m_Window->pos() != m_From;
    m_Dragging = false;
    if (moved && Dropped)
        Dropped();
    QWidget::mouseReleaseEvent(e);
}
