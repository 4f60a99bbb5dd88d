#include "TWheelToPanelU.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {
// The combo box or spin box a wheel event over w is meant for (w itself, or
// the box whose edit w is); nullptr for any other widget.
QWidget* ValueBox(QWidget* w)
{
    for (QWidget* c : {w, w->parentWidget()})
        if (c && (qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c)))
            return c;
    return nullptr;
}

bool HasFocusWithin(const QWidget* box)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus));
}
}

void TWheelToPanel::Install()
{
    static TWheelToPanel* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new TWheelToPanel(qApp);
    qApp->installEventFilter(filter);
}

bool TWheelToPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    if (event->type() == QEvent::Polish) {
        // A box takes the focus by tab and click only, never by the wheel.
        auto* w = static_cast<QWidget*>(watched);
        if ((qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
            && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return false;
    QWidget* box = ValueBox(static_cast<QWidget*>(watched));
    if (!box || HasFocusWithin(box))
        return false;
    // The wheel of an unfocused box goes to the panel around it, once, and
    // goes no further; with no panel it does nothing.
    auto* e = static_cast<QWheelEvent*>(event);
    e->accept();
    QAbstractScrollArea* panel = nullptr;
    for (QWidget* p = box->parentWidget(); p && !panel; p = p->isWindow() ? nullptr : p->parentWidget())
        panel = qobject_cast<QAbstractScrollArea*>(p);
    if (!panel)
        return true;
    QWidget* viewport = panel->viewport();
    QWheelEvent moved(viewport->mapFromGlobal(e->globalPosition()), e->globalPosition(), e->pixelDelta(),
                      e->angleDelta(), e->buttons(), e->modifiers(), e->phase(), e->inverted(), e->source());
    QCoreApplication::sendEvent(viewport, &moved);
    return true;
}
