/*
 * Copies the fixed command frames into a caller's buffer and recognises replies directly in the
 * receive ring. Status replies are compared byte by byte with constants; a card reply is first
 * copied out of the ring, because it may wrap, and then checked against its CRC. The matchers keep
 * no state between calls, so an incomplete frame is matched again from its first byte.
 */
#include "TRFCodeUnitU.h"

#include <cstring>

std::uint16_t TRFCodeUnit::Crc16(const unsigned char* bytes, std::size_t n)
{
    // With n = 0 this start value is the result.
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= bytes[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0x8408) : std::uint16_t(crc >> 1);
    }
    return crc;
}

template <std::size_t N>
int TRFCodeUnit::Encode(const std::array<unsigned char, N>& frame, unsigned char* buf, int& count)
{
    if (!buf)
        return -1;
    std::memcpy(buf, frame.data(), N);
    // Adds rather than assigns, so the caller must start count at 0 to get the frame length.
    count += int(N);
    return 1;
}

int TRFCodeUnit::EncodeReadCard(unsigned char* buf, int& count) const
{
    return Encode(kReadCard, buf, count);
}

int TRFCodeUnit::EncodeFeedback1(unsigned char* buf, int& count) const
{
    return Encode(kFeedback1, buf, count);
}

int TRFCodeUnit::EncodeFeedback2(unsigned char* buf, int& count) const
{
    return Encode(kFeedback2, buf, count);
}

template <std::size_t N>
int TRFCodeUnit::MatchFixed(const std::array<unsigned char, N>& frame, const unsigned char* ring, std::uint32_t& read,
                            std::uint32_t write)
{
    // Only read is reduced here; write must already be below kRingSize, or the end test below
    // cannot hit it. A five-byte frame at 204798 is read from 204798, 204799, 0, 1 and 2, and
    // leaves read at 2.
    std::uint32_t pos = read % kRingSize;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0)
            pos = (pos + 1) % kRingSize;
        // Tested before the byte is read, since the byte at the write index has not been received
        // yet.
        if (pos == write)
            return kMore;
        if (ring[pos] != frame[i])
            return kNo;
    }
    read = pos;   // on the frame's last byte
    return kTaken;
}

int TRFCodeUnit::MatchStatus0E(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return MatchFixed(kStatus0E, ring, read, write);
}

int TRFCodeUnit::MatchStatus00(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return MatchFixed(kStatus00, ring, read, write);
}

int TRFCodeUnit::MatchStatus0A(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return MatchFixed(kStatus0A, ring, read, write);
}

int TRFCodeUnit::MatchStatus0B(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const
{
    return MatchFixed(kStatus0B, ring, read, write);
}

int TRFCodeUnit::MatchCard(std::string& card, const unsigned char* ring, std::uint32_t& read,
                           std::uint32_t write) const
{
    unsigned char frame[kCardFrameLen];
    std::uint32_t pos = read % kRingSize;
    for (int i = 0; i < kCardFrameLen; ++i) {
        if (i > 0)
            pos = (pos + 1) % kRingSize;
        if (pos == write)
            return kMore;   // a card frame waits until all 14 bytes are in
        frame[i] = ring[pos];
        // Refusing at the first wrong head byte keeps other frames from waiting for 14 bytes.
        if (i < int(kCardHead.size()) && frame[i] != kCardHead[size_t(i)])
            return kNo;
    }
    const std::uint16_t crc = Crc16(frame, kCardFrameLen - 2);
    // The low byte comes first: a CRC of 0x74AE arrives as AE 74.
    if (frame[12] != (crc & 0xFF) || frame[13] != (crc >> 8))
        return kBadCrc;
    static const char kHex[] = "0123456789ABCDEF";
    char digits[16];
    for (int i = 0; i < 8; ++i) {
        // High half first: the byte 0x3F gives "3" and then "F".
        digits[2 * i] = kHex[frame[4 + i] >> 4];
        digits[2 * i + 1] = kHex[frame[4 + i] & 0x0F];
    }
    // Appends, so card must come in empty to hold just these 16 digits.
    card.append(digits, sizeof digits);
    read = pos;   // on the frame's last byte
    return kTaken;
}
