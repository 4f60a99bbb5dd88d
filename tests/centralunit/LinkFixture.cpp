/*
 * Carries the link's messages from a simulated unit to values a test can compare. The simulator
 * writes to a pseudo-terminal, the port and link read it and put codes on the rig's Queue. From
 * there a test takes them itself with Drain, or a pool of workers hands them to handlers, some of
 * which store them in the one process-wide TRecorder. Both ways copy a record's fields before
 * freeing it, so a TMsg stays valid afterwards.
 */
#include "LinkFixture.h"

#include "CentralUnitDeletersU.h"
#include "CentralUnitU.h"
#include "TMsgProcessThreadU.h"
#include "TThreadConU.h"
#include "TestSupport.h"
#include "VaruU.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

namespace cutest {
// A record's type is chosen by the code alone and its pointer is read without a null check, so
// Copy tests it first. A VoteKey with unit 5 and key 3 gives {5, 3}.
std::vector<int> Fields(int code, std::uintptr_t data)
{
    switch (code) {
    case cucode::Ack: {
        auto* r = reinterpret_cast<tagAckCode*>(data);
        return {r->Code, r->Param};
    }
    case cucode::VoteKey: {
        auto* r = reinterpret_cast<tagVoteKeyRec*>(data);
        return {r->Unit, r->Key};
    }
    case cucode::UnitReport: {
        auto* r = reinterpret_cast<tagUnitReportRec*>(data);
        return {r->A, r->B, r->C};
    }
    case cucode::MicModeReport: {
        auto* r = reinterpret_cast<tagMicModeRec*>(data);
        return {r->Mode, r->MaxCode};
    }
    case cucode::VolumeReport: {
        auto* r = reinterpret_cast<tagVolumeRec*>(data);
        return {r->Bass, r->Treble, r->Master};
    }
    default:
        return {};
    }
}

namespace {
// Keep these codes in step with the cases of Fields: a record code left out here would have its
// pointer kept in Data, dangling once the record is freed.
bool IsRecord(int code)
{
    return code == cucode::Ack || code == cucode::VoteKey || code == cucode::UnitReport
        || code == cucode::MicModeReport || code == cucode::VolumeReport;
}

TMsg Copy(int code, std::uintptr_t data)
{
    TMsg m;
    m.Code = code;
    if (IsRecord(code)) {
        if (data)
            m.Fields = Fields(code, data);
    } else {
        m.Data = data;
    }
    return m;
}

int RecordingHandler(TMsgProcessThread*, int code, std::uintptr_t data)
{
    // Record copies the fields, so it must run before the record is freed.
    TRecorder::Get().Record(code, data);
    FreeCentralUnitRecord(code, data);
    return 1;
}

// The codes whose real handlers belong to sign-in, voting and microphones.
const int kEventCodes[] = {cucode::SignKey,     cucode::VoteKey,       cucode::MicOpened,     cucode::MicClosed,
                           cucode::MicWaiting,  cucode::MicWaitCancelled, cucode::SpeakRequest, cucode::MicOpened2,
                           cucode::MicClosed2,  cucode::MicModeReport, cucode::VolumeReport};
}

std::vector<int> Shuffled(int n, unsigned seed)
{
    std::vector<int> order;
    for (int u = 1; u <= n; ++u)
        order.push_back(u);
    std::mt19937 rng(seed);
    std::shuffle(order.begin(), order.end(), rng);
    return order;
}

std::vector<unsigned char> PairedBurst(const std::vector<int>& order,
                                       const std::function<TCuSim::TFrame(int unit, int press)>& frame)
{
    std::vector<unsigned char> out;
    auto add = [&](int unit, int press) {
        const TCuSim::TFrame f = frame(unit, press);
        out.insert(out.end(), f.begin(), f.end());
    };
    // For units a, b, c, d the burst is a0 b0 c0 a1 d0 b1 c1 d1, where 0 is the first press and 1
    // the second.
    constexpr size_t kLag = 2;
    for (size_t i = 0; i < order.size(); ++i) {
        add(order[i], 0);
        if (i >= kLag)
            add(order[i - kLag], 1);
    }
    // The last two units still owe their second press. With fewer than two units the subtraction
    // would wrap around, so the loop starts at 0.
    for (size_t i = order.size() >= kLag ? order.size() - kLag : 0; i < order.size(); ++i)
        add(order[i], 1);
    return out;
}

std::vector<TMsg> Drain(TMsgCon& queue)
{
    std::vector<TMsg> out;
    while (queue.Count() > 0) {
        tagMsgItem item;
        if (queue.GetMsg(&item) <= 0)
            break;
        out.push_back(Copy(item.code, item.data));
        FreeCentralUnitRecord(item.code, item.data);
    }
    return out;
}

TRecorder& TRecorder::Get()
{
    static TRecorder r;
    return r;
}

void TRecorder::Record(int code, std::uintptr_t data)
{
    std::lock_guard<std::mutex> g(m_Mutex);
    m_Taken.push_back(Copy(code, data));
}

std::vector<TMsg> TRecorder::Taken() const
{
    // The whole list is copied under the lock, so the caller can walk it while workers go on
    // recording.
    std::lock_guard<std::mutex> g(m_Mutex);
    return m_Taken;
}

int TRecorder::CountOf(int code) const
{
    std::lock_guard<std::mutex> g(m_Mutex);
    int n = 0;
    for (const auto& m : m_Taken)
        n += m.Code == code;
    return n;
}

void TRecorder::Clear()
{
    std::lock_guard<std::mutex> g(m_Mutex);
    m_Taken.clear();
}

void TRecorder::Install()
{
    // Registered first, so that the check below sees which codes are already taken.
    RegisterCentralUnitHandlers();
    // A code the program's own handler already takes keeps it.
    for (int code : kEventCodes)
        if (!FindMsgHandler(code))
            RegisterMsgHandler(code, &RecordingHandler);
    Get().Clear();
}

void TRecorder::Uninstall()
{
    // Handlers that are not the recorder's stay registered.
    for (int code : kEventCodes)
        if (FindMsgHandler(code) == &RecordingHandler)
            RegisterMsgHandler(code, nullptr);
}

void TRecorder::HandOver(const std::function<void()>& registerHandlers)
{
    // Unlike Install, this keeps the messages recorded so far.
    Uninstall();
    registerHandlers();
    for (int code : kEventCodes)
        if (!FindMsgHandler(code))
            RegisterMsgHandler(code, &RecordingHandler);
}

TLinkRig::TLinkRig(int port, int workers)
{
    plxtest::EnsureApp();
    std::string err;
    if (!Sim.Start(&err))
        throw std::runtime_error("simulator: " + err);
    setenv(("PLENVOX_COM" + std::to_string(port)).c_str(), Sim.SlavePath().c_str(), 1);
    Port = std::make_unique<TComControl>(nullptr, nullptr, &Queue);
    Port->SetComParam(port, 115200, 8, "None", 1.0f);
    Link = std::make_unique<TComConOpt>(Codec, Mic, Queue, Port.get(), false);
    Port->SetLink(Link.get(), &Queue);
    if (workers > 0) {
        // Globals and handlers must be in place before the pool starts, as its workers may take a
        // message at once.
        g_ComConOpt = Link.get();
        g_ComControl = Port.get();
        g_MsgCon = &Queue;
        g_MicImpact = &Mic;
        TRecorder::Install();
        m_Pool = std::make_unique<TThreadCon>(Queue, false, workers);
    }
}

TLinkRig::~TLinkRig()
{
    Port->CloseCom();
    // The workers end before the handlers and globals they use are withdrawn.
    m_Pool.reset();
    if (g_ComConOpt == Link.get()) {
        TRecorder::Uninstall();
        g_ComConOpt = nullptr;
        g_ComControl = nullptr;
        g_MsgCon = nullptr;
        g_MicImpact = nullptr;
    }
    // Frees the records of messages nobody took.
    Drain(Queue);
}

bool TLinkRig::PumpUntil(const std::function<bool()>& pred, int ms)
{
    return plxtest::WaitUntil(pred, std::chrono::milliseconds(ms));
}
}
