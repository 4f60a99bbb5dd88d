/*
 * Hides and shows a side panel by a press on a picture label. The label's events reach the strip
 * through the event filter installed in the constructor, and the panel's own visibility is the
 * only state Toggle goes by. The panel is used unchecked, so it must exist as long as the strip
 * can be pressed.
 */
#include "TSideStripU.h"

#include "TUiUtilU.h"
#include "VaruU.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace {
constexpr int kPictureH = 130;
}

TSideStrip::TSideStrip(QWidget* panel, QWidget* parent) : QWidget(parent), m_Panel(panel)
{
    setFixedWidth(kWidth);
    m_Picture = new QLabel(this);
    m_Picture->setGeometry(0, std::max(0, 768 / 2 - 60), kWidth, kPictureH);
    m_Picture->setPixmap(plxui::LoadPicture(g_AppPath + "Images/hide.bmp"));
    m_Picture->setCursor(Qt::PointingHandCursor);
    m_Picture->installEventFilter(this);
}

int TSideStrip::Toggle()
{
    if (m_Panel->isVisible()) {
        m_Panel->hide();
        m_Picture->setPixmap(plxui::LoadPicture(g_AppPath + "Images/Open.bmp"));
    } else {
        m_Panel->show();
        // Shown again after the panel, so that the strip keeps the right edge.
        hide();
        show();
        m_Picture->setPixmap(plxui::LoadPicture(g_AppPath + "Images/hide.bmp"));
    }
    return 1;
}

void TSideStrip::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Below a height of 120 the offset would be negative: 100 gives 50 - 60 = -10, which is raised
    // to 0.
    m_Picture->move(0, std::max(0, height() / 2 - 60));
}

bool TSideStrip::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_Picture && e->type() == QEvent::MouseButtonPress) {
        Toggle();
        return true;
    }
    return QWidget::eventFilter(o, e);
}
