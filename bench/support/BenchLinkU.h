#pragma once
// What the benchmarks through a pseudo-terminal share: the simulated central
// unit, the program's serial port on its slave side (115,200 baud) and the
// link over it, the link being the program's g_ComConOpt while the object
// lives; and the writing of a stream of frames by the simulated unit, all at
// once or paced at a line rate.
#include "TCodeUnitU.h"
#include "TComConOptU.h"
#include "TComControlU.h"
#include "TCuSimU.h"
#include "TMicImpactU.h"

#include <memory>
#include <string>
#include <vector>

class TMsgCon;

namespace plxbench {
class TSimLink {
public:
    // runTimers: the link's send and check timers run (on this thread).
    TSimLink(TMsgCon& queue, bool runTimers = false);
    ~TSimLink();
    TSimLink(const TSimLink&) = delete;
    TSimLink& operator=(const TSimLink&) = delete;

    // The simulator started and the port opened; the central unit's
    // handlers registered. An empty text, or what failed.
    const std::string& Error() const { return m_Error; }

    TCuSim Sim;
    TCodeUnit Codec;
    TMicImpact Mic;
    std::unique_ptr<TComControl> Port;
    std::unique_ptr<TComConOpt> Link;

private:
    std::string m_Error;
};

// The line rate of 115,200 baud in five-byte frames a second.
constexpr double kLineFramesPerSecond = 115200.0 / 10.0 / 5.0;   // 2,304

// Writes the frames of stream (five bytes each) from the simulated unit, all
// at once (framesPerSecond 0) or paced; answers the steady-clock time of the
// last byte in nanoseconds.
long long WriteFrames(TCuSim& sim, const std::vector<unsigned char>& stream, double framesPerSecond);
}
