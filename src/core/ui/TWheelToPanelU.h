#pragma once
// The wheel over a closed combo box or a spin box inside a scrolled panel
// (a scroll area, a list) changes its value only while it has the focus;
// otherwise the panel scrolls, so that an operator scrolling the panel never
// changes a setting the pointer passes over. One filter on the application
// gives every window this rule.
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
