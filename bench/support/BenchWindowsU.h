#pragma once
// What the window benchmarks share: running the UI thread's waiting
// messages and paints, and counting the paints of a widget.
#include <QApplication>
#include <QEvent>
#include <QObject>

namespace plxbench {
// Drains the windows' pending messages and paints.
inline void SettleWindows()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Counts the paints of the widgets it filters, so that a timed step is known
// to have reached the screen.
class TPaintCount : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};
}
