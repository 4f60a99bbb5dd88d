/*
 * Keeps one picture and paints it stretched over the widget; setting or clearing it only schedules
 * the repaint.
 */
#include "TFRM_MembersImageU.h"

#include <QMouseEvent>
#include <QPainter>

TFRM_MembersImage::TFRM_MembersImage(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TFRM_MembersImage::SetImage(const QImage& img)
{
    m_Image = img;
    update();
}

void TFRM_MembersImage::Clear()
{
    m_Image = QImage();
    update();
}

void TFRM_MembersImage::paintEvent(QPaintEvent*)
{
    if (m_Image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(rect(), m_Image);
}

void TFRM_MembersImage::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton)
        emit RightPressed();
    // The base class ignores the press, so it still travels on to the parent widget.
    QWidget::mousePressEvent(e);
}
