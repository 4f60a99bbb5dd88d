#pragma once
// The seat store: table L12 in memory (Items, in L001 order) with the
// pending lists of the hall plan. One instance, g_SeatOpt.
//
// Items: the seats of L12 by L001 (text order); AddList seats to insert /
// the whole plan to save, DelList seats whose rows are to be deleted
// (L001), EditList seats whose rows are to be rewritten.
//
// Requests (worker handlers in TSeatsHandlersU): 0x81AE LoadAll,
// 0x81B1 Insert, 0x81B4 Update, 0x81B7 Remove, 0x81BD SaveAll.
//
// The hall-plan editor saves by putting a copy of every seat of its plan
// into AddList and showing the seat-save window, which queues 0x81BD;
// SaveAll then makes the table hold exactly that plan, writing only the rows
// of the seats that changed since the file was last written. Readers (the key sign-in settings
// window) take LockItems, copy what they need and UnlockItems at once; the
// order of Items changes only when the whole list is replaced by a load.
//
// Lock discipline: a list's lock is released before the database lock is
// taken; the two are never held together.
#include "TOneSeatU.h"
#include "TStoreListsU.h"

#include <mutex>
#include <string>

class TSeatOpt : public TStoreLists<TOneSeat> {
public:
    // Every L12 row by L001 into Items. 1, or -1 with Items unchanged (also
    // when the database lock was not had).
    int LoadAll();
    // Drain AddList: a seat whose ID is already stored is skipped. 1, or -1
    // when a seat could not be written (the others are).
    int Insert();
    // Drain EditList: L002..L033 of a stored ID; others skipped. 1, or -1.
    int Update();
    // Drain DelList: the rows of a stored ID; others skipped. 1, or -1.
    int Remove();
    // Drain AddList and replace every row of L12 by its seats, in one
    // transaction: afterwards L12 holds exactly those seats, or (on any
    // failure) exactly what it held before. A row that already holds a
    // seat's exact values is left as it is (TSeatRows::ReplaceTable). A
    // seat with a text longer than its column refuses the whole save before
    // anything is written. Puts 0x8251 (count), 0x8252 after each seat
    // (written or found stored) and 0x8253 when the save is committed; no
    // 0x8253 after a failure. The drained seats are never put back (the
    // editor hands over its whole plan with every save). 1, or -1.
    int SaveAll();

    // Inside the caller's database lock: 1 when L12 holds a row whose L001
    // is the trimmed ID, 0 when not, -1 when the query failed.
    int SeatExists(const std::string& seatId);

    // Why the last SaveAll failed ("" after a success): the first over-long
    // column and its seat, or the database's message.
    std::string LastError() const;

private:
    mutable std::mutex m_ErrorMutex;
    std::string m_LastError;
    void SetLastError(std::string e);
};
