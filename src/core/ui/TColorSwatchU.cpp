/*
 * Paints a stored colour and converts between the stored integer and QColor.
 */
#include "TColorSwatchU.h"

#include <QPainter>

TColorSwatch::TColorSwatch(QWidget* parent, int stored) : QWidget(parent), m_Stored(stored & 0xFFFFFF)
{
}

void TColorSwatch::SetStored(int stored)
{
    m_Stored = stored & 0xFFFFFF;
    update();
}

QColor TColorSwatch::ToQColor(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int TColorSwatch::FromQColor(const QColor& c)
{
    // Red is the lowest byte: red 255, green 128, blue 0 gives 0x0080FF. Alpha is dropped.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void TColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(ToQColor(m_Stored));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
