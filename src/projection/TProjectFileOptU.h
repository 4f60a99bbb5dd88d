#pragma once
// The projection material store: table C03 in memory (Items, by C001) with
// the pending lists of the projection material editor. One instance,
// g_ProjectFileOpt.
//
// Items: the loaded rows by C001, each with its key (the row's rowid);
// AddList new items (their number is given here), DelList items to delete,
// EditList changed items, MoveList the new order after a move.
//
// Requests: 0x812E LoadAll, 0x8131 Insert, 0x8134 Update (an edit),
// 0x8137 Remove, 0x813A Reorder (a move); replies + 1 / + 2.
//
// An item is known by its key: a number changes with every move and every
// removal above it, the key never. Delete, edit and move find their row by
// the item's key; an item without one (Key 0, a caller that has only the
// number) by its number C001. The program never rebuilds a project file
// (VACUUM), which alone could give rows new rowids.
//
// The numbers C001 run 1..n without gaps and give the display order:
// Insert numbers new items after the current row count, inside the same hold
// of the database lock as the count, so that two inserts never share a
// number; Remove and Reorder write and close the gaps in one transaction.
//
// Results: 1 done (also for an empty pending list, or items that no row
// holds), -1 failed. The pending-list rules are those of TPendingStore:
// records not written because the lock or the transaction could not be had
// go back to their pending list; a record whose statements fail is undone
// and dropped, and the operation answers -1.
#include "TOneProjectFileU.h"
#include "TStoreListsU.h"

#include <string>

class TProjectFileOpt : public TStoreLists<TOneProjectFile> {
public:
    TRecordList<TOneProjectFile> MoveList;   // items with their new numbers, by key

    // Every C03 row by C001 into Items, titles trimmed. 1, or -1 (Items unchanged).
    int LoadAll();
    // Drains AddList: the i-th item becomes row count + i + 1 (failed items
    // take no number). 1, or -1.
    int Insert();
    // Drains EditList and writes all of it in one transaction: C002..C006 of
    // the item's row (its number is left as it is); items no row holds are
    // skipped. 1, or -1 (nothing written).
    int Update();
    // Drains DelList: deletes the items' rows and renumbers the rest 1..n in
    // their order, in one transaction. 1, or -1 (nothing changed).
    int Remove();
    // Drains MoveList: each item's number C001 written into the item's row
    // (by its key; items without one are skipped), then the numbers closed to
    // 1..n in that order, in one transaction: the whole order or nothing.
    // 1, or -1 (nothing changed).
    int Reorder();
    // The number of C03 rows; -1 on a failure.
    int RowCount();
    // Inside the caller's database lock: 1 when a row has this C001 (the
    // decimal text, blanks around it ignored), 0 when none, -1 on a failure.
    int Exists(const std::string& id);
    // C001 of all rows rewritten as 1..n in their order. 1, or -1.
    int Renumber();

private:
    // Inside the caller's database lock.
    static int CountRows();
    static void RenumberRows();
};
