#include "TPlxFormU.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
const char* const kCentredProperty = "plxCentred";

QScreen* ScreenOf(QWidget* w)
{
    QScreen* s = w->screen();
    return s ? s : QGuiApplication::primaryScreen();
}
}

TPlxForm::TPlxForm(QWidget* parent, Qt::WindowFlags f) : QWidget(parent, f)
{
}

void TPlxForm::setVisible(bool visible)
{
    if (visible && !isVisible() && isWindow())
        PlaceOnScreen(this);
    QWidget::setVisible(visible);
}

void TPlxForm::SetCentred(QWidget* w)
{
    if (!w)
        return;
    w->setProperty(kCentredProperty, true);
    PlaceOnScreen(w);
}

void TPlxForm::PlaceOnScreen(QWidget* w)
{
    if (!w || !w->isWindow())
        return;
    QScreen* s = ScreenOf(w);
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    if (w->windowState() & Qt::WindowMaximized) {
        // A window manager maximizes the window itself; without one the
        // window would keep its design size. Either way it starts out
        // covering the available area.
        const Qt::WindowStates state = w->windowState();
        w->setGeometry(area);
        if (w->windowState() != state)
            w->setWindowState(state);
        return;
    }
    if (w->property(kCentredProperty).toBool()) {
        // The frame is known only once a window manager has framed the
        // window; before that the window itself is centred.
        const QRect frame = w->frameGeometry();
        const QSize size = frame.size().isValid() ? frame.size() : w->size();
        QPoint topLeft = area.center() - QPoint(size.width() / 2, size.height() / 2);
        topLeft.setX(std::max(area.left(), topLeft.x()));
        topLeft.setY(std::max(area.top(), topLeft.y()));
        w->move(topLeft);
    }
}

bool TPlxForm::WndProc(TWinMsgEvent&)
{
    return false;
}

bool TPlxForm::event(QEvent* e)
{
    if (TWinMsgEvent::IsWinMsg(e)) {
        auto* m = static_cast<TWinMsgEvent*>(e);
        // A sent message whose sender gave up at shutdown is not handled.
        if (!m->Abandoned())
            WndProc(*m);
        m->Complete(m->Result);
        return true;
    }
    return QWidget::event(e);
}
