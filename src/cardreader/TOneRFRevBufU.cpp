/*
 * Cuts the received byte stream into replies and turns them into queue messages. One loop tries
 * the matchers at the read index and either takes a frame, drops one byte or stops to wait for
 * more. Scan() runs that loop over the object's own ring and indices with a sink that allocates
 * the records and puts them in the queue.
 */
#include "TOneRFRevBufU.h"

#include "CardReaderTypesU.h"
#include "TMsgConU.h"


int TOneRFRevBuf::ScanBytes(const TRFCodeUnit& codec, const unsigned char* ring, std::uint32_t& read,
                            std::uint32_t write, const TSink& sink, TScanCounts* counts)
{
    if (!ring)
        return -1;
    read %= kSize;
    write %= kSize;
    // A matcher that fails counts as "not this frame", as does a card frame
    // whose CRC is wrong (counted apart).
    auto answer = [counts](int r) {
        if (r == TRFCodeUnit::kBadCrc && counts)
            ++counts->BadCrc;
        return r == TRFCodeUnit::kMore || r == TRFCodeUnit::kTaken ? r : int(TRFCodeUnit::kNo);
    };
    auto take = [&](int kind, const std::string& card) {
        // The matcher has already moved the read index, so a sink that throws does not get the
        // same reply again.
        if (counts)
            ++counts->Replies;
        if (sink)
            sink(kind, card);
    };
    try {
        for (;;) {
            if (read == write)
                return 1;
            int r = answer(codec.MatchStatus0E(ring, read, write));
            if (r == TRFCodeUnit::kTaken) {
                // The read index now stands on the frame's last byte, which the next round tests
                // like any other. With 04 00 0E 2C B3 at 0 to 4 and write at 5, read becomes 4, B3
                // begins no reply and is dropped, and the scan ends at 5 with Replies 1 and
                // Skipped 1.
                take(plxrf::kStatus0E, std::string());
                continue;
            }
            // Stopping here leaves the read index on the frame's first byte, so the next scan
            // matches the whole frame from its start.
            if (r == TRFCodeUnit::kMore)
                return 1;

            std::string card;
            r = answer(codec.MatchCard(card, ring, read, write));
            if (r == TRFCodeUnit::kTaken) {
                take(plxrf::kCard, card);
                continue;
            }
            if (r == TRFCodeUnit::kMore)
                return 1;

            r = answer(codec.MatchStatus00(ring, read, write));
            if (r == TRFCodeUnit::kTaken) {
                take(plxrf::kStatus00, std::string());
                continue;
            }
            if (r == TRFCodeUnit::kMore)
                return 1;

            r = answer(codec.MatchStatus0A(ring, read, write));
            if (r == TRFCodeUnit::kTaken) {
                take(plxrf::kStatus0A, std::string());
                continue;
            }
            if (r == TRFCodeUnit::kMore)
                return 1;

            r = answer(codec.MatchStatus0B(ring, read, write));
            if (r == TRFCodeUnit::kTaken) {
                take(plxrf::kStatus0B, std::string());
                continue;
            }
            if (r == TRFCodeUnit::kMore)
                return 1;

            // The byte at the read index begins no reply.
            read = (read + 1) % kSize;
            if (counts)
                ++counts->Skipped;
        }
    } catch (...) {
        return -1;
    }
}

TOneRFRevBuf::TOneRFRevBuf(const TRFCodeUnit& codec, TMsgCon* queue)
    : TByteRing("card reader"), m_Codec(codec), m_Queue(queue)
{
}

int TOneRFRevBuf::Scan(const TSink& sink)
{
    return ScanBytes(m_Codec, m_Bytes.get(), m_Read, m_Write, sink, &m_Counts);
}

int TOneRFRevBuf::Scan()
{
    return Scan([this](int kind, const std::string& card) {
        if (!m_Queue)
            return;
        if (kind == plxrf::kCard) {
            // The message carries a bare pointer: from PutMsg on, the handler or the payload
            // deleter frees the record.
            auto* info = new tagRFCardInfo{card, 0};
            m_Queue->PutMsg(plxrf::kCardRead, reinterpret_cast<std::uintptr_t>(info));
        }
        auto* reply = new tagMsgItem{kind, 0};
        m_Queue->PutMsg(plxrf::kReply, reinterpret_cast<std::uintptr_t>(reply));
    });
}
