#pragma once
// The receive ring of one door terminal and its token scanner.
//
// Bytes are appended on the UI thread (the connection's read event) and
// scanned by a worker; the owner's ring mutex (TDoorTcpSvrConOpt) guards
// both. The ring never overwrites bytes that were not scanned: when more
// bytes arrive than it has room for, the unscanned bytes are given up (the
// ring is reset at the write index, a line goes to the log) and the new
// bytes are taken, so the scanner finds its way back into step with the
// tokens that follow.
//
// The scan (ScanBytes) is a pure function of the ring and the two indices:
// it tries the fourteen matchers in their fixed order at the read index,
// hands every token it takes to a sink and moves past it, and stops as soon
// as a matcher needs more bytes (the read index stays on the start of the
// incomplete token), or when it has taken as many tokens as it was allowed
// (the read index on the next one). A byte that begins no token is passed
// over; a sign-in whose delegate id is not printable text is taken and
// dropped. A fuzz target drives ScanBytes directly.
//
// What is lost is counted: bytes given up for want of room, messages the
// full request queue refused, and sign-ins dropped for their delegate id.
// Each kind is logged at its first loss and then at most once every
// kLogEverySeconds (by the log clock, which tests replace), with the
// totals, never line by line.
#include "TByteRingU.h"
#include "TDoorCodeUnitU.h"
#include "TOneDoorInfoU.h"

#include <cstdint>
#include <functional>
#include <string>

class TMsgCon;

// The tokens a terminal sends, as the scan reports them.
enum TDoorToken {
    dtFinStartSign = 1,
    dtFinContiSign,
    dtFinOnline,
    dtFinEndSign,
    dtDbNewSign,
    dtAckDownloadDb,
    dtFinCreateDb,
    dtFinPackDb,
    dtFinDownloadFinDb,
    dtFinPhotoNum,
    dtFinCreatePic,
    dtFinPackPic,
    dtFinDownloadFinPic,
    dtFinAllPhotoFin,
};

class TOneDoorRevBuf : public TByteRing {
public:
    static_assert(kSize == TDoorCodeUnit::kRingSize);

    // A token taken: its kind, the delegate id of dtDbNewSign and the packet
    // number of the two packet answers.
    using TSink = std::function<void(int token, const std::string& memberId, int packetNo)>;

    struct TScanCounts {
        std::uint64_t Received = 0;  // bytes taken into the ring
        std::uint64_t Tokens = 0;    // tokens taken
        std::uint64_t Skipped = 0;   // bytes that began no token
        std::uint64_t Resets = 0;    // times the ring was given up for want of room
        std::uint64_t BadIds = 0;    // sign-ins dropped: the delegate id is not printable text
        std::uint64_t LostBytes = 0;     // bytes given up for want of room
        std::uint64_t Refused = 0;       // messages the full request queue refused
    };
    static constexpr int kLogEverySeconds = 10;

    // 1 when it stopped for want of bytes (or r == w), 2 when it stopped
    // after maxTokens tokens with bytes left (maxTokens 0: no limit), -1 on
    // a failure.
    static int ScanBytes(const TDoorCodeUnit& codec, const unsigned char* ring, std::uint32_t& read,
                         std::uint32_t write, const TSink& sink, TScanCounts* counts = nullptr,
                         std::uint64_t maxTokens = 0);
    // A delegate id a sign-in may carry: not empty, no control character, no
    // byte that was not GBK.
    static bool PrintableId(const std::string& utf8);

    // queue: where Scan() puts the messages of the tokens.
    TOneDoorRevBuf(const TDoorCodeUnit& codec, TMsgCon* queue);

    // The door served (a copy of its H08 row): its number goes with a
    // sign-in, its address with an answer.
    TOneDoorInfo Door;

    // Takes the bytes (a read of at most a few kilobytes); 1, -1 on a failure.
    int Append(const unsigned char* bytes, int length);
    // Scans what waits and puts each token's message (see the door server's
    // codes), at most maxTokens of them (0: no limit); as ScanBytes answers.
    int Scan(std::uint64_t maxTokens = 0);
    int Scan(const TSink& sink, std::uint64_t maxTokens = 0);

    const TScanCounts& Counts() const { return m_Counts; }

    // The clock of the log lines, in milliseconds (null: the steady clock).
    // Set before the rings scan (tests).
    static void SetLogClock(std::function<std::int64_t()> clock);

private:
    static std::int64_t LogNow();
    // The loss line, at the first loss and then at most every kLogEverySeconds.
    void NoteLoss();
    // The same for the sign-ins dropped for their delegate id.
    void NoteBadIds();

    const TDoorCodeUnit& m_Codec;
    TMsgCon* m_Queue;
    TScanCounts m_Counts;
    std::int64_t m_LastLogMs = -1;
    std::int64_t m_LastBadIdLogMs = -1;
    std::uint64_t m_BadIdsLogged = 0;
};
