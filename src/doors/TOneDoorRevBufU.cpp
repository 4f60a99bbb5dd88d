/*
 * Turns the raw bytes of one door terminal into request-queue messages. Append stores what was
 * read, giving up unscanned bytes when room runs out; Scan then runs ScanBytes over the ring,
 * which recognises tokens, skips bytes that begin none and passes each accepted token to a sink.
 * The queueing sink turns tokens into records whose ownership passes to the queue. All steps share
 * the counters in m_Counts, from which the rate-limited log lines are written.
 */
#include "TOneDoorRevBufU.h"

#include "TDoorServerCodesU.h"
#include "TOneDoorSendBufU.h"
#include "TMsgConU.h"
#include "tagDoorMemIDU.h"

#include <chrono>
#include <cstdio>
#include <utility>

// False for empty text, control bytes below 0x20, 0x7F, or the UTF-8 replacement character. Other
// bytes of 0x80 and above pass, so multi-byte characters are accepted.
bool TOneDoorRevBuf::PrintableId(const std::string& utf8)
{
    if (utf8.empty())
        return false;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (utf8.compare(i, 3, "\xEF\xBF\xBD") == 0)
            return false;   // a byte sequence that was no GBK
    }
    return true;
}

// Returns 1 when the ring is empty or ends in an incomplete token, 2 when the token limit stopped
// it with bytes left, and -1 on a null ring or an exception. A maxTokens of 0 means no limit. The
// read index is the caller's own, so progress made before an exception is kept.
int TOneDoorRevBuf::ScanBytes(const TDoorCodeUnit& codec, const unsigned char* ring, std::uint32_t& read,
                              std::uint32_t write, const TSink& sink, TScanCounts* counts, std::uint64_t maxTokens)
{
    if (!ring)
        return -1;
    read %= kSize;
    write %= kSize;
    using C = TDoorCodeUnit;
    using TPlain = int (C::*)(const unsigned char*, std::uint32_t&, std::uint32_t) const;
    // The matchers in their fixed order; the three with a field are tried
    // at their place by hand.
    struct TStep {
        int Token;
        TPlain Plain;
    };
    // The null entries mark tokens whose matcher also yields a member or packet number; the loop
    // must call these by name, since a null Plain cannot be called.
    static const TStep steps[] = {
        {dtFinStartSign, &C::MatchFinStartSign},   {dtFinContiSign, &C::MatchFinContiSign},
        {dtFinOnline, &C::MatchFinOnline},         {dtFinEndSign, &C::MatchFinEndSign},
        {dtDbNewSign, nullptr},                    {dtAckDownloadDb, &C::MatchAckDownloadDb},
        {dtFinCreateDb, &C::MatchFinCreateDb},     {dtFinPackDb, nullptr},
        {dtFinDownloadFinDb, &C::MatchFinDownloadFinDb}, {dtFinPhotoNum, &C::MatchFinPhotoNum},
        {dtFinCreatePic, &C::MatchFinCreatePic},   {dtFinPackPic, nullptr},
        {dtFinDownloadFinPic, &C::MatchFinDownloadFinPic}, {dtFinAllPhotoFin, &C::MatchFinAllPhotoFin},
    };
    try {
        std::uint64_t taken = 0;
        for (;;) {
            // Tested before the limit, so 2 always means bytes remain: with three tokens in the
            // ring and nothing after them, a limit of 2 returns 2, but a limit of 3 returns 1.
            if (read == write)
                return 1;
            if (maxTokens > 0 && taken >= maxTokens)
                return 2;
            bool matched = false;
            for (const TStep& s : steps) {
                std::string member;
                int packet = 0;
                int r;
                if (s.Token == dtDbNewSign)
                    r = codec.MatchDbNewSign(member, ring, read, write);
                else if (s.Token == dtFinPackDb)
                    r = codec.MatchFinPackDb(packet, ring, read, write);
                else if (s.Token == dtFinPackPic)
                    r = codec.MatchFinPackPic(packet, ring, read, write);
                else
                    r = (codec.*s.Plain)(ring, read, write);
                // The rest of a token may still be on its way, so the scan stops here instead of
                // trying later matchers or skipping the byte; the next scan tries again.
                if (r == C::kMore)
                    return 1;
                if (r == C::kTaken) {
                    // The matcher left the index on the token's last byte;
                    // no token begins inside another, so go on after it.
                    read = (read + 1) % kSize;
                    matched = true;
                    ++taken;
                    // A rejected sign-in is consumed and counts towards maxTokens, but it reaches
                    // neither the Tokens count nor the sink.
                    if (s.Token == dtDbNewSign && !PrintableId(member)) {
                        if (counts)
                            ++counts->BadIds;
                        break;
                    }
                    if (counts)
                        ++counts->Tokens;
                    if (sink)
                        sink(s.Token, member, packet);
                    break;
                }
            }
            // No token starts at this byte, so the scan moves on by one and finds the next token
            // even after garbage.
            if (!matched) {
                read = (read + 1) % kSize;
                if (counts)
                    ++counts->Skipped;
            }
        }
    } catch (...) {
        return -1;
    }
}

TOneDoorRevBuf::TOneDoorRevBuf(const TDoorCodeUnit& codec, TMsgCon* queue)
    : TByteRing("door terminal"), m_Codec(codec), m_Queue(queue)
{
}

int TOneDoorRevBuf::Append(const unsigned char* bytes, int length)
{
    try {
        if (!bytes || length <= 0)
            return 1;
        m_Counts.Received += std::uint64_t(length);
        // For example, with 30 bytes pending and room for 10, a read of 12 discards the 30,
        // empties the ring and then stores all 12.
        if (std::uint32_t(length) > Room()) {
            // Never overwrite what was not scanned: give it up and say so.
            m_Counts.LostBytes += Pending();
            m_Read = m_Write;
            ++m_Counts.Resets;
            NoteLoss();
        }
        while (length > 0) {
            // The base may take only part of the bytes, so the loop offers the rest until none is
            // left.
            const int taken = TByteRing::Append(bytes, length);
            if (taken <= 0) {
                m_Counts.LostBytes += Pending();
                m_Read = m_Write;   // a read larger than the ring: keep its tail
                ++m_Counts.Resets;
                NoteLoss();
                continue;
            }
            bytes += taken;
            length -= taken;
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

namespace {
// One clock for the log limits of every ring; while it is empty, LogNow uses the steady clock,
// which changes of the system time do not move.
std::function<std::int64_t()> g_LogClock;
}

void TOneDoorRevBuf::SetLogClock(std::function<std::int64_t()> clock)
{
    g_LogClock = std::move(clock);
}

std::int64_t TOneDoorRevBuf::LogNow()
{
    if (g_LogClock)
        return g_LogClock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TOneDoorRevBuf::NoteBadIds()
{
    if (m_Counts.BadIds == m_BadIdsLogged)
        return;
    const std::int64_t now = LogNow();
    // Returning before m_BadIdsLogged is updated keeps the new rejections unreported, so a scan
    // after the interval still logs them, even if no further one arrives.
    if (m_LastBadIdLogMs >= 0 && now - m_LastBadIdLogMs < kLogEverySeconds * 1000)
        return;
    m_LastBadIdLogMs = now;
    m_BadIdsLogged = m_Counts.BadIds;
    std::fprintf(stderr,
                 "door server: door %s (%s): %llu sign-ins dropped so far: their delegate id is not printable text\n",
                 Door.H001.c_str(), Door.H003.c_str(), static_cast<unsigned long long>(m_Counts.BadIds));
}

// Called both for bytes given up in Append and for records refused by the queue, so the two share
// one interval and one line with running totals.
void TOneDoorRevBuf::NoteLoss()
{
    const std::int64_t now = LogNow();
    if (m_LastLogMs >= 0 && now - m_LastLogMs < kLogEverySeconds * 1000)
        return;
    m_LastLogMs = now;
    std::fprintf(stderr,
                 "door server: door %s (%s) sends more than is taken: %llu bytes given up for want of room, "
                 "%llu messages refused by the full request queue so far\n",
                 Door.H001.c_str(), Door.H003.c_str(), static_cast<unsigned long long>(m_Counts.LostBytes),
                 static_cast<unsigned long long>(m_Counts.Refused));
}

int TOneDoorRevBuf::Scan(const TSink& sink, std::uint64_t maxTokens)
{
    const int r = ScanBytes(m_Codec, m_Bytes.get(), m_Read, m_Write, sink, &m_Counts, maxTokens);
    // Runs after the whole pass, so many bad ids in one scan give at most one line.
    NoteBadIds();
    return r;
}

int TOneDoorRevBuf::Scan(std::uint64_t maxTokens)
{
    return Scan([this](int token, const std::string& member, int) {
        // Without a queue the tokens are still consumed and counted, but no record is made.
        if (!m_Queue)
            return;
        // A record the full queue refuses is freed here and counted.
        auto put = [this](int code, auto* rec) {
            // The record travels as an integer, so the receiver must cast it back to the type that
            // belongs to the code and free it.
            if (m_Queue->TryPutMsg(code, reinterpret_cast<std::uintptr_t>(rec)))
                return;
            delete rec;
            ++m_Counts.Refused;
            NoteLoss();
        };
        auto answer = [&](int code) { put(plxdoorsvr::kAnswer, new tagDoorSendBack{code, Door.H003}); };
        auto download = [&](int code) { put(code, new tagDoorAddress{Door.H003}); };
        switch (token) {
        case dtFinStartSign: answer(plxdoorsvr::kAnsStart); break;
        case dtFinContiSign: answer(plxdoorsvr::kAnsContinue); break;
        case dtFinOnline: answer(plxdoorsvr::kAnsOnline); break;
        case dtFinEndSign: answer(plxdoorsvr::kAnsEnd); break;
        // A sign-in carries the door's number, while answers and download steps carry its address.
        case dtDbNewSign: put(plxdoorsvr::kDoorSign, new tagDoorMemID{Door.H001, member}); break;
        case dtAckDownloadDb: download(plxdoorsvr::kDownloadAsk); break;
        // Both header answers share one code, so the receiver cannot tell a database header from a
        // photo header.
        case dtFinCreateDb:
        case dtFinCreatePic: download(plxdoorsvr::kDownloadCreated); break;
        case dtFinPackDb: download(plxdoorsvr::kDownloadPackDb); break;
        case dtFinDownloadFinDb: download(plxdoorsvr::kDownloadDbDone); break;
        case dtFinPhotoNum: download(plxdoorsvr::kDownloadPhotoNum); break;
        case dtFinPackPic: download(plxdoorsvr::kDownloadPackPic); break;
        case dtFinDownloadFinPic: download(plxdoorsvr::kDownloadPicDone); break;
        default: break;   // FIN_ALLPHOTO_FIN: the download is over
        }
    }, maxTokens);
}
