/*
 * Keeps Qt's events flowing while a tool waits for a condition or a set time, and filters Qt's
 * messages on their way to stderr.
 */
#include "ManualQtU.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace plxmanual {
bool WaitFor(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    // done is asked before the clock, so a condition that already holds succeeds even with a limit
    // of 0.
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void Pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void QuietPlatform()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (text.startsWith("This plugin does not support") || text.startsWith("QStandardPaths: "))
            return;
        std::fprintf(stderr, "%s\n", qPrintable(text));
        if (type == QtFatalMsg)
            std::abort();
    });
}
}
