/*
 * Keeps the cells in a vector whose front is the head; taking a cell by unique_ptr makes the queue
 * its owner, and erasing it frees frame and tag together.
 */
#include "TOneRFSendBufU.h"

int TOneRFSendBuf::CountWaitingFor(int kind) const
{
    int n = 0;
    for (const auto& c : m_Cells)
        n += c->Tag && c->Tag->code == kind;
    return n;
}

void TOneRFSendBuf::PushBack(std::unique_ptr<tagRFSendCell> cell)
{
    m_Cells.push_back(std::move(cell));
}

void TOneRFSendBuf::InsertBehindHead(std::unique_ptr<tagRFSendCell> cell)
{
    if (m_Cells.empty())
        m_Cells.push_back(std::move(cell));
    else
        m_Cells.insert(m_Cells.begin() + 1, std::move(cell));
}

void TOneRFSendBuf::PopHead()
{
    if (!m_Cells.empty())
        m_Cells.erase(m_Cells.begin());
}
