/*
 * Connects the program's serial link to a simulated unit, sends frames through it and measures
 * event loop delays meanwhile. The TUnitLine constructor only stores its settings; Open does the
 * work that can fail, and the destructor copes with whatever stage Open reached. TEventWaitWatch
 * is independent of the link and needs a running event loop on its thread, since its timer does
 * the measuring.
 */
#include "BenchUnitLineU.h"

#include "CentralUnitU.h"
#include "VaruU.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
constexpr int kTickMs = 5;

double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}

plxbench::TUnitLine::TUnitLine(TMsgCon& queue, int baud, bool runTimers)
    : m_Queue(queue), m_Baud(baud), m_RunTimers(runTimers)
{
}

plxbench::TUnitLine::~TUnitLine()
{
    if (Port)
        Port->CloseCom();
    // Cleared only if it still points to this object's link, so a link installed later by someone
    // else stays in place.
    if (g_ComConOpt == Link.get())
        g_ComConOpt = nullptr;
}

bool plxbench::TUnitLine::Open(std::string& why)
{
    if (!Sim.Start(&why))
        return false;
    setenv("PLENVOX_COM1", Sim.SlavePath().c_str(), 1);
    Port = std::make_unique<TComControl>(nullptr, nullptr, &m_Queue);
    Port->SetComParam(1, m_Baud, 8, "None", 1.0f);
    Link = std::make_unique<TComConOpt>(Codec, Mic, m_Queue, Port.get(), m_RunTimers);
    Port->SetLink(Link.get(), &m_Queue);
    g_ComConOpt = Link.get();
    RegisterCentralUnitHandlers();
    // On failure here Port, Link and g_ComConOpt stay set until the destructor clears up.
    if (Port->OpenCom() != 1) {
        why = "port did not open";
        return false;
    }
    return true;
}

plxbench::TEventWaitWatch::TEventWaitWatch()
{
    m_Tick.setInterval(kTickMs);
    QObject::connect(&m_Tick, &QTimer::timeout, [this] {
        const double now = NowMs();
        // Ticks 12 ms apart give a wait of 7 ms. Early ticks give a negative value, which max
        // drops because m_Worst starts at 0.
        m_Worst = std::max(m_Worst, now - m_Last - kTickMs);
        m_Last = now;
    });
}

void plxbench::TEventWaitWatch::Start()
{
    m_Worst = 0;
    m_Last = NowMs();
    m_Tick.start();
}

double plxbench::TEventWaitWatch::Stop()
{
    m_Tick.stop();
    return m_Worst;
}

long long plxbench::WriteFrames(TCuSim& sim, const std::vector<unsigned char>& stream, double framesPerSecond)
{
    using Clock = std::chrono::steady_clock;
    auto now = [] { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); };
    // Less than one whole frame sends nothing. Without this return, size() / 5 - 1 would wrap
    // around to a huge unsigned value.
    if (stream.size() < 5)
        return now();
    // The time is taken as the last frame goes on the line, before its
    // write returns: the program may read and count it before this thread
    // runs again, and its end must not come before its start.
    const size_t last = (stream.size() / 5 - 1) * 5;
    // For 12 bytes last is 5: bytes 0 to 4 go out here, 5 to 9 at the end, and the two left over
    // are not sent.
    if (framesPerSecond <= 0) {
        sim.SendRaw(std::vector<unsigned char>(stream.begin(), stream.begin() + long(last)));
    } else {
        auto next = Clock::now();
        const auto period = std::chrono::nanoseconds(long(1e9 / framesPerSecond));
        for (size_t off = 0; off < last; off += 5) {
            std::this_thread::sleep_until(next);
            sim.SendRaw(std::vector<unsigned char>(stream.begin() + long(off), stream.begin() + long(off) + 5));
            next += period;
        }
        // The last frame waits for its own slot too, so the pace holds to the end.
        std::this_thread::sleep_until(next);
    }
    const long long lastByte = now();
    sim.SendRaw(std::vector<unsigned char>(stream.begin() + long(last), stream.begin() + long(last) + 5));
    return lastByte;
}
