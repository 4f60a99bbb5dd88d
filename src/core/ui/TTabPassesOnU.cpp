/*
 * Sets what Tab does in text boxes and item views through one event filter on the application,
 * which acts when Qt polishes a widget. KeepTab marks a widget with a property that the filter
 * checks.
 */
#include "TTabPassesOnU.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
const char* const kKeepsTabProperty = "plxKeepsTab";
}

void TTabPassesOn::Install()
{
    static TTabPassesOn* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new TTabPassesOn(qApp);
    qApp->installEventFilter(filter);
}

void TTabPassesOn::KeepTab(QWidget* box)
{
    if (!box)
        return;
    // Without the mark, a later polish would undo the settings made below.
    box->setProperty(kKeepsTabProperty, true);
    if (auto* t = qobject_cast<QTextEdit*>(box))
        t->setTabChangesFocus(false);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box))
        p->setTabChangesFocus(false);
    else if (auto* v = qobject_cast<QAbstractItemView*>(box))
        v->setTabKeyNavigation(true);
}

bool TTabPassesOn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Polish || !watched->isWidgetType() || watched->property(kKeepsTabProperty).toBool())
        return false;
    if (auto* t = qobject_cast<QTextEdit*>(watched))
        t->setTabChangesFocus(true);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(watched))
        p->setTabChangesFocus(true);
    else if (auto* v = qobject_cast<QAbstractItemView*>(watched))
        v->setTabKeyNavigation(false);
    // False even after a change, so the widget still gets its Polish event.
    return false;
}
