#pragma once
// The send queue of the card reader: cells of frames to write, the head
// being the one on the wire. It owns its cells; the owner's send-queue mutex
// guards it.
#include "TMsgConU.h"

#include <memory>
#include <vector>

struct tagRFSendCell {
    static constexpr int kBufSize = 1024;
    int SendCount = 0;                       // writes so far
    int Length = 0;                          // frame bytes at the start of Bytes
    std::unique_ptr<unsigned char[]> Bytes;  // zero-filled buffer holding the frame
    std::unique_ptr<tagMsgItem> Tag;         // code: the reply kind the cell waits for
};

using TRFSendCellVector = std::vector<std::unique_ptr<tagRFSendCell>>;

class TOneRFSendBuf {
public:
    bool Empty() const { return m_Cells.empty(); }
    int Count() const { return int(m_Cells.size()); }
    tagRFSendCell* Head() const { return m_Cells.empty() ? nullptr : m_Cells.front().get(); }
    tagRFSendCell* At(int i) const { return m_Cells[size_t(i)].get(); }
    // How many cells wait for the given reply kind.
    int CountWaitingFor(int kind) const;
    void PushBack(std::unique_ptr<tagRFSendCell> cell);
    // At the second place, right behind the head (the only cell of an empty queue).
    void InsertBehindHead(std::unique_ptr<tagRFSendCell> cell);
    // Frees the head cell with its buffer and tag.
    void PopHead();

private:
    TRFSendCellVector m_Cells;
};
