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
    int r;
    int s, k, a, b, c;
    auto unit = [](int v) { return std::uintptr_t(v); };

    // Every decoder compares the class byte second, so a decoder of another
    // class answers 0 and can be passed over; when the class byte has not
    // arrived yet, every decoder (the first one included) answers 1.
    const std::uint32_t p1 = (rd + 1) % kSize;
    if (p1 == wr)
        return 1;
    const unsigned cls = B[p1];

    if (cls == 0x03) {
        s = 0;
        if ((r = C.DecSignKey(s, B, rd, wr)) == 2) {
            Post(cucode::SignKey, unit(s), budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x12) {
        s = k = 0;
        if ((r = C.DecVoteKey(s, k, B, rd, wr)) == 2) {
            Post(cucode::VoteKey, reinterpret_cast<std::uintptr_t>(new tagVoteKeyRec{s, k}), budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x00) {
        if ((r = C.DecSignPrelude(B, rd, wr)) == 2) {
            PostAck(cucode::SignPrelude, 0, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x03) {
        s = 0;
        if ((r = C.DecSignStart(s, B, rd, wr)) == 2) {
            Post(cucode::SignStartEcho, 0, budget);
            PostAck(cucode::SignStart, 0, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x00) {
        if ((r = C.DecPoll(B, rd, wr)) == 2) {
            Post(cucode::PollFromUnit, 0, budget);
            PostAck(cucode::Poll, 0, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x03) {
        if ((r = C.DecSignEnd(B, rd, wr)) == 2) {
            Post(cucode::SignEndEcho, 0, budget);
            PostAck(cucode::SignEnd, 0, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x03) {
        s = 0;
        if ((r = C.DecCtrlSign(s, B, rd, wr)) == 2) {
            PostAck(cucode::CtrlSign, 0, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x00) {
        if ((r = C.DecVotePrelude(B, rd, wr)) == 2) {
            PostAck(cucode::VotePrelude, 0, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x02) {
        if ((r = C.DecVoteType0(B, rd, wr)) == 2 || (r == 0 && (r = C.DecVoteType1(B, rd, wr)) == 2)
            || (r == 0 && (r = C.DecVoteType2(B, rd, wr)) == 2)) {
            Post(cucode::VoteStartEcho, 0, budget);
            PostAck(cucode::VoteType, 0, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x02) {
        a = b = c = 0;
        if ((r = C.DecVoteParams(a, b, c, B, rd, wr)) == 2) {
            PostAck(cucode::VoteParams, 0, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x02) {
        if ((r = C.DecVoteStart(B, rd, wr)) == 2) {
            Post(cucode::VoteStartEcho, 0, budget);
            PostAck(cucode::VoteStart, 0, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x02) {
        if ((r = C.DecVoteEnd(B, rd, wr)) == 2) {
            Post(cucode::VoteEndEcho, 0, budget);
            PostAck(cucode::VoteEnd, 0, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x11) {
        s = 0;
        if ((r = C.DecMicOpened(s, B, rd, wr)) == 2) {
            if (m_Mic.TakeOpenSent(s) == 0)
                Post(cucode::MicOpened, unit(s), budget);
            PostAck(cucode::MicOpen, s, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x11) {
        s = 0;
        if ((r = C.DecSpeakRequest(s, B, rd, wr)) == 2) {
            Post(cucode::SpeakRequest, unit(s), budget);
            PostAck(cucode::CloseAllAck, 0, budget);
            if (m_Mic.TakeOpenSent(s) == 0)
                Post(cucode::MicOpened2, unit(s), budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x11) {
        s = 0;
        if ((r = C.DecMicClosed(s, B, rd, wr)) == 2) {
            Post(cucode::MicClosed, unit(s), budget);
            PostAck(cucode::MicClose, s, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x11) {
        s = 0;
        if ((r = C.DecMicWaiting(s, B, rd, wr)) == 2) {
            if (m_Mic.TakeWaitSent(s) == 0)
                Post(cucode::MicWaiting, unit(s), budget);
            PostAck(cucode::MicWait, s, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x11) {
        s = 0;
        if ((r = C.DecMicWaitCancelled(s, B, rd, wr)) == 2) {
            Post(cucode::MicWaitCancelled, unit(s), budget);
            PostAck(cucode::MicCancelWait, s, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x00) {
        a = b = c = 0;
        if ((r = C.DecSysReport(a, b, c, B, rd, wr)) == 2) {
            Post(cucode::UnitReport, reinterpret_cast<std::uintptr_t>(new tagUnitReportRec{a, b, c}), budget);
            PostAck(cucode::Sys0100, 0, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x16) {
        if ((r = C.DecCmd1601(B, rd, wr)) == 2) {
            PostAck(cucode::Cmd1601, 0, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x01) {
        a = b = 0;
        if ((r = C.DecMicMode(a, b, B, rd, wr)) == 2) {
            PostAck(cucode::MicMode, 0, budget);
            Post(cucode::MicModeReport, reinterpret_cast<std::uintptr_t>(new tagMicModeRec{a, b}), budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x01) {
        a = b = c = 0;
        if ((r = C.DecVolume(a, b, c, B, rd, wr)) == 2) {
            PostAck(cucode::Volume, 0, budget);
            Post(cucode::VolumeReport, reinterpret_cast<std::uintptr_t>(new tagVolumeRec{a, b, c}), budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x02) {
        if ((r = C.DecVoteClear(B, rd, wr)) == 2) {
            PostAck(cucode::VoteClear, 0, budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x11) {
        s = 0;
        if ((r = C.DecMicOpened2(s, B, rd, wr)) == 2) {
            PostAck(cucode::MicOpen, s, budget);
            if (m_Mic.TakeOpenSent(s) == 0)
                Post(cucode::MicOpened2, unit(s), budget);
            return 2;
        } else if (r == 1) return 1;
    }

    if (cls == 0x11) {
        s = 0;
        if ((r = C.DecMicClosed2(s, B, rd, wr)) == 2) {
            PostAck(cucode::MicClose, s, budget);
            Post(cucode::MicClosed2, unit(s), budget);
            return 2;
        } else if (r == 1) return 1;
    }

    return 0;
}
