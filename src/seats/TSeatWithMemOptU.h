#pragma once
// The seat assignments of every agenda item: table P15 in memory. One
// instance, g_SeatWithMemOpt.
//
// Items holds one entry per agenda item (TOneCalSeatMem) with its
// assignments. A reader takes LockItems, copies what it needs (deep copies:
// CopyAgendaItem does this for one agenda item) and calls UnlockItems at
// once; it keeps no reference into the list afterwards. The store lock is
// held only for work in memory: the database work of LoadAll, SaveAgendaItem
// and SeatByNumber runs on local lists under the database lock, and the two
// locks are never held together.
//
// Ids are compared one way everywhere: agenda-item ids, seat IDs and
// delegate numbers with their leading and trailing blanks removed, then byte
// for byte. The store keeps them trimmed, so an id typed or stored with
// blanks finds the same entry as the bare id.
//
// Invariants: at most one entry per agenda-item id; at most one assignment
// per seat in an entry. An assignment made by AssignMember leaves its
// delegate at no other seat of the agenda item; loading and seating by number
// keep what the table or the seat labels give (a delegate may then hold
// several seats).
//
// Results: 1 done, 0 nothing to do (blank id), -1 failure (the lock was not
// obtained, a statement failed, ...). A failure changes nothing: neither the
// store nor the table.
#include "TOneCalSeatMemU.h"
#include "TRecordListU.h"

#include <cstdint>
#include <string>

class TSeatWithMemOpt {
public:
    TSeatWithMemOpt() = default;
    TSeatWithMemOpt(const TSeatWithMemOpt&) = delete;
    TSeatWithMemOpt& operator=(const TSeatWithMemOpt&) = delete;

    TRecordList<TOneCalSeatMem> Items;

    int LockItems() { return Items.Lock(); }
    int UnlockItems() { return Items.Unlock(); }

    // Every P15 row whose seat is in L12 and whose delegate is in D04, by
    // agenda item then seat ID; the first row of a seat wins. Replaces the
    // whole store. 1, or -1 (the store unchanged).
    int LoadAll();
    // As LoadAll for one agenda item: replaces (or appends) that item's
    // entry and leaves the others, with their unsaved changes, as they are.
    int LoadAgendaItem(const std::string& id);
    // Rewrites the P15 rows of one agenda item from the store, in one
    // transaction: its rows are deleted and one row is inserted per
    // assignment whose delegate has a number. Puts 0x82D4 (count), 0x82D5 per
    // assignment and 0x82D6 when the item has an entry; after the commit the
    // item is read back into the store (LoadAgendaItem: unit IDs filled, the
    // other items untouched), then 0x82D7 is put. 1; 0 for a blank id; -1
    // when anything failed (P15 as it was, no 0x82D7).
    int SaveAgendaItem(const std::string& id);
    // Replaces the agenda item's assignments in memory by the pairs of seat
    // and delegate whose seat label (L009) equals the delegate's seat number
    // (D007): both trimmed, letter case ignored as the database compares
    // text, blank labels pair nothing. Seats in L001 order, a seat's first
    // delegate (by D001) wins. Puts 0x82D0 (pairs), 0x82D1 per pair and
    // 0x82D2 at the end. 1; 0 for a blank id (nothing put); -1 on failure
    // (the store unchanged, no 0x82D2).
    int SeatByNumber(const std::string& id);
    // Seats a delegate: the seat gets (a copy of) the delegate, the delegate
    // leaves any other seat of the agenda item. A new entry is made when the
    // agenda item has none. 1; 0 for a blank id or seat; -1 on failure.
    int AssignMember(const std::string& id, const std::string& seatId, const std::string& unitId,
                     std::uint8_t state, const TOneMember& member);
    // Removes the assignment of a seat in the agenda item. 1 when one was
    // removed, -1 when there was none or on failure.
    int UnassignSeat(const std::string& id, const std::string& seatId);
    // A deep copy of one agenda item's assignments (empty when it has no
    // entry). 1 copied, 0 no entry, -1 the lock was not obtained.
    int CopyAgendaItem(const std::string& id, TSeatWithMemVector& out);

    // Index of the first entry / assignment whose id equals the text (both
    // trimmed); -1 none, -2 failure.
    static int FindAgendaItem(const TCalSeatMemVector& list, const std::string& id);
    static int FindSeat(const TSeatWithMemVector& list, const std::string& seatId);

    // An id as the store compares and keeps it.
    static std::string Key(const std::string& id);
};
