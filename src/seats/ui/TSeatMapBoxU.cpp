/*
 * Paints the hall plan from the map's off-screen image and turns mouse input on it into a callback
 * and tool tips. Widget coordinates are plan coordinates, so the paint rectangle, press points and
 * tip positions are used without conversion. Painting, tool tips and sizing each cope with a null
 * map.
 */
#include "TSeatMapBoxU.h"

#include "TEditArrangeU.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QToolTip>

TSeatMapBox::TSeatMapBox(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
    // exposed area itself, even when there is no image.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TSeatMapBox::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QRect area = e->rect();
    // A non-zero answer means the lock is not held, so this way out must not reach Unlock.
    if (!m_Map || m_Map->Lock() != 0) {
        p.fillRect(area, Qt::white);
        return;
    }
    // Exceptions stop here so that Unlock below is always reached; one that got past it would
    // leave the map locked.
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

bool TSeatMapBox::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const std::string caption = m_Map ? m_Map->CaptionAt(help->pos().x(), help->pos().y()) : std::string();
        // An empty caption gives npos just as one of blanks does, so both hide the tip.
        if (caption.find_first_not_of(' ') == std::string::npos)
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdString(caption), this);
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

TSeatMapBox* TSeatMapBox::InScrollArea(TEditArrange* map, QWidget* parent, QScrollArea*& area)
{
    area = new QScrollArea(parent);
    area->setWidgetResizable(false);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* box = new TSeatMapBox();
    box->SetMap(map);
    box->setFixedSize(200, 200);
    area->setWidget(box);
    return box;
}

int TSeatMapBox::SizeToHall()
{
    int w = 0, h = 0;
    if (m_Map) {
        // The size is read under the lock, which is released before setFixedSize runs.
        TEditArrange::TScopedLock lock(*m_Map);
        if (lock.Held()) {
            m_Map->GrowToExtent();
            w = m_Map->HallWidth();
            h = m_Map->HallHeight();
        }
    }
    setFixedSize(w, h);
    return 1;
}

int TSeatMapBox::ReloadHall()
{
    if (!m_Map)
        return 0;
    m_Map->LoadBackground();
    m_Map->GrowToExtent();
    m_Map->Redraw();
    SizeToHall();
    // A hall of unchanged size causes no resize and so no repaint, hence the explicit update.
    update();
    return 1;
}
