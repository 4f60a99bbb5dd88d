// The frame codec against the line protocol's tables, byte for byte, both ways.
#include "TCodeUnitU.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;
// Ring indices run from 0 to N - 1 and wrap to 0, in the codec as in the helper below.
constexpr std::uint32_t N = TCodeUnit::kRingSize;

// A ring as the decoders see it: Rd stands on the first byte and Wr one past the last, so equal
// indices mean empty. It can therefore hold at most N - 1 bytes; with N of them Wr would come
// round to Rd and the ring would look empty. Positions not filled are 0.
struct TRing {
    std::vector<unsigned char> B = std::vector<unsigned char>(N, 0);
    std::uint32_t Rd = 0;
    std::uint32_t Wr = 0;
    explicit TRing(const Bytes& bytes, std::uint32_t at = 0) : Rd(at), Wr(at)
    {
        // Bytes may start anywhere and run over the end: five bytes placed at N - 2 land on N - 2,
        // N - 1, 0, 1 and 2, and leave Wr at 3.
        for (unsigned char b : bytes) {
            B[Wr] = b;
            Wr = (Wr + 1) % N;
        }
    }
};

std::string Hex(const Bytes& b)
{
    std::string s;
    // Two digits, a space and the terminating zero fill the four characters exactly.
    char t[4];
    for (unsigned char c : b) {
        snprintf(t, sizeof t, "%02X ", c);
        s += t;
    }
    return s;
}

// ---------------------------------------------------------------- encoders
struct TEncCase {
    const char* Name;
    // Takes the codec, the output buffer and the byte counter; a row's lambda fixes the command's
    // own arguments, so one loop can run encoders with different parameter lists.
    std::function<int(const TCodeUnit&, unsigned char*, int&)> Enc;
    Bytes Expected;
};

const std::vector<TEncCase>& EncCases()
{
    // A unit number is spread over two bytes: its top four bits are the high half of the third
    // byte, beside the operation, and its low eight bits are the fourth byte. MicOpen 0xABC has
    // operation 0 and gives A0 BC; SignStart 3999 is 0xF9F with operation 2 and gives F2 9F.
    // Volume 2,3,4 packs master 4 into 41, then treble 3 and bass 2 into 32. In VoteParams 1,1,16
    // the last value is added to 0x10, which makes 0x20.
    static const std::vector<TEncCase> cases = {
        {"VotePrelude", [](auto& c, auto* b, int& n) { return c.EncVotePrelude(b, n); }, {0xFE, 0x00, 0x00, 0x02, 0xFC}},
        {"SignPrelude", [](auto& c, auto* b, int& n) { return c.EncSignPrelude(b, n); }, {0xFE, 0x00, 0x00, 0x03, 0xFC}},
        {"Sys0100", [](auto& c, auto* b, int& n) { return c.EncSys0100(b, n); }, {0xFE, 0x00, 0x01, 0x00, 0xFC}},
        {"Sys0300", [](auto& c, auto* b, int& n) { return c.EncSys0300(b, n); }, {0xFE, 0x00, 0x03, 0x00, 0xFC}},
        {"Poll", [](auto& c, auto* b, int& n) { return c.EncPoll(b, n); }, {0xFE, 0x00, 0x0E, 0x00, 0xFC}},
        {"MicMode 2,3", [](auto& c, auto* b, int& n) { return c.EncMicMode(2, 3, b, n); }, {0xFE, 0x01, 0x00, 0x23, 0xFC}},
        {"Volume 2,3,4", [](auto& c, auto* b, int& n) { return c.EncVolume(2, 3, 4, b, n); }, {0xFE, 0x01, 0x41, 0x32, 0xFC}},
        {"VoteType0", [](auto& c, auto* b, int& n) { return c.EncVoteType0(b, n); }, {0xFE, 0x02, 0x00, 0x00, 0xFC}},
        {"VoteType1", [](auto& c, auto* b, int& n) { return c.EncVoteType1(b, n); }, {0xFE, 0x02, 0x00, 0x01, 0xFC}},
        {"VoteType2", [](auto& c, auto* b, int& n) { return c.EncVoteType2(b, n); }, {0xFE, 0x02, 0x00, 0x02, 0xFC}},
        {"VoteEnd", [](auto& c, auto* b, int& n) { return c.EncVoteEnd(b, n); }, {0xFE, 0x02, 0x01, 0x00, 0xFC}},
        {"VoteStart", [](auto& c, auto* b, int& n) { return c.EncVoteStart(b, n); }, {0xFE, 0x02, 0x02, 0x00, 0xFC}},
        {"VoteParams x ignored", [](auto& c, auto* b, int& n) { return c.EncVoteParams(9, 1, 0, b, n); }, {0xFE, 0x02, 0x03, 0x10, 0xFC}},
        {"VoteParams q=16 carries", [](auto& c, auto* b, int& n) { return c.EncVoteParams(1, 1, 16, b, n); }, {0xFE, 0x02, 0x03, 0x20, 0xFC}},
        {"VoteClear", [](auto& c, auto* b, int& n) { return c.EncVoteClear(b, n); }, {0xFE, 0x02, 0x07, 0x00, 0xFC}},
        {"SignStart 0", [](auto& c, auto* b, int& n) { return c.EncSignStart(0, b, n); }, {0xFE, 0x03, 0x02, 0x00, 0xFC}},
        {"SignStart 0x1234 drops bit 12", [](auto& c, auto* b, int& n) { return c.EncSignStart(0x1234, b, n); }, {0xFE, 0x03, 0x22, 0x34, 0xFC}},
        {"SignStart 3999", [](auto& c, auto* b, int& n) { return c.EncSignStart(3999, b, n); }, {0xFE, 0x03, 0xF2, 0x9F, 0xFC}},
        {"SignEnd", [](auto& c, auto* b, int& n) { return c.EncSignEnd(b, n); }, {0xFE, 0x03, 0x01, 0x00, 0xFC}},
        {"CtrlSign 0x123", [](auto& c, auto* b, int& n) { return c.EncCtrlSign(0x123, b, n); }, {0xFE, 0x03, 0x15, 0x23, 0xFC}},
        {"ServiceDone 0x123", [](auto& c, auto* b, int& n) { return c.EncServiceDone(0x123, b, n); }, {0xFE, 0x0F, 0x10, 0x23, 0xFC}},
        {"MicOpen 7", [](auto& c, auto* b, int& n) { return c.EncMicOpen(7, b, n); }, {0xFE, 0x11, 0x00, 0x07, 0xFC}},
        {"MicOpen 0xABC", [](auto& c, auto* b, int& n) { return c.EncMicOpen(0xABC, b, n); }, {0xFE, 0x11, 0xA0, 0xBC, 0xFC}},
        {"MicClose 0x123", [](auto& c, auto* b, int& n) { return c.EncMicClose(0x123, b, n); }, {0xFE, 0x11, 0x11, 0x23, 0xFC}},
        {"MicWait 0x123", [](auto& c, auto* b, int& n) { return c.EncMicWait(0x123, b, n); }, {0xFE, 0x11, 0x12, 0x23, 0xFC}},
        {"MicCancelWait 0x123", [](auto& c, auto* b, int& n) { return c.EncMicCancelWait(0x123, b, n); }, {0xFE, 0x11, 0x13, 0x23, 0xFC}},
        {"MicOpen2 0x123", [](auto& c, auto* b, int& n) { return c.EncMicOpen2(0x123, b, n); }, {0xFE, 0x11, 0x17, 0x23, 0xFC}},
        {"MicClose2 0x123", [](auto& c, auto* b, int& n) { return c.EncMicClose2(0x123, b, n); }, {0xFE, 0x11, 0x18, 0x23, 0xFC}},
        {"CloseAllMics", [](auto& c, auto* b, int& n) { return c.EncCloseAllMics(b, n); }, {0xFE, 0x11, 0xFB, 0xD2, 0xFC}},
        {"Broadcast09", [](auto& c, auto* b, int& n) { return c.EncBroadcast09(b, n); }, {0xFE, 0x11, 0x09, 0xD2, 0xFC}},
        {"Broadcast0A", [](auto& c, auto* b, int& n) { return c.EncBroadcast0A(b, n); }, {0xFE, 0x11, 0x0A, 0xD2, 0xFC}},
    };
    return cases;
}

TEST(CodeUnitEncode, EveryCommandFrameByteForByte)
{
    TCodeUnit codec;
    for (const auto& c : EncCases()) {
        unsigned char buf[1024];
        // 0xAA occurs in none of the expected frames, so a sixth byte written by an encoder shows
        // up at buf[5].
        std::fill(std::begin(buf), std::end(buf), 0xAA);
        int count = 7;   // whatever the counter holds, the frame goes at offset 0
        EXPECT_EQ(c.Enc(codec, buf, count), 1) << c.Name;
        // Encoders add the frame's length to the counter instead of setting it: 7 + 5 = 12.
        EXPECT_EQ(count, 12) << c.Name;
        EXPECT_EQ(Hex(Bytes(buf, buf + 5)), Hex(c.Expected)) << c.Name;
        EXPECT_EQ(buf[5], 0xAA) << c.Name << ": wrote past the frame";
    }
}

// ---------------------------------------------------------------- decoders
struct TDecCase {
    const char* Name;
    Bytes Frame;
    std::function<int(const TCodeUnit&, const unsigned char*, std::uint32_t&, std::uint32_t, std::vector<int>&)> Dec;
    std::vector<int> Expected;
};

using DecFn = std::function<int(const TCodeUnit&, const unsigned char*, std::uint32_t&, std::uint32_t, std::vector<int>&)>;

// The decoders differ in how many fields they return, and these macros give them all the signature
// of DecFn. Fields are passed ahead of the ring arguments and collected in o in the same order. A
// decoder without fields clears o, so its result compares equal to an empty list.
#define DEC0(fn) [](auto& c, auto* r, std::uint32_t& rd, std::uint32_t wr, std::vector<int>& o) { o.clear(); return c.fn(r, rd, wr); }
// No expected field is -7, so a decoder that takes a frame without setting its field fails the
// comparison.
#define DEC1(fn) [](auto& c, auto* r, std::uint32_t& rd, std::uint32_t wr, std::vector<int>& o) { int a = -7; int x = c.fn(a, r, rd, wr); o = {a}; return x; }
#define DEC2(fn) [](auto& c, auto* r, std::uint32_t& rd, std::uint32_t wr, std::vector<int>& o) { int a = -7, b = -7; int x = c.fn(a, b, r, rd, wr); o = {a, b}; return x; }
#define DEC3(fn) [](auto& c, auto* r, std::uint32_t& rd, std::uint32_t wr, std::vector<int>& o) { int a = -7, b = -7, d = -7; int x = c.fn(a, b, d, r, rd, wr); o = {a, b, d}; return x; }

// Every decoder, in the scanner's order.
const std::vector<std::pair<const char*, DecFn>>& AllDecoders()
{
    // The order is part of what is tested: EarlierDecodersRefuseEachTableFrame walks this list up
    // to a frame's own decoder. A new decoder belongs at the place where the scanner tries it, not
    // simply at the end.
    static const std::vector<std::pair<const char*, DecFn>> all = {
        {"SignKey", DEC1(DecSignKey)},          {"VoteKey", DEC2(DecVoteKey)},
        {"SignPrelude", DEC0(DecSignPrelude)},  {"SignStart", DEC1(DecSignStart)},
        {"Poll", DEC0(DecPoll)},                {"SignEnd", DEC0(DecSignEnd)},
        {"CtrlSign", DEC1(DecCtrlSign)},        {"VotePrelude", DEC0(DecVotePrelude)},
        {"VoteType0", DEC0(DecVoteType0)},      {"VoteType1", DEC0(DecVoteType1)},
        {"VoteType2", DEC0(DecVoteType2)},      {"VoteParams", DEC3(DecVoteParams)},
        {"VoteStart", DEC0(DecVoteStart)},      {"VoteEnd", DEC0(DecVoteEnd)},
        {"MicOpened", DEC1(DecMicOpened)},      {"SpeakRequest", DEC1(DecSpeakRequest)},
        {"MicClosed", DEC1(DecMicClosed)},      {"MicWaiting", DEC1(DecMicWaiting)},
        {"MicWaitCancelled", DEC1(DecMicWaitCancelled)}, {"SysReport", DEC3(DecSysReport)},
        {"Cmd1601", DEC0(DecCmd1601)},          {"MicMode", DEC2(DecMicMode)},
        {"Volume", DEC3(DecVolume)},            {"VoteClear", DEC0(DecVoteClear)},
        {"MicOpened2", DEC1(DecMicOpened2)},    {"MicClosed2", DEC1(DecMicClosed2)},
    };
    return all;
}

// The reference stays valid because the list is static. A misspelt name in a table throws, so the
// test fails instead of quietly skipping the row.
const DecFn& Decoder(const std::string& name)
{
    for (const auto& d : AllDecoders())
        if (name == d.first)
            return d.second;
    throw std::runtime_error("no decoder " + name);
}

struct TTaken {
    const char* Decoder;
    Bytes Frame;
    // In the order the decoder returns them, and empty for a frame that carries no fields.
    std::vector<int> Outputs;
};

const std::vector<TTaken>& TakenCases()
{
    // One row per accepted form, so a decoder may appear more than once. The fields come back out
    // of the half bytes: in FE 12 A3 BC the halves A and BC join to unit 0xABC, and the 3 left
    // over is the key. FE 00 31 45 yields 3, 4 and 5, the 1 being part of the frame's fixed
    // pattern. FB D2 carries 0xFD2, which is 4050 and lies above the highest ordinary unit, 3999,
    // yet SpeakRequest takes it.
    static const std::vector<TTaken> cases = {
        {"VotePrelude", {0xFE, 0x00, 0x00, 0x02, 0xFC}, {}},
        {"SignPrelude", {0xFE, 0x00, 0x00, 0x03, 0xFC}, {}},
        {"SysReport", {0xFE, 0x00, 0x31, 0x45, 0xFC}, {3, 4, 5}},
        {"SysReport", {0xFE, 0x00, 0x01, 0x00, 0xFC}, {0, 0, 0}},   // echo of system command 01
        {"Poll", {0xFE, 0x00, 0x0E, 0x00, 0xFC}, {}},
        {"MicMode", {0xFE, 0x01, 0x00, 0x23, 0xFC}, {2, 3}},
        {"Volume", {0xFE, 0x01, 0x41, 0x32, 0xFC}, {2, 3, 4}},
        {"VoteType0", {0xFE, 0x02, 0x00, 0x00, 0xFC}, {}},
        {"VoteType1", {0xFE, 0x02, 0x00, 0x01, 0xFC}, {}},
        {"VoteType2", {0xFE, 0x02, 0x00, 0x02, 0xFC}, {}},
        {"VoteEnd", {0xFE, 0x02, 0x01, 0x00, 0xFC}, {}},
        {"VoteStart", {0xFE, 0x02, 0x02, 0x00, 0xFC}, {}},
        {"VoteParams", {0xFE, 0x02, 0x03, 0x10, 0xFC}, {0, 1, 0}},
        {"VoteClear", {0xFE, 0x02, 0x07, 0x00, 0xFC}, {}},
        {"SignStart", {0xFE, 0x03, 0x22, 0x34, 0xFC}, {0x234}},
        {"SignEnd", {0xFE, 0x03, 0x01, 0x00, 0xFC}, {}},
        {"SignKey", {0xFE, 0x03, 0xF3, 0x9F, 0xFC}, {3999}},
        {"CtrlSign", {0xFE, 0x03, 0x15, 0x23, 0xFC}, {0x123}},
        {"MicOpened", {0xFE, 0x11, 0x00, 0x07, 0xFC}, {7}},
        {"MicClosed", {0xFE, 0x11, 0x01, 0x07, 0xFC}, {7}},
        {"MicWaiting", {0xFE, 0x11, 0xF2, 0x9F, 0xFC}, {3999}},
        {"MicWaitCancelled", {0xFE, 0x11, 0x13, 0x23, 0xFC}, {0x123}},
        {"MicOpened2", {0xFE, 0x11, 0x17, 0x23, 0xFC}, {0x123}},
        {"MicClosed2", {0xFE, 0x11, 0x18, 0x23, 0xFC}, {0x123}},
        {"SpeakRequest", {0xFE, 0x11, 0x0B, 0x0C, 0xFC}, {12}},
        {"SpeakRequest", {0xFE, 0x11, 0xFB, 0xD2, 0xFC}, {4050}},    // the close-all echo
        {"VoteKey", {0xFE, 0x12, 0x00, 0x05, 0xFC}, {5, 0}},         // any key of a unit
        {"VoteKey", {0xFE, 0x12, 0xA3, 0xBC, 0xFC}, {0xABC, 3}},
        {"Cmd1601", {0xFE, 0x16, 0x01, 0x00, 0xFC}, {}},
    };
    return cases;
}

TEST(CodeUnitDecode, EveryFrameTakenWithItsFieldsAndReadIndexOnLastByte)
{
    TCodeUnit codec;
    for (const auto& c : TakenCases()) {
        // Starting at 100 instead of 0 catches a decoder that reads from the start of the buffer
        // and ignores the read index.
        TRing ring(c.Frame, 100);
        std::vector<int> out;
        std::uint32_t rd = ring.Rd;
        // 2 means the frame was taken, 1 that more bytes are needed, 0 that it is not this
        // decoder's frame.
        ASSERT_EQ(Decoder(c.Decoder)(codec, ring.B.data(), rd, ring.Wr, out), 2) << c.Decoder << " " << Hex(c.Frame);
        // 100 + 4: the index rests on the end byte, not past it, so the caller still has to step
        // over that byte.
        EXPECT_EQ(rd, 104u) << c.Decoder;
        EXPECT_EQ(out, c.Outputs) << c.Decoder << " " << Hex(c.Frame);
    }
}

// The scanner tries the decoders in order; the first that takes a frame
// decides. Each frame of the table must be taken by its own decoder and
// refused (0) by every decoder before it.
TEST(CodeUnitDecode, EarlierDecodersRefuseEachTableFrame)
{
    TCodeUnit codec;
    for (const auto& c : TakenCases()) {
        TRing ring(c.Frame);
        for (const auto& d : AllDecoders()) {
            // Compared as strings, since equal names in the two tables need not share one address.
            // The first decoder's own rows stop here at once, with nothing before them to check.
            if (std::string(d.first) == c.Decoder)
                break;
            std::vector<int> out;
            std::uint32_t rd = 0;
            // A 1 would be wrong here too: all five bytes are present, so an earlier decoder has
            // nothing to wait for.
            EXPECT_EQ(d.second(codec, ring.B.data(), rd, ring.Wr, out), 0) << d.first << " on " << Hex(c.Frame);
        }
    }
}

TEST(CodeUnitDecode, EncodedFramesDecodeToTheirFields)
{
    TCodeUnit codec;
    // SignStart has a loop of its own because its number is not held to the unit range: 0 and
    // 4095, the ends of twelve bits, must come back, while the unit decoders refuse 0 and anything
    // past 3999.
    for (int n : {0, 1, 0x123, 3999, 4095}) {
        unsigned char buf[8];
        int count = 0;
        codec.EncSignStart(n, buf, count);
        TRing ring(Bytes(buf, buf + 5));
        std::vector<int> out;
        std::uint32_t rd = 0;
        ASSERT_EQ(Decoder("SignStart")(codec, ring.B.data(), rd, ring.Wr, out), 2) << n;
        EXPECT_EQ(out, std::vector<int>{n});
    }
    // 1 and 3999 are the ends of the unit range. 255 is the last number that fits the low byte,
    // and 256 the first to need the high half of the third byte, so a slip in splitting or joining
    // shows between them.
    for (int s : {1, 7, 255, 256, 0x123, 3999}) {
        // The lambdas refer to the loop's s, so the table is built anew for each number and must
        // not outlive the iteration.
        struct { const char* Dec; std::function<int(unsigned char*, int&)> Enc; } pairs[] = {
            {"CtrlSign", [&](unsigned char* b, int& n) { return codec.EncCtrlSign(s, b, n); }},
            {"MicOpened", [&](unsigned char* b, int& n) { return codec.EncMicOpen(s, b, n); }},
            {"MicClosed", [&](unsigned char* b, int& n) { return codec.EncMicClose(s, b, n); }},
            {"MicWaiting", [&](unsigned char* b, int& n) { return codec.EncMicWait(s, b, n); }},
            {"MicWaitCancelled", [&](unsigned char* b, int& n) { return codec.EncMicCancelWait(s, b, n); }},
            {"MicOpened2", [&](unsigned char* b, int& n) { return codec.EncMicOpen2(s, b, n); }},
            {"MicClosed2", [&](unsigned char* b, int& n) { return codec.EncMicClose2(s, b, n); }},
        };
        for (auto& p : pairs) {
            unsigned char buf[1024] = {};
            int n = 0;
            p.Enc(buf, n);
            TRing ring(Bytes(buf, buf + 5));
            std::vector<int> out;
            std::uint32_t rd = 0;
            ASSERT_EQ(Decoder(p.Dec)(codec, ring.B.data(), rd, ring.Wr, out), 2) << p.Dec << " " << s;
            EXPECT_EQ(out, std::vector<int>{s}) << p.Dec;
        }
    }
    // Every allowed pair is tried. Mode and maximum share one byte, as in 0x23 for mode 2 and
    // maximum 3, so unequal pairs reveal fields that were swapped.
    for (int mode = 0; mode < 4; ++mode)
        for (int max = 0; max < 4; ++max) {
            unsigned char buf[8];
            int n = 0;
            codec.EncMicMode(mode, max, buf, n);
            TRing ring(Bytes(buf, buf + 5));
            std::vector<int> out;
            std::uint32_t rd = 0;
            ASSERT_EQ(Decoder("MicMode")(codec, ring.B.data(), rd, ring.Wr, out), 2);
            EXPECT_EQ(out, (std::vector<int>{mode, max}));
        }
    // All 125 settings of three controls with steps 0 to 4. The encoder and decoder must agree on
    // which half byte belongs to which control, and combinations with different values would
    // expose a mix-up.
    for (int bass = 0; bass <= 4; ++bass)
        for (int treble = 0; treble <= 4; ++treble)
            for (int master = 0; master <= 4; ++master) {
                unsigned char buf[8];
                int n = 0;
                codec.EncVolume(bass, treble, master, buf, n);
                TRing ring(Bytes(buf, buf + 5));
                std::vector<int> out;
                std::uint32_t rd = 0;
                ASSERT_EQ(Decoder("Volume")(codec, ring.B.data(), rd, ring.Wr, out), 2);
                EXPECT_EQ(out, (std::vector<int>{bass, treble, master}));
            }
}

TEST(CodeUnitDecode, IncompleteAndForeignBytes)
{
    TCodeUnit codec;
    // A decoder may refuse as soon as a byte rules its frame out, but must answer 1 while the
    // bytes so far still fit. After FE 11 the sign-in decoders can already say 0, whereas
    // MicOpened has to wait, even when only the end byte is lacking.
    struct { Bytes Ring; const char* Decoder; int Result; } cases[] = {
        {{0xFE, 0x11}, "SignKey", 0},          // class 0x03 decoders refuse FE 11
        {{0xFE, 0x11}, "SignStart", 0},
        {{0xFE, 0x11}, "CtrlSign", 0},
        {{0xFE, 0x11}, "SignEnd", 0},
        {{0xFE, 0x11}, "MicOpened", 1},        // ... the microphone decoders wait
        {{0xFE, 0x11, 0x00, 0x07}, "MicOpened", 1},
        {{0xFE, 0x00, 0x0E, 0x00, 0x00}, "Poll", 0},   // a fixed frame needs its end byte
        {{0xFE, 0x12, 0x00, 0x05}, "VoteKey", 1},
    };
    for (const auto& c : cases) {
        TRing ring(c.Ring);
        std::vector<int> out = {42};
        std::uint32_t rd = 0;
        EXPECT_EQ(Decoder(c.Decoder)(codec, ring.B.data(), rd, ring.Wr, out), c.Result) << c.Decoder << " " << Hex(c.Ring);
        // The same bytes must still be there for the next decoder to try, or for another attempt
        // when more have arrived.
        EXPECT_EQ(rd, 0u) << "0 and 1 leave the read index";
    }
    // Empty ring, or a lone start byte: every decoder wants more.
    for (const Bytes& b : {Bytes{}, Bytes{0xFE}}) {
        // With no bytes Rd equals Wr, and the zeros in the buffer must not be taken for data.
        TRing ring(b);
        for (const auto& d : AllDecoders()) {
            std::vector<int> out;
            std::uint32_t rd = 0;
            EXPECT_EQ(d.second(codec, ring.B.data(), rd, ring.Wr, out), 1) << d.first << " " << Hex(b);
            EXPECT_EQ(rd, 0u);
        }
    }
    // Operation 5 of class 0x11 is nobody's frame.
    TRing ring({0xFE, 0x11, 0x05, 0x07, 0xFC});
    // The frame is complete, with a good end byte and the valid unit 7, so only its operation can
    // be the ground for refusal.
    for (const auto& d : AllDecoders()) {
        std::vector<int> out;
        std::uint32_t rd = 0;
        EXPECT_EQ(d.second(codec, ring.B.data(), rd, ring.Wr, out), 0) << d.first;
    }
}

// Line noise that only begins like a frame is no frame: every decoder wants
// the end byte FC and fields in the ranges its frame allows. Each row is a
// frame of the table above with one byte made wrong; no decoder takes it.
TEST(CodeUnitDecode, NoFrameWithoutItsEndByteOrWithFieldsOutOfRange)
{
    TCodeUnit codec;
    // Limits are tested one step outside where that matters most: F3 A0 is unit 0xFA0, or 4000,
    // just past 3999, and FB D1 is 4049, just below the 4050 that SpeakRequest accepts. In the
    // last rows 0x43 asks for mode 4 and 0x24 for maximum 4, while 51 32, 41 52 and 41 35 set
    // master, treble and bass in turn to 5.
    const Bytes refused[] = {
        // the end byte of every field frame
        {0xFE, 0x03, 0x03, 0x07, 0x00}, {0xFE, 0x12, 0x13, 0x07, 0xFE}, {0xFE, 0x03, 0x22, 0x34, 0x12},
        {0xFE, 0x03, 0x15, 0x23, 0xFD}, {0xFE, 0x02, 0x03, 0x10, 0x00}, {0xFE, 0x11, 0x00, 0x07, 0x7C},
        {0xFE, 0x11, 0x0B, 0x0C, 0xFE}, {0xFE, 0x11, 0xFB, 0xD2, 0x00}, {0xFE, 0x11, 0x01, 0x07, 0x00},
        {0xFE, 0x11, 0x02, 0x07, 0xCF}, {0xFE, 0x11, 0x03, 0x07, 0xFF}, {0xFE, 0x00, 0x31, 0x45, 0x00},
        {0xFE, 0x01, 0x00, 0x23, 0xEC}, {0xFE, 0x01, 0x41, 0x32, 0xF8}, {0xFE, 0x11, 0x07, 0x07, 0x00},
        {0xFE, 0x11, 0x08, 0x07, 0x01},
        // unit 0 and units past 3999
        {0xFE, 0x03, 0x03, 0x00, 0xFC}, {0xFE, 0x03, 0xF3, 0xA0, 0xFC}, {0xFE, 0x12, 0x01, 0x00, 0xFC},
        {0xFE, 0x12, 0xF1, 0xFF, 0xFC}, {0xFE, 0x03, 0xF5, 0xFF, 0xFC}, {0xFE, 0x11, 0x00, 0x00, 0xFC},
        {0xFE, 0x11, 0xF0, 0xA0, 0xFC}, {0xFE, 0x11, 0xF1, 0xA0, 0xFC}, {0xFE, 0x11, 0xF2, 0xA0, 0xFC},
        {0xFE, 0x11, 0xF3, 0xA0, 0xFC}, {0xFE, 0x11, 0xF7, 0xA0, 0xFC}, {0xFE, 0x11, 0xF8, 0xA0, 0xFC},
        {0xFE, 0x11, 0xFB, 0xD1, 0xFC}, {0xFE, 0x11, 0x0B, 0x00, 0xFC},
        // vote parameters: sub other than 03, a flag other than 0 or 1
        {0xFE, 0x02, 0x93, 0x10, 0xFC}, {0xFE, 0x02, 0x03, 0x20, 0xFC}, {0xFE, 0x02, 0x03, 0x02, 0xFC},
        // microphone mode and maximum 0..3, volume steps 0..4
        {0xFE, 0x01, 0x00, 0x43, 0xFC}, {0xFE, 0x01, 0x00, 0x24, 0xFC}, {0xFE, 0x01, 0x51, 0x32, 0xFC},
        {0xFE, 0x01, 0x41, 0x52, 0xFC}, {0xFE, 0x01, 0x41, 0x35, 0xFC},
    };
    for (const Bytes& frame : refused) {
        TRing ring(frame);
        // Each row goes to all decoders, not just the one it resembles, because a byte made wrong
        // for one frame could happen to suit another.
        for (const auto& d : AllDecoders()) {
            std::vector<int> out = {42};
            std::uint32_t rd = 0;
            // The answer must be 0 and not 1: with five bytes present, waiting could never turn
            // the row into a frame, and a decoder that kept asking for more would hold up whatever
            // follows.
            EXPECT_EQ(d.second(codec, ring.B.data(), rd, ring.Wr, out), 0) << d.first << " took " << Hex(frame);
            EXPECT_EQ(rd, 0u);
        }
    }
}

TEST(CodeUnitDecode, FrameAcrossTheEndOfTheRing)
{
    TCodeUnit codec;
    // FE and 03 take the last two places of the ring, and F3, 9F and FC go to 0, 1 and 2.
    TRing ring({0xFE, 0x03, 0xF3, 0x9F, 0xFC}, N - 2);
    // Makes sure the helper really wrapped; otherwise the checks below would say nothing about
    // crossing the end. Wr is now smaller than Rd, so a decoder has to count the waiting bytes
    // modulo N: 3 - (N - 2) comes to 5.
    ASSERT_EQ(ring.Wr, 3u);
    std::vector<int> out;
    std::uint32_t rd = ring.Rd;
    ASSERT_EQ(Decoder("SignKey")(codec, ring.B.data(), rd, ring.Wr, out), 2);
    EXPECT_EQ(out, std::vector<int>{3999});
    // The end byte's index after wrapping, N - 2 + 4 modulo N. A decoder that moved the index
    // without wrapping it would leave N + 2, outside the buffer.
    EXPECT_EQ(rd, 2u);
}
}
