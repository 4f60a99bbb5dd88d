#include "TDoorTcpSvrConOptU.h"

#include "TDoorCodeUnitU.h"
#include "TDoorDisplayU.h"
#include "TDoorInfoOptU.h"
#include "TDoorServerCodesU.h"
#include "TDoorTcpSvrConU.h"
#include "TMsgConU.h"
#include "TRemoteSignHandlersU.h"
#include "TSignByMemCodesU.h"
#include "TSignByMemOptU.h"
#include "VaruU.h"
#include "tagDoorCountsU.h"

#include <QTimer>

#include <cctype>
#include <exception>

TDoorTcpSvrConOpt::TDoorTcpSvrConOpt(const TDoorCodeUnit& codec, TMsgCon& queue, TDoorTcpSvrCon* server,
                                     TDoorDisplay* display)
    : m_Codec(codec), m_Queue(queue), m_Server(server), m_Display(display)
{
}

TDoorTcpSvrConOpt::~TDoorTcpSvrConOpt() = default;

void TDoorTcpSvrConOpt::EnableTimers()
{
    if (m_ResendTimer)
        return;
    m_ResendTimer = std::make_unique<QTimer>();
    m_ResendTimer->setInterval(kResendMs);
    QObject::connect(m_ResendTimer.get(), &QTimer::timeout, [this] { OnResendTimer(); });
    m_ResendTimer->start();
    m_OnlineTimer = std::make_unique<QTimer>();
    m_OnlineTimer->setInterval(kOnlineMs);
    QObject::connect(m_OnlineTimer.get(), &QTimer::timeout, [this] { OnOnlineTimer(); });
    m_OnlineTimer->start();
}

void TDoorTcpSvrConOpt::OnResendTimer()
{
    try {
        ResendPending();
        if (!m_ScanQueued.load() && BytesWaiting())
            QueueScan();   // bytes whose scan the full queue refused
        if (plxremote::KeptDoorSigns() > 0)
            m_Queue.TryPutMsg(plxremote::kWriteKept);
    } catch (...) {
    }
}

void TDoorTcpSvrConOpt::OnOnlineTimer()
{
    m_Queue.PutMsg(plxdoorsvr::kPoll);
}

// --- loading ------------------------------------------------------------------

int TDoorTcpSvrConOpt::LoadDoors()
{
    try {
        TDoorInfoVector rows;
        // Unreadable: no door is served, rather than the previous project's.
        const bool read = TDoorInfoOpt::ReadDoors(rows) >= 0;
        if (!read)
            rows.clear();
        std::vector<std::unique_ptr<TOneDoorSendBuf>> bufs;
        for (const TOneDoorInfo& row : rows) {
            auto b = std::make_unique<TOneDoorSendBuf>();
            b->Door.CopyFrom(row);
            bufs.push_back(std::move(b));
        }
        TOSMutexLock hold(m_SendMutex);
        if (!hold.Held())
            return read ? 1 : -1;
        m_SendBufs.swap(bufs);
        return read ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TDoorTcpSvrConOpt::LoadDoorRings()
{
    try {
        TDoorInfoVector rows;
        const bool read = TDoorInfoOpt::ReadDoors(rows) >= 0;   // unreadable: no ring
        if (!read)
            rows.clear();
        std::vector<std::unique_ptr<TOneDoorRevBuf>> rings;
        for (const TOneDoorInfo& row : rows) {
            auto r = std::make_unique<TOneDoorRevBuf>(m_Codec, &m_Queue);
            r->Door.CopyFrom(row);
            rings.push_back(std::move(r));
        }
        TOSMutexLock hold(m_RevMutex);
        if (!hold.Held())
            return read ? 1 : -1;
        m_Rings.swap(rings);
        return read ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool TDoorTcpSvrConOpt::IsRegisteredAddress(const std::string& address)
{
    TOSMutexLock hold(m_RevMutex);
    if (!hold.Held())
        return false;
    for (const auto& r : m_Rings)
        if (r->Door.H003 == address)
            return true;
    return false;
}

// --- receiving ------------------------------------------------------------------

int TDoorTcpSvrConOpt::PushRevData(const std::string& address, const unsigned char* bytes, int count)
{
    try {
        bool taken = false;
        {
            TOSMutexLock hold(m_RevMutex);
            if (!hold.Held())
                return 1;
            for (auto& r : m_Rings) {
                if (r->Door.H003 == address) {
                    r->Append(bytes, count);
                    ++m_Arrivals;
                    taken = true;
                    break;
                }
            }
        }
        if (taken)
            QueueScan();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TDoorTcpSvrConOpt::QueueScan()
{
    // The flag says a scan waits in the queue; a scan the full queue refused
    // does not wait, so the flag goes down again and the next read, or the
    // next resend tick, asks again.
    if (!m_ScanQueued.exchange(true) && !m_Queue.TryPutMsg(plxdoorsvr::kScan))
        m_ScanQueued.store(false);
}

int TDoorTcpSvrConOpt::ScanAll()
{
    try {
        // The flag stays up while the scan runs, so reads meanwhile queue no
        // scan ahead of the messages this one puts. Afterwards the next scan
        // goes behind them, when a ring was left at its limit or bytes came.
        bool more = false;
        std::uint64_t arrivals = 0;
        {
            TOSMutexLock hold(m_RevMutex);
            if (!hold.Held()) {
                m_ScanQueued.store(false);
                return 1;
            }
            arrivals = m_Arrivals.load();
            for (auto& r : m_Rings)
                more = r->Scan(kTokensPerPass) == 2 || more;
        }
        m_ScanQueued.store(false);
        if (more || m_Arrivals.load() != arrivals)
            QueueScan();
        return 1;
    } catch (const std::exception&) {
        m_ScanQueued.store(false);
        return -1;
    }
}

int TDoorTcpSvrConOpt::ScanReceived()
{
    try {
        TOSMutexLock hold(m_RevMutex);
        if (!hold.Held())
            return -1;
        for (auto& r : m_Rings)
            r->Scan(0);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool TDoorTcpSvrConOpt::BytesWaiting()
{
    TOSMutexLock hold(m_RevMutex);
    if (!hold.Held())
        return false;
    for (const auto& r : m_Rings)
        if (r->Pending() > 0)
            return true;
    return false;
}

// --- the reply queues -------------------------------------------------------------

std::unique_ptr<tagDoorSendCell> TDoorTcpSvrConOpt::MakeCell(const TEncode& encode, int sendCount,
                                                             int replyCode) const
{
    auto cell = std::make_unique<tagDoorSendCell>();
    std::vector<unsigned char> buf(TDoorCodeUnit::kPackPicLen, 0);
    int count = 0;
    if (encode(buf.data(), count) != 1 || count <= 0)
        return nullptr;
    buf.resize(size_t(count));
    cell->Bytes = std::move(buf);
    cell->SendCount = sendCount;
    if (replyCode)
        cell->Reply = std::make_unique<tagDoorSendBack>(tagDoorSendBack{replyCode, std::string()});
    return cell;
}

int TDoorTcpSvrConOpt::QueueForEveryDoor(const TEncode& encode, int sendCount, int replyCode)
{
    try {
        TOSMutexLock hold(m_SendMutex);
        if (!hold.Held())
            return 1;
        for (auto& b : m_SendBufs) {
            auto cell = MakeCell(encode, sendCount, replyCode);
            if (!cell)
                return -1;
            b->Push(std::move(cell));
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TDoorTcpSvrConOpt::QueueSign(int which)
{
    // The task id is read (and the task lock released) before the send-buffer mutex.
    std::string id;
    if (g_SignByMemOpt) {
        if (which == plxdoorsvr::kAnsEnd)
            g_SignByMemOpt->EndedTaskId(id);
        else
            g_SignByMemOpt->RunningTaskId(id);
    }
    const TDoorCodeUnit& c = m_Codec;
    return QueueForEveryDoor(
        [&](unsigned char* out, int& count) {
            if (which == plxdoorsvr::kAnsStart)
                return c.EncodeAckStartSign(id, out, count);
            if (which == plxdoorsvr::kAnsContinue)
                return c.EncodeAckContiSign(id, out, count);
            return c.EncodeAckEndSign(id, out, count);
        },
        0, which);
}

int TDoorTcpSvrConOpt::SendStartSign()
{
    m_CountsFinal.store(false);
    return QueueSign(plxdoorsvr::kAnsStart);
}

int TDoorTcpSvrConOpt::SendContiSign()
{
    m_CountsFinal.store(false);
    return QueueSign(plxdoorsvr::kAnsContinue);
}

int TDoorTcpSvrConOpt::SendFinalCounts(const tagDoorCounts& counts)
{
    m_CountsFinal.store(false);
    const int r = SendRefreshNum(counts);
    m_CountsFinal.store(true);
    return r;
}

int TDoorTcpSvrConOpt::SendEndSign()
{
    return QueueSign(plxdoorsvr::kAnsEnd);
}

int TDoorTcpSvrConOpt::SendOnline()
{
    return QueueForEveryDoor([this](unsigned char* out, int& count) { return m_Codec.EncodeAckOnline(out, count); },
                             0, plxdoorsvr::kAnsOnline);
}

int TDoorTcpSvrConOpt::SendRefreshNum(const tagDoorCounts& counts)
{
    // A count made before the task ended and handled after its final counts
    // is stale.
    if (m_CountsFinal.load())
        return 0;
    try {
        TOSMutexLock hold(m_SendMutex);
        if (!hold.Held())
            return 1;
        if (counts.Seq != 0) {
            if (counts.Seq <= m_CountSeq)
                return 1;   // older than the counts the doors have been given
            m_CountSeq = counts.Seq;
        }
        for (auto& b : m_SendBufs) {
            auto cell = MakeCell(
                [&](unsigned char* out, int& count) {
                    return m_Codec.EncodeAckReflashNum(int(counts.Signed), int(counts.Kind1), int(counts.Kind2), out,
                                                       count);
                },
                kMaxWrites - 1, 0);
            if (!cell)
                return -1;
            b->PushCounts(std::move(cell));
            WriteHeadCount(*b);
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TDoorTcpSvrConOpt::WriteHeadCount(TOneDoorSendBuf& b)
{
    if (b.ReplyQueue.empty() || !b.ReplyQueue.front()->Counts)
        return;
    tagDoorSendCell& head = *b.ReplyQueue.front();
    if (m_Server)
        m_Server->SendToDoor(b.Door.H003, head.Bytes.data(), int(head.Bytes.size()));
    b.DropHead();   // a count token is written once
}

int TDoorTcpSvrConOpt::ResendPending()
{
    try {
        TOSMutexLock hold(m_SendMutex);
        if (!hold.Held())
            return 1;
        for (auto& b : m_SendBufs) {
            if (b->ReplyQueue.empty())
                continue;
            tagDoorSendCell& head = *b->ReplyQueue.front();
            if (head.SendCount < kMaxWrites) {
                if (m_Server)
                    m_Server->SendToDoor(b->Door.H003, head.Bytes.data(), int(head.Bytes.size()));
                ++head.SendCount;
            }
            if (head.SendCount >= kMaxWrites)
                b->DropHead();
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

TOneDoorSendBuf* TDoorTcpSvrConOpt::FindSendBuf(const std::string& address)
{
    for (auto& b : m_SendBufs)
        if (b->Door.H003 == address)
            return b.get();
    return nullptr;
}

int TDoorTcpSvrConOpt::AckReply(const std::string& address, const tagDoorSendBack& answer)
{
    try {
        TOSMutexLock hold(m_SendMutex);
        if (!hold.Held())
            return 1;
        if (TOneDoorSendBuf* b = FindSendBuf(address)) {
            b->AckHead(answer);
            WriteHeadCount(*b);   // the counts that waited behind the answered token
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TDoorTcpSvrConOpt::UpdateOnline()
{
    try {
        if (!m_Display)
            return 1;
        return m_Display->SetOnlineFlags([this](const std::string& address) {
            return m_Server && m_Server->IsDoorConnected(address) > 0;
        });
    } catch (const std::exception&) {
        return -1;
    }
}

// --- inspection -------------------------------------------------------------------

std::vector<TDoorTcpSvrConOpt::TDoorView> TDoorTcpSvrConOpt::Doors()
{
    std::vector<TDoorView> out;
    TOSMutexLock hold(m_SendMutex);
    if (!hold.Held())
        return out;
    for (const auto& b : m_SendBufs) {
        TDoorView v;
        v.Number = b->Door.H001;
        v.Address = b->Door.H003;
        for (const auto& c : b->ReplyQueue) {
            v.Replies.push_back(c->Bytes);
            v.ReplyWrites.push_back(c->SendCount);
        }
        v.Downloads = b->Downloads.size();
        v.DownloadBytes = b->DownloadBytes();
        for (const auto& c : b->Downloads) {
            std::string name;
            size_t i = 0;
            while (i < c->Bytes.size() && (std::isupper(c->Bytes[i]) || c->Bytes[i] == '_'))
                name.push_back(char(c->Bytes[i++]));
            if (name == "FIN_DOWNLOAD_PIC" || name == "FIN_DOWNLOAD_DB")
                for (; i < c->Bytes.size() && c->Bytes[i]; ++i)
                    name.push_back(char(c->Bytes[i]));
            v.DownloadTokens.push_back(name);
        }
        v.Photos.assign(b->Photos.begin(), b->Photos.end());
        out.push_back(std::move(v));
    }
    return out;
}

std::vector<TOneDoorRevBuf::TScanCounts> TDoorTcpSvrConOpt::RingCounts()
{
    std::vector<TOneDoorRevBuf::TScanCounts> out;
    TOSMutexLock hold(m_RevMutex);
    if (!hold.Held())
        return out;
    for (const auto& r : m_Rings)
        out.push_back(r->Counts());
    return out;
}
