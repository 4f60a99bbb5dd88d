#include "TOneRevBufU.h"

#include "CentralUnitTypesU.h"
#include "TMicImpactU.h"
#include "TMsgConU.h"

#include <cstdio>
#include <cstring>

TOneRevBuf::TOneRevBuf(const TCodeUnit& codec, TMicImpact& mic, TMsgCon& queue)
    : TByteRing("central unit"), m_Codec(codec), m_Mic(mic), m_Queue(queue)
{
}

int TOneRevBuf::QueueRoom() const
{
    return TMsgCon::kSlots - 1 - kQueueReserve - m_Queue.Count();
}

void TOneRevBuf::Post(int code, std::uintptr_t data, int& budget)
{
    m_Queue.PutMsg(code, data);
    --budget;
}

void TOneRevBuf::PostAck(int code, int param, int& budget)
{
    Post(cucode::Ack, reinterpret_cast<std::uintptr_t>(new tagAckCode{code, param}), budget);
}

int TOneRevBuf::Scan()
{
    try {
        int budget = QueueRoom();
        for (;;) {
            const std::uint32_t wr = m_Write;
            if (m_Read == wr)
                return 1;
            // Every decoder compares the start byte first: anything else is
            // not a frame for any of them.
            if (m_Bytes[m_Read] != TCodeUnit::kStart) {
                m_Read = (m_Read + 1) % kSize;
                continue;
            }
            if (budget < kMaxPostsPerFrame) {
                budget = QueueRoom();
                if (budget < kMaxPostsPerFrame)
                    return 0;
            }
            int r = TryFrame(wr, budget);
            if (r == 1)
                return 1;
            if (r == 0)
                m_Read = (m_Read + 1) % kSize;
            // r == 2: the read index stands on the frame's end byte FC,
            // which the next pass skips. r == 0: the bytes only began like a
            // frame (line noise); the scan moves one byte on, so a frame that
            // starts inside them is still found.
        }
    } catch (...) {
        return -1;
    }
}

// Tries the decoders in their fixed order at the read index: 2 when one took
// a frame (its messages are posted), 1 when one needs more bytes, 0 when none
// recognises the bytes.
int TOneRevBuf::TryFrame(std::uint32_t wr, int& budget)
{
    const TCodeUnit& C = m_Codec;
    const unsigned char* B = m_Bytes.get();
    std::uint32_t& rd = m_Read;
    int s = 0, k = 0, a = 0, b = 0, c = 0;
    auto unit = [](int v) { return std::uintptr_t(v); };
    auto post = [&](int code, std::uintptr_t data = 0) { Post(code, data, budget); };
    auto ack = [&](int code, int param = 0) { PostAck(code, param, budget); };
    // One decoder's answer: when it took the frame (2), its messages are
    // posted. The caller goes on to the next decoder only on 0.
    auto took = [](int r, auto&& posts) {
        if (r == 2)
            posts();
        return r;
    };

    // Every decoder compares the class byte second, so a decoder of another
    // class answers 0 and can be passed over; when the class byte has not
    // arrived yet, every decoder (the first one included) answers 1. Within
    // a class the decoders keep their fixed order.
    const std::uint32_t p1 = (rd + 1) % kSize;
    if (p1 == wr)
        return 1;
    int r = 0;
    switch (B[p1]) {
    case 0x03:
        if ((r = took(C.DecSignKey(s = 0, B, rd, wr), [&] { post(cucode::SignKey, unit(s)); })))
            return r;
        if ((r = took(C.DecSignStart(s = 0, B, rd, wr), [&] {
                 post(cucode::SignStartEcho);
                 ack(cucode::SignStart);
             })))
            return r;
        if ((r = took(C.DecSignEnd(B, rd, wr), [&] {
                 post(cucode::SignEndEcho);
                 ack(cucode::SignEnd);
             })))
            return r;
        return took(C.DecCtrlSign(s = 0, B, rd, wr), [&] { ack(cucode::CtrlSign, s); });
    case 0x12:
        return took(C.DecVoteKey(s = 0, k = 0, B, rd, wr), [&] {
            post(cucode::VoteKey, reinterpret_cast<std::uintptr_t>(new tagVoteKeyRec{s, k}));
        });
    case 0x00:
        if ((r = took(C.DecSignPrelude(B, rd, wr), [&] { ack(cucode::SignPrelude); })))
            return r;
        if ((r = took(C.DecPoll(B, rd, wr), [&] {
                 post(cucode::PollFromUnit);
                 ack(cucode::Poll);
             })))
            return r;
        if ((r = took(C.DecVotePrelude(B, rd, wr), [&] { ack(cucode::VotePrelude); })))
            return r;
        return took(C.DecSysReport(a = 0, b = 0, c = 0, B, rd, wr), [&] {
            post(cucode::UnitReport, reinterpret_cast<std::uintptr_t>(new tagUnitReportRec{a, b, c}));
            ack(cucode::Sys0100);
        });
    case 0x02:
        if ((r = C.DecVoteType0(B, rd, wr)) == 0 && (r = C.DecVoteType1(B, rd, wr)) == 0)
            r = C.DecVoteType2(B, rd, wr);
        if ((r = took(r, [&] {
                 post(cucode::VoteStartEcho);
                 ack(cucode::VoteType);
             })))
            return r;
        if ((r = took(C.DecVoteParams(a = 0, b = 0, c = 0, B, rd, wr), [&] { ack(cucode::VoteParams); })))
            return r;
        if ((r = took(C.DecVoteStart(B, rd, wr), [&] {
                 post(cucode::VoteStartEcho);
                 ack(cucode::VoteStart);
             })))
            return r;
        if ((r = took(C.DecVoteEnd(B, rd, wr), [&] {
                 post(cucode::VoteEndEcho);
                 ack(cucode::VoteEnd);
             })))
            return r;
        return took(C.DecVoteClear(B, rd, wr), [&] { ack(cucode::VoteClear); });
    case 0x11:
        if ((r = took(C.DecMicOpened(s = 0, B, rd, wr), [&] {
                 if (m_Mic.TakeOpenSent(s) == 0)
                     post(cucode::MicOpened, unit(s));
                 ack(cucode::MicOpen, s);
             })))
            return r;
        if ((r = took(C.DecSpeakRequest(s = 0, B, rd, wr), [&] {
                 post(cucode::SpeakRequest, unit(s));
                 // Only the close-all command's own echo answers it; a
                 // unit's speak request is no answer to anything.
                 if (s == TCodeUnit::kCloseAllUnit)
                     ack(cucode::CloseAllAck);
                 if (m_Mic.TakeOpenSent(s) == 0)
                     post(cucode::MicOpened2, unit(s));
             })))
            return r;
        if ((r = took(C.DecMicClosed(s = 0, B, rd, wr), [&] {
                 post(cucode::MicClosed, unit(s));
                 ack(cucode::MicClose, s);
             })))
            return r;
        if ((r = took(C.DecMicWaiting(s = 0, B, rd, wr), [&] {
                 if (m_Mic.TakeWaitSent(s) == 0)
                     post(cucode::MicWaiting, unit(s));
                 ack(cucode::MicWait, s);
             })))
            return r;
        if ((r = took(C.DecMicWaitCancelled(s = 0, B, rd, wr), [&] {
                 post(cucode::MicWaitCancelled, unit(s));
                 ack(cucode::MicCancelWait, s);
             })))
            return r;
        if ((r = took(C.DecMicOpened2(s = 0, B, rd, wr), [&] {
                 ack(cucode::MicOpen, s);
                 if (m_Mic.TakeOpenSent(s) == 0)
                     post(cucode::MicOpened2, unit(s));
             })))
            return r;
        return took(C.DecMicClosed2(s = 0, B, rd, wr), [&] {
            ack(cucode::MicClose, s);
            post(cucode::MicClosed2, unit(s));
        });
    case 0x16:
        return took(C.DecCmd1601(B, rd, wr), [&] { ack(cucode::Cmd1601); });
    case 0x01:
        if ((r = took(C.DecMicMode(a = 0, b = 0, B, rd, wr), [&] {
                 ack(cucode::MicMode, a << 4 | b);
                 post(cucode::MicModeReport, reinterpret_cast<std::uintptr_t>(new tagMicModeRec{a, b}));
             })))
            return r;
        return took(C.DecVolume(a = 0, b = 0, c = 0, B, rd, wr), [&] {
            ack(cucode::Volume, c << 8 | b << 4 | a);
            post(cucode::VolumeReport, reinterpret_cast<std::uintptr_t>(new tagVolumeRec{a, b, c}));
        });
    default:
        return 0;
    }
}
