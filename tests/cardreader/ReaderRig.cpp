/*
 * Wires a port and a link to a simulated reader and collects the card numbers that worker threads
 * take off the queue. Construction runs in dependency order: the simulator starts first because
 * its path goes into the variable the port is opened through, then port and link are joined, and
 * the pool comes last, once globals and handlers are in place. Destruction stops the link, closes
 * the port, drops the pool, then clears the globals and frees queued records.
 */
#include "ReaderRig.h"

#include "CardReaderU.h"
#include "TMsgProcessThreadU.h"
#include "TThreadConU.h"
#include "TestSupport.h"
#include "VaruU.h"

#include <cstdlib>
#include <stdexcept>

namespace rftest {
TCardLog& TCardLog::Get()
{
    static TCardLog log;
    return log;
}

void TCardLog::Add(const std::string& card)
{
    std::lock_guard<std::mutex> g(m_Mutex);
    m_Cards.push_back(card);
}

std::vector<std::string> TCardLog::Cards() const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    return m_Cards;
}

void TCardLog::Clear()
{
    std::lock_guard<std::mutex> g(m_Mutex);
    m_Cards.clear();
}

namespace {
int RecordCard(TMsgProcessThread*, int, std::uintptr_t data)
{
    // The handler owns the record and deletes it on return; null data logs nothing and still
    // answers 1.
    std::unique_ptr<tagRFCardInfo> card(reinterpret_cast<tagRFCardInfo*>(data));
    if (card)
        TCardLog::Get().Add(card->CardNo);
    return 1;
}
}

TReaderRig::TReaderRig(int port, int workers, std::unique_ptr<TRFTimers> timers)
{
    plxtest::EnsureApp();
    std::string err;
    if (!Sim.Start(&err))
        throw std::runtime_error("simulator: " + err);
    setenv(("PLENVOX_COM" + std::to_string(port)).c_str(), Sim.SlavePath().c_str(), 1);
    Port = std::make_unique<TRFComControl>(nullptr, nullptr, &Queue);
    Port->SetComParam(port, 115200, 8, "None", 1.0f);
    if (!timers) {
        auto clock = std::make_unique<TVirtualRFTimers>();
        Clock = clock.get();
        timers = std::move(clock);
    }
    Link = std::make_unique<TRFComConOpt>(Codec, Queue, Port.get(), std::move(timers));
    Port->SetLink(Link.get(), &Queue);
    RegisterCardReaderHandlers();   // also the deleters of the records a scan puts
    if (workers > 0) {
        g_RFComConOpt = Link.get();
        g_RFComControl = Port.get();
        g_MsgCon = &Queue;
        RegisterMsgHandler(plxrf::kCardRead, nullptr);   // recorded in place of the program's handler
        RegisterMsgHandler(plxrf::kCardRead, &RecordCard);
        TCardLog::Get().Clear();
        m_Pool = std::make_unique<TThreadCon>(Queue, false, workers);
    }
}

TReaderRig::~TReaderRig()
{
    Link->StopReader();
    Port->CloseCom();
    m_Pool.reset();
    // A rig built without workers never set the globals, so it leaves them and the handler alone.
    if (g_RFComConOpt == Link.get()) {
        RegisterMsgHandler(plxrf::kCardRead, nullptr);
        g_RFComConOpt = nullptr;
        g_RFComControl = nullptr;
        g_MsgCon = nullptr;
    }
    // Whatever is still queued goes with its record.
    while (Queue.Count() > 0) {
        tagMsgItem item;
        // A failed take ends the loop, which could otherwise spin on a count that does not fall.
        if (Queue.GetMsg(&item) <= 0)
            break;
        TMsgCon::FreePayload(item.code, item.data);
    }
}

bool TReaderRig::PumpUntil(const std::function<bool()>& pred, int ms)
{
    return plxtest::WaitUntil(pred, std::chrono::milliseconds(ms));
}
}
