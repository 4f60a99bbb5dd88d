#pragma once
// What a window that runs live steps (the sign-in control window, the vote
// control window) does when its store reports that the project file refused
// a state (TKeptStates, once per run of refusals): it warns the operator and
// runs the retry tick, which asks the workers to write the kept states until
// none is kept. When the window goes (the program ends, after the workers
// have stopped) the kept states are tried once more.
#include <QTimer>

#include <string>

class TKeptStatesRetry {
public:
    static constexpr int kRetryMs = 1000;

    TKeptStatesRetry();
    ~TKeptStatesRetry();
    TKeptStatesRetry(const TKeptStatesRetry&) = delete;
    TKeptStatesRetry& operator=(const TKeptStatesRetry&) = delete;

    // The warning box under the program's caption, then the tick runs.
    void Warn(const std::string& text);
    // The timer's handler (tests call it): puts the retry while states are
    // kept; stops the timer once none is. Answers whether states are kept.
    bool Tick();
    bool Running() const { return m_Timer.isActive(); }

private:
    QTimer m_Timer;
};
