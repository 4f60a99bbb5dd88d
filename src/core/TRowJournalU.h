#pragma once
// The rows of watched tables that the program's connection changed, in the
// order changed, for readers that keep a summary of a table from one read to
// the next instead of reading the table whole again.
//
// A reader keeps a cursor: Since answers the changes after it and moves it
// on. When the changes after a cursor are no longer all known (more than
// the journal holds were made since, or Lose was called because anything
// may have changed: the file opened anew, another connection committed),
// Since says so and the reader reads afresh. A change is only that a row
// was touched, not what it holds now, nor whether its transaction kept it.
//
// Thread-safe.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class TRowJournal {
public:
    struct TChange {
        std::string Table;
        std::int64_t RowId = 0;
    };

    explicit TRowJournal(std::size_t capacity = 8192);

    // This journal among all made in the process, for a reader that may meet
    // another one later.
    std::uint64_t Id() const { return m_Id; }

    void Record(const std::string& table, std::int64_t rowid);
    // Anything may have changed: every cursor is lost.
    void Lose();
    // The changes after cursor, in order, into out (replaced); cursor moves
    // past them. False when they are not all known (also for a cursor of 0,
    // a reader's first): out is empty and the reader reads afresh.
    bool Since(std::uint64_t& cursor, std::vector<TChange>& out) const;

private:
    const std::uint64_t m_Id;
    const std::size_t m_Capacity;
    mutable std::mutex m_Mutex;
    std::vector<TChange> m_Ring;   // change n at n % capacity
    std::uint64_t m_Next = 1;      // the number of the next change
    std::uint64_t m_Oldest = 1;    // the oldest change still held
};
