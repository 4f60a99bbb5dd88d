#include "TAskingWindowU.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QWidget>

namespace {
// A window and the address it had, which still names it while it is being
// destroyed (when its QPointer may already be empty).
struct TWindowRef {
    QPointer<QWidget> Window;
    const QObject* Id = nullptr;
    void Set(QWidget* w)
    {
        Window = w;
        Id = w;
    }
};

TAskingWindow* g_Filter = nullptr;
TWindowRef g_Asker;
// Each window that opened as the asking window, and the one it took over from.
QHash<const QObject*, TWindowRef> g_Openers;
// The windows whose end is followed.
QHash<const QObject*, bool> g_Followed;

// A chain of openers is never longer than the windows open at once; the
// limit only guards against a loop of windows that opened each other.
constexpr int kMaxHops = 64;

// A window that goes (a box or dialog destroyed once answered) hands its
// place to the one that opened it: as the asking window, and as the opener
// of the windows it opened.
void Forget(const QObject* gone)
{
    const TWindowRef up = g_Openers.take(gone);
    g_Followed.remove(gone);
    for (auto it = g_Openers.begin(); it != g_Openers.end(); ++it)
        if (it->Id == gone)
            *it = up;
    if (g_Asker.Id == gone)
        g_Asker = up;
}

void Follow(QWidget* w)
{
    if (!g_Followed.contains(w)) {
        g_Followed.insert(w, true);
        QObject::connect(w, &QObject::destroyed, g_Filter, [](QObject* o) { Forget(o); });
    }
}

void SetAsker(QWidget* w)
{
    Follow(w);
    g_Asker.Set(w);
}
}

void TAskingWindow::Install()
{
    if (g_Filter || !qApp)
        return;
    g_Filter = new TAskingWindow(qApp);
    qApp->installEventFilter(g_Filter);
}

void TAskingWindow::Reset()
{
    g_Asker = TWindowRef();
    g_Openers.clear();
}

bool TAskingWindow::CanAsk(const QWidget* w)
{
    if (!w || !w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

bool TAskingWindow::OpensAsAsker(const QWidget* w)
{
    return CanAsk(w) && w->windowType() != Qt::Tool && !w->testAttribute(Qt::WA_ShowWithoutActivating)
           && !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

QWidget* TAskingWindow::OpenerOf(const QWidget* w)
{
    auto it = g_Openers.constFind(w);
    return it == g_Openers.constEnd() ? nullptr : it->Window.data();
}

QWidget* TAskingWindow::Current()
{
    QWidget* w = g_Asker.Window;
    for (int hops = 0; w && !w->isVisible() && hops < kMaxHops; ++hops)
        w = OpenerOf(w);
    return w && w->isVisible() ? w : nullptr;
}

bool TAskingWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Close:
        if (watched->isWidgetType()) {
            QWidget* w = static_cast<QWidget*>(watched)->window();
            if (CanAsk(w))
                SetAsker(w);
        }
        break;
    case QEvent::Show:
        if (watched->isWidgetType() && !event->spontaneous()) {
            QWidget* w = static_cast<QWidget*>(watched);
            if (OpensAsAsker(w)) {
                QWidget* before = Current();
                if (before && before != w) {
                    TWindowRef opener;
                    opener.Set(before);
                    g_Openers.insert(w, opener);
                }
                SetAsker(w);
            }
        }
        break;
    default:
        break;
    }
    return false;
}
