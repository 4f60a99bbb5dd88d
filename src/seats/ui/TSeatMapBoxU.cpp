#include "TSeatMapBoxU.h"

#include "TEditArrangeU.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

TSeatMapBox::TSeatMapBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TSeatMapBox::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QRect area = e->rect();
    if (!m_Map || m_Map->Lock() != 0) {
        p.fillRect(area, Qt::white);
        return;
    }
    try {
        const QImage& img = m_Map->Bitmap();
        p.fillRect(area, Qt::white);
        if (!img.isNull())
            p.drawImage(area.topLeft(), img, area);
    } catch (...) {
    }
    m_Map->Unlock();
}

void TSeatMapBox::mousePressEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(e->button(), at.x(), at.y());
    e->accept();
}
