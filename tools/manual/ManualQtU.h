#pragma once
// Qt in the manual's tools: waiting while the program's windows and workers
// do what was asked of them, and the offscreen platform's chatter left out
// of the build's output.
#include <functional>

namespace plxmanual {
// Processes events until done holds or limitMs have passed; true when it held.
// The default is generous: the pictures are taken while the machine builds.
bool WaitFor(const std::function<bool()>& done, int limitMs = 60000);
// Processes events for ms milliseconds.
void Pause(int ms);
// Installs a message handler that drops what the offscreen platform says of
// every window it cannot raise and of the runtime folder; everything else
// Qt says goes to stderr. Call before the application object is made.
void QuietPlatform();
}
