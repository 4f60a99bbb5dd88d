#pragma once
// The hall-plan editor's undo history (g_UndoOpt): the records of the edits
// in order, and its position, the number of records that are done. The next
// undo reverts NextUndo(), the next redo re-applies NextRedo();
// TEditArrange::Undo and Redo apply the record and tell the history
// (Undone, Redone), which alone moves its position and keeps its clean
// index.
//
// Used on the UI thread only (the editor window and the operations it
// calls, and the project-loading window, which clears it); no lock.
//
// The history is bounded: when it holds more than kMaxRecords records, or
// its records keep more than kMaxBytes (whole seat copies, pictures
// included), the oldest done records are dropped; the newest record always
// stays.
//
// The clean state: CleanIndex is the position at which the plan equals the
// project file (as QUndoStack's clean index), -1 when no state the history
// can reach does (the records that led away from it were dropped). Clear
// starts again from a clean plan: it is cleared when the plan was loaded.
//
// The records refer to seats of the editor's seat list. When that list is
// replaced (a load), the history is cleared before the next undo, redo,
// push or save: Follow compares the generation of the seat list the records
// belong to with the editor's (TEditArrange::SeatsGeneration).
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

    // The bound in force (kMaxRecords and kMaxBytes unless set).
    std::size_t MaxRecords = kMaxRecords;
    std::size_t MaxBytes = kMaxBytes;

    const TUndoVector& History() const { return m_History; }
    // The number of records done.
    unsigned Index() const { return m_Index; }
    long CleanIndex() const { return m_CleanIndex; }
    std::uint64_t SeatsGeneration() const { return m_SeatsGeneration; }

    // Drops the redo tail (its records released as undone), appends the
    // record (the history takes it, also on failure) and keeps the bound.
    // 1, or -1.
    int Push(TOneUndo* record);
    // Releases every record (each in its state); empty, position 0 and
    // clean. 1, or -1.
    int Clear();
    // The records belong to the seat list of this generation: cleared first
    // when they belonged to another (their seats were freed with it).
    void Follow(std::uint64_t seatsGeneration);

    // The record the next undo reverts and the next redo re-applies; null
    // when there is none.
    TOneUndo* NextUndo() const { return m_Index > 0 ? m_History[m_Index - 1].get() : nullptr; }
    TOneUndo* NextRedo() const { return m_Index < m_History.size() ? m_History[m_Index].get() : nullptr; }
    // The record NextUndo / NextRedo gave has been applied: the position
    // moves by one. false (nothing moves) when there was none.
    bool Undone();
    bool Redone();

    // Whether the done records lead to the clean state; SetClean makes the
    // present state the clean one (after a save).
    bool AtClean() const { return m_CleanIndex == long(m_Index); }
    void SetClean() { m_CleanIndex = long(m_Index); }

    // The memory the records keep, roughly.
    std::size_t Bytes() const { return m_Bytes; }

private:
    TUndoVector m_History;
    unsigned m_Index = 0;
    std::uint64_t m_SeatsGeneration = 0;
    long m_CleanIndex = 0;
    void DropTail();
    void KeepBound();
    std::vector<std::size_t> m_RecordBytes;   // per record, as pushed
    std::size_t m_Bytes = 0;
};
