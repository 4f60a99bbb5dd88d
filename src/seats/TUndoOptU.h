#pragma once
// The hall-plan editor's undo history (g_UndoOpt): the records of the edits
// in order, and Index, the number of records that are done. The next undo
// reverts History[Index - 1], the next redo re-applies History[Index].
// TEditArrange::Undo and Redo apply the records and move Index.
//
// Used on the UI thread only (the editor window and the operations it
// calls, and the project-loading window, which clears it); no lock.
//
// The history is bounded: when it holds more than kMaxRecords records, or
// its records keep more than kMaxBytes (whole seat copies, pictures
// included), the oldest done records are dropped; the newest record always
// stays.
//
// The clean state: CleanIndex is the Index at which the plan equals the
// project file (as QUndoStack's clean index), -1 when no state the history
// can reach does (the records that led away from it were dropped). Clear
// starts again from a clean plan: it is cleared when the plan was loaded.
//
// The records refer to seats of the editor's seat list. When that list is
// replaced (a load), the history is cleared before the next undo, redo or
// push: SeatsGeneration holds the generation of the seat list the records
// belong to (TEditArrange::SeatsGeneration).
#include "TOneUndoU.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using TUndoVector = std::vector<std::unique_ptr<TOneUndo>>;

class TUndoOpt {
public:
    static constexpr std::size_t kMaxRecords = 100;
    static constexpr std::size_t kMaxBytes = std::size_t(256) << 20;

    TUndoOpt() = default;
    ~TUndoOpt();
    TUndoOpt(const TUndoOpt&) = delete;
    TUndoOpt& operator=(const TUndoOpt&) = delete;

    TUndoVector History;
    unsigned Index = 0;
    std::uint64_t SeatsGeneration = 0;
    long CleanIndex = 0;
    // The bound in force (kMaxRecords and kMaxBytes unless set).
    std::size_t MaxRecords = kMaxRecords;
    std::size_t MaxBytes = kMaxBytes;

    // Drops the redo tail (its records released as undone), appends the
    // record (the history takes it, also on failure) and keeps the bound.
    // 1, or -1.
    int Push(TOneUndo* record);
    // Releases every record (each in its state); empty, Index 0 and clean.
    // 1, or -1.
    int Clear();

    // Whether the done records lead to the clean state; SetClean makes the
    // present state the clean one (after a save).
    bool AtClean() const { return CleanIndex == long(Index); }
    void SetClean() { CleanIndex = long(Index); }

    // The memory the records keep, roughly.
    std::size_t Bytes() const { return m_Bytes; }

private:
    void DropTail();
    void KeepBound();
    std::vector<std::size_t> m_RecordBytes;   // per record, as pushed
    std::size_t m_Bytes = 0;
};
