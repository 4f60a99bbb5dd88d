#pragma once
// The wheel over a closed combo box or a spin box (date edits and font
// boxes included) changes its value only while the box has the focus, in
// every window: over a box without the focus it neither changes the value
// nor gives the box the focus; a panel that scrolls (a scroll area, a list)
// around the box scrolls instead, so that an operator scrolling a window
// never changes a setting the pointer passes over.
//
// Qt gives the focus to a box whose focus policy takes the wheel before any
// filter sees a wheel event from the window system; so every such box is
// given a focus policy without the wheel (tab and click still focus it) as
// it is polished, and one filter on the application turns the wheel of an
// unfocused box to its panel.
#include <QObject>

class TWheelToPanel : public QObject {
public:
    // Installs the one filter on the application; later calls do nothing.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
