/*
 * Builds the tokens sent to the door terminals and recognises theirs in a receive ring. A token is
 * an ASCII name without terminator, followed by fixed fields: GBK text of kTextLen bytes and
 * numbers with the high byte first. The encoders write at out and add the token's length to count,
 * answering 1 or -1. The matchers test one name at read and go through Match, which moves read
 * only when the whole token has arrived.
 */
#include "TDoorCodeUnitU.h"

#include "TGbkTextU.h"

#include <algorithm>
#include <cstring>

std::string TDoorCodeUnit::ToGbk(const std::string& utf8)
{
    return plxgbk::FromUtf8(utf8);
}

std::string TDoorCodeUnit::FromGbk(const std::string& gbk)
{
    return plxgbk::ToUtf8(gbk);
}

// The limit counts GBK bytes, not characters or UTF-8 bytes: three Chinese characters take 6 bytes
// here, though 9 in UTF-8.
bool TDoorCodeUnit::FitsText(const std::string& utf8)
{
    return plxgbk::Holds(utf8) && ToGbk(utf8).size() <= size_t(kTextLen);
}

// --- encoding -------------------------------------------------------------

int TDoorCodeUnit::PutName(const char* name, unsigned char* out)
{
    // The terminating zero is not copied, so the next field starts directly behind the name.
    const int n = int(std::strlen(name));
    std::memcpy(out, name, size_t(n));
    return n;
}

void TDoorCodeUnit::PutText(const std::string& utf8, unsigned char* out)
{
    const std::string bytes = ToGbk(utf8);
    // A longer text is cut at kTextLen. Behind a shorter one nothing is written, so the rest of
    // the field is sent as the caller's buffer held it; MatchDbNewSign reads such a field up to
    // its first zero byte.
    std::memcpy(out, bytes.data(), std::min<size_t>(bytes.size(), kTextLen));
}

void TDoorCodeUnit::PutU16(int value, unsigned char* out)
{
    // High byte first, so 300 becomes 0x01 0x2C. Only the low 16 bits are kept: 65541 goes out as
    // 5.
    out[0] = static_cast<unsigned char>((value >> 8) & 0xFF);
    out[1] = static_cast<unsigned char>(value & 0xFF);
}

void TDoorCodeUnit::PutU32(std::uint32_t value, unsigned char* out)
{
    // High byte first: 1000 becomes 00 00 03 E8.
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

// Adds the full field width to count however short the text is. On -1 count is unchanged, though
// the name may already stand in out. The token starts at out itself, not at out + count, so a
// caller joining tokens must advance out.
int TDoorCodeUnit::NameAndText(const char* name, const std::string& text, unsigned char* out, int& count)
{
    try {
        if (!out)
            return -1;
        const int n = PutName(name, out);
        PutText(text, out + n);
        count += n + kTextLen;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TDoorCodeUnit::NameTextSize(const char* name, const std::string& text, int size, unsigned char* out, int& count)
{
    try {
        if (!out)
            return -1;
        const int n = PutName(name, out);
        PutText(text, out + n);
        // The size sits behind the whole text field, so its offset does not depend on the text's
        // length.
        PutU32(std::uint32_t(size), out + n + kTextLen);
        count += n + kTextLen + 4;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TDoorCodeUnit::Packet(const char* name, const unsigned char* piece, int packetNo, int length, unsigned char* out,
                          int& count)
{
    try {
        // An empty piece is allowed and may come with a null pointer; a length outside 0 to
        // kPieceLen is refused before anything is written.
        if (!out || length < 0 || length > kPieceLen || (length > 0 && !piece))
            return -1;
        const int n = PutName(name, out);
        // For ACK_PACK_DB the name takes bytes 0 to 10, the packet number 11 and 12, the length 13
        // to 16, and the piece starts at 17. A piece of 100 bytes adds 117 to count.
        PutU16(packetNo, out + n);
        PutU32(std::uint32_t(length), out + n + 2);
        if (length > 0)
            std::memcpy(out + n + 6, piece, size_t(length));
        count += n + 6 + length;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TDoorCodeUnit::EncodeAckStartSign(const std::string& taskId, unsigned char* out, int& count) const
{
    return NameAndText("ACK_STARTSIGN", taskId, out, count);
}

int TDoorCodeUnit::EncodeAckContiSign(const std::string& taskId, unsigned char* out, int& count) const
{
    return NameAndText("ACK_CONTISIGN", taskId, out, count);
}

int TDoorCodeUnit::EncodeAckEndSign(const std::string& taskId, unsigned char* out, int& count) const
{
    return NameAndText("ACK_ENDSIGN", taskId, out, count);
}

int TDoorCodeUnit::EncodeAckOnline(unsigned char* out, int& count) const
{
    if (!out)
        return -1;
    count += PutName("ACK_ONLINE", out);
    return 1;
}

int TDoorCodeUnit::EncodeAckReflashNum(int first, int second, int third, unsigned char* out, int& count) const
{
    if (!out)
        return -1;
    const int n = PutName("ACK_REFLASH_NUM", out);
    // Each number takes two bytes behind the 15-byte name, 21 bytes in all; a count above 65535
    // loses its upper bits.
    PutU16(first, out + n);
    PutU16(second, out + n + 2);
    PutU16(third, out + n + 4);
    count += n + 6;
    return 1;
}

int TDoorCodeUnit::EncodeFinDownloadDb(const std::string& fileName, int fileSize, unsigned char* out, int& count) const
{
    return NameTextSize("FIN_DOWNLOAD_DB", fileName, fileSize, out, count);
}

int TDoorCodeUnit::EncodeAckPackDb(const unsigned char* piece, int packetNo, int length, unsigned char* out,
                                   int& count) const
{
    return Packet("ACK_PACK_DB", piece, packetNo, length, out, count);
}

int TDoorCodeUnit::EncodeAckDownloadFinDb(const std::string& fileName, int fileSize, unsigned char* out,
                                          int& count) const
{
    return NameTextSize("ACK_DOWNLOADFIN_DB", fileName, fileSize, out, count);
}

int TDoorCodeUnit::EncodeAckPhotoNum(int photos, unsigned char* out, int& count) const
{
    if (!out)
        return -1;
    const int n = PutName("ACK_PHOTO_NUM", out);
    // The token is 15 bytes long: the 13-byte name and the number of photos.
    PutU16(photos, out + n);
    count += n + 2;
    return 1;
}

int TDoorCodeUnit::EncodeFinDownloadPic(const std::string& fileName, int fileSize, unsigned char* out,
                                        int& count) const
{
    return NameTextSize("FIN_DOWNLOAD_PIC", fileName, fileSize, out, count);
}

int TDoorCodeUnit::EncodeAckPackPic(const unsigned char* piece, int packetNo, int length, unsigned char* out,
                                    int& count) const
{
    return Packet("ACK_PACK_PIC", piece, packetNo, length, out, count);
}

// Unlike its database counterpart this token carries neither file name nor size, just its 19-byte
// name.
int TDoorCodeUnit::EncodeAckDownloadFinPic(unsigned char* out, int& count) const
{
    if (!out)
        return -1;
    count += PutName("ACK_DOWNLOADFIN_PIC", out);
    return 1;
}

int TDoorCodeUnit::EncodeAckAllPhotoFin(unsigned char* out, int& count) const
{
    if (!out)
        return -1;
    count += PutName("ACK_ALLPHOTO_FIN", out);
    return 1;
}

// --- matching -------------------------------------------------------------

int TDoorCodeUnit::Match(const char* name, int len, const unsigned char* ring, std::uint32_t& read,
                         std::uint32_t write, std::uint32_t* start)
{
    try {
        if (!ring)
            return kFailed;
        const int nameLen = int(std::strlen(name));
        const std::uint32_t r = read % kRingSize;
        write %= kRingSize;
        for (int i = 0; i < len; ++i) {
            const std::uint32_t p = (r + std::uint32_t(i)) % kRingSize;
            // Checked before the byte is looked at, since the slot at write holds nothing new.
            // With read 100 and write 105, five matching bytes give kMore, while a wrong byte
            // among them gives kNo at once. An empty ring, where read equals write, gives kMore.
            if (p == write)
                return kMore;   // the stream ends inside the token
            if (i < nameLen && ring[p] != static_cast<unsigned char>(name[i]))
                return kNo;
            if (i == len - 1) {
                // The caller needs the start to find the fields, because read is about to move; a
                // field may wrap round the end of the ring.
                if (start)
                    *start = r;
                read = p;
                return kTaken;
            }
        }
        return kNo;
    } catch (...) {
        return kFailed;
    }
}

int TDoorCodeUnit::MatchPacket(const char* name, int& packetNo, const unsigned char* ring, std::uint32_t& read,
                               std::uint32_t write)
{
    const std::uint32_t n = std::uint32_t(std::strlen(name));
    std::uint32_t start = 0;
    // The two extra bytes make Match wait for the packet number as well, so FIN_PACK_DB needs 13
    // bytes.
    const int r = Match(name, int(n) + 2, ring, read, write, &start);
    // Bytes 1 and 44 give 1 * 256 + 44 = 300. Unless the token was taken, packetNo keeps its old
    // value.
    if (r == kTaken)
        packetNo = ring[(start + n) % kRingSize] * 256 + ring[(start + n + 1) % kRingSize];
    return r;
}

int TDoorCodeUnit::MatchFinStartSign(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return Match("FIN_STARTSIGN", 13, ring, read, write);
}

int TDoorCodeUnit::MatchFinContiSign(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return Match("FIN_CONTISIGN", 13, ring, read, write);
}

int TDoorCodeUnit::MatchFinEndSign(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return Match("FIN_ENDSIGN", 11, ring, read, write);
}

int TDoorCodeUnit::MatchFinOnline(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return Match("FIN_ONLINE", 10, ring, read, write);
}

int TDoorCodeUnit::MatchDbNewSign(std::string& memberId, const unsigned char* ring, std::uint32_t& read,
                                  std::uint32_t write) const
{
    std::uint32_t start = 0;
    // The name is 10 bytes long; asking for 40 holds the token back until the member id behind it
    // has arrived too.
    const int r = Match("DB_NEWSIGN", 40, ring, read, write, &start);
    if (r != kTaken)
        return r;
    try {
        std::string bytes;
        for (int j = 0; j < kTextLen; ++j) {
            const unsigned char c = ring[(start + 10 + std::uint32_t(j)) % kRingSize];
            // A shorter id ends at its first zero byte; one that fills the field has none and ends
            // with the loop.
            if (c == 0)
                break;
            bytes.push_back(char(c));
        }
        memberId = FromGbk(bytes);
        return kTaken;
    } catch (...) {
        return kFailed;
    }
}

int TDoorCodeUnit::MatchAckDownloadDb(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return Match("ACK_DOWNLOAD_DB", 15, ring, read, write);
}

int TDoorCodeUnit::MatchFinCreateDb(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return Match("FIN_CREATEDB", 12, ring, read, write);
}

// The number is that of the packet the terminal answers; it is set only on kTaken.
int TDoorCodeUnit::MatchFinPackDb(int& packetNo, const unsigned char* ring, std::uint32_t& read,
                                  std::uint32_t write) const
{
    return MatchPacket("FIN_PACK_DB", packetNo, ring, read, write);
}

// This name and FIN_DOWNLOADFIN_PIC agree in their first 16 bytes, so while no more than those
// have arrived both matchers answer kMore.
int TDoorCodeUnit::MatchFinDownloadFinDb(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return Match("FIN_DOWNLOADFIN_DB", 18, ring, read, write);
}

int TDoorCodeUnit::MatchFinPhotoNum(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return Match("FIN_PHOTO_NUM", 13, ring, read, write);
}

int TDoorCodeUnit::MatchFinCreatePic(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return Match("FIN_CREATEPIC", 13, ring, read, write);
}

// Differs from FIN_PACK_DB from the tenth byte on, so the order in which the two are tried does
// not matter.
int TDoorCodeUnit::MatchFinPackPic(int& packetNo, const unsigned char* ring, std::uint32_t& read,
                                   std::uint32_t write) const
{
    return MatchPacket("FIN_PACK_PIC", packetNo, ring, read, write);
}

int TDoorCodeUnit::MatchFinDownloadFinPic(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return Match("FIN_DOWNLOADFIN_PIC", 19, ring, read, write);
}

int TDoorCodeUnit::MatchFinAllPhotoFin(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return Match("FIN_ALLPHOTO_FIN", 16, ring, read, write);
}
