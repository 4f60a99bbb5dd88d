#pragma once
// The receive ring of the central-unit link and its frame scanner. Bytes are
// appended on the UI thread; a worker scans them with the codec's decoders
// in a fixed order and puts one or more messages on the request queue for
// every frame it recognises. The owner's ring mutex guards every append and
// every scan.
//
// The ring never overwrites bytes that have not been scanned: an append
// takes only what fits and counts the bytes it refused. A scan stops (and
// keeps its bytes) when the request queue has no room for the messages of
// another frame, so that no recognised frame is dropped by a full queue.
#include "TCodeUnitU.h"

#include <cstdint>
#include <memory>

class TMicImpact;
class TMsgCon;

class TOneRevBuf {
public:
    static constexpr std::uint32_t kSize = TCodeUnit::kRingSize;
    // The most messages one frame puts (a speak request: event, ack, open).
    static constexpr int kMaxPostsPerFrame = 3;
    // Slots of the request queue a scan leaves to everybody else (the scan
    // requests of the port among them).
    static constexpr int kQueueReserve = 64;

    TOneRevBuf(const TCodeUnit& codec, TMicImpact& mic, TMsgCon& queue);
    TOneRevBuf(const TOneRevBuf&) = delete;
    TOneRevBuf& operator=(const TOneRevBuf&) = delete;

    // Copies bytes in at the write index (wrapping) as far as there is room
    // without reaching unscanned bytes; answers how many were taken (-1 on a
    // failure). Bytes that did not fit are counted in Refused().
    int Append(const unsigned char* bytes, int length);

    // Scans from the read index: 1 when it ran until it needed more bytes,
    // 0 when it stopped early because the request queue was full (the bytes
    // stay for the next scan), -1 on a failure.
    int Scan();

    // Bytes an append can take now without touching unscanned bytes.
    std::uint32_t Room() const;
    // Bytes waiting to be scanned (including an incomplete frame).
    std::uint32_t Pending() const;
    std::uint32_t ReadIndex() const { return m_Read; }
    std::uint32_t WriteIndex() const { return m_Write; }
    std::uint64_t Refused() const { return m_Refused; }
    const unsigned char* Bytes() const { return m_Bytes.get(); }
    // Places both indexes (an empty ring at that position); for tests.
    void SetPosition(std::uint32_t index);

private:
    int TryFrame(std::uint32_t wr, int& budget);
    int QueueRoom() const;
    void Post(int code, std::uintptr_t data, int& budget);
    void PostAck(int code, int param, int& budget);

    const TCodeUnit& m_Codec;
    TMicImpact& m_Mic;
    TMsgCon& m_Queue;
    std::uint32_t m_Read = 0;
    std::uint32_t m_Write = 0;
    std::unique_ptr<unsigned char[]> m_Bytes;
    std::uint64_t m_Refused = 0;
};
