/*
 * Keeps one owning pointer per list in a static array behind one mutex: Put swaps a new set in and
 * then posts the list number, and Take moves the set out, leaving null.
 */
#include "TReportMailboxU.h"

#include "ReportCodesU.h"
#include "TWndRegistryU.h"

std::mutex& TReportMailbox::Mutex()
{
    static std::mutex m;
    return m;
}

std::array<std::unique_ptr<plxreports::TReportRows>, TReportMailbox::kLists>& TReportMailbox::Slots()
{
    static std::array<std::unique_ptr<plxreports::TReportRows>, kLists> sets;
    return sets;
}

void TReportMailbox::Put(int list, plxreports::TReportRows rows)
{
    if (list < 0 || list >= kLists)
        return;
    auto set = std::make_unique<plxreports::TReportRows>(std::move(rows));
    std::unique_ptr<plxreports::TReportRows> old;
    {
        std::lock_guard<std::mutex> g(Mutex());
        old = std::move(Slots()[size_t(list)]);
        Slots()[size_t(list)] = std::move(set);
    }
    // The old set is freed outside the lock; then the window is told.
    old.reset();
    // Two Puts before a Take post twice; the first Take gets the newer set, the second gets null.
    plxwnd::Post(W_AllReport, plxreports::kReportRows, WPARAM(list));
}

std::unique_ptr<plxreports::TReportRows> TReportMailbox::Take(int list)
{
    if (list < 0 || list >= kLists)
        return nullptr;
    std::lock_guard<std::mutex> g(Mutex());
    return std::move(Slots()[size_t(list)]);
}

void TReportMailbox::Clear()
{
    // Declared before the guard, so it is destroyed after it: the row sets are freed with the
    // mutex already released.
    std::array<std::unique_ptr<plxreports::TReportRows>, kLists> gone;
    std::lock_guard<std::mutex> g(Mutex());
    gone.swap(Slots());
}
