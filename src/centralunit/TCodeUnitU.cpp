/*
 * Builds the five-byte frames of the line and recognises them in the receive ring. The encoders
 * all end in Put. The decoders go through Fixed, when the whole frame is known, or Field, when it
 * carries values; both compare with Match and move the read index with Take. Since 0 and 1 leave
 * the read index alone, several decoders can be tried at one position. Ring and indexes belong to
 * the caller, who must keep them steady during a call.
 */
#include "TCodeUnitU.h"

namespace {
constexpr std::uint32_t N = TCodeUnit::kRingSize;
using Ring = const unsigned char*;

// Needs room for five bytes at buf. The frame goes to the start of buf whatever count holds, while
// count is added to, so a caller that wants the frame length starts it at 0.
int Put(unsigned char* buf, int& count, unsigned cls, unsigned sub, unsigned data)
{
    buf[0] = TCodeUnit::kStart;
    buf[1] = static_cast<unsigned char>(cls);
    buf[2] = static_cast<unsigned char>(sub);
    buf[3] = static_cast<unsigned char>(data);
    buf[4] = TCodeUnit::kEnd;
    count += TCodeUnit::kFrameLen;
    return 1;
}

// sub byte of a unit-number frame: the unit's bits 11..8 in the high nibble.
unsigned UnitSub(int s, unsigned op) { return ((unsigned(s) >> 8 & 0x0F) << 4 | (op & 0x0F)) & 0xFF; }
// Unit 300 is 0x12C: with op 5, UnitSub gives 0x15 and this gives 0x2C, so the frame carries 15
// 2C.
unsigned UnitData(int s) { return unsigned(s) & 0xFF; }
// Shifting right by 4 drops the op before the high bits are put in place: 15 2C gives 1 << 8 =
// 256, plus 44, which is 300. The result can be 0..4095, so range checks are up to the caller.
int UnitOf(const unsigned char* f) { return (int(f[2]) >> 4 << 8) + f[3]; }

// Looks at up to five ring positions from rd. A byte is compared under its
// mask (0: not compared, 0x0F: low nibble, 0xFF: whole byte). Answers 2 when
// all five bytes are there and match (the bytes in out), without moving rd.
int Match(Ring ring, std::uint32_t rd, std::uint32_t wr, const unsigned char (&val)[5],
          const unsigned char (&mask)[5], unsigned char (&out)[5])
{
    // A read index past the end is folded back. The write index is not, so it must be below N: p
    // never equals N at the comparison below.
    std::uint32_t p = rd < N ? rd : rd % N;
    for (int i = 0; i < 5; ++i) {
        // Reached only while all bytes so far fit, so 1 means that the frame may still be
        // completed. An empty ring (rd equal to wr) answers 1 at once. With only FE 03 in the
        // ring, DecSignEnd answers 1 and DecPoll already answers 0.
        if (p == wr)
            return 1;
        unsigned char b = ring[p];
        // Both sides are masked, so bits of val outside the mask do not matter and a mask of 0
        // lets any byte pass.
        if ((b & mask[i]) != (val[i] & mask[i]))
            return 0;
        // On an answer of 0 or 1 out may be partly filled, so callers read it only after a 2.
        out[i] = b;
        if (++p == N)
            p = 0;
    }
    return 2;
}

// A matched frame is taken: the read index goes to its last byte.
int Take(std::uint32_t& rd)
{
    // Four on, not five: the caller still has to step past the end byte. The modulo covers a frame
    // that wraps: from 204798 the bytes lie at 204798, 204799, 0, 1 and 2, and 204802 % 204800 is
    // 2.
    rd = (rd + 4) % N;
    return 2;
}

// All five bytes are compared whole, so there are no fields to hand back; out is there only
// because Match fills it.
int Fixed(Ring ring, std::uint32_t& rd, std::uint32_t wr, unsigned char cls, unsigned char sub, unsigned char data)
{
    const unsigned char val[5] = {TCodeUnit::kStart, cls, sub, data, TCodeUnit::kEnd};
    const unsigned char mask[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    unsigned char out[5];
    int r = Match(ring, rd, wr, val, mask, out);
    return r == 2 ? Take(rd) : r;
}

// A field frame: FE, the class, the sub byte under subMask and the end byte
// FC; data is not compared. The frame is taken only when allowed(bytes)
// holds for its fields; then the bytes are in out.
template <class TAllowed>
int Field(Ring ring, std::uint32_t& rd, std::uint32_t wr, unsigned char cls, unsigned char subMask,
          unsigned char sub, unsigned char (&out)[5], TAllowed allowed)
{
    // The 0 at the data position is a filler, as its mask is 0.
    const unsigned char val[5] = {TCodeUnit::kStart, cls, sub, 0, TCodeUnit::kEnd};
    const unsigned char mask[5] = {0xFF, 0xFF, subMask, 0, 0xFF};
    int r = Match(ring, rd, wr, val, mask, out);
    if (r != 2)
        return r;
    const unsigned char (&f)[5] = out;
    // Fields out of range answer 0, not 1, because more bytes could not change a complete frame.
    // The read index stays on FE, although out is already filled.
    return allowed(f) ? Take(rd) : 0;
}

// The twelve bits of a frame reach 4095, so this turns away 0 and 4000..4095, among them
// kCloseAllUnit.
bool IsUnit(int s) { return s >= 1 && s <= TCodeUnit::kMaxUnit; }

// Only the low nibble of the sub byte is compared with op, as the high nibble holds the top bits
// of the unit number. s is written only when the frame is taken.
int UnitFrame(int& s, Ring ring, std::uint32_t& rd, std::uint32_t wr, unsigned char cls, unsigned char op)
{
    unsigned char f[5];
    int r = Field(ring, rd, wr, cls, 0x0F, op, f, [](const unsigned char (&b)[5]) { return IsUnit(UnitOf(b)); });
    if (r == 2)
        s = UnitOf(f);
    return r;
}
}

// --- encoders -------------------------------------------------------------
int TCodeUnit::EncVotePrelude(unsigned char* buf, int& count) const { return Put(buf, count, 0x00, 0x00, 0x02); }
int TCodeUnit::EncSignPrelude(unsigned char* buf, int& count) const { return Put(buf, count, 0x00, 0x00, 0x03); }
// On the receive side these bytes fit DecSysReport, with all three values 0.
int TCodeUnit::EncSys0100(unsigned char* buf, int& count) const { return Put(buf, count, 0x00, 0x01, 0x00); }
int TCodeUnit::EncSys0300(unsigned char* buf, int& count) const { return Put(buf, count, 0x00, 0x03, 0x00); }
int TCodeUnit::EncPoll(unsigned char* buf, int& count) const { return Put(buf, count, 0x00, 0x0E, 0x00); }

// Mode 2 with maximum 3 gives the data byte 0x23. Nothing is range-checked: a maximum above 15
// would spill into the mode bits, and DecMicMode takes only 0..3 for each.
int TCodeUnit::EncMicMode(int mode, int max, unsigned char* buf, int& count) const
{
    return Put(buf, count, 0x01, 0x00, unsigned((mode << 4) + max) & 0xFF);
}

// Bass 1, treble 2 and master 3 give sub 0x31 and data 0x21. The 1 in the low nibble of sub sets
// the frame apart from the microphone mode, which has the same class and sub 00.
int TCodeUnit::EncVolume(int bass, int treble, int master, unsigned char* buf, int& count) const
{
    return Put(buf, count, 0x01, unsigned((master << 4) + 1) & 0xFF, unsigned((treble << 4) + bass) & 0xFF);
}

int TCodeUnit::EncVoteType0(unsigned char* buf, int& count) const { return Put(buf, count, 0x02, 0x00, 0x00); }
int TCodeUnit::EncVoteType1(unsigned char* buf, int& count) const { return Put(buf, count, 0x02, 0x00, 0x01); }
int TCodeUnit::EncVoteType2(unsigned char* buf, int& count) const { return Put(buf, count, 0x02, 0x00, 0x02); }
int TCodeUnit::EncVoteEnd(unsigned char* buf, int& count) const { return Put(buf, count, 0x02, 0x01, 0x00); }
int TCodeUnit::EncVoteStart(unsigned char* buf, int& count) const { return Put(buf, count, 0x02, 0x02, 0x00); }

// The first argument is not sent. p = 1 and q = 0 give the data byte 0x10.
int TCodeUnit::EncVoteParams(int, int p, int q, unsigned char* buf, int& count) const
{
    return Put(buf, count, 0x02, 0x03, unsigned((p << 4) + q) & 0xFF);
}

int TCodeUnit::EncVoteClear(unsigned char* buf, int& count) const { return Put(buf, count, 0x02, 0x07, 0x00); }
// Here the unit-number layout carries a count: 300 goes out as FE 03 12 2C FC. Bits above the
// twelfth are lost, so 4096 would travel as 0.
int TCodeUnit::EncSignStart(int n, unsigned char* buf, int& count) const { return Put(buf, count, 0x03, UnitSub(n, 2), UnitData(n)); }
int TCodeUnit::EncSignEnd(unsigned char* buf, int& count) const { return Put(buf, count, 0x03, 0x01, 0x00); }
int TCodeUnit::EncCtrlSign(int s, unsigned char* buf, int& count) const { return Put(buf, count, 0x03, UnitSub(s, 5), UnitData(s)); }
int TCodeUnit::EncServiceDone(int s, unsigned char* buf, int& count) const { return Put(buf, count, 0x0F, UnitSub(s, 0), UnitData(s)); }
int TCodeUnit::EncMicOpen(int s, unsigned char* buf, int& count) const { return Put(buf, count, 0x11, UnitSub(s, 0), UnitData(s)); }
int TCodeUnit::EncMicClose(int s, unsigned char* buf, int& count) const { return Put(buf, count, 0x11, UnitSub(s, 1), UnitData(s)); }
int TCodeUnit::EncMicWait(int s, unsigned char* buf, int& count) const { return Put(buf, count, 0x11, UnitSub(s, 2), UnitData(s)); }
int TCodeUnit::EncMicCancelWait(int s, unsigned char* buf, int& count) const { return Put(buf, count, 0x11, UnitSub(s, 3), UnitData(s)); }
int TCodeUnit::EncMicOpen2(int s, unsigned char* buf, int& count) const { return Put(buf, count, 0x11, UnitSub(s, 7), UnitData(s)); }
int TCodeUnit::EncMicClose2(int s, unsigned char* buf, int& count) const { return Put(buf, count, 0x11, UnitSub(s, 8), UnitData(s)); }
// Read as a unit frame, FB D2 is op 0x0B with number 0xFD2, which is 4050 or kCloseAllUnit. That
// is why DecSpeakRequest recognises its echo.
int TCodeUnit::EncCloseAllMics(unsigned char* buf, int& count) const { return Put(buf, count, 0x11, 0xFB, 0xD2); }
int TCodeUnit::EncBroadcast09(unsigned char* buf, int& count) const { return Put(buf, count, 0x11, 0x09, 0xD2); }
int TCodeUnit::EncBroadcast0A(unsigned char* buf, int& count) const { return Put(buf, count, 0x11, 0x0A, 0xD2); }

// --- decoders -------------------------------------------------------------
int TCodeUnit::DecVotePrelude(Ring ring, Idx& rd, Idx wr) const { return Fixed(ring, rd, wr, 0x00, 0x00, 0x02); }
int TCodeUnit::DecSignPrelude(Ring ring, Idx& rd, Idx wr) const { return Fixed(ring, rd, wr, 0x00, 0x00, 0x03); }

// Any field values are taken, so the class and the low nibble 1 of sub alone decide. FE 00 21 34
// FC gives a = 2, b = 3 and c = 4.
int TCodeUnit::DecSysReport(int& a, int& b, int& c, Ring ring, Idx& rd, Idx wr) const
{
    unsigned char f[5];
    int r = Field(ring, rd, wr, 0x00, 0x0F, 0x01, f, [](const unsigned char (&)[5]) { return true; });
    if (r == 2) {
        a = f[2] >> 4;
        b = f[3] >> 4;
        c = f[3] & 0x0F;
    }
    return r;
}

int TCodeUnit::DecPoll(Ring ring, Idx& rd, Idx wr) const { return Fixed(ring, rd, wr, 0x00, 0x0E, 0x00); }

// The sub byte must be exactly 00, as volume frames share the class. Data 0x23 gives mode 2 and
// maximum 3; 0x43 is refused because mode 4 is out of range.
int TCodeUnit::DecMicMode(int& mode, int& max, Ring ring, Idx& rd, Idx wr) const
{
    unsigned char f[5];
    int r = Field(ring, rd, wr, 0x01, 0xFF, 0x00, f, [](const unsigned char (&b)[5]) {
        return (b[3] >> 4) <= kMaxMicMode && (b[3] & 0x0F) <= kMaxMicCode;
    });
    if (r == 2) {
        mode = f[3] >> 4;
        max = f[3] & 0x0F;
    }
    return r;
}

// Reverses EncVolume: sub 0x31 and data 0x21 give master 3, treble 2 and bass 1. One step above
// kMaxVolumeStep refuses the whole frame.
int TCodeUnit::DecVolume(int& bass, int& treble, int& master, Ring ring, Idx& rd, Idx wr) const
{
    unsigned char f[5];
    int r = Field(ring, rd, wr, 0x01, 0x0F, 0x01, f, [](const unsigned char (&b)[5]) {
        return (b[2] >> 4) <= kMaxVolumeStep && (b[3] >> 4) <= kMaxVolumeStep && (b[3] & 0x0F) <= kMaxVolumeStep;
    });
    if (r == 2) {
        bass = f[3] & 0x0F;
        treble = f[3] >> 4;
        master = f[2] >> 4;
    }
    return r;
}

int TCodeUnit::DecVoteType0(Ring ring, Idx& rd, Idx wr) const { return Fixed(ring, rd, wr, 0x02, 0x00, 0x00); }
int TCodeUnit::DecVoteType1(Ring ring, Idx& rd, Idx wr) const { return Fixed(ring, rd, wr, 0x02, 0x00, 0x01); }
int TCodeUnit::DecVoteType2(Ring ring, Idx& rd, Idx wr) const { return Fixed(ring, rd, wr, 0x02, 0x00, 0x02); }
int TCodeUnit::DecVoteEnd(Ring ring, Idx& rd, Idx wr) const { return Fixed(ring, rd, wr, 0x02, 0x01, 0x00); }
int TCodeUnit::DecVoteStart(Ring ring, Idx& rd, Idx wr) const { return Fixed(ring, rd, wr, 0x02, 0x02, 0x00); }

// The nibble mask lets a partial frame with sub 13 answer 1 until its last byte arrives; the full
// check then answers 0. A taken frame has sub 03, so x is then 0.
int TCodeUnit::DecVoteParams(int& x, int& p, int& q, Ring ring, Idx& rd, Idx wr) const
{
    unsigned char f[5];
    // The program always sends sub 03 and two flags.
    int r = Field(ring, rd, wr, 0x02, 0x0F, 0x03, f, [](const unsigned char (&b)[5]) {
        return b[2] == 0x03 && (b[3] >> 4) <= 1 && (b[3] & 0x0F) <= 1;
    });
    if (r == 2) {
        x = f[2] >> 4;
        p = f[3] >> 4;
        q = f[3] & 0x0F;
    }
    return r;
}

int TCodeUnit::DecVoteClear(Ring ring, Idx& rd, Idx wr) const { return Fixed(ring, rd, wr, 0x02, 0x07, 0x00); }
int TCodeUnit::DecSignStart(int& n, Ring ring, Idx& rd, Idx wr) const
{
    // The count is any 12-bit number, 0 included.
    unsigned char f[5];
    int r = Field(ring, rd, wr, 0x03, 0x0F, 0x02, f, [](const unsigned char (&)[5]) { return true; });
    if (r == 2)
        n = UnitOf(f);
    return r;
}
int TCodeUnit::DecSignEnd(Ring ring, Idx& rd, Idx wr) const { return Fixed(ring, rd, wr, 0x03, 0x01, 0x00); }
// Unlike the count in DecSignStart, the number here must be a unit, so a frame with number 0 is
// not taken.
int TCodeUnit::DecSignKey(int& s, Ring ring, Idx& rd, Idx wr) const { return UnitFrame(s, ring, rd, wr, 0x03, 3); }
int TCodeUnit::DecCtrlSign(int& s, Ring ring, Idx& rd, Idx wr) const { return UnitFrame(s, ring, rd, wr, 0x03, 5); }
// This and the next five take the same bytes that EncMicOpen, EncMicClose, EncMicWait,
// EncMicCancelWait, EncMicOpen2 and EncMicClose2 write, so a command's echo and a unit's own
// report look alike here.
int TCodeUnit::DecMicOpened(int& s, Ring ring, Idx& rd, Idx wr) const { return UnitFrame(s, ring, rd, wr, 0x11, 0); }
int TCodeUnit::DecMicClosed(int& s, Ring ring, Idx& rd, Idx wr) const { return UnitFrame(s, ring, rd, wr, 0x11, 1); }
int TCodeUnit::DecMicWaiting(int& s, Ring ring, Idx& rd, Idx wr) const { return UnitFrame(s, ring, rd, wr, 0x11, 2); }
int TCodeUnit::DecMicWaitCancelled(int& s, Ring ring, Idx& rd, Idx wr) const { return UnitFrame(s, ring, rd, wr, 0x11, 3); }
int TCodeUnit::DecMicOpened2(int& s, Ring ring, Idx& rd, Idx wr) const { return UnitFrame(s, ring, rd, wr, 0x11, 7); }
int TCodeUnit::DecMicClosed2(int& s, Ring ring, Idx& rd, Idx wr) const { return UnitFrame(s, ring, rd, wr, 0x11, 8); }
int TCodeUnit::DecSpeakRequest(int& s, Ring ring, Idx& rd, Idx wr) const
{
    unsigned char f[5];
    int r = Field(ring, rd, wr, 0x11, 0x0F, 0x0B, f, [](const unsigned char (&b)[5]) {
        const int unit = UnitOf(b);
        return IsUnit(unit) || unit == kCloseAllUnit;
    });
    if (r == 2)
        s = UnitOf(f);
    return r;
}

// The low nibble of sub is the key, so nothing in sub is compared and the class alone marks the
// frame. FE 12 15 2C FC is key 5 of unit 300.
int TCodeUnit::DecVoteKey(int& s, int& k, Ring ring, Idx& rd, Idx wr) const
{
    unsigned char f[5];
    int r = Field(ring, rd, wr, 0x12, 0x00, 0x00, f, [](const unsigned char (&b)[5]) { return IsUnit(UnitOf(b)); });
    if (r == 2) {
        s = UnitOf(f);
        k = f[2] & 0x0F;
    }
    return r;
}

int TCodeUnit::DecCmd1601(Ring ring, Idx& rd, Idx wr) const { return Fixed(ring, rd, wr, 0x16, 0x01, 0x00); }
