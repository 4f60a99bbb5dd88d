#include "TOneDoorSendBufU.h"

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
