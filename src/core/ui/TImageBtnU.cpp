/*
 * Loads up to two pictures and paints one of them unscaled at the top-left corner. The held-down
 * picture is used only if it loaded; otherwise the normal one is shown in both states.
 */
#include "TImageBtnU.h"

#include "TUiUtilU.h"

#include <QPainter>

TImageBtn::TImageBtn(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

bool TImageBtn::LoadImage(const std::string& path)
{
    m_Image = plxui::LoadPicture(path);
    update();
    return !m_Image.isNull();
}

bool TImageBtn::LoadImageDown(const std::string& path)
{
    m_ImageDown = plxui::LoadPicture(path);
    update();
    return !m_ImageDown.isNull();
}

QSize TImageBtn::sizeHint() const
{
    return m_Image.isNull() ? QSize(147, 53) : m_Image.size();
}

void TImageBtn::paintEvent(QPaintEvent*)
{
    const QPixmap& pic = (isDown() && !m_ImageDown.isNull()) ? m_ImageDown : m_Image;
    if (pic.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, pic);
}
