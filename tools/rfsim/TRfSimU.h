#pragma once
// A simulated RF card reader on a pseudo-terminal pair, written from the
// reader's line protocol alone (it shares no code with the program's codec).
//
// A frame is Len (the number of bytes that follow), Adr 00, Cmd or Status,
// data, and a CRC-16 over all bytes before it, low byte first: polynomial
// 0x8408 shifted right (the reflected 0x1021), initial value 0xFFFF, no final
// XOR ("123456789" gives 0x6F91).
//
// The reader answers a read-card command (Cmd 01) with the next card laid on
// it (0D 00 00 00, eight card bytes, CRC), each card once, or with its
// "no card" status when none waits; it answers each feedback command
// (Cmd 05) with status 00. It can be told to go silent, to garble its answers
// (a flipped bit: a status no longer matches, a card frame fails its CRC),
// to send garbage or any bytes, or a card frame nobody asked for.
#include "TPtyPeerU.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class TRfSim : public TPtyPeer {
public:
    using TCard = std::array<unsigned char, 8>;

    TRfSim();
    ~TRfSim();
    TRfSim(const TRfSim&) = delete;
    TRfSim& operator=(const TRfSim&) = delete;

    // Start() opens the pseudo-terminal pair and starts answering; what the
    // program wrote is read with the peer's Received(), CountOf() and
    // WaitFor...().

    // --- behaviour ----------------------------------------------------------
    // Lays a card on the reader: the next read-card command reports it.
    void LayCard(const TCard& card);
    // The same from 16 hex digits; false when the text is not 16 hex digits.
    bool LayCard(const std::string& hex);
    int CardsWaiting() const;
    // The status byte of the answer to a read-card command with no card (0x0E).
    void SetNoCardStatus(unsigned char status) { m_NoCardStatus = status; }
    void SetSilent(bool on) { m_Silent = on; }
    void SetGarble(bool on) { m_Garble = on; }

    // --- frames the reader sends ---------------------------------------------
    bool SendStatus(unsigned char status);
    bool SendCard(const TCard& card);
    // A card frame whose CRC is wrong.
    bool SendCardBadCrc(const TCard& card);
    bool SendRaw(const TFrame& bytes) { return Write(bytes); }
    bool SendGarbage(int n, unsigned seed = 1) { return WriteGarbage(n, seed); }

    // Frame builders of the reader's protocol.
    static std::uint16_t Crc(const unsigned char* p, std::size_t n);
    // Len, 00, cmd, data, CRC.
    static TFrame Frame(unsigned char cmd, const TFrame& data);
    static TFrame CardFrame(const TCard& card);
    static TFrame ReadCardCommand() { return Frame(0x01, {0x00}); }
    static TFrame FeedbackCommand(unsigned char second) { return Frame(0x05, {0xF0, second}); }

    // --- what the program wrote (besides the peer's record) -----------------
    // Bytes the program wrote that formed no frame with a good CRC.
    std::uint64_t StrayBytes() const { return m_Stray.load(); }
    // Cards reported in answer to read-card commands.
    int CardsReported() const { return m_CardsReported.load(); }

private:
    void OnBytes(const unsigned char* p, int n);
    void OnFrame(const TFrame& f);
    bool Answer(TFrame f);

    mutable std::mutex m_CardsMutex;
    std::deque<TCard> m_Cards;
    std::atomic<unsigned char> m_NoCardStatus{0x0E};
    std::atomic<bool> m_Silent{false};
    std::atomic<bool> m_Garble{false};
    std::atomic<int> m_CardsReported{0};
    std::vector<unsigned char> m_Pending;   // reader thread only
    std::atomic<std::uint64_t> m_Stray{0};
};
