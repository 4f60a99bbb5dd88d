#pragma once
// The user accounts store: the accounts of A01 as last loaded, the login
// check, and the pending additions, removals and changes that the user
// editor leaves and a worker applies.
//
// Locks: each list has its own mutex; a list mutex and the database lock are
// never held together (lists are copied under their mutex, which is
// released before the database lock is taken, and loaded rows are swapped
// in after the database lock was released).
//
// Passwords are written only as a salted hash; a row that holds a clear-text
// password from an older release still logs in, and its password is
// replaced by the hash on that login.
#include "TOSMutexU.h"
#include "TOneLoginU.h"

#include <string>
#include <vector>

class TConfig;
class TDBCon;

class TLoginVectorOperator {
public:
    // Without arguments the store uses g_DBCon and g_Config.
    TLoginVectorOperator();
    TLoginVectorOperator(TDBCon* db, TConfig* config);
    TLoginVectorOperator(const TLoginVectorOperator&) = delete;
    TLoginVectorOperator& operator=(const TLoginVectorOperator&) = delete;

    // 0 obtained, any other value not obtained; unlock: 1 released, 0 not.
    int LockItems();
    int UnlockItems();
    int LockAddList();
    int UnlockAddList();
    int LockDelList();
    int UnlockDelList();
    int LockEditList();
    int UnlockEditList();

    // The lists; each is read or changed only under its own lock.
    TOneLoginVector& Items() { return m_Items; }
    TOneLoginVector& AddList() { return m_AddList; }
    TOneLoginVector& DelList() { return m_DelList; }
    TOneLoginVector& EditList() { return m_EditList; }

    // Copies of the loaded accounts, taken under the items' lock.
    std::vector<TOneLogin> CopyItems();
    // Appends a copy of a record to a pending list under its lock; 1, or 0
    // when the lock was not obtained.
    int QueueAdd(const TOneLogin& rec);
    int QueueDel(const TOneLogin& rec);
    int QueueEdit(const TOneLogin& rec);

    // Reads A01 into the items: 1 done, -1 failure (the items stay as they were).
    int LoadAll();
    // Checks the settings' LastUser / LastPassword against the items:
    // 1 accepted (RightCode set), 2 wrong password, 3 no such user,
    // 0 items lock not obtained, -1 failure.
    int CheckLogin();
    // Apply the pending lists: 1 done, 0 a lock was not obtained (the
    // records stay pending), -1 a statement failed (the rest is dropped).
    int Insert();
    int Remove();
    int Update();
    // Under the caller's database lock: 1 yes, 0 no, -1 failure.
    int UserExists(const std::string& name);
    int IsSingleUser();

    // Whether a stored password matches a typed one (hash or older clear text).
    static bool PasswordMatches(const std::string& stored, const std::string& typed);

private:
    enum class TApply { Insert, Remove, Update };
    int Apply(TApply kind);
    int ApplyOne(TApply kind, const TOneLogin& rec);
    int Queue(TOSMutex& lock, TOneLoginVector& list, const TOneLogin& rec);
    // Replaces a clear-text password that just logged in by its hash.
    void UpgradeClearPassword(const std::string& name, const std::string& clear);

    TDBCon* DB() const;
    TConfig* Config() const;

    TOneLoginVector m_Items;
    TOneLoginVector m_AddList;
    TOneLoginVector m_DelList;
    TOneLoginVector m_EditList;
    TOSMutex m_ItemsLock;
    TOSMutex m_AddLock;
    TOSMutex m_DelLock;
    TOSMutex m_EditLock;

    TDBCon* m_DB = nullptr;
    TConfig* m_Config = nullptr;
};
