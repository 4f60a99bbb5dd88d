#pragma once
// The door-terminal token protocol: the encoders of the tokens the program
// sends and the matchers of the tokens a terminal sends.
//
// A token is its upper-case ASCII name followed by fixed-width fields: texts
// of exactly 30 bytes (GBK, cut to 30 bytes, zero-filled), big-endian u16 and
// u32 numbers, and the 1,024-byte data area of the packet tokens. There is no
// frame byte, length or checksum: a receiver finds tokens by their names.
//
// Encoders write the whole token from out[0] on (out zero-filled by the
// caller and at least the token's length: 1,041 / 1,042 for the packets),
// add the bytes written to count and answer 1; -1 when a failure was caught.
// The packet encoders count the header and the piece only (17 + n, 18 + n).
//
// Matchers look at a door's receive ring of kRingSize bytes at the read
// index r, with w the write index: 0 not this token, 1 the bytes so far
// begin it and more are needed (also when r == w), 2 taken: r is left on
// the token's last byte and the field, if any, filled; -1 a failure (r
// unchanged). Only the name bytes are compared. No received token's name is
// a prefix of another's, so at most one matcher takes a token at a place.
//
// The codec holds no data; any thread may call it.
#include <cstdint>
#include <string>

class TDoorCodeUnit {
public:
    static constexpr std::uint32_t kRingSize = 204800;
    static constexpr int kTextLen = 30;
    static constexpr int kPieceLen = 1024;
    static constexpr int kPackDbLen = 17 + kPieceLen;    // 1,041
    static constexpr int kPackPicLen = 18 + kPieceLen;   // 1,042
    enum TMatch { kNo = 0, kMore = 1, kTaken = 2, kFailed = -1 };

    // --- the tokens the program sends --------------------------------------
    int EncodeAckStartSign(const std::string& taskId, unsigned char* out, int& count) const;
    int EncodeAckContiSign(const std::string& taskId, unsigned char* out, int& count) const;
    int EncodeAckEndSign(const std::string& taskId, unsigned char* out, int& count) const;
    int EncodeAckOnline(unsigned char* out, int& count) const;
    int EncodeAckReflashNum(int first, int second, int third, unsigned char* out, int& count) const;
    int EncodeFinDownloadDb(const std::string& fileName, int fileSize, unsigned char* out, int& count) const;
    int EncodeAckPackDb(const unsigned char* piece, int packetNo, int length, unsigned char* out, int& count) const;
    int EncodeAckDownloadFinDb(const std::string& fileName, int fileSize, unsigned char* out, int& count) const;
    int EncodeAckPhotoNum(int photos, unsigned char* out, int& count) const;
    int EncodeFinDownloadPic(const std::string& fileName, int fileSize, unsigned char* out, int& count) const;
    int EncodeAckPackPic(const unsigned char* piece, int packetNo, int length, unsigned char* out, int& count) const;
    int EncodeAckDownloadFinPic(unsigned char* out, int& count) const;
    int EncodeAckAllPhotoFin(unsigned char* out, int& count) const;

    // --- the tokens a terminal sends ---------------------------------------
    int MatchFinStartSign(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchFinContiSign(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchFinEndSign(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchFinOnline(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    // memberId: the delegate id as the terminal sent it (GBK bytes up to the
    // first zero, at most 30), turned into the program's UTF-8.
    int MatchDbNewSign(std::string& memberId, const unsigned char* ring, std::uint32_t& read,
                       std::uint32_t write) const;
    int MatchAckDownloadDb(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchFinCreateDb(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchFinPackDb(int& packetNo, const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchFinDownloadFinDb(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchFinPhotoNum(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchFinCreatePic(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchFinPackPic(int& packetNo, const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchFinDownloadFinPic(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchFinAllPhotoFin(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;

    // The program's UTF-8 text as the terminals' GBK bytes (a character GBK
    // lacks becomes '?'), and back (a byte sequence that is no GBK becomes
    // U+FFFD).
    static std::string ToGbk(const std::string& utf8);
    static std::string FromGbk(const std::string& gbk);
    // True when the text fits a text field whole: GBK has every character
    // of it (else a terminal gets '?' in its place, and two names that
    // differ there are one) and it takes at most 30 GBK bytes.
    static bool FitsText(const std::string& utf8);

private:
    // The general matcher: a token of total length len whose name is name
    // (compared byte for byte); on kTaken, start is the token's first byte.
    static int Match(const char* name, int len, const unsigned char* ring, std::uint32_t& read, std::uint32_t write,
                     std::uint32_t* start = nullptr);
    // A terminal's packet answer: the name, then the packet number (u16).
    static int MatchPacket(const char* name, int& packetNo, const unsigned char* ring, std::uint32_t& read,
                           std::uint32_t write);
    static int PutName(const char* name, unsigned char* out);
    static void PutText(const std::string& utf8, unsigned char* out);
    static void PutU16(int value, unsigned char* out);
    static void PutU32(std::uint32_t value, unsigned char* out);
    static int Packet(const char* name, const unsigned char* piece, int packetNo, int length, unsigned char* out,
                      int& count);
    static int NameAndText(const char* name, const std::string& text, unsigned char* out, int& count);
    static int NameTextSize(const char* name, const std::string& text, int size, unsigned char* out, int& count);
};
