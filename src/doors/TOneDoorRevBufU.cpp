#include "TOneDoorRevBufU.h"

#include "TDoorServerCodesU.h"
#include "TOneDoorSendBufU.h"
#include "TMsgConU.h"
#include "tagDoorMemIDU.h"

#include <cstdio>

int TOneDoorRevBuf::ScanBytes(const TDoorCodeUnit& codec, const unsigned char* ring, std::uint32_t& read,
                              std::uint32_t write, const TSink& sink, TScanCounts* counts)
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
        for (;;) {
            if (read == write)
                return 1;
            bool taken = false;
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
                if (r == C::kMore)
                    return 1;
                if (r == C::kTaken) {
                    // The matcher left the index on the token's last byte;
                    // no token begins inside another, so go on after it.
                    read = (read + 1) % kSize;
                    if (counts)
                        ++counts->Tokens;
                    if (sink)
                        sink(s.Token, member, packet);
                    taken = true;
                    break;
                }
            }
            if (!taken) {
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
        if (std::uint32_t(length) > Room()) {
            // Never overwrite what was not scanned: give it up and say so.
            std::fprintf(stderr, "door server: receive ring of door %s (%s) full, %u unscanned bytes given up\n",
                         Door.H001.c_str(), Door.H003.c_str(), unsigned(Pending()));
            m_Read = m_Write;
            ++m_Counts.Resets;
        }
        while (length > 0) {
            const int taken = TByteRing::Append(bytes, length);
            if (taken <= 0) {
                m_Read = m_Write;   // a read larger than the ring: keep its tail
                ++m_Counts.Resets;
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

int TOneDoorRevBuf::Scan(const TSink& sink)
{
    return ScanBytes(m_Codec, m_Bytes.get(), m_Read, m_Write, sink, &m_Counts);
}

int TOneDoorRevBuf::Scan()
{
    return Scan([this](int token, const std::string& member, int) {
        if (!m_Queue)
            return;
        auto answer = [this](int code) {
            auto* rec = new tagDoorSendBack{code, Door.H003};
            m_Queue->PutMsg(plxdoorsvr::kAnswer, reinterpret_cast<std::uintptr_t>(rec));
        };
        auto download = [this](int code) {
            auto* rec = new tagDoorAddress{Door.H003};
            m_Queue->PutMsg(code, reinterpret_cast<std::uintptr_t>(rec));
        };
        switch (token) {
        case dtFinStartSign: answer(plxdoorsvr::kAnsStart); break;
        case dtFinContiSign: answer(plxdoorsvr::kAnsContinue); break;
        case dtFinOnline: answer(plxdoorsvr::kAnsOnline); break;
        case dtFinEndSign: answer(plxdoorsvr::kAnsEnd); break;
        case dtDbNewSign: {
            auto* rec = new tagDoorMemID{Door.H001, member};
            m_Queue->PutMsg(plxdoorsvr::kDoorSign, reinterpret_cast<std::uintptr_t>(rec));
            break;
        }
        case dtAckDownloadDb: download(plxdoorsvr::kDownloadAsk); break;
        case dtFinCreateDb:
        case dtFinCreatePic: download(plxdoorsvr::kDownloadCreated); break;
        case dtFinPackDb: download(plxdoorsvr::kDownloadPackDb); break;
        case dtFinDownloadFinDb: download(plxdoorsvr::kDownloadDbDone); break;
        case dtFinPhotoNum: download(plxdoorsvr::kDownloadPhotoNum); break;
        case dtFinPackPic: download(plxdoorsvr::kDownloadPackPic); break;
        case dtFinDownloadFinPic: download(plxdoorsvr::kDownloadPicDone); break;
        default: break;   // FIN_ALLPHOTO_FIN: the download is over
        }
    });
}
