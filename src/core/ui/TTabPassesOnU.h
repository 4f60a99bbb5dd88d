#pragma once
// Tab and Shift+Tab move the focus out of a multi-line text box as out of
// any other control, in every window: a title or caption box of one or a
// few lines hands Tab on (the box's tabChangesFocus) as it is polished, so
// that the operator can go on through the window from the keyboard. An
// editor of long text that keeps Tab for itself says so with KeepTab before
// it is first shown.
//
// A list or table hands Tab on alike (its tabKeyNavigation is off): Tab and
// Shift+Tab leave it for the next or previous control, the arrow keys move
// inside it, and Tab never changes which entry is selected. A grid whose
// cells are edited one after another from the keyboard keeps Tab with
// KeepTab.
#include <QObject>

class QWidget;

class TTabPassesOn : public QObject {
public:
    // Installs the one filter on the application; later calls do nothing.
    static void Install();
    // Marks a multi-line box as one that types Tab into its text, or a list
    // as one that moves from cell to cell with Tab.
    static void KeepTab(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
