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
// incomplete token). A byte that begins no token is passed over. A fuzz
// target drives ScanBytes directly.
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
        std::uint64_t Tokens = 0;    // tokens taken
        std::uint64_t Skipped = 0;   // bytes that began no token
        std::uint64_t Resets = 0;    // times the ring was given up for want of room
    };

    static int ScanBytes(const TDoorCodeUnit& codec, const unsigned char* ring, std::uint32_t& read,
                         std::uint32_t write, const TSink& sink, TScanCounts* counts = nullptr);

    // queue: where Scan() puts the messages of the tokens.
    TOneDoorRevBuf(const TDoorCodeUnit& codec, TMsgCon* queue);

    // The door served (a copy of its H08 row): its number goes with a
    // sign-in, its address with an answer.
    TOneDoorInfo Door;

    // Takes the bytes (a read of at most a few kilobytes); 1, -1 on a failure.
    int Append(const unsigned char* bytes, int length);
    // Scans what waits and puts each token's message (see the door server's
    // codes); 1 when it stopped for want of bytes, -1 on a failure.
    int Scan();
    int Scan(const TSink& sink);

    const TScanCounts& Counts() const { return m_Counts; }

private:
    const TDoorCodeUnit& m_Codec;
    TMsgCon* m_Queue;
    TScanCounts m_Counts;
};
