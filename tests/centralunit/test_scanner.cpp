// The receive ring and its frame scanner: which codes every frame puts, in
// which order, and how the scanner copes with split, foreign, garbled and
// overwhelming input.
#include "LinkFixture.h"
#include "TOneRevBufU.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using cutest::Drain;
using cutest::TMsg;

namespace {
using Bytes = std::vector<unsigned char>;
// Read and write indexes run from 0 to N - 1 and wrap. Equal indexes mean an empty ring, so it
// holds at most N - 1 unscanned bytes.
constexpr std::uint32_t N = TOneRevBuf::kSize;

// One message a scan should put. ExpectMessages compares all three members, so a plain message
// must carry no fields and a record must carry Data 0.
struct TExpect {
    int Code;
    std::uintptr_t Data;
    std::vector<int> Fields;
};

TExpect Plain(int code, std::uintptr_t data = 0) { return {code, data, {}}; }
// An acknowledgement travels as a record: the code to answer and its parameter are the two fields,
// and Data stays 0. The parameter is 0 where the answer carries no unit or value.
TExpect Ack(int code, int param = 0) { return {cucode::Ack, 0, {code, param}}; }
TExpect Rec(int code, std::vector<int> f) { return {code, 0, std::move(f)}; }

// Writes the messages out for a failure text, as code in hex, data in decimal, then the fields: a
// press of key 5 at unit 0x107 ends in ":0,263,5".
std::string Describe(const std::vector<TMsg>& got)
{
    std::string s;
    // Ample for one code and data pair: eight hex digits, a colon, twenty decimal digits and the
    // final zero come to 30. The fields are added to the string directly, so their number does not
    // matter.
    char b[64];
    for (const auto& m : got) {
        snprintf(b, sizeof b, "%04X:%lu", m.Code, (unsigned long)m.Data);
        s += b;
        for (int f : m.Fields)
            s += "," + std::to_string(f);
        s += " ";
    }
    return s;
}

void ExpectMessages(const std::vector<TMsg>& got, const std::vector<TExpect>& want, const std::string& what)
{
    // A wrong count ends this function before the loop can index past the end of got. It does not
    // end the calling test, which goes on with its next step.
    ASSERT_EQ(got.size(), want.size()) << what << ": " << Describe(got);
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].Code, want[i].Code) << what << " #" << i << ": " << Describe(got);
        EXPECT_EQ(got[i].Data, want[i].Data) << what << " #" << i;
        EXPECT_EQ(got[i].Fields, want[i].Fields) << what << " #" << i;
    }
}

// A ring with its codec, microphone marks and request queue, without a port or threads. Ring is
// built from the other three, so it must stay declared after them. Unscanned bytes and microphone
// marks last from one feed to the next, which the split-frame and echo tests rely on.
struct TScanRig {
    TMsgCon Queue;
    TCodeUnit Codec;
    TMicImpact Mic;
    TOneRevBuf Ring{Codec, Mic, Queue};
    // Does one append and one scan, then empties the queue. It suits input that fits both the ring
    // and the queue; a test that fills either of them has to call Append and Scan itself.
    std::vector<TMsg> Feed(const Bytes& b)
    {
        EXPECT_EQ(Ring.Append(b.data(), int(b.size())), int(b.size()));
        // 1 means the scan went through all it could, even if an incomplete frame is still
        // waiting. 0 means it stopped because the queue was full.
        EXPECT_EQ(Ring.Scan(), 1);
        return Drain(Queue);
    }
    // The stream in random pieces of up to maxPiece bytes, each scanned as
    // it arrives: what the scans put, in order.
    std::vector<TMsg> FeedInPieces(const Bytes& stream, std::mt19937& rng, unsigned maxPiece = 1024)
    {
        std::vector<TMsg> got;
        for (size_t off = 0; off < stream.size();) {
            // A piece has 1 to maxPiece bytes, or what is left if that is less, so each round
            // moves on and the loop ends. maxPiece must not be 0.
            const size_t n = std::min<size_t>(rng() % maxPiece + 1, stream.size() - off);
            EXPECT_EQ(Ring.Append(stream.data() + off, int(n)), int(n));
            off += n;
            EXPECT_EQ(Ring.Scan(), 1);
            // Emptying the queue after each piece keeps it from filling up, which would make the
            // next Scan return 0.
            for (auto& m : Drain(Queue))
                got.push_back(std::move(m));
        }
        return got;
    }
};

// The {unit, key} of every vote-key message, and how many other presses.
std::vector<std::pair<int, int>> VoteKeys(const std::vector<TMsg>& msgs, int* signKeys = nullptr)
{
    std::vector<std::pair<int, int>> keys;
    for (const auto& m : msgs) {
        // Only here are two fields known to exist; the other messages are not indexed.
        if (m.Code == cucode::VoteKey)
            keys.push_back({m.Fields[0], m.Fields[1]});
        // Adds to the caller's counter and never clears it, so the caller must start it at 0.
        if (signKeys)
            *signKeys += m.Code == cucode::SignKey;
    }
    return keys;
}

TEST(RevBufScan, EveryFramePutsItsCodesInOrder)
{
    // A unit number is spread over two bytes: the high half of the third byte, then the fourth.
    // The low half of the third is the key or operation. So 0x15, 0x07 in a vote frame is unit
    // 0x107 with key 5, and 0xFB, 0xD2 is operation 0xB for unit 0xFD2, which is 4050. The order
    // of the wanted messages counts too: some frames put the acknowledgement first, others last.
    struct { Bytes Frame; std::vector<TExpect> Want; } cases[] = {
        {{0xFE, 0x03, 0x03, 0x07, 0xFC}, {Plain(cucode::SignKey, 7)}},
        {{0xFE, 0x12, 0x15, 0x07, 0xFC}, {Rec(cucode::VoteKey, {0x107, 5})}},
        {{0xFE, 0x00, 0x00, 0x03, 0xFC}, {Ack(0x8212)}},
        {{0xFE, 0x03, 0x22, 0x34, 0xFC}, {Plain(0x82F9), Ack(0x8211)}},
        {{0xFE, 0x00, 0x0E, 0x00, 0xFC}, {Plain(0x826C), Ack(0x820F)}},
        {{0xFE, 0x03, 0x01, 0x00, 0xFC}, {Plain(0x82FA), Ack(0x8215)}},
        {{0xFE, 0x03, 0x15, 0x23, 0xFC}, {Ack(0x821D, 0x123)}},
        {{0xFE, 0x00, 0x00, 0x02, 0xFC}, {Ack(0x822A)}},
        {{0xFE, 0x02, 0x00, 0x00, 0xFC}, {Plain(0x82FB), Ack(0x822B)}},
        {{0xFE, 0x02, 0x00, 0x01, 0xFC}, {Plain(0x82FB), Ack(0x822B)}},
        {{0xFE, 0x02, 0x00, 0x02, 0xFC}, {Plain(0x82FB), Ack(0x822B)}},
        {{0xFE, 0x02, 0x03, 0x10, 0xFC}, {Ack(0x822C)}},
        {{0xFE, 0x02, 0x02, 0x00, 0xFC}, {Plain(0x82FB), Ack(0x822D)}},
        {{0xFE, 0x02, 0x01, 0x00, 0xFC}, {Plain(0x82FC), Ack(0x822E)}},
        {{0xFE, 0x11, 0x00, 0x07, 0xFC}, {Plain(0x823A, 7), Ack(0x8238, 7)}},
        {{0xFE, 0x11, 0x0B, 0x0C, 0xFC}, {Plain(0x8278, 12), Plain(0x82EF, 12)}},   // answers nothing
        {{0xFE, 0x11, 0xFB, 0xD2, 0xFC}, {Plain(0x8278, 4050), Ack(0x8279), Plain(0x82EF, 4050)}},
        {{0xFE, 0x11, 0x01, 0x07, 0xFC}, {Plain(0x823B, 7), Ack(0x8239, 7)}},
        {{0xFE, 0x11, 0x02, 0x07, 0xFC}, {Plain(0x826F, 7), Ack(0x8270, 7)}},
        {{0xFE, 0x11, 0x03, 0x07, 0xFC}, {Plain(0x8272, 7), Ack(0x8273, 7)}},
        {{0xFE, 0x00, 0x31, 0x45, 0xFC}, {Rec(0x823F, {3, 4, 5}), Ack(0x823E)}},
        {{0xFE, 0x00, 0x01, 0x00, 0xFC}, {Rec(0x823F, {0, 0, 0}), Ack(0x823E)}},
        {{0xFE, 0x16, 0x01, 0x00, 0xFC}, {Ack(0x8242)}},
        {{0xFE, 0x01, 0x00, 0x23, 0xFC}, {Ack(0x8244, 0x23), Rec(0x8261, {2, 3})}},
        {{0xFE, 0x01, 0x41, 0x32, 0xFC}, {Ack(0x8267, 0x432), Rec(0x8268, {2, 3, 4})}},
        {{0xFE, 0x02, 0x07, 0x00, 0xFC}, {Ack(0x825E)}},
        {{0xFE, 0x11, 0x07, 0x07, 0xFC}, {Ack(0x8238, 7), Plain(0x82EF, 7)}},
        {{0xFE, 0x11, 0x08, 0x07, 0xFC}, {Ack(0x8239, 7), Plain(0x82F0, 7)}},
        {{0xFE, 0x11, 0x05, 0x07, 0xFC}, {}},   // an unknown operation: nothing
    };
    for (const auto& c : cases) {
        // A new rig for each frame, so no bytes or marks of one case can affect the next.
        TScanRig rig;
        auto got = rig.Feed(c.Frame);
        ExpectMessages(got, c.Want, "frame " + TCuSim::Hex(c.Frame));
        // Holds for the unknown operation too: its five bytes are passed over and do not stay in
        // the ring.
        EXPECT_EQ(rig.Ring.Pending(), 0u) << TCuSim::Hex(c.Frame);
    }
}

TEST(RevBufScan, FrameSplitOverTwoReadsIsTakenOnTheSecond)
{
    TScanRig rig;
    // With only two of five bytes there, the scanner can neither take nor reject the frame. It
    // must put nothing and keep both bytes.
    EXPECT_TRUE(rig.Feed({0xFE, 0x11}).empty());
    EXPECT_EQ(rig.Ring.Pending(), 2u) << "the scan waits at the start byte";
    ExpectMessages(rig.Feed({0x00, 0x07, 0xFC}), {Plain(0x823A, 7), Ack(0x8238, 7)}, "second read");

    // Split at every possible point.
    Bytes frame = {0xFE, 0x12, 0xA3, 0xBC, 0xFC};
    // Cuts 1 to 4 leave at least one byte on each side. The frame's unit is 0xABC and its key 3,
    // so a mix-up of the half bytes would show.
    for (size_t cut = 1; cut < frame.size(); ++cut) {
        TScanRig r;
        EXPECT_TRUE(r.Feed(Bytes(frame.begin(), frame.begin() + long(cut))).empty()) << cut;
        ExpectMessages(r.Feed(Bytes(frame.begin() + long(cut), frame.end())), {Rec(cucode::VoteKey, {0xABC, 3})},
                       "cut " + std::to_string(cut));
    }
}

TEST(RevBufScan, NoiseUnknownFramesAndBackToBackFrames)
{
    // One rig serves all the steps, so each also relies on the one before having left nothing
    // behind. In the cut-short case the fifth byte is 0xFE and not 0xFC: the scanner must then
    // move on by one byte, since skipping all five would swallow the start byte of the good frame.
    TScanRig rig;
    // Noise before a frame is skipped byte by byte.
    ExpectMessages(rig.Feed({0x00, 0x55, 0xFE, 0x00, 0x0E, 0x00, 0xFC}), {Plain(0x826C), Ack(0x820F)}, "noise");
    // A frame of an unknown kind, then a known one.
    ExpectMessages(rig.Feed({0xFE, 0x16, 0x02, 0x00, 0xFC, 0xFE, 0x03, 0x03, 0x09, 0xFC}), {Plain(cucode::SignKey, 9)},
                   "unknown kind");
    // Two frames in one read, in order.
    ExpectMessages(rig.Feed({0xFE, 0x03, 0x03, 0x01, 0xFC, 0xFE, 0x03, 0x03, 0x02, 0xFC}),
                   {Plain(cucode::SignKey, 1), Plain(cucode::SignKey, 2)}, "two frames");
    // A frame cut short before its end byte is no frame, and the frame that
    // starts where its end byte should be is found.
    ExpectMessages(rig.Feed({0xFE, 0x12, 0x01, 0x05, 0xFE, 0x00, 0x0E, 0x00, 0xFC}), {Plain(0x826C), Ack(0x820F)},
                   "cut-short frame");
    // A fixed frame with a wrong end byte is skipped.
    ExpectMessages(rig.Feed({0xFE, 0x00, 0x0E, 0x00, 0x00}), {}, "bad end byte");
    // The rejected frame holds no second start byte, so its remaining bytes are passed over as
    // noise down to the last one.
    EXPECT_EQ(rig.Ring.Pending(), 0u);
}

TEST(RevBufScan, FrameAcrossTheEndOfTheRing)
{
    TScanRig rig;
    // Both indexes start two cells before the end. The frame then lies in cells N - 2, N - 1, 0, 1
    // and 2, with its unit bytes already past the wrap. 0xF3, 0x9F give unit 0xF9F, which is 3999.
    rig.Ring.SetPosition(N - 2);
    ExpectMessages(rig.Feed({0xFE, 0x03, 0xF3, 0x9F, 0xFC}), {Plain(cucode::SignKey, 3999)}, "wrapped");
    // (N - 2 + 5) % N is 3. The read index must reach the same cell, or part of the frame would
    // still count as pending.
    EXPECT_EQ(rig.Ring.WriteIndex(), 3u);
    EXPECT_EQ(rig.Ring.ReadIndex(), 3u);
}

TEST(RevBufScan, OwnMicrophoneCommandsAreTakenAsEchoes)
{
    TScanRig rig;
    Bytes open12 = {0xFE, 0x11, 0x00, 0x0C, 0xFC};
    // One mark covers one frame. The first matching frame uses it up and loses its 0x823A message
    // but is still acknowledged; the same bytes fed again count as an opening at the unit.
    rig.Mic.MarkOpenSent(12);
    ExpectMessages(rig.Feed(open12), {Ack(0x8238, 12)}, "echo of our open");
    ExpectMessages(rig.Feed(open12), {Plain(0x823A, 12), Ack(0x8238, 12)}, "opened at the unit");

    // The mark works for the other open operation as well: 0x07 would otherwise also put 0x82EF.
    rig.Mic.MarkOpenSent(12);
    ExpectMessages(rig.Feed({0xFE, 0x11, 0x07, 0x0C, 0xFC}), {Ack(0x8238, 12)}, "echo of our second open");
    // For operation 0x0B the echo drops 0x82EF but still puts 0x8278.
    rig.Mic.MarkOpenSent(12);
    ExpectMessages(rig.Feed({0xFE, 0x11, 0x0B, 0x0C, 0xFC}), {Plain(0x8278, 12)}, "speak echo");

    // Waiting has a mark of its own, used up in the same way. 0x12, 0x2C is operation 2 for unit
    // 0x12C, which is 300.
    rig.Mic.MarkWaitSent(300);
    ExpectMessages(rig.Feed({0xFE, 0x11, 0x12, 0x2C, 0xFC}), {Ack(0x8270, 300)}, "echo of our wait");
    ExpectMessages(rig.Feed({0xFE, 0x11, 0x12, 0x2C, 0xFC}), {Plain(0x826F, 300), Ack(0x8270, 300)}, "waiting");

    // Units end at 3999. 0xF0, 0xA0 would be unit 0xFA0, which is 4000: such a frame gets no
    // message at all, not even an acknowledgement.
    EXPECT_EQ(rig.Mic.MarkOpenSent(4000), 0) << "no unit 4000 is marked";
    ExpectMessages(rig.Feed({0xFE, 0x11, 0xF0, 0xA0, 0xFC}), {}, "there is no unit 4000");
}

// The ring never overwrites unscanned bytes: what does not fit is refused and
// counted, and every frame that did fit comes out whole, also when the
// request queue fills up on the way.
TEST(RevBufScan, FullRingRefusesNewBytesAndKeepsUnscannedOnes)
{
    TScanRig rig;
    // Five bytes a frame, and one cell of the ring stays free: 40,959 * 5 = 204,795 of the 204,799
    // bytes it can hold.
    const int frames = int((N - 1) / 5);   // 40,959 frames leave 4 bytes of room
    Bytes all;
    for (int i = 0; i < frames; ++i) {
        // Units repeat after 3999 frames and keys after 16. The two have no common factor, so a
        // pair returns only after 63,984 frames, more than are sent here. Each frame is therefore
        // unlike all others, and a lost, doubled or swapped one breaks the order check below.
        auto f = TCuSim::UnitFrame(0x12, 1 + i % 3999, i % 16);
        all.insert(all.end(), f.begin(), f.end());
    }
    for (size_t off = 0; off < all.size(); off += 1024) {
        size_t n = std::min<size_t>(1024, all.size() - off);
        ASSERT_EQ(rig.Ring.Append(all.data() + off, int(n)), int(n));
    }
    ASSERT_EQ(rig.Ring.Room(), 4u);
    // The four bytes that fit are the start of a press at unit 1 with key 0. The end byte and the
    // two bytes after it are refused.
    Bytes extra = {0xFE, 0x12, 0x00, 0x01, 0xFC, 0xFE, 0x12};
    EXPECT_EQ(rig.Ring.Append(extra.data(), int(extra.size())), 4);
    // Refused counts bytes, not calls or frames: 7 offered less 4 taken.
    EXPECT_EQ(rig.Ring.Refused(), 3u);
    EXPECT_EQ(rig.Ring.Room(), 0u);
    EXPECT_EQ(rig.Ring.Append(extra.data(), 5), 0) << "a full ring takes nothing";

    // The request queue holds 10,239 messages: the scan stops when it is
    // full and goes on after it has been emptied.
    int scans = 0, taken = 0;
    bool ordered = true;
    // Four full queues make 40,956 messages, three short of the 40,959 presses, so at least five
    // scans are needed.
    for (;;) {
        int r = rig.Ring.Scan();
        ++scans;
        auto got = Drain(rig.Queue);
        for (const auto& m : got) {
            // Works out the unit and key again from the running count, with the formula that built
            // the frames. The flag stays false after the first mismatch, and taken must run on
            // across scans.
            ordered = ordered && m.Code == cucode::VoteKey && m.Fields == std::vector<int>{1 + taken % 3999, taken % 16};
            ++taken;
        }
        if (r == 1)
            break;
        ASSERT_EQ(r, 0);
        // Ends the test if the scanner keeps reporting a full queue without getting on, which
        // would otherwise loop for ever.
        ASSERT_LT(scans, 20);
    }
    EXPECT_GT(scans, 1) << "the queue should have filled at least once";
    EXPECT_EQ(taken, frames);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(rig.Ring.Pending(), 4u) << "the incomplete last frame waits";
    // The scans have freed the ring, so the missing end byte now fits and completes the four bytes
    // kept since the ring was full.
    ExpectMessages(rig.Feed({0xFC}), {Rec(cucode::VoteKey, {1, 0})}, "completed after room was made");
}

// Random bytes and truncated frames: the scanner neither crashes nor loses
// its place, and only puts well-formed messages.
TEST(RevBufScan, RandomBytesAndTruncatedFrames)
{
    // Codes the scanner itself may put. The code inside an acknowledgement is a field and is not
    // checked here.
    const std::set<int> known = {cucode::SignKey, cucode::VoteKey, cucode::Ack, 0x82F9, 0x826C, 0x82FA, 0x82FB, 0x82FC,
                                 0x823A, 0x8278, 0x82EF, 0x823B, 0x826F, 0x8272, 0x823F, 0x8261, 0x8268, 0x82F0};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        TScanRig rig;
        std::mt19937 rng(seed);
        // The rig lives through all 50 rounds, so a frame can begin in one chunk and end in the
        // next. At most 51,200 bytes go in, so the ring does not wrap here.
        for (int round = 0; round < 50; ++round) {
            Bytes chunk(size_t(rng() % 1024 + 1));
            for (auto& b : chunk) {
                unsigned v = rng() % 8;
                // One byte in eight is forced to a start byte and one in eight to an end byte, so
                // that frame-like runs turn up far more often than in evenly random data.
                b = v == 0 ? 0xFE : v == 1 ? 0xFC : static_cast<unsigned char>(rng());
            }
            ASSERT_EQ(rig.Ring.Append(chunk.data(), int(chunk.size())), int(chunk.size()));
            ASSERT_EQ(rig.Ring.Scan(), 1);
            // Five bytes are enough to take or reject a frame, so five or more left over would
            // mean the scanner is stuck.
            ASSERT_LE(rig.Ring.Pending(), 4u) << "only an incomplete frame may wait";
            for (const auto& m : Drain(rig.Queue)) {
                EXPECT_TRUE(known.count(m.Code)) << std::hex << m.Code;
                if (m.Code == cucode::VoteKey) {
                    // Random bytes also form units 0 and 4000 to 4095; those must not come out as
                    // presses.
                    EXPECT_GE(m.Fields[0], 1);
                    EXPECT_LE(m.Fields[0], 3999);
                    EXPECT_LE(m.Fields[1], 15);
                }
            }
        }
    }
}

// Line noise among 4,000 vote presses, often ending in the first bytes of a
// frame cut short right before a press: exactly the presses are counted, in
// order with their units and keys; the noise gives no press of any kind.
TEST(RevBufScan, LineNoiseAmongVotePressesCountsExactlyThePresses)
{
    std::vector<std::pair<int, int>> sent;
    const Bytes stream = TCuSim::NoisyVotePresses(2024, 4000, 256, &sent);
    // The cuts have a generator of their own, so the piece sizes can be changed without changing
    // the stream.
    std::mt19937 rng(5);
    TScanRig rig;
    int signKeys = 0;
    const auto got = VoteKeys(rig.FeedInPieces(stream, rng), &signKeys);
    EXPECT_EQ(got.size(), sent.size());
    // Compares units, keys and order at once; the size check above tells a wrong count from a
    // wrong content.
    EXPECT_TRUE(got == sent) << "the presses came out changed or among phantom ones";
    EXPECT_EQ(signKeys, 0);
}

// Valid frames among noise without a start byte, cut at random places: every
// frame comes out, in order.
TEST(RevBufScan, NoFrameLostAmongNoiseAndRandomCuts)
{
    std::mt19937 rng(7);
    TScanRig rig;
    Bytes stream;
    std::vector<std::pair<int, int>> sent;
    for (int i = 0; i < 20000; ++i) {
        int unit = int(1 + rng() % 3999), key = int(rng() % 16);
        sent.push_back({unit, key});
        auto f = TCuSim::UnitFrame(0x12, unit, key);
        stream.insert(stream.end(), f.begin(), f.end());
        // 0 to 3 noise bytes follow each frame, so some frames stand back to back.
        for (unsigned k = rng() % 4; k > 0; --k) {
            unsigned char b = static_cast<unsigned char>(rng());
            // A start byte in the noise could swallow the next press. Noise 0xFE, 0x12 before a
            // frame that begins 0xFE, 0x12, 0xFC has the shape of a whole vote frame, with unit
            // 0xF12 and key 14.
            stream.push_back(b == 0xFE ? 0x00 : b);
        }
    }
    const auto msgs = rig.FeedInPieces(stream, rng);
    // Equal sizes mean that every message was a vote key, so the noise put nothing of another
    // kind.
    EXPECT_EQ(VoteKeys(msgs).size(), msgs.size()) << "only vote keys";
    EXPECT_EQ(VoteKeys(msgs), sent);
}

// A flood of 100,000 frames in port-sized pieces: all decoded, none refused,
// the ring's memory is the fixed array it started with.
TEST(RevBufScan, FloodOfFramesInPortSizedPieces)
{
    TScanRig rig;
    // 500,000 bytes go through a ring of 204,800, so the indexes pass its end twice.
    const int frames = 100000;
    Bytes stream;
    stream.reserve(size_t(frames) * 5);
    for (int i = 0; i < frames; ++i) {
        // Class 0x03 with 3 in the low half of the third byte is the sign key frame.
        auto f = TCuSim::UnitFrame(0x03, 1 + i % 3999, 3);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    const unsigned char* ringBytes = rig.Ring.Bytes();
    long long sum = 0, expectSum = 0;
    int count = 0;
    for (int i = 0; i < frames; ++i)
        expectSum += 1 + i % 3999;
    // 1024 is not a multiple of 5, so most pieces end inside a frame that the next one completes.
    // A piece completes at most 205 frames, far fewer than the queue holds.
    for (size_t off = 0; off < stream.size(); off += 1024) {
        size_t n = std::min<size_t>(1024, stream.size() - off);
        ASSERT_EQ(rig.Ring.Append(stream.data() + off, int(n)), int(n));
        ASSERT_EQ(rig.Ring.Scan(), 1);
        for (const auto& m : Drain(rig.Queue)) {
            ASSERT_EQ(m.Code, cucode::SignKey);
            sum += (long long)m.Data;
            ++count;
        }
    }
    EXPECT_EQ(count, frames);
    // The sum shows a changed unit number, which the count alone would miss; it says nothing about
    // the order.
    EXPECT_EQ(sum, expectSum);
    EXPECT_EQ(rig.Ring.Refused(), 0u);
    EXPECT_EQ(rig.Ring.Bytes(), ringBytes);
}
}

namespace {
// The scan as the line protocol states it: at each position try all decoders
// in their fixed order; the first 2 takes the frame (read index on its last
// byte), the first 1 waits, all 0 move one byte on. Gives the messages every
// taken frame puts (no microphone marks set).
std::vector<TExpect> ReferenceScan(const Bytes& stream)
{
    using D = std::function<int(const TCodeUnit&, const unsigned char*, std::uint32_t&, std::uint32_t, std::vector<int>&)>;
    using P = std::function<std::vector<TExpect>(const std::vector<int>&)>;
    auto u = [](int v) { return std::uintptr_t(v); };
    // Each entry pairs a decoder with the messages its frame puts. The decoder leaves its values
    // in o, and the second function reads them only after a result of 2. The order of the entries
    // is part of the rule, since the first result other than 0 decides.
    const std::vector<std::pair<D, P>> order = {
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int s = 0; int x = c.DecSignKey(s, r, rd, wr); o = {s}; return x; },
         [&](auto& o) { return std::vector<TExpect>{Plain(cucode::SignKey, u(o[0]))}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int s = 0, k = 0; int x = c.DecVoteKey(s, k, r, rd, wr); o = {s, k}; return x; },
         [](auto& o) { return std::vector<TExpect>{Rec(cucode::VoteKey, o)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto&) { return c.DecSignPrelude(r, rd, wr); },
         [](auto&) { return std::vector<TExpect>{Ack(0x8212)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int n = 0; int x = c.DecSignStart(n, r, rd, wr); o = {n}; return x; },
         [](auto&) { return std::vector<TExpect>{Plain(0x82F9), Ack(0x8211)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto&) { return c.DecPoll(r, rd, wr); },
         [](auto&) { return std::vector<TExpect>{Plain(0x826C), Ack(0x820F)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto&) { return c.DecSignEnd(r, rd, wr); },
         [](auto&) { return std::vector<TExpect>{Plain(0x82FA), Ack(0x8215)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int s = 0; int x = c.DecCtrlSign(s, r, rd, wr); o = {s}; return x; },
         [](auto& o) { return std::vector<TExpect>{Ack(0x821D, o[0])}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto&) { return c.DecVotePrelude(r, rd, wr); },
         [](auto&) { return std::vector<TExpect>{Ack(0x822A)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto&) { return c.DecVoteType0(r, rd, wr); },
         [](auto&) { return std::vector<TExpect>{Plain(0x82FB), Ack(0x822B)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto&) { return c.DecVoteType1(r, rd, wr); },
         [](auto&) { return std::vector<TExpect>{Plain(0x82FB), Ack(0x822B)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto&) { return c.DecVoteType2(r, rd, wr); },
         [](auto&) { return std::vector<TExpect>{Plain(0x82FB), Ack(0x822B)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int a = 0, b = 0, d = 0; int x = c.DecVoteParams(a, b, d, r, rd, wr); o = {a, b, d}; return x; },
         [](auto&) { return std::vector<TExpect>{Ack(0x822C)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto&) { return c.DecVoteStart(r, rd, wr); },
         [](auto&) { return std::vector<TExpect>{Plain(0x82FB), Ack(0x822D)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto&) { return c.DecVoteEnd(r, rd, wr); },
         [](auto&) { return std::vector<TExpect>{Plain(0x82FC), Ack(0x822E)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int s = 0; int x = c.DecMicOpened(s, r, rd, wr); o = {s}; return x; },
         [&](auto& o) { return std::vector<TExpect>{Plain(0x823A, u(o[0])), Ack(0x8238, o[0])}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int s = 0; int x = c.DecSpeakRequest(s, r, rd, wr); o = {s}; return x; },
         [&](auto& o) {
             // The unit number that stands for all units gets an extra acknowledgement between the
             // two plain messages; a single unit's request is not answered.
             if (o[0] == TCodeUnit::kCloseAllUnit)
                 return std::vector<TExpect>{Plain(0x8278, u(o[0])), Ack(0x8279), Plain(0x82EF, u(o[0]))};
             return std::vector<TExpect>{Plain(0x8278, u(o[0])), Plain(0x82EF, u(o[0]))};
         }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int s = 0; int x = c.DecMicClosed(s, r, rd, wr); o = {s}; return x; },
         [&](auto& o) { return std::vector<TExpect>{Plain(0x823B, u(o[0])), Ack(0x8239, o[0])}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int s = 0; int x = c.DecMicWaiting(s, r, rd, wr); o = {s}; return x; },
         [&](auto& o) { return std::vector<TExpect>{Plain(0x826F, u(o[0])), Ack(0x8270, o[0])}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int s = 0; int x = c.DecMicWaitCancelled(s, r, rd, wr); o = {s}; return x; },
         [&](auto& o) { return std::vector<TExpect>{Plain(0x8272, u(o[0])), Ack(0x8273, o[0])}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int a = 0, b = 0, d = 0; int x = c.DecSysReport(a, b, d, r, rd, wr); o = {a, b, d}; return x; },
         [](auto& o) { return std::vector<TExpect>{Rec(0x823F, o), Ack(0x823E)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto&) { return c.DecCmd1601(r, rd, wr); },
         [](auto&) { return std::vector<TExpect>{Ack(0x8242)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int m = 0, x = 0; int q = c.DecMicMode(m, x, r, rd, wr); o = {m, x}; return q; },
         [](auto& o) { return std::vector<TExpect>{Ack(0x8244, o[0] << 4 | o[1]), Rec(0x8261, o)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int a = 0, b = 0, d = 0; int x = c.DecVolume(a, b, d, r, rd, wr); o = {a, b, d}; return x; },
         [](auto& o) { return std::vector<TExpect>{Ack(0x8267, o[2] << 8 | o[1] << 4 | o[0]), Rec(0x8268, o)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto&) { return c.DecVoteClear(r, rd, wr); },
         [](auto&) { return std::vector<TExpect>{Ack(0x825E)}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int s = 0; int x = c.DecMicOpened2(s, r, rd, wr); o = {s}; return x; },
         [&](auto& o) { return std::vector<TExpect>{Ack(0x8238, o[0]), Plain(0x82EF, u(o[0]))}; }},
        {[](auto& c, auto* r, auto& rd, auto wr, auto& o) { int s = 0; int x = c.DecMicClosed2(s, r, rd, wr); o = {s}; return x; },
         [&](auto& o) { return std::vector<TExpect>{Ack(0x8239, o[0]), Plain(0x82F0, u(o[0]))}; }},
    };
    TCodeUnit codec;
    // The stream lies flat from cell 0, so it must be shorter than N: a longer one would be copied
    // past the end, and one of exactly N bytes would look empty.
    std::vector<unsigned char> ring(N, 0);
    std::copy(stream.begin(), stream.end(), ring.begin());
    const std::uint32_t wr = std::uint32_t(stream.size());
    std::uint32_t rd = 0;
    std::vector<TExpect> out;
    for (;;) {
        if (rd == wr)
            return out;
        int result = 0;
        for (const auto& [dec, posts] : order) {
            // A fresh list for each decoder, so values left by one that did not match cannot reach
            // the messages.
            std::vector<int> o;
            result = dec(codec, ring.data(), rd, wr, o);
            if (result == 2) {
                // The read index is not moved further here. It stands on the end byte, which
                // starts no frame, so the next pass gets 0 from every decoder and steps over it.
                for (auto& e : posts(o))
                    out.push_back(e);
                break;
            }
            // No more bytes will come, so a frame that waits here is never completed. The real
            // scanner, fed in pieces, waits in the same way but goes on with the next piece; both
            // must end with the same messages.
            if (result == 1)
                return out;
        }
        if (result == 0)
            rd = (rd + 1) % N;
    }
}
}

// The scanner against the protocol's scan on streams dense in start bytes,
// class bytes and end bytes, with frame-shaped runs of every class whose
// fields and end byte are often right and often not, fed in random pieces.
TEST(RevBufScan, SameMessagesAsTheProtocolsScan)
{
    const unsigned char alphabet[] = {0xFE, 0xFE, 0xFE, 0xFC, 0x00, 0x01, 0x02, 0x03, 0x07, 0x0E,
                                      0x11, 0x12, 0x16, 0x0B, 0x13, 0x18, 0xFB, 0xD2, 0x41, 0x32};
    const unsigned char classes[] = {0x00, 0x01, 0x02, 0x03, 0x11, 0x12, 0x16};
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        // One byte in four is evenly random, the others come from the alphabet, where 0xFE stands
        // three times to make false starts frequent.
        auto any = [&] { return rng() % 4 == 0 ? static_cast<unsigned char>(rng()) : alphabet[rng() % sizeof alphabet]; };
        Bytes stream;
        // The stream ends at 20,004 bytes at most, well below N, as ReferenceScan needs.
        while (stream.size() < 20000) {
            if (rng() % 2) {
                stream.push_back(any());
                continue;
            }
            // Half of these bytes have a high half of 0, as the frames without a unit need; the
            // others bring in large units and unknown operations.
            const unsigned char sub = rng() % 2 ? static_cast<unsigned char>(rng() % 16) : any();
            const unsigned char data = rng() % 2 ? static_cast<unsigned char>(rng() % 0x60) : any();
            // Values in braces are drawn from left to right, so a seed gives the same stream each
            // time. At least three end bytes in four are right; the others test how the scanner
            // finds its place after a rejected frame.
            const Bytes f = {0xFE, classes[rng() % sizeof classes], sub, data,
                             rng() % 4 ? static_cast<unsigned char>(0xFC) : any()};
            stream.insert(stream.end(), f.begin(), f.end());
        }
        std::vector<TExpect> want = ReferenceScan(stream);
        // The new rig has no microphone marks, which the reference does not model; a mark would
        // drop messages that it expects.
        TScanRig rig;
        const std::vector<TMsg> got = rig.FeedInPieces(stream, rng, 700);
        // Without this check a stream with hardly any frames would let two nearly empty lists
        // agree and prove nothing.
        ASSERT_GT(want.size(), 200u) << "the stream should hold many frames";
        ExpectMessages(got, want, "seed " + std::to_string(seed));
    }
}
