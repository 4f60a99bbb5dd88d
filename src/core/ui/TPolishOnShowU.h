#pragma once
// Polishes a window's widgets when the window is first shown, or when
// something on it is measured, rather than on the first pass of the event
// loop after they are made.
//
// Qt asks every new widget to be polished on the next pass of the event
// loop, whether its window is ever shown or not; with a skin's style sheet
// that work keeps a set of resolved style rules for every widget of every
// window (most of the program's windows are made at start and never shown
// in a session). This filter lets those requests go by for a window that is
// hidden and has not been polished yet: showing the window polishes it and
// everything on it first, as Qt always does, and measuring a widget
// polishes it as before. A window that has been polished once, and any
// widget of a visible window, is polished as usual.
#include <QObject>

class TPolishOnShow : public QObject {
public:
    // Installs the one filter on the application; later calls do nothing.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
