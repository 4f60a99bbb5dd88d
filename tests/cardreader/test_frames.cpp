// The card reader's frames and receive ring: the commands byte for byte,
// the five replies through the scanner (split, wrapped, behind stray bytes,
// garbled), and what a scan puts on the request queue. The expected frames
// are built by the simulator's own CRC, not the program's.
#include "CardReaderTypesU.h"
#include "TMsgConU.h"
#include "TOneRFRevBufU.h"
#include "TRFCodeUnitU.h"
#include "TRfSimU.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

// One reply as the scanner reports it. Status replies carry an empty Card, and the defaulted
// equality lets whole scan lists be compared at once.
struct TReply {
    int Kind;
    std::string Card;
    bool operator==(const TReply&) const = default;
};

// GoogleTest finds this by argument lookup and prints a readable kind and card when a comparison
// fails.
void PrintTo(const TReply& r, std::ostream* os)
{
    *os << std::hex << r.Kind << " " << r.Card;
}

const TRfSim::TCard kCard = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x7F};
const char* const kCardText = "001A2B3C4D5E6F7F";

Bytes Status(unsigned char s)
{
    return TRfSim::Frame(s, {});
}

// Joins frames into one run of bytes, so that a single append can deliver several replies.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A ring whose writes land at a chosen place, scanned into a reply list.
struct TRing {
    // Buf is built from Codec, so Codec has to stay declared before it. There is no queue here;
    // replies come back through the callback of Scan.
    explicit TRing(std::uint32_t at = 0) : Buf(Codec, nullptr) { Buf.SetPosition(at); }
    int Add(const Bytes& b) { return Buf.Append(b.data(), int(b.size())); }
    std::vector<TReply> Scan()
    {
        std::vector<TReply> out;
        EXPECT_EQ(Buf.Scan([&](int kind, const std::string& card) { out.push_back({kind, card}); }), 1);
        return out;
    }
    TRFCodeUnit Codec;
    TOneRFRevBuf Buf;
};

TEST(CardReaderFrames, CrcIsTheReflectedCcittWithTheReaderCheckValue)
{
    const std::string digits = "123456789";
    EXPECT_EQ(TRFCodeUnit::Crc16(reinterpret_cast<const unsigned char*>(digits.data()), digits.size()), 0x6F91);
    EXPECT_EQ(TRfSim::Crc(reinterpret_cast<const unsigned char*>(digits.data()), digits.size()), 0x6F91);
}

TEST(CardReaderFrames, CommandsAndRepliesAreTheProtocolsFrames)
{
    // Every constant the program sends or compares, against the frame the
    // protocol builds (Len, Adr, Cmd/Status, data, CRC low byte first).
    TRFCodeUnit codec;
    // Literal bytes pin the frame independently of the simulator's builder. The leading 05 counts
    // the bytes after it (00 01 00 AE 74), and the CRC 0x74AE goes out as AE 74.
    EXPECT_EQ(Bytes(TRFCodeUnit::kReadCard.begin(), TRFCodeUnit::kReadCard.end()),
              (Bytes{0x05, 0x00, 0x01, 0x00, 0xAE, 0x74}));
    EXPECT_EQ(Bytes(TRFCodeUnit::kReadCard.begin(), TRFCodeUnit::kReadCard.end()), TRfSim::ReadCardCommand());
    EXPECT_EQ(Bytes(TRFCodeUnit::kFeedback1.begin(), TRFCodeUnit::kFeedback1.end()), TRfSim::FeedbackCommand(0x00));
    EXPECT_EQ(Bytes(TRFCodeUnit::kFeedback2.begin(), TRFCodeUnit::kFeedback2.end()), TRfSim::FeedbackCommand(0x03));
    EXPECT_EQ(Bytes(TRFCodeUnit::kStatus0E.begin(), TRFCodeUnit::kStatus0E.end()), Status(0x0E));
    EXPECT_EQ(Bytes(TRFCodeUnit::kStatus00.begin(), TRFCodeUnit::kStatus00.end()), Status(0x00));
    EXPECT_EQ(Bytes(TRFCodeUnit::kStatus0A.begin(), TRFCodeUnit::kStatus0A.end()), Status(0x0A));
    EXPECT_EQ(Bytes(TRFCodeUnit::kStatus0B.begin(), TRFCodeUnit::kStatus0B.end()), Status(0x0B));

    // The encoders copy to the buffer's start and add to the count.
    struct {
        int (TRFCodeUnit::*Encode)(unsigned char*, int&) const;
        Bytes Frame;
    } encoders[] = {
        {&TRFCodeUnit::EncodeReadCard, TRfSim::ReadCardCommand()},
        {&TRFCodeUnit::EncodeFeedback1, TRfSim::FeedbackCommand(0x00)},
        {&TRFCodeUnit::EncodeFeedback2, TRfSim::FeedbackCommand(0x03)},
    };
    for (const auto& e : encoders) {
        unsigned char buf[1024] = {};
        // Because the encoder adds to the count, starting at 0 makes it the frame's length
        // afterwards, 6 for the read-card command. The null buffer below must be refused with -1.
        int count = 0;
        ASSERT_EQ((codec.*e.Encode)(buf, count), 1);
        EXPECT_EQ(Bytes(buf, buf + count), e.Frame);
        EXPECT_EQ((codec.*e.Encode)(nullptr, count), -1);
    }
}

TEST(CardReaderFrames, ScannerTakesEveryReplyWhereverItLies)
{
    const Bytes card = TRfSim::CardFrame(kCard);
    // One past the ring's last position. A 14-byte card placed at end - 6 has 6 bytes before the
    // wrap and 8 after it; a 5-byte status at end - 2 splits 2 and 3.
    const std::uint32_t end = TRFCodeUnit::kRingSize;
    struct TCase {
        const char* Name;
        std::uint32_t At;                 // where the first byte lands
        std::vector<Bytes> Parts;         // appended and scanned one after another
        std::vector<std::vector<TReply>> After;   // the replies of each scan
    } cases[] = {
        {"empty ring", 0, {{}}, {{}}},
        {"each status", 0, {Cat({Status(0x0E), Status(0x00), Status(0x0A), Status(0x0B)})},
         {{{plxrf::kStatus0E, ""}, {plxrf::kStatus00, ""}, {plxrf::kStatus0A, ""}, {plxrf::kStatus0B, ""}}}},
        {"a card", 0, {card}, {{{plxrf::kCard, kCardText}}}},
        {"04 00 waits, then status 0A", 0, {{0x04, 0x00}, {0x0A, 0x08, 0xF5}}, {{}, {{plxrf::kStatus0A, ""}}}},
        {"13 of 14 card bytes wait", 0, {Bytes(card.begin(), card.end() - 1), {card.back()}},
         {{}, {{plxrf::kCard, kCardText}}}},
        {"a card across the ring's end", end - 6, {card}, {{{plxrf::kCard, kCardText}}}},
        {"a status across the ring's end", end - 2, {Status(0x0B)}, {{{plxrf::kStatus0B, ""}}}},
        {"stray bytes before a reply", 0, {Cat({{0xFF, 0x00, 0x04, 0x01, 0x0D, 0x00}, Status(0x00)})},
         {{{plxrf::kStatus00, ""}}}},
        {"a card whose CRC is wrong is dropped", 0,
         {Cat({Bytes(card.begin(), card.end() - 1), {uint8_t(card.back() ^ 0x01)}, Status(0x0E)})},
         {{{plxrf::kStatus0E, ""}}}},
        {"a frame ending in 04 waits on it, then the next reply", 0,
         {{0x04, 0x00, 0x0E, 0x2C, 0xB3, 0x04}, {0x00, 0x0A, 0x08, 0xF5}},
         {{{plxrf::kStatus0E, ""}}, {{plxrf::kStatus0A, ""}}}},
    };
    // Each case gets a fresh ring, so no waiting bytes leak into the next one. Within a case the
    // ring is kept, which is what lets a cut frame be completed by a later part.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRing ring(c.At);
        // The same index picks the part and its expected replies, so a case must list one After
        // entry for each part, an empty one where the scan should still be waiting.
        for (size_t i = 0; i < c.Parts.size(); ++i) {
            ring.Add(c.Parts[i]);
            EXPECT_EQ(ring.Scan(), c.After[i]) << "scan " << i;
        }
    }
}

TEST(CardReaderFrames, RepliesInRandomBytesAreFoundExactly)
{
    // Frames embedded in noise that holds neither 04 nor 0D (so it cannot
    // start a reply): exactly the frames come out, in order.
    std::mt19937 rng(7);
    // The stream averages about 5250 bytes: 2850 of noise, 1400 in 100 cards and 1000 in 200
    // statuses. Starting 5000 short of the ring's end therefore puts the wrap close to the
    // stream's tail. The fixed seed repeats the same stream on each run.
    TRing ring(TRFCodeUnit::kRingSize - 5000);
    std::vector<TReply> expected;
    Bytes stream;
    const Bytes statuses[4] = {Status(0x0E), Status(0x00), Status(0x0A), Status(0x0B)};
    const int kinds[4] = {plxrf::kStatus0E, plxrf::kStatus00, plxrf::kStatus0A, plxrf::kStatus0B};
    for (int i = 0; i < 300; ++i) {
        for (int n = int(rng() % 20); n > 0; --n) {
            unsigned char b;
            do
                b = static_cast<unsigned char>(rng());
            while (b == 0x04 || b == 0x0D);
            stream.push_back(b);
        }
        // Every third frame is a card. Its bytes are not filtered as the noise is, so a 04 or 0D
        // inside a card must not be taken for the start of another reply.
        if (i % 3 == 0) {
            TRfSim::TCard c;
            for (auto& x : c)
                x = static_cast<unsigned char>(rng());
            const Bytes f = TRfSim::CardFrame(c);
            stream.insert(stream.end(), f.begin(), f.end());
            expected.push_back({plxrf::kCard, TRfSim::Hex(Bytes(c.begin(), c.end()))});
            // The scanner's card text has no spaces, so they are taken out of the simulator's hex
            // text before comparing.
            std::erase(expected.back().Card, ' ');
        } else {
            // One index picks both the frame and its kind, so the two arrays must keep the same
            // order.
            const int k = int(rng() % 4);
            stream.insert(stream.end(), statuses[k].begin(), statuses[k].end());
            expected.push_back({kinds[k], ""});
        }
    }
    // In the chunks a port notification delivers.
    std::vector<TReply> got;
    // Chunks end at multiples of 1024 wherever the frames lie, so a frame may be cut in two. Its
    // first part has to survive one scan and be completed by the next chunk.
    for (size_t at = 0; at < stream.size(); at += 1024) {
        ring.Add(Bytes(stream.begin() + long(at), stream.begin() + long(std::min(stream.size(), at + 1024))));
        for (auto& r : ring.Scan())
            got.push_back(r);
    }
    EXPECT_EQ(got, expected);
    // A frame cut by a chunk must wait rather than count as a bad CRC, and the noise must not be
    // tried as a frame.
    EXPECT_EQ(ring.Buf.Counts().BadCrc, 0u);
}

TEST(CardReaderFrames, ScanPutsTheCardBeforeItsReplyKind)
{
    TMsgCon queue;
    TRFCodeUnit codec;
    // With a queue given, a scan without a callback puts its results there as messages.
    TOneRFRevBuf ring(codec, &queue);
    const Bytes bytes = Cat({TRfSim::CardFrame(kCard), Status(0x00)});
    ring.Append(bytes.data(), int(bytes.size()));
    ASSERT_EQ(ring.Scan(), 1);
    // The card accounts for two messages, its record and then its reply kind; the status adds one.
    ASSERT_EQ(queue.Count(), 3);
    tagMsgItem m;
    queue.GetMsg(&m);
    ASSERT_EQ(m.code, plxrf::kCardRead);
    // The message carries a pointer to a heap record, and whoever takes the message must delete
    // it.
    std::unique_ptr<tagRFCardInfo> info(reinterpret_cast<tagRFCardInfo*>(m.data));
    EXPECT_EQ(info->CardNo, kCardText);
    EXPECT_EQ(info->Reserved, 0);
    for (int kind : {plxrf::kCard, plxrf::kStatus00}) {
        queue.GetMsg(&m);
        ASSERT_EQ(m.code, plxrf::kReply);
        // The payload is itself a tagMsgItem: the outer code is the same for both replies, and the
        // inner code tells which reply came.
        std::unique_ptr<tagMsgItem> reply(reinterpret_cast<tagMsgItem*>(m.data));
        EXPECT_EQ(reply->code, kind);
        EXPECT_EQ(reply->data, 0u);
    }
}

TEST(CardReaderFrames, AFullRingRefusesBytesAndKeepsWhatWaits)
{
    TRing ring;
    const Bytes card = TRfSim::CardFrame(kCard);
    ring.Add(card);
    const std::uint32_t room = ring.Buf.Room();
    // The ring holds at most kRingSize - 1 bytes, so the waiting 14-byte card leaves kRingSize -
    // 15.
    EXPECT_EQ(room, TRFCodeUnit::kRingSize - 1 - card.size());
    // 100 bytes more than fit: the append takes the first part, returns that number and counts the
    // other 100 as refused. The value 0xAA is neither 04 nor 0D, so the filler cannot start a
    // reply.
    const Bytes filler(room + 100, 0xAA);
    EXPECT_EQ(ring.Add(filler), int(room));
    EXPECT_EQ(ring.Buf.Refused(), 100u);
    EXPECT_EQ(ring.Buf.Room(), 0u);
    // The card that waited is intact.
    auto replies = ring.Scan();
    ASSERT_FALSE(replies.empty());
    // Had the overflow overwritten waiting bytes, this card would fail its CRC and not come out
    // first.
    EXPECT_EQ(replies[0], (TReply{plxrf::kCard, kCardText}));
}
}
