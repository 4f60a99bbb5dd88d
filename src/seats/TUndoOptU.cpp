/*
 * Keeps the edit records in one list split at m_Index: records below it are done, the rest are
 * undone and can be redone. Push cuts off the undone part, appends and then trims the oldest,
 * while Undone and Redone only move the split. m_RecordBytes runs parallel to m_History and
 * m_Bytes is its sum, so they must change together.
 */
#include "TUndoOptU.h"

TUndoOpt::~TUndoOpt()
{
    Clear();
}

void TUndoOpt::DropTail()
{
    // With 5 records and m_Index 3, a clean index of 4 is lost, while 3 stays reachable.
    if (m_CleanIndex > long(m_Index))
        m_CleanIndex = -1;   // the clean state lay among the undone records
    while (m_History.size() > m_Index) {
        m_History.back()->Release(false);
        m_Bytes -= m_RecordBytes.back();
        m_History.pop_back();
        m_RecordBytes.pop_back();
    }
}

void TUndoOpt::KeepBound()
{
    // Oldest first; the record just pushed (the last) always stays.
    while (m_History.size() > 1 && m_Index > 1 && (m_History.size() > MaxRecords || m_Bytes > MaxBytes)) {
        m_History.front()->Release(true);
        m_Bytes -= m_RecordBytes.front();
        m_History.erase(m_History.begin());
        m_RecordBytes.erase(m_RecordBytes.begin());
        --m_Index;
        // Positions shift down with the dropped record: 2 becomes 1, but 0 becomes -1 because the
        // state before that record is out of reach.
        m_CleanIndex = m_CleanIndex > 0 ? m_CleanIndex - 1 : -1;
    }
}

int TUndoOpt::Push(TOneUndo* record)
{
    std::unique_ptr<TOneUndo> rec(record);
    try {
        if (!rec)
            return -1;
        DropTail();
        // Measured before the move, which leaves rec null.
        const std::size_t bytes = rec->Bytes();
        m_History.push_back(std::move(rec));
        m_RecordBytes.push_back(bytes);
        m_Bytes += bytes;
        m_Index = unsigned(m_History.size());
        KeepBound();
        return 1;
    } catch (...) {
        if (rec)
            rec->Release(true);   // not in the history: its own seats go with it
        return -1;
    }
}

int TUndoOpt::Clear()
{
    try {
        for (std::size_t i = 0; i < m_History.size(); ++i)
            m_History[i]->Release(i < m_Index);
        m_History.clear();
        m_RecordBytes.clear();
        m_Bytes = 0;
        m_Index = 0;
        m_CleanIndex = 0;
        return 1;
    } catch (...) {
        return -1;
    }
}

void TUndoOpt::Follow(std::uint64_t seatsGeneration)
{
    if (m_SeatsGeneration == seatsGeneration)
        return;
    Clear();
    m_SeatsGeneration = seatsGeneration;
}

bool TUndoOpt::Undone()
{
    if (m_Index == 0)
        return false;
    --m_Index;
    return true;
}

bool TUndoOpt::Redone()
{
    if (m_Index >= m_History.size())
        return false;
    ++m_Index;
    return true;
}
