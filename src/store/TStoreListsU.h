#pragma once
// The loaded list and the three pending lists of a store that mirrors one
// table and is edited record by record: Items holds what the last load read;
// a window puts its own copies of new, deleted and edited records into
// AddList, DelList and EditList and then queues the store's request, whose
// operation drains the list (TPendingStore). The rules of every list are
// those of TRecordList; the Lock/Unlock steps below are the ones windows and
// workers call by the list's name.
//
// A store derives from TStoreLists<its record> and adds its operations and
// any further lists of its own.
#include "TRecordListU.h"

template <class T>
class TStoreLists {
public:
    TStoreLists() = default;
    TStoreLists(const TStoreLists&) = delete;
    TStoreLists& operator=(const TStoreLists&) = delete;

    TRecordList<T> Items;     // the records as last loaded
    TRecordList<T> AddList;   // records to insert
    TRecordList<T> DelList;   // records to delete (by their key)
    TRecordList<T> EditList;  // records to rewrite

    int LockItems() { return Items.Lock(); }
    int UnlockItems() { return Items.Unlock(); }
    int LockAddList() { return AddList.Lock(); }
    int UnlockAddList() { return AddList.Unlock(); }
    int LockDelList() { return DelList.Lock(); }
    int UnlockDelList() { return DelList.Unlock(); }
    int LockEditList() { return EditList.Lock(); }
    int UnlockEditList() { return EditList.Unlock(); }

protected:
    ~TStoreLists() = default;
};
