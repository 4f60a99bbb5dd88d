#pragma once
// What the benchmarks against the simulated central unit share: the unit
// on a pseudo-terminal and the program's link to it on port 1 (codec,
// microphone marks, port, command queue), the link being g_ComConOpt while
// the object lives; and a watch of how long the UI thread's event loop kept
// an event waiting while a benchmark ran; and the writing of a stream of
// frames by the simulated unit, all at once or paced at a line rate.
#include "TCodeUnitU.h"
#include "TComConOptU.h"
#include "TComControlU.h"
#include "TCuSimU.h"
#include "TMicImpactU.h"

#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class TMsgCon;

namespace plxbench {
class TUnitLine {
public:
    // baud: the port's line rate; runTimers: the link's send and link-check
    // timers run (on the UI thread), as in the program.
    TUnitLine(TMsgCon& queue, int baud, bool runTimers);
    ~TUnitLine();
    TUnitLine(const TUnitLine&) = delete;
    TUnitLine& operator=(const TUnitLine&) = delete;

    // Starts the unit and opens the port; false (why tells) when either fails.
    bool Open(std::string& why);

    TCuSim Sim;
    TCodeUnit Codec;
    TMicImpact Mic;
    std::unique_ptr<TComControl> Port;
    std::unique_ptr<TComConOpt> Link;

private:
    TMsgCon& m_Queue;
    int m_Baud;
    bool m_RunTimers;
};

// A 5 ms timer on the UI thread: the longest time past its due time that an
// event (its tick) waited, from Start to Stop, in milliseconds.
class TEventWaitWatch {
public:
    TEventWaitWatch();
    void Start();
    double Stop();

private:
    QTimer m_Tick;
    double m_Last = 0, m_Worst = 0;
};

// The line rate of 115,200 baud in five-byte frames a second.
constexpr double kLineFramesPerSecond = 115200.0 / 10.0 / 5.0;   // 2,304

// Writes the frames of stream (five bytes each) from the simulated unit, all
// at once (framesPerSecond 0) or paced; answers the steady-clock time of the
// last byte in nanoseconds.
long long WriteFrames(TCuSim& sim, const std::vector<unsigned char>& stream, double framesPerSecond);
}
