#pragma once
// The receive ring of the card reader and its scanner.
//
// Bytes are appended on the UI thread (the port's receive notification) and
// scanned by a worker; the owner's ring mutex guards both. The ring
// (TByteRing) never overwrites bytes that have not been scanned.
//
// The scan is a pure function of the ring bytes and the two indices
// (ScanBytes): it tries the five reply matchers in their fixed order at the
// read index, hands every reply it takes to a sink, and stops as soon as a
// matcher needs more bytes. A byte that begins no reply is dropped; a card
// frame whose CRC is wrong is refused and its first byte dropped, so the scan
// finds its way back into step with the frames that follow. A fuzz target
// drives ScanBytes directly:
//
//     std::vector<unsigned char> ring(TRFCodeUnit::kRingSize);
//     // copy n < kRingSize input bytes to ring[0..n)
//     std::uint32_t read = 0;
//     TOneRFRevBuf::ScanBytes(codec, ring.data(), read, n, [](int, const std::string&) {});
#include "TByteRingU.h"
#include "TRFCodeUnitU.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TMsgCon;

class TOneRFRevBuf : public TByteRing {
public:
    static_assert(kSize == TRFCodeUnit::kRingSize);

    // A reply taken by the scan: its kind (plxrf::kCard, kStatus0A ...) and,
    // for a card, the card number.
    using TSink = std::function<void(int kind, const std::string& card)>;

    struct TScanCounts {
        std::uint64_t Replies = 0;     // replies taken
        std::uint64_t Skipped = 0;     // bytes that began no reply
        std::uint64_t BadCrc = 0;      // card frames refused for their CRC
    };

    // The scan over a ring of kSize bytes: 1 when it stopped for want of
    // bytes (read == write, or a frame is still incomplete), -1 on a failure
    // (the indices stay as they were at that moment).
    static int ScanBytes(const TRFCodeUnit& codec, const unsigned char* ring, std::uint32_t& read,
                         std::uint32_t write, const TSink& sink, TScanCounts* counts = nullptr);

    // queue: where Scan() puts the messages of the replies.
    TOneRFRevBuf(const TRFCodeUnit& codec, TMsgCon* queue);
    TOneRFRevBuf(const TOneRFRevBuf&) = delete;
    TOneRFRevBuf& operator=(const TOneRFRevBuf&) = delete;

    // Scans what waits and puts, per reply, 0x8164 with a new tagMsgItem
    // {kind, 0}; a card also puts 0x816A with a new tagRFCardInfo before it.
    int Scan();
    // The same with every reply handed to sink instead.
    int Scan(const TSink& sink);

    const TScanCounts& Counts() const { return m_Counts; }

private:
    const TRFCodeUnit& m_Codec;
    TMsgCon* m_Queue;
    TScanCounts m_Counts;
};
