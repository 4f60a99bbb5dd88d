// The central unit's frame scanner under arbitrary line bytes: it never
// crashes, never waits on more than an incomplete frame, and puts only
// messages whose fields lie in the ranges their frames allow.
#include "CentralUnitDeletersU.h"
#include "CentralUnitTypesU.h"
#include "TCodeUnitU.h"
#include "TMicImpactU.h"
#include "TMsgConU.h"
#include "TOneRevBufU.h"
#include "TScannerFuzzU.h"

namespace {
using plxfuzz::Require;

// Feeds arbitrary bytes to the ring scanner and checks every message it queues against the range
// its kind allows. FeedScanner() appends a piece, scans it and calls Check(), which empties the
// queue, so each check sees only what the latest scan put there. The rig outlives a single input:
// only the ring is set back between inputs, which works because the queue has been drained by
// then.
struct TCentralUnitRig {
    TMsgCon Queue;
    TCodeUnit Codec;
    TMicImpact Mic;
    // Declared last: members are initialised in order of declaration, and the ring is given the
    // other three.
    TOneRevBuf Ring{Codec, Mic, Queue};

    int Append(const unsigned char* b, int n) { return Ring.Append(b, n); }
    int Scan() { return Ring.Scan(); }

    // A negative unit cast to the unsigned type becomes a huge number, so the upper bound rejects
    // it as well.
    static bool Unit(std::uintptr_t s) { return s >= 1 && s <= std::uintptr_t(TCodeUnit::kMaxUnit); }

    void Check(int scan)
    {
        Require(scan == 1, "a scan runs until it needs more bytes");
        Require(Ring.Pending() <= 4, "only an incomplete frame waits");
        tagMsgItem m;
        while (Queue.Count() > 0 && Queue.GetMsg(&m) > 0) {
            switch (m.code) {
            case cucode::SignKey:
            case cucode::MicOpened:
            case cucode::MicClosed:
            case cucode::MicWaiting:
            case cucode::MicWaitCancelled:
            case cucode::MicClosed2:
                Require(Unit(m.data), "a unit event names a unit 1..3999");
                break;
            case cucode::SpeakRequest:
            case cucode::MicOpened2:
                Require(Unit(m.data) || m.data == std::uintptr_t(TCodeUnit::kCloseAllUnit), "a speak report names a unit");
                break;
            case cucode::VoteKey: {
                // For this code and the two report codes the data is a pointer to a record; for
                // the unit events it is the unit number itself.
                const auto* r = reinterpret_cast<const tagVoteKeyRec*>(m.data);
                Require(Unit(std::uintptr_t(r->Unit)) && r->Key >= 0 && r->Key <= 15, "a vote key of a unit");
                break;
            }
            case cucode::MicModeReport: {
                const auto* r = reinterpret_cast<const tagMicModeRec*>(m.data);
                Require(r->Mode >= 0 && r->Mode <= 3 && r->MaxCode >= 0 && r->MaxCode <= 3, "a microphone mode");
                break;
            }
            case cucode::VolumeReport: {
                const auto* r = reinterpret_cast<const tagVolumeRec*>(m.data);
                for (int v : {r->Bass, r->Treble, r->Master})
                    Require(v >= 0 && v <= TCodeUnit::kMaxVolumeStep, "a volume step");
                break;
            }
            // Other codes carry no rule here, but their data still goes to the release below.
            default:
                break;
            }
            // Comes after the checks because r points into the record being released.
            FreeCentralUnitRecord(m.code, m.data);
        }
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One rig for the process (its ring is large); each input starts on an
    // empty ring.
    static TCentralUnitRig* rig = [] {
        // Runs once, with the static's initialisation, before any message can be queued or
        // released.
        RegisterCentralUnitDeleters();
        return new TCentralUnitRig;
    }();
    rig->Ring.SetPosition(0);
    plxfuzz::FeedScanner(*rig, data, size);
    return 0;
}
