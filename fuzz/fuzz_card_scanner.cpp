// The card reader's reply scanner under arbitrary port bytes: it never
// crashes, never waits on more than an incomplete frame, and puts only the
// reader's replies, a card only with its sixteen hex digits.
#include "CardReaderTypesU.h"
#include "TMsgConU.h"
#include "TOneRFRevBufU.h"
#include "TRFCodeUnitU.h"
#include "TScannerFuzzU.h"

#include <cctype>
#include <string>

namespace {
using plxfuzz::Require;

bool CardNumber(const std::string& s)
{
    if (s.size() != 16)
        return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c)))
            return false;
    return true;
}

struct TCardRig {
    TMsgCon Queue;
    TRFCodeUnit Codec;
    TOneRFRevBuf Ring{Codec, &Queue};

    int Append(const unsigned char* b, int n) { return Ring.Append(b, n); }
    int Scan() { return Ring.Scan(); }

    void Check(int scan)
    {
        Require(scan == 1, "a scan runs until it needs more bytes");
        Require(Ring.Pending() < std::uint32_t(TRFCodeUnit::kCardFrameLen), "only an incomplete frame waits");
        int cards = 0;
        tagMsgItem m;
        while (Queue.Count() > 0 && Queue.GetMsg(&m) > 0) {
            if (m.code == plxrf::kCardRead) {
                auto* card = reinterpret_cast<tagRFCardInfo*>(m.data);
                Require(CardNumber(card->CardNo), "a card number of sixteen upper-case hex digits");
                ++cards;
                delete card;
                continue;
            }
            Require(m.code == plxrf::kReply, "only replies and cards");
            auto* reply = reinterpret_cast<tagMsgItem*>(m.data);
            Require(reply->code >= plxrf::kCard && reply->code <= plxrf::kStatus00, "a reply of a known kind");
            if (reply->code == plxrf::kCard)
                Require(cards-- > 0, "a card reply follows its card");
            delete reply;
        }
        Require(cards == 0, "every card has its reply");
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One rig for the process (its ring is large); each input starts on an
    // empty ring.
    static TCardRig* rig = new TCardRig;
    rig->Ring.SetPosition(0);
    plxfuzz::FeedScanner(*rig, data, size);
    return 0;
}
