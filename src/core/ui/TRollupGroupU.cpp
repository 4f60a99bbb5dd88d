/*
 * Rolls a group box up by hiding its child widgets and fixing a small height, and back by showing
 * them at m_FullHeight. Clicks and callers both go through SetRolledUp, which signals only a real
 * change.
 */
#include "TRollupGroupU.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

TRollupGroup::TRollupGroup(const QString& title, int height, QWidget* parent)
    : QGroupBox(title, parent), m_FullHeight(height)
{
    setFixedHeight(height);
    setCursor(Qt::ArrowCursor);
}

void TRollupGroup::SetFullHeight(int height)
{
    m_FullHeight = height;
    if (!m_RolledUp)
        setFixedHeight(height);
}

void TRollupGroup::SetRolledUp(bool up)
{
    if (up == m_RolledUp)
        return;
    m_RolledUp = up;
    // Child windows such as dialogs are left alone; unrolling shows every other direct child.
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() == false)
            w->setVisible(!up);
    // Rolled up, the height is 20 + 4 = 24 pixels.
    setFixedHeight(up ? kCaptionHeight + 4 : m_FullHeight);
    update();
    emit RolledUpChanged(up);
}

void TRollupGroup::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && e->position().y() < kCaptionHeight) {
        SetRolledUp(!m_RolledUp);
        e->accept();
        return;
    }
    QGroupBox::mousePressEvent(e);
}

void TRollupGroup::paintEvent(QPaintEvent* e)
{
    QGroupBox::paintEvent(e);
    // The roll arrow at the right end of the caption bar.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::WindowText));
    // At a width of 200 the arrow spans 184 to 194; it points down when rolled up, up otherwise.
    const int x = width() - 16, y = 4;
    QPolygon arrow;
    if (m_RolledUp)
        arrow << QPoint(x, y + 2) << QPoint(x + 10, y + 2) << QPoint(x + 5, y + 8);
    else
        arrow << QPoint(x, y + 8) << QPoint(x + 10, y + 8) << QPoint(x + 5, y + 2);
    p.drawPolygon(arrow);
}
