#pragma once
// The receive ring of the central-unit link and its frame scanner. Bytes are
// appended on the UI thread; a worker scans them with the codec's decoders
// in a fixed order and puts one or more messages on the request queue for
// every frame it recognises. The owner's ring mutex guards every append and
// every scan.
//
// The ring (TByteRing) never overwrites bytes that have not been scanned: an
// append takes only what fits and counts the bytes it refused. A scan stops (and
// keeps its bytes) when the request queue has no room for the messages of
// another frame, so that no recognised frame is dropped by a full queue.
#include "TByteRingU.h"
#include "TCodeUnitU.h"

#include <cstdint>
#include <memory>

class TMicImpact;
class TMsgCon;

class TOneRevBuf : public TByteRing {
public:
    static_assert(kSize == TCodeUnit::kRingSize);
    // The most messages one frame puts (a speak request: event, ack, open).
    static constexpr int kMaxPostsPerFrame = 3;
    // Slots of the request queue a scan leaves to everybody else (the scan
    // requests of the port among them).
    static constexpr int kQueueReserve = 64;

    TOneRevBuf(const TCodeUnit& codec, TMicImpact& mic, TMsgCon& queue);
    TOneRevBuf(const TOneRevBuf&) = delete;
    TOneRevBuf& operator=(const TOneRevBuf&) = delete;

    // Scans from the read index: 1 when it ran until it needed more bytes,
    // 0 when it stopped early because the request queue was full (the bytes
    // stay for the next scan), -1 on a failure.
    int Scan();

private:
    int TryFrame(std::uint32_t wr, int& budget);
    int QueueRoom() const;
    void Post(int code, std::uintptr_t data, int& budget);
    void PostAck(int code, int param, int& budget);

    const TCodeUnit& m_Codec;
    TMicImpact& m_Mic;
    TMsgCon& m_Queue;
};
