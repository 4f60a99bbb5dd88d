#include "TUndoOptU.h"

TUndoOpt::~TUndoOpt()
{
    Clear();
}

void TUndoOpt::DropTail()
{
    if (CleanIndex > long(Index))
        CleanIndex = -1;   // the clean state lay among the undone records
    while (History.size() > Index) {
        History.back()->Release(false);
        m_Bytes -= m_RecordBytes.back();
        History.pop_back();
        m_RecordBytes.pop_back();
    }
}

void TUndoOpt::KeepBound()
{
    // Oldest first; the record just pushed (the last) always stays.
    while (History.size() > 1 && Index > 1 && (History.size() > MaxRecords || m_Bytes > MaxBytes)) {
        History.front()->Release(true);
        m_Bytes -= m_RecordBytes.front();
        History.erase(History.begin());
        m_RecordBytes.erase(m_RecordBytes.begin());
        --Index;
        CleanIndex = CleanIndex > 0 ? CleanIndex - 1 : -1;
    }
}

int TUndoOpt::Push(TOneUndo* record)
{
    std::unique_ptr<TOneUndo> rec(record);
    try {
        if (!rec)
            return -1;
        DropTail();
        const std::size_t bytes = rec->Bytes();
        History.push_back(std::move(rec));
        m_RecordBytes.push_back(bytes);
        m_Bytes += bytes;
        Index = unsigned(History.size());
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
        for (std::size_t i = 0; i < History.size(); ++i)
            History[i]->Release(i < Index);
        History.clear();
        m_RecordBytes.clear();
        m_Bytes = 0;
        Index = 0;
        CleanIndex = 0;
        return 1;
    } catch (...) {
        return -1;
    }
}
