#pragma once
// The send queue of the central-unit link: a FIFO of send cells, the head
// being the one command on the wire. It owns its cells; the owner's
// send-queue mutex guards it.
#include "CentralUnitTypesU.h"

#include <memory>
#include <vector>

struct tagSendCell {
    static constexpr int kBufSize = 1024;
    int SendCount = 0;                       // writes so far (3 for a write-once command)
    int Length = 0;                          // frame bytes at the start of Bytes
    std::unique_ptr<unsigned char[]> Bytes;  // zero-filled buffer holding the frame
    std::unique_ptr<tagAckCode> Tag;         // which acknowledgement removes the cell
};

using TSendCellVector = std::vector<std::unique_ptr<tagSendCell>>;

class TOneSendBuf {
public:
    int PushBack(std::unique_ptr<tagSendCell> cell);
    bool Empty() const { return m_Cells.empty(); }
    int Count() const { return int(m_Cells.size()); }
    tagSendCell* Head() const { return m_Cells.empty() ? nullptr : m_Cells.front().get(); }
    tagSendCell* At(int i) const { return m_Cells[size_t(i)].get(); }
    // Releases the head cell with its buffer and tag.
    void PopHead();

private:
    TSendCellVector m_Cells;
};
