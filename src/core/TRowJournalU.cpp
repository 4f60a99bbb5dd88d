/*
 * Numbers changes from 1 and keeps the latest in a ring, where a reader's cursor is the number of
 * the next change it wants.
 */
#include "TRowJournalU.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> g_Journals{0};
}

TRowJournal::TRowJournal(std::size_t capacity)
    : m_Id(++g_Journals), m_Capacity(capacity ? capacity : 1), m_Ring(m_Capacity)
{
}

void TRowJournal::Record(const std::string& table, std::int64_t rowid)
{
    std::lock_guard<std::mutex> g(m_Mutex);
    TChange& c = m_Ring[m_Next % m_Capacity];
    c.Table = table;
    c.RowId = rowid;
    ++m_Next;
    // With capacity 3, change 4 overwrites change 1 in slot 1; m_Next is then 5 and m_Oldest
    // becomes 2.
    if (m_Next - m_Oldest > m_Capacity)
        m_Oldest = m_Next - m_Capacity;
}

void TRowJournal::Lose()
{
    std::lock_guard<std::mutex> g(m_Mutex);
    // Skipping a number puts even a fully caught-up cursor below m_Oldest.
    ++m_Next;
    m_Oldest = m_Next;
}

bool TRowJournal::Since(std::uint64_t& cursor, std::vector<TChange>& out) const
{
    out.clear();
    std::lock_guard<std::mutex> g(m_Mutex);
    if (cursor < m_Oldest || cursor > m_Next) {
        cursor = m_Next;
        return false;
    }
    out.reserve(std::size_t(m_Next - cursor));
    for (std::uint64_t n = cursor; n < m_Next; ++n)
        out.push_back(m_Ring[n % m_Capacity]);
    cursor = m_Next;
    return true;
}
