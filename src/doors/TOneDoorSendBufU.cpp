#include "TOneDoorSendBufU.h"

#include <algorithm>

std::uint64_t TOneDoorSendBuf::DownloadBytes() const
{
    std::uint64_t n = 0;
    for (const auto& c : Downloads)
        n += c->Bytes.size();
    return n;
}

int TOneDoorSendBuf::Push(std::unique_ptr<tagDoorSendCell> cell)
{
    if (!cell)
        return -1;
    // A count token is written and leaves within one tick once it is at the
    // head, so one still queued has not been written: the token goes before it.
    auto at = std::find_if(ReplyQueue.begin(), ReplyQueue.end(), [](const auto& c) { return c->Counts; });
    ReplyQueue.insert(at, std::move(cell));
    return 1;
}

int TOneDoorSendBuf::PushCounts(std::unique_ptr<tagDoorSendCell> cell)
{
    if (!cell)
        return -1;
    cell->Counts = true;
    for (auto& c : ReplyQueue)
        if (c->Counts) {
            c = std::move(cell);   // the latest figures, in the waiting token's place
            return 1;
        }
    ReplyQueue.push_back(std::move(cell));
    return 1;
}

int TOneDoorSendBuf::AckHead(const tagDoorSendBack& answer)
{
    if (ReplyQueue.empty())
        return 1;
    const tagDoorSendCell& head = *ReplyQueue.front();
    if (!head.Reply)
        return 1;
    const int code = head.Reply->Code;
    if (code == answer.Code && code >= 0x81FB && code <= 0x81FE)
        DropHead();
    return 1;
}

int TOneDoorSendBuf::DropHead()
{
    if (ReplyQueue.empty())
        return 0;
    ReplyQueue.pop_front();
    return 1;
}
