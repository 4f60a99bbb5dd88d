/*
 * Filters the application's events and swallows a polish request when the widget's window is both
 * hidden and not yet polished.
 */
#include "TPolishOnShowU.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void TPolishOnShow::Install()
{
    static TPolishOnShow* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new TPolishOnShow(qApp);
    qApp->installEventFilter(filter);
}

bool TPolishOnShow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::PolishRequest || !watched->isWidgetType())
        return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    // True stops the event here; other requests reach their widget.
    return !window->isVisible() && !window->testAttribute(Qt::WA_WState_Polished);
}
