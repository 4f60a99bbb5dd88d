#pragma once
// The frames of the RF card reader: the three commands the program sends and
// the matchers of the five replies it recognises.
//
// A frame is Len, Adr (0x00), Cmd or Status, data, and a CRC-16 over every
// byte before it, low byte first. The CRC is CRC-16/MCRF4XX: polynomial
// 0x1021 processed bit-reflected (0x8408, shifting right), initial value
// 0xFFFF, no final XOR.
//
// Every command and every status reply is a constant, stored whole with its
// CRC. A card reply carries eight card bytes; its CRC is checked, and a card
// frame whose CRC does not match is refused, so that a garbled number can
// never be issued.
//
// The matchers read the receive ring in place (indices modulo kRingSize) and
// answer kNo (not this frame), kMore (agrees so far, the write index comes
// first), kTaken (the frame was taken: the read index stands on its last
// byte) or, for a card frame, kBadCrc (a complete card frame whose CRC is
// wrong; nothing moved). Only kTaken moves the read index.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class TRFCodeUnit {
public:
    static constexpr std::uint32_t kRingSize = 204800;
    enum { kNo = 0, kMore = 1, kTaken = 2, kBadCrc = 3 };

    static constexpr std::array<unsigned char, 6> kReadCard = {0x05, 0x00, 0x01, 0x00, 0xAE, 0x74};
    static constexpr std::array<unsigned char, 7> kFeedback1 = {0x06, 0x00, 0x05, 0xF0, 0x00, 0xA5, 0x4E};
    static constexpr std::array<unsigned char, 7> kFeedback2 = {0x06, 0x00, 0x05, 0xF0, 0x03, 0x3E, 0x7C};
    static constexpr std::array<unsigned char, 5> kStatus0E = {0x04, 0x00, 0x0E, 0x2C, 0xB3};
    static constexpr std::array<unsigned char, 5> kStatus00 = {0x04, 0x00, 0x00, 0x52, 0x5A};
    static constexpr std::array<unsigned char, 5> kStatus0A = {0x04, 0x00, 0x0A, 0x08, 0xF5};
    static constexpr std::array<unsigned char, 5> kStatus0B = {0x04, 0x00, 0x0B, 0x81, 0xE4};
    // The first four bytes of a card frame; eight card bytes and the CRC follow.
    static constexpr std::array<unsigned char, 4> kCardHead = {0x0D, 0x00, 0x00, 0x00};
    static constexpr int kCardFrameLen = 14;

    // CRC-16/MCRF4XX of n bytes.
    static std::uint16_t Crc16(const unsigned char* bytes, std::size_t n);

    // Copy a command to the start of buf (the caller's 1,024-byte buffer) and
    // add its length to count. 1, or -1 for a null buffer.
    int EncodeReadCard(unsigned char* buf, int& count) const;
    int EncodeFeedback1(unsigned char* buf, int& count) const;
    int EncodeFeedback2(unsigned char* buf, int& count) const;

    // The reply matchers over the ring data (kRingSize bytes).
    int MatchStatus0E(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchStatus00(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchStatus0A(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    int MatchStatus0B(const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;
    // On kTaken the 16 hex digits of the card bytes are appended to card.
    int MatchCard(std::string& card, const unsigned char* ring, std::uint32_t& read, std::uint32_t write) const;

private:
    template <std::size_t N>
    static int MatchFixed(const std::array<unsigned char, N>& frame, const unsigned char* ring, std::uint32_t& read,
                          std::uint32_t write);
    template <std::size_t N>
    static int Encode(const std::array<unsigned char, N>& frame, unsigned char* buf, int& count);
};
