#pragma once
// Waiting in the manual's picture tool: events are processed while the
// program's windows and workers do what was asked of them.
#include <functional>

namespace plxmanual {
// Processes events until done holds or limitMs have passed; true when it held.
bool WaitFor(const std::function<bool()>& done, int limitMs = 20000);
// Processes events for ms milliseconds.
void Pause(int ms);
}
