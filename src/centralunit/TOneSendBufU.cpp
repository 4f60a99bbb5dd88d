/*
 * Appends non-null cells at the back; popping the head frees it, if any.
 */
#include "TOneSendBufU.h"

int TOneSendBuf::PushBack(std::unique_ptr<tagSendCell> cell)
{
    if (!cell)
        return 0;
    m_Cells.push_back(std::move(cell));
    return 1;
}

void TOneSendBuf::PopHead()
{
    if (!m_Cells.empty())
        m_Cells.erase(m_Cells.begin());
}
