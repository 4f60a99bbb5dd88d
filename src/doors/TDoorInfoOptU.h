#pragma once
// The door terminal store: table H08 in memory (Items, by number H001 as
// text) with the pending lists of the door terminal editor. One instance,
// g_DoorInfoOpt.
//
// Items: the loaded rows in number order. The editor appends its own copies
// to AddList (new doors), EditList (changed doors, found by number) and
// DelList (doors to delete, by number) and queues 0x81A2, 0x81A5 or 0x81A8;
// the worker drains the list (TPendingStore rules: a record whose statements
// fail is undone and dropped; a batch that could not be written at all
// because the database lock or transaction could not be had goes back to its
// pending list, so nothing of it is lost).
//
// Rules every write keeps inside the database, whatever the window checked:
//  - a door's number is unique: a new door whose number exists is refused
//    and writes nothing;
//  - a door's address is an IPv4 address in dotted-decimal form
//    ("192.168.1.20", no leading zeros) and unique among the doors: the door
//    server serves only the addresses registered here, and finds a door by
//    its address;
//  - an update or delete of a number that is no longer there changes nothing
//    (and is no failure).
// A refused door makes the operation answer -1; the reason of each record is
// in the results.
//
// For the door server and the other readers: IsRegisteredAddress,
// FindByAddress and CopyDoors read the loaded list; ReadDoors reads H08
// itself (the server's own loads at login and project load).
#include "TOneDoorInfoU.h"
#include "TStoreListsU.h"

#include <string>
#include <vector>

// Why a write did not store a door.
enum TDoorRefusal {
    drNone = 0,           // written, or skipped without fault
    drFailed = 1,         // a statement failed
    drNumberTaken = 2,    // a new door's number exists already
    drBadAddress = 3,     // the address is not an IPv4 address
    drAddressTaken = 4,   // another door has the address
};

struct TDoorWriteResult {
    std::string Number;
    int Refusal = drFailed;
};

class TDoorInfoOpt : public TStoreLists<TOneDoorInfo> {
public:
    // The lock pairs by the names the editor and the readers use.
    int LockInsertList() { return AddList.Lock(); }
    int UnlockInsertList() { return AddList.Unlock(); }
    int LockUpdateList() { return EditList.Lock(); }
    int UnlockUpdateList() { return EditList.Unlock(); }
    int LockDeleteList() { return DelList.Lock(); }
    int UnlockDeleteList() { return DelList.Unlock(); }

    // Every H08 row by H001 into Items; texts trimmed. 1, or -1 (Items unchanged).
    int LoadAll();
    // Drain AddList / EditList / DelList. 1 when every door was written (or
    // skipped without fault), -1 otherwise; results gets one entry per
    // drained door, in order.
    int Insert(std::vector<TDoorWriteResult>* results = nullptr);
    int Update(std::vector<TDoorWriteResult>* results = nullptr);
    int Remove();

    // Inside the caller's database lock: 1 when a row has the trimmed
    // number, 0 when none, -1 when the query failed.
    int NumberExists(const std::string& number);
    // Inside the caller's database lock: 1 when a door other than the one
    // numbered `number` has the address, 0 when none, -1 on a failure.
    int AddressTaken(const std::string& address, const std::string& number);

    // A dotted-decimal IPv4 address: four numbers 0..255 without leading
    // zeros, nothing else (the form a peer's address has on the server).
    static bool IsIPv4(const std::string& text);

    // --- readers of the loaded list (each takes the items lock) ---------
    // True when a loaded door has this address.
    bool IsRegisteredAddress(const std::string& address) const;
    // 1 and the door with this address copied into out; 0 when none; -1
    // when the lock was not obtained.
    int FindByAddress(const std::string& address, TOneDoorInfo& out) const;
    // The loaded doors in number order; false (out empty) when the lock was
    // not obtained.
    bool CopyDoors(TDoorInfoVector& out) const;
    // Every H08 row by H001, read under the database lock. 1, or -1 (out empty).
    static int ReadDoors(TDoorInfoVector& out);

private:
    // Drains pending: new doors (adding) or changed ones, by the rules above.
    int Write(TRecordList<TOneDoorInfo>& pending, bool adding, std::vector<TDoorWriteResult>* results);
};
