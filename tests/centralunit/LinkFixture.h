#pragma once
// A central-unit link on a real pseudo-terminal, with the simulated unit on
// the other side, and a recorder of the codes the link puts on the request
// queue.
#include "CentralUnitTypesU.h"
#include "TCodeUnitU.h"
#include "TComConOptU.h"
#include "TComControlU.h"
#include "TCuSimU.h"
#include "TMicImpactU.h"
#include "TMsgConU.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TThreadCon;

namespace cutest {
// A queued message as the test sees it, with its record copied out.
struct TMsg {
    int Code = 0;
    std::uintptr_t Data = 0;        // the unit for plain messages
    std::vector<int> Fields;        // the record's fields, for record messages
};

// Takes every message waiting in the queue (without blocking), copies the
// records out and frees them.
std::vector<TMsg> Drain(TMsgCon& queue);
// The record's fields of a message the link puts (empty for plain ones).
std::vector<int> Fields(int code, std::uintptr_t data);

// The units 1..n in a shuffled order, the same for a seed.
std::vector<int> Shuffled(int n, unsigned seed);
// A burst of key presses as the unit sends them: every unit of order
// presses twice, first in the order given, its second press following the
// first presses of the next two units, so that each pair lies a few frames
// apart. frame(unit, 0) is a unit's first press, frame(unit, 1) its second.
std::vector<unsigned char> PairedBurst(const std::vector<int>& order,
                                       const std::function<TCuSim::TFrame(int unit, int press)>& frame);

// Records the codes handled by workers, for the event codes whose real
// handlers belong to other subsystems.
class TRecorder {
public:
    static TRecorder& Get();
    void Record(int code, std::uintptr_t data);
    std::vector<TMsg> Taken() const;
    int CountOf(int code) const;
    void Clear();
    // Installs recording handlers for the event codes no handler takes yet
    // (and the link's own handlers for the rest); Uninstall removes them.
    static void Install();
    static void Uninstall();
    // The program's own handlers in place of the recorder's: the recording
    // handlers leave, registerHandlers runs, and the codes it left without a
    // handler are recorded again. (A code has one handler: registering over
    // another is a programming error that aborts.)
    static void HandOver(const std::function<void()>& registerHandlers);
private:
    mutable std::mutex m_Mutex;
    std::vector<TMsg> m_Taken;
};

class TLinkRig {
public:
    // port: the port number the link opens (PLENVOX_COM<port> points at the
    // simulator). workers > 0 starts a pool on the rig's queue and makes the
    // rig's link, port and queue the program's globals while it lives.
    explicit TLinkRig(int port = 7, int workers = 0);
    ~TLinkRig();

    TMsgCon Queue;
    TCodeUnit Codec;
    TMicImpact Mic;
    TCuSim Sim;
    std::unique_ptr<TComControl> Port;
    std::unique_ptr<TComConOpt> Link;

    // Processes events until the link has put its codes for what arrived.
    bool PumpUntil(const std::function<bool()>& pred, int ms = 5000);

private:
    std::unique_ptr<TThreadCon> m_Pool;
};
}
