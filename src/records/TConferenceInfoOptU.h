#pragma once
// The conference-information store: table B02 in memory (Items) and the one
// pending list of the conference-information window. One instance,
// g_ConferenceInfoOpt.
//
// Requests: 0x8123 LoadAll (0x8124 / 0x8125), 0x8126 Save (0x8127 / 0x8128).
#include "TOneConferenceInfoU.h"
#include "TRecordListU.h"

#include <memory>
#include <string>

class TConferenceInfoOpt {
public:
    TConferenceInfoOpt() = default;
    TConferenceInfoOpt(const TConferenceInfoOpt&) = delete;
    TConferenceInfoOpt& operator=(const TConferenceInfoOpt&) = delete;

    TRecordList<TOneConferenceInfo> Items;         // the rows of B02 as last loaded
    TRecordList<TOneConferenceInfo> PendingList;   // records to write

    int LockItems() { return Items.Lock(); }
    int UnlockItems() { return Items.Unlock(); }
    int LockPending() { return PendingList.Lock(); }
    int UnlockPending() { return PendingList.Unlock(); }

    // Every B02 row into Items: texts trimmed (the description at its end
    // only), dates read from ISO text, the percentage from its text. 1, or
    // -1 (Items unchanged).
    int LoadAll();
    // Drain PendingList: each record updates every B02 row, or inserts the
    // first row when the table has none. 1, or -1.
    int Save();
    // Inside the caller's database lock: 1 when B02 holds a row, 0 when it
    // holds none, -1 when the query failed.
    int HasRow();
    // A copy of the first loaded record, as the windows that show the
    // conference title take it; null when there is none (or the list's lock
    // was not obtained).
    std::unique_ptr<TOneConferenceInfo> CopyFirst() const;

    // The percentage as stored: general format, 7 significant digits, no
    // trailing zeros ("50", "12.5", "33.3").
    static std::string PercentText(float percent);
    // The percentage of a stored text: 0 for an empty text; a text that is
    // not a number (or not a finite one) gives the default threshold, so a
    // damaged value never stops the project from loading. Both '.' and ','
    // are taken as the decimal separator; a trailing '%' is allowed.
    static float PercentFromText(const std::string& text);
};
