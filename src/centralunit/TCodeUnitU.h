#pragma once
// The codec of the central unit's serial line. Every frame is five bytes,
// FE class sub data FC, with no length, checksum or escaping. A 12-bit unit
// number s travels as sub = ((s >> 8) & 0x0F) << 4 | op and data = s & 0xFF.
//
// Encoders write the five bytes at the start of buf, add 5 to count and
// answer 1.
//
// Decoders read a receive ring of kRingSize bytes from the read index up to
// the write index and answer 0 (not this frame), 1 (more bytes needed) or 2
// (frame taken: outputs set, read index on the frame's last byte). A frame is
// taken only when its whole shape holds: fixed frames compare all five
// bytes; field frames compare FE, the class, the sub byte or its low nibble
// where the frame fixes it, and the end byte FC, and their fields must lie
// in the ranges the frame allows:
//   unit numbers              1..kMaxUnit (the speak report also takes the
//                             close-all echo FE 11 FB D2 FC as kCloseAllUnit)
//   vote key                  any 4-bit key of a unit 1..kMaxUnit
//   sign-in start count       any 12-bit count
//   vote parameters           sub exactly 03, both flags 0 or 1
//   microphone mode, maximum  0..3 each
//   volume steps              0..kMaxVolumeStep each
//   unit report               any three 4-bit values
// Line noise that merely starts like a frame is therefore never taken (the
// scanner then moves one byte on, so a frame that starts inside such bytes
// is still found), and every taken frame ends in FC, which starts no frame.
// 0 and 1 leave everything untouched.
//
// The codec holds no state; any thread may use it at once.
#include <cstdint>

class TCodeUnit {
public:
    static constexpr std::uint32_t kRingSize = 204800;
    static constexpr int kFrameLen = 5;
    static constexpr unsigned char kStart = 0xFE;
    static constexpr unsigned char kEnd = 0xFC;
    // The highest unit number a delegate unit has.
    static constexpr int kMaxUnit = 3999;
    // The unit number the echo of the close-all command decodes to.
    static constexpr int kCloseAllUnit = 4050;
    static constexpr int kMaxMicMode = 3;
    static constexpr int kMaxMicCode = 3;
    static constexpr int kMaxVolumeStep = 4;

    TCodeUnit() = default;

    // --- encoders -------------------------------------------------------
    int EncVotePrelude(unsigned char* buf, int& count) const;     // FE 00 00 02 FC
    int EncSignPrelude(unsigned char* buf, int& count) const;     // FE 00 00 03 FC
    int EncSys0100(unsigned char* buf, int& count) const;         // FE 00 01 00 FC
    int EncSys0300(unsigned char* buf, int& count) const;         // FE 00 03 00 FC
    int EncPoll(unsigned char* buf, int& count) const;            // FE 00 0E 00 FC
    int EncMicMode(int mode, int max, unsigned char* buf, int& count) const;
    int EncVolume(int bass, int treble, int master, unsigned char* buf, int& count) const;
    int EncVoteType0(unsigned char* buf, int& count) const;       // FE 02 00 00 FC
    int EncVoteType1(unsigned char* buf, int& count) const;       // FE 02 00 01 FC
    int EncVoteType2(unsigned char* buf, int& count) const;       // FE 02 00 02 FC
    int EncVoteEnd(unsigned char* buf, int& count) const;         // FE 02 01 00 FC
    int EncVoteStart(unsigned char* buf, int& count) const;       // FE 02 02 00 FC
    int EncVoteParams(int x, int p, int q, unsigned char* buf, int& count) const; // x unused
    int EncVoteClear(unsigned char* buf, int& count) const;       // FE 02 07 00 FC
    int EncSignStart(int n, unsigned char* buf, int& count) const;    // FE 03 (n,2) FC
    int EncSignEnd(unsigned char* buf, int& count) const;         // FE 03 01 00 FC
    int EncCtrlSign(int s, unsigned char* buf, int& count) const;     // FE 03 (s,5) FC
    int EncServiceDone(int s, unsigned char* buf, int& count) const;  // FE 0F (s,0) FC
    int EncMicOpen(int s, unsigned char* buf, int& count) const;      // FE 11 (s,0) FC
    int EncMicClose(int s, unsigned char* buf, int& count) const;     // FE 11 (s,1) FC
    int EncMicWait(int s, unsigned char* buf, int& count) const;      // FE 11 (s,2) FC
    int EncMicCancelWait(int s, unsigned char* buf, int& count) const;// FE 11 (s,3) FC
    int EncMicOpen2(int s, unsigned char* buf, int& count) const;     // FE 11 (s,7) FC
    int EncMicClose2(int s, unsigned char* buf, int& count) const;    // FE 11 (s,8) FC
    int EncCloseAllMics(unsigned char* buf, int& count) const;    // FE 11 FB D2 FC
    int EncBroadcast09(unsigned char* buf, int& count) const;     // FE 11 09 D2 FC
    int EncBroadcast0A(unsigned char* buf, int& count) const;     // FE 11 0A D2 FC

    // --- decoders (ring, read index, write index) -----------------------
    using Ring = const unsigned char*;
    using Idx = std::uint32_t;
    int DecVotePrelude(Ring ring, Idx& rd, Idx wr) const;
    int DecSignPrelude(Ring ring, Idx& rd, Idx wr) const;
    int DecSysReport(int& a, int& b, int& c, Ring ring, Idx& rd, Idx wr) const;
    int DecPoll(Ring ring, Idx& rd, Idx wr) const;
    int DecMicMode(int& mode, int& max, Ring ring, Idx& rd, Idx wr) const;
    int DecVolume(int& bass, int& treble, int& master, Ring ring, Idx& rd, Idx wr) const;
    int DecVoteType0(Ring ring, Idx& rd, Idx wr) const;
    int DecVoteType1(Ring ring, Idx& rd, Idx wr) const;
    int DecVoteType2(Ring ring, Idx& rd, Idx wr) const;
    int DecVoteEnd(Ring ring, Idx& rd, Idx wr) const;
    int DecVoteStart(Ring ring, Idx& rd, Idx wr) const;
    int DecVoteParams(int& x, int& p, int& q, Ring ring, Idx& rd, Idx wr) const;
    int DecVoteClear(Ring ring, Idx& rd, Idx wr) const;
    int DecSignStart(int& n, Ring ring, Idx& rd, Idx wr) const;
    int DecSignEnd(Ring ring, Idx& rd, Idx wr) const;
    int DecSignKey(int& s, Ring ring, Idx& rd, Idx wr) const;
    int DecCtrlSign(int& s, Ring ring, Idx& rd, Idx wr) const;
    int DecMicOpened(int& s, Ring ring, Idx& rd, Idx wr) const;
    int DecMicClosed(int& s, Ring ring, Idx& rd, Idx wr) const;
    int DecMicWaiting(int& s, Ring ring, Idx& rd, Idx wr) const;
    int DecMicWaitCancelled(int& s, Ring ring, Idx& rd, Idx wr) const;
    int DecMicOpened2(int& s, Ring ring, Idx& rd, Idx wr) const;
    int DecMicClosed2(int& s, Ring ring, Idx& rd, Idx wr) const;
    int DecSpeakRequest(int& s, Ring ring, Idx& rd, Idx wr) const;
    int DecVoteKey(int& s, int& k, Ring ring, Idx& rd, Idx wr) const;
    int DecCmd1601(Ring ring, Idx& rd, Idx wr) const;
};
