#pragma once
// A card-reader link on a real pseudo-terminal with the simulated reader on
// the other side, its timers on a clock the test moves, and (optionally) a
// pool of workers running the card reader's handlers. The cards the link
// reports (0x816A) are recorded instead of being looked up.
#include "CardReaderTypesU.h"
#include "TMsgConU.h"
#include "TRFCodeUnitU.h"
#include "TRFComConOptU.h"
#include "TRFComControlU.h"
#include "TRfSimU.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TThreadCon;

namespace rftest {
// The cards the workers were handed with 0x816A, in order.
class TCardLog {
public:
    static TCardLog& Get();
    void Add(const std::string& card);
    std::vector<std::string> Cards() const;
    void Clear();
private:
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Cards;
};

class TReaderRig {
public:
    // port: the port number the link opens (PLENVOX_COM<port> points at the
    // simulator). workers > 0 starts a pool on the rig's queue and makes the
    // rig's link, port and queue the program's globals while it lives.
    // timers: the link's timers (null: a clock the test moves, Clock).
    explicit TReaderRig(int port = 9, int workers = 0, std::unique_ptr<TRFTimers> timers = nullptr);
    ~TReaderRig();

    TMsgCon Queue;
    TRFCodeUnit Codec;
    TRfSim Sim;
    TVirtualRFTimers* Clock = nullptr;   // owned by the link; null with other timers
    std::unique_ptr<TRFComControl> Port;
    std::unique_ptr<TRFComConOpt> Link;

    // Processes events until pred holds (generous deadline).
    bool PumpUntil(const std::function<bool()>& pred, int ms = 10000);
    // The read-card frames the reader has received.
    int ReadCommands() const { return Sim.CountOf(TRfSim::ReadCardCommand()); }

private:
    std::unique_ptr<TThreadCon> m_Pool;
};
}
