/*
 * Waits for a condition or a set time by processing events in a loop, with the clock read between
 * rounds and not inside them.
 */
#include "ManualWaitU.h"

#include <QApplication>
#include <QElapsedTimer>

namespace plxmanual {
bool WaitFor(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void Pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}
}
