#pragma once
// Handlers run directly in a test: stand-in windows registered under their
// window ids record what the handlers send, and a request code's handler is
// run on the test's thread as a worker would run it.
#include "TWndRegistryU.h"
#include "TestSupport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace plxtest {
class TWindowSinks {
public:
    TWindowSinks() = default;
    TWindowSinks(const TWindowSinks&) = delete;
    TWindowSinks& operator=(const TWindowSinks&) = delete;
    ~TWindowSinks() { CloseAll(); }

    // Registers a stand-in window under id (each of ids).
    void Open(TWndId id);
    void Open(const std::vector<TWndId>& ids);
    // Unregisters and forgets the window (every window).
    void Close(TWndId id);
    void CloseAll();
    // Processes posted events, then the ids of the windows that got msg.
    std::set<TWndId> Receivers(int msg);
    // Forgets what every window got.
    void Clear();
    // The window of id (null when it was never opened).
    TMsgSink* operator[](TWndId id) { return m_Sinks[id].get(); }

private:
    std::map<TWndId, std::unique_ptr<TMsgSink>> m_Sinks;
};

// Runs the registered handler of a request code on this thread (the test
// fails when there is none), then processes posted events.
void RunHandler(int code, std::uintptr_t data = 0);
}
