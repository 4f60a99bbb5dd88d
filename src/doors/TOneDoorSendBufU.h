#pragma once
// The output of one door terminal: the reply queue (tokens written again
// each second until the terminal answers, or at most three times; at most
// one count token, which holds the latest counts and waits behind the task
// and online tokens), the
// download list (tokens written one per terminal answer) and the photos
// still to be sent. No lock of its own: the owner's send-buffer mutex
// (TDoorTcpSvrConOpt) guards every use.
#include "TOneDoorInfoU.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// A terminal's answer, or the answer a queued token waits for.
struct tagDoorSendBack {
    int Code = 0;           // 0x81FB start, 0x81FC continue, 0x81FD end, 0x81FE online
    std::string Address;    // with message 0x8203: the answering terminal's address
};

// One token waiting to be written.
struct tagDoorSendCell {
    int SendCount = 0;                 // writes so far; written while below 3
    std::vector<unsigned char> Bytes;  // the token, written whole
    std::unique_ptr<tagDoorSendBack> Reply;   // the answer that removes it, or none
    bool Counts = false;               // the count token (ACK_REFLASH_NUM)
};

class TOneDoorSendBuf {
public:
    TOneDoorInfo Door;

    std::deque<std::unique_ptr<tagDoorSendCell>> ReplyQueue;
    std::deque<std::unique_ptr<tagDoorSendCell>> Downloads;
    std::deque<std::string> Photos;

    // Bytes held by the download list (what one download keeps in memory).
    std::uint64_t DownloadBytes() const;

    // Queues a task or online token: at the tail of the reply queue, but
    // ahead of a waiting count token; 1.
    int Push(std::unique_ptr<tagDoorSendCell> cell);
    // Queues a count token: a count token still waiting takes the new
    // figures in its place, else it goes at the tail; 1.
    int PushCounts(std::unique_ptr<tagDoorSendCell> cell);
    // Drops the head of the reply queue when it waits for exactly this
    // answer (0x81FB..0x81FE); an answer to any other cell changes nothing. 1.
    int AckHead(const tagDoorSendBack& answer);
    // Frees the head of the reply queue; 1, 0 when it is empty.
    int DropHead();
};
