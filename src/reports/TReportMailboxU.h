#pragma once
// Where a query's rows wait for the report window. A worker puts a list's
// complete row set here and posts kReportRows to the window; the window
// takes the set on its own thread and fills the list in one step. Only the
// last set put for a list waits: a later query of the same list replaces an
// earlier one that the window has not taken yet, so the list shows the rows
// handed over last, and a set whose window does not exist is simply
// replaced or dropped, never lost in a message.
#include "TReportRowsU.h"

#include <array>
#include <memory>
#include <mutex>

class TReportMailbox {
public:
    static constexpr int kLists = 10;

    // Keeps rows for list (0..kLists-1) and tells the report window.
    static void Put(int list, plxreports::TReportRows rows);
    // The rows waiting for list, or null when none wait.
    static std::unique_ptr<plxreports::TReportRows> Take(int list);
    // Drops every waiting set (a project closed, a test starting).
    static void Clear();

private:
    static std::mutex& Mutex();
    static std::array<std::unique_ptr<plxreports::TReportRows>, kLists>& Slots();
};
