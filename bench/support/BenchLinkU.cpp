/*
 * Builds the simulated unit, port and link in the constructor, stopping with a text in m_Error if
 * the simulator does not start. Port and link need each other, so the port is made first, the link
 * receives it, and SetLink closes the circle before OpenCom. WriteFrames then feeds the simulator
 * from the calling thread.
 */
#include "BenchLinkU.h"

#include "CentralUnitU.h"
#include "TMsgConU.h"
#include "VaruU.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace plxbench {
TSimLink::TSimLink(TMsgCon& queue, bool runTimers)
{
    if (!Sim.Start(&m_Error)) {
        if (m_Error.empty())
            m_Error = "no pseudo-terminal";
        return;
    }
    setenv("PLENVOX_COM1", Sim.SlavePath().c_str(), 1);
    Port = std::make_unique<TComControl>(nullptr, nullptr, &queue);
    Port->SetComParam(1, 115200, 8, "None", 1.0f);
    Link = std::make_unique<TComConOpt>(Codec, Mic, queue, Port.get(), runTimers);
    Port->SetLink(Link.get(), &queue);
    g_ComConOpt = Link.get();
    RegisterCentralUnitHandlers();
    if (Port->OpenCom() != 1)
        m_Error = "port did not open";
}

TSimLink::~TSimLink()
{
    // Port is still null when the simulator failed to start.
    if (Port)
        Port->CloseCom();
    if (g_ComConOpt == Link.get())
        g_ComConOpt = nullptr;
}

long long WriteFrames(TCuSim& sim, const std::vector<unsigned char>& stream, double framesPerSecond)
{
    using Clock = std::chrono::steady_clock;
    if (framesPerSecond <= 0) {
        sim.SendRaw(stream);
    } else {
        auto next = Clock::now();
        // At 2,304 frames a second the period is 434,027 ns.
        const auto period = std::chrono::nanoseconds(long(1e9 / framesPerSecond));
        for (size_t off = 0; off + 5 <= stream.size(); off += 5) {
            std::this_thread::sleep_until(next);
            sim.SendRaw(std::vector<unsigned char>(stream.begin() + long(off), stream.begin() + long(off) + 5));
            // Stepping from the planned time, not the present one, keeps a late wake-up from
            // slowing the whole stream.
            next += period;
        }
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}
}
