#pragma once
// The agenda store: table I09 in memory (Items, ordered by number) with the
// pending lists of the agenda window. One instance, g_ConfCaldrOpt.
//
// Items: the agenda by I001 (text order); AddList new entries, DelList
// entries to delete (I001), EditList edited entries.
//
// Requests: 0x8172 LoadAll, 0x8175 Insert, 0x8178 Update, 0x817B Remove
// (replies + 1 / + 2).
#include "TOneConfCaldrU.h"
#include "TStoreListsU.h"

#include <string>

class TConfCaldrOpt : public TStoreLists<TOneConfCaldr> {
public:
    // Every I09 row by I001 into Items: texts trimmed (the description at
    // its end only), dates from ISO text. 1, or -1 (Items unchanged).
    int LoadAll();
    // Drain AddList: an entry whose number is already stored is skipped;
    // the others are inserted. 1, or -1 when an entry could not be written.
    int Insert();
    // Drain EditList: I002..I009 of a stored number; entries whose number is
    // not stored are skipped. 1, or -1.
    int Update();
    // Drain DelList: the rows of a stored number; others skipped. Rows of
    // other tables that name the entry stay. 1, or -1.
    int Remove();

    // Inside the caller's database lock: 1 when I09 holds the trimmed
    // number, 0 when not, -1 when the query failed.
    int EntryExists(const std::string& number);
};
