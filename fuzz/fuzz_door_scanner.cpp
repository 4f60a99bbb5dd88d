// A door terminal's token scanner under arbitrary socket bytes: it never
// crashes, never waits on more than an incomplete token, and puts only the
// door codes with well-formed records.
#include "TDoorCodeUnitU.h"
#include "TDoorServerCodesU.h"
#include "TMsgConU.h"
#include "TOneDoorRevBufU.h"
#include "TOneDoorSendBufU.h"
#include "TScannerFuzzU.h"
#include "tagDoorMemIDU.h"

namespace {
using plxfuzz::Require;

// The target that plxfuzz::FeedScanner drives: one door's receive ring, its codec and the queue
// its records go to. Check tests the scan result and the bytes left over, then empties the queue.
struct TDoorRig {
    TMsgCon Queue;
    TDoorCodeUnit Codec;
    // Declared after Codec and Queue because it is built from both. Members are constructed in
    // declaration order, so moving it up would hand it objects not yet constructed.
    TOneDoorRevBuf Ring{Codec, &Queue};

    TDoorRig()
    {
        Ring.Door.H001 = "7";
        Ring.Door.H003 = "10.0.0.7";
    }
    // Turns the ring's result into a count of bytes taken: n when Append returns 1, otherwise 0.
    int Append(const unsigned char* b, int n) { return Ring.Append(b, n) == 1 ? n : 0; }
    int Scan() { return Ring.Scan(); }

    void Check(int scan)
    {
        using namespace plxdoorsvr;
        Require(scan == 1, "a scan runs until it needs more bytes");
        Require(Ring.Pending() < 40, "only an incomplete token waits");
        tagMsgItem m;
        while (Queue.Count() > 0 && Queue.GetMsg(&m) > 0) {
            if (m.code == kAnswer) {
                // The data field carries a pointer whose type follows from the code. The receiver
                // owns the record, so each branch deletes it as the type it cast to.
                auto* r = reinterpret_cast<tagDoorSendBack*>(m.data);
                Require(r->Code >= kAnsStart && r->Code <= kAnsOnline && r->Address == "10.0.0.7", "an answer of this door");
                delete r;
            } else if (m.code == kDoorSign) {
                auto* r = reinterpret_cast<tagDoorMemID*>(m.data);
                Require(r->Door == "7" && r->MemberId.size() <= 90, "a sign-in at this door with a short id");
                Require(TOneDoorRevBuf::PrintableId(r->MemberId), "a sign-in whose delegate id is printable text");
                delete r;
            } else {
                Require(m.code == kDownloadAsk || (m.code >= kDownloadPackDb && m.code <= kDownloadPicDone &&
                                                   m.code != kDownloadNext),
                        "a download code");
                auto* r = reinterpret_cast<tagDoorAddress*>(m.data);
                Require(r->Address == "10.0.0.7", "a download answer of this door");
                delete r;
            }
        }
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The rig lives across inputs, so the ring's position returns to 0 before each one.
    static TDoorRig* rig = new TDoorRig;
    rig->Ring.SetPosition(0);
    plxfuzz::FeedScanner(*rig, data, size);
    return 0;
}
