/*
 * Holds one picture and paints it once at its own size, then fills the space to the right, below
 * and in the corner from its edge pixels. A failed load leaves the previous picture in place.
 */
#include "TPictureBoxU.h"

#include "TUiUtilU.h"

#include <QPainter>

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent)
{
}

bool TPictureBox::LoadFromFile(const std::string& path)
{
    QPixmap p = plxui::LoadPicture(path);
    if (p.isNull())
        return false;
    m_Picture = p;
    update();
    return true;
}

void TPictureBox::paintEvent(QPaintEvent*)
{
    if (m_Picture.isNull())
        return;
    QPainter p(this);
    const int pw = m_Picture.width(), ph = m_Picture.height();
    p.drawPixmap(0, 0, m_Picture);
    // A 100x80 picture in a 120x100 box gets a 20x80 strip from column 99, a 100x20 strip from row
    // 79 and a 20x20 corner from pixel (99, 79).
    if (width() > pw)
        p.drawPixmap(QRect(pw, 0, width() - pw, ph), m_Picture, QRect(pw - 1, 0, 1, ph));
    if (height() > ph)
        p.drawPixmap(QRect(0, ph, pw, height() - ph), m_Picture, QRect(0, ph - 1, pw, 1));
    if (width() > pw && height() > ph)
        p.drawPixmap(QRect(pw, ph, width() - pw, height() - ph), m_Picture, QRect(pw - 1, ph - 1, 1, 1));
}
