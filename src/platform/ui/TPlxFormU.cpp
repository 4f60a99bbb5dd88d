#include "TPlxFormU.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {
const char* const kCentredProperty = "plxCentred";
// Set on a modal window that was made to stay on top only while it is open.
const char* const kRaisedAsModalProperty = "plxRaisedAsModal";

// A button the window's keys may press: one the operator could click.
bool Pressable(const QAbstractButton* b)
{
    return b && b->isVisible() && b->isEnabled();
}

QScreen* ScreenOf(QWidget* w)
{
    QScreen* s = w->screen();
    return s ? s : QGuiApplication::primaryScreen();
}

// The size of a window with its frame. The frame is known only once a
// window manager has framed the window, and what Qt reports of it between an
// unmap and the next framing can be a stray rectangle (1 x 1 at the origin):
// a frame that does not hold the window is no frame, and the window's own
// size stands for it.
bool FrameKnown(const QWidget* w)
{
    const QRect frame = w->frameGeometry();
    return frame.width() >= w->width() && frame.height() >= w->height();
}

QSize FramedSize(const QWidget* w)
{
    return FrameKnown(w) ? w->frameGeometry().size() : w->size();
}

// The screen that shows the largest part of a rectangle; fallback when none
// shows any of it.
QScreen* ScreenShowingMost(const QRect& r, QScreen* fallback)
{
    QScreen* best = fallback;
    long long most = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect seen = s->geometry().intersected(r);
        const long long area = seen.isEmpty() ? 0 : 1LL * seen.width() * seen.height();
        if (area > most) {
            most = area;
            best = s;
        }
    }
    return best;
}
}

TPlxForm::TPlxForm(QWidget* parent, Qt::WindowFlags f) : QWidget(parent, f)
{
}

void TPlxForm::setVisible(bool visible)
{
    const bool opening = visible && !isVisible() && isWindow();
    if (opening) {
        PlaceOnScreen(this);
        if (windowModality() != Qt::NonModal && !(windowFlags() & Qt::WindowStaysOnTopHint)
            && KeepAboveStayingWindows(this))
            setProperty(kRaisedAsModalProperty, true);
    }
    QWidget::setVisible(visible);
    // Shown again without being modal, it is an ordinary window again.
    if (!visible && isWindow() && property(kRaisedAsModalProperty).toBool()) {
        setProperty(kRaisedAsModalProperty, QVariant());
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
    }
    // The frame a window manager puts around a window shown for the first
    // time is known only once it is on the screen: then the place is
    // checked again with it.
    if (opening)
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                KeepWhollyOnScreen(this);
        });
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
    if (w->windowState() & Qt::WindowMaximized) {
        const QRect area = s->availableGeometry();
        // A window manager maximizes the window itself; without one the
        // window would keep its design size. Either way it starts out
        // covering the available area.
        const Qt::WindowStates state = w->windowState();
        w->setGeometry(area);
        if (w->windowState() != state)
            w->setWindowState(state);
        return;
    }
    const QSize size = FramedSize(w);
    if (w->property(kCentredProperty).toBool()) {
        const QRect area = s->availableGeometry();
        QPoint topLeft = area.center() - QPoint(size.width() / 2, size.height() / 2);
        topLeft.setX(std::max(area.left(), topLeft.x()));
        topLeft.setY(std::max(area.top(), topLeft.y()));
        w->move(topLeft);
        return;
    }
    KeepWhollyOnScreen(w);
}

void TPlxForm::KeepWhollyOnScreen(QWidget* w)
{
    // Any other window opens wholly on the screen where it opens, the one
    // that shows most of it (or as much of it as that screen holds, from its
    // top-left): a place kept from a larger screen, or a size grown since,
    // never leaves part of it off. Frameless windows (the output screen, the
    // quick panel, the status window) keep the places their own rules give.
    if (!w || !w->isWindow() || (w->windowFlags() & Qt::FramelessWindowHint)
        || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    QScreen* s = ScreenOf(w);
    if (!s)
        return;
    const QSize size = FramedSize(w);
    const QPoint at = FrameKnown(w) ? w->frameGeometry().topLeft() : w->geometry().topLeft();
    const QRect area = ScreenShowingMost(QRect(at, size), s)->availableGeometry();
    // A centred window that is not wholly on its screen is centred again.
    if (w->property(kCentredProperty).toBool()) {
        if (!area.contains(QRect(at, size)) && size.width() <= area.width() && size.height() <= area.height())
            PlaceOnScreen(w);
        return;
    }
    QPoint inside(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())),
                  std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    if (inside != at)
        w->move(inside);
}

bool TPlxForm::KeepAboveStayingWindows(QWidget* w)
{
    if (!w)
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool staying = std::any_of(windows.begin(), windows.end(), [w](const QWidget* o) {
        return o != w && o->isVisible() && (o->windowFlags() & Qt::WindowStaysOnTopHint);
    });
    if (staying)
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return staying;
}

void TPlxForm::SetDialogButtons(QAbstractButton* defaultButton, QAbstractButton* escapeButton)
{
    m_DefaultButton = defaultButton;
    m_EscapeButton = escapeButton;
    if (auto* p = qobject_cast<QPushButton*>(defaultButton))
        p->setDefault(true);
}

// A key reaches the window when the control with the focus, and each of its
// parents, left it: a control that takes Esc or Enter itself keeps it.
void TPlxForm::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (isVisible() && mods == Qt::NoModifier) {
        if (e->key() == Qt::Key_Escape && Pressable(m_EscapeButton)) {
            e->accept();
            m_EscapeButton->click();
            return;
        }
        if (e->key() == Qt::Key_Escape && !m_EscapeButton && m_EscapeCloses && isWindow()) {
            e->accept();
            close();
            return;
        }
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (enter && isWindow() && windowModality() != Qt::NonModal) {
            // A push button with the focus is pressed itself, as in any
            // desktop dialog; otherwise the default button.
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            QAbstractButton* target = focused && focused->window() == this ? focused : m_DefaultButton.data();
            if (Pressable(target)) {
                e->accept();
                target->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(e);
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
