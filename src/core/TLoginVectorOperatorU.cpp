/*
 * Keeps the rows of table A01 in memory for the login check and writes queued account changes back
 * to that table. LoadAll builds a fresh list under the database lock and then swaps it into
 * m_Items under the items' lock; CheckLogin reads that list and may pass a clear password on to
 * UpgradeClearPassword. QueueAdd, QueueDel and QueueEdit fill three pending lists, which Insert,
 * Remove and Update empty through the shared Apply and ApplyOne. Applying changes the table but
 * not m_Items, so CheckLogin sees the new state after another LoadAll.
 */
#include "TLoginVectorOperatorU.h"

#include "TConfigU.h"
#include "TDBConU.h"
#include "TIniFileU.h"
#include "TSecretBoxU.h"
#include "VaruU.h"

#include <exception>

TLoginVectorOperator::TLoginVectorOperator() = default;

TLoginVectorOperator::TLoginVectorOperator(TDBCon* db, TConfig* config) : m_DB(db), m_Config(config) {}

// The globals are read at each call and not stored, so a store built without arguments also
// follows a g_DBCon that is set or replaced later.
TDBCon* TLoginVectorOperator::DB() const { return m_DB ? m_DB : g_DBCon; }
TConfig* TLoginVectorOperator::Config() const { return m_Config ? m_Config : g_Config; }

// ---------------------------------------------------------------- list locks

int TLoginVectorOperator::LockItems() { try { return m_ItemsLock.Lock(); } catch (...) { return -1; } }
int TLoginVectorOperator::UnlockItems() { return m_ItemsLock.Unlock(); }
int TLoginVectorOperator::LockAddList() { try { return m_AddLock.Lock(); } catch (...) { return -1; } }
int TLoginVectorOperator::UnlockAddList() { return m_AddLock.Unlock(); }
int TLoginVectorOperator::LockDelList() { try { return m_DelLock.Lock(); } catch (...) { return -1; } }
int TLoginVectorOperator::UnlockDelList() { return m_DelLock.Unlock(); }
int TLoginVectorOperator::LockEditList() { try { return m_EditLock.Lock(); } catch (...) { return -1; } }
int TLoginVectorOperator::UnlockEditList() { return m_EditLock.Unlock(); }

std::vector<TOneLogin> TLoginVectorOperator::CopyItems()
{
    std::vector<TOneLogin> out;
    // An empty result can therefore mean a failed lock or a failed copy as well as an empty list.
    if (LockItems() != 0)
        return out;
    try {
        for (const auto& r : m_Items)
            out.push_back(*r);
    } catch (...) {
        // A copy that broke off halfway is discarded, so the caller does not get a partial list.
        out.clear();
    }
    UnlockItems();
    return out;
}

int TLoginVectorOperator::Queue(TOSMutex& lock, TOneLoginVector& list, const TOneLogin& rec)
{
    TOSMutexLock g(lock);
    if (!g.Held())
        return 0;
    list.push_back(std::make_unique<TOneLogin>(rec));
    return 1;
}

int TLoginVectorOperator::QueueAdd(const TOneLogin& rec) { return Queue(m_AddLock, m_AddList, rec); }
int TLoginVectorOperator::QueueDel(const TOneLogin& rec) { return Queue(m_DelLock, m_DelList, rec); }
int TLoginVectorOperator::QueueEdit(const TOneLogin& rec) { return Queue(m_EditLock, m_EditList, rec); }

// ---------------------------------------------------------------- LoadAll

int TLoginVectorOperator::LoadAll()
{
    TDBCon* db = DB();
    if (!db)
        return -1;
    // Rows are gathered here first, so an error in the middle of the read leaves m_Items
    // untouched.
    TOneLoginVector local;
    if (db->Lock() != 0)
        return -1;
    try {
        if (db->ResetQuery() < 0 || db->Connect() < 0)
            throw EDatabaseError("no connection");
        TSqlQuery& q = db->Query();
        q.SetSQL("select * from A01");
        q.Open();
        for (; !q.Eof(); q.Next())
            local.push_back(std::make_unique<TOneLogin>(
                TrimStr(q.FieldByName("A001").AsString()), TrimStr(q.FieldByName("A002").AsString()),
                TrimStr(q.FieldByName("A003").AsString()), TrimStr(q.FieldByName("A004").AsString())));
        db->ResetQuery();
        db->Unlock();
    } catch (...) {
        db->Unlock();
        return -1;   // the items stay as they were
    }

    // Taken after the database lock was released, which keeps the two locks from being held
    // together.
    if (LockItems() != 0)
        return -1;
    m_Items.swap(local);   // the old records go with the local list
    UnlockItems();
    return 1;
}

// ---------------------------------------------------------------- login check

bool TLoginVectorOperator::PasswordMatches(const std::string& stored, const std::string& typed)
{
    // The stored form decides the comparison: a hash goes to VerifyPassword, and other text must
    // equal the typed password exactly.
    if (plxsecret::IsPasswordHash(stored))
        return plxsecret::VerifyPassword(stored, typed);
    return stored == typed;   // stored in clear by an older release
}

int TLoginVectorOperator::CheckLogin()
{
    TConfig* cfg = Config();
    if (!cfg)
        return -1;
    if (LockItems() != 0)
        return 0;
    // 3 stands until a record with this name is found; that record then makes it 1 or 2, and the
    // search ends there.
    int result = 3;
    std::string upgradeName, upgradeClear;
    try {
        const std::string user = TrimStr(cfg->LastUser);
        const std::string typed = TrimStr(cfg->LastPassword);
        for (const auto& r : m_Items) {
            if (r->UserName != user)   // exact: upper and lower case differ
                continue;
            if (PasswordMatches(r->Password, typed)) {
                cfg->RightCode = r->RightCode;
                result = 1;
                // Name and password are copied out because the record may be gone once the items'
                // lock is released. A stored hash leaves both strings empty, which skips the
                // upgrade below.
                if (!plxsecret::IsPasswordHash(r->Password)) {
                    upgradeName = r->UserName;
                    upgradeClear = r->Password;
                }
            } else {
                result = 2;
            }
            break;
        }
    } catch (...) {
        UnlockItems();
        return -1;
    }
    UnlockItems();
    // The items' lock is released before the database is touched.
    if (result == 1 && !upgradeName.empty())
        UpgradeClearPassword(upgradeName, upgradeClear);
    return result;
}

void TLoginVectorOperator::UpgradeClearPassword(const std::string& name, const std::string& clear)
{
    TDBCon* db = DB();
    if (!db)
        return;
    const std::string hash = plxsecret::HashPassword(clear);
    // Without a hash the row keeps its clear text, and the login that was already accepted is not
    // affected.
    if (hash.empty())
        return;
    if (db->Lock() != 0)
        return;
    try {
        if (db->ResetQuery() >= 0 && db->Connect() >= 0) {
            // If the password was changed since the items were loaded, the old text no longer
            // matches and the newer value is kept. The loaded item holds the clear text until the
            // next LoadAll, so a second login comes here again and then updates no row.
            TSqlQuery& q = db->Query();
            // Only the row that still holds exactly this clear text.
            q.SetSQL("update A01 set A002=:hash where A001=:name collate binary and A002=:old collate binary");
            q.ParamByName("hash").SetString(hash);
            q.ParamByName("name").SetString(name);
            q.ParamByName("old").SetString(clear);
            q.ExecSQL();
        }
    } catch (...) {
        // The clear form keeps working; the next change of the password hashes it.
    }
    db->ResetQuery();
    db->Unlock();
}

// ---------------------------------------------------------------- look-ups under the caller's lock

int TLoginVectorOperator::UserExists(const std::string& name)
{
    // Runs on the shared query, so whatever the caller had prepared there is gone afterwards. The
    // comparison follows the collation of the column: with the NOCASE that TDBSchemaU.h describes,
    // "Anna" and "anna" count as one name here, while CheckLogin tells them apart.
    TDBCon* db = DB();
    if (!db)
        return -1;
    try {
        if (db->ResetQuery() < 0 || db->Connect() < 0)
            return -1;
        TSqlQuery& q = db->Query();
        q.SetSQL("select A001 from A01 where A001=:name");
        q.ParamByName("name").SetString(TrimStr(name));
        q.Open();
        return q.RecordCount() > 0 ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

int TLoginVectorOperator::IsSingleUser()
{
    TDBCon* db = DB();
    if (!db)
        return -1;
    try {
        if (db->ResetQuery() < 0 || db->Connect() < 0)
            return -1;
        TSqlQuery& q = db->Query();
        // Counted in the table and not in m_Items, so that removals made earlier in the same pass
        // are included. With two accounts and both queued for removal, the first finds 2 and is
        // deleted; the second finds 1 and stays.
        q.SetSQL("select count(*) as n from A01");
        q.Open();
        return q.FieldByName("n").AsInteger() == 1 ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

// ---------------------------------------------------------------- pending lists

int TLoginVectorOperator::Insert() { return Apply(TApply::Insert); }
int TLoginVectorOperator::Remove() { return Apply(TApply::Remove); }
int TLoginVectorOperator::Update() { return Apply(TApply::Update); }

// Handles one record under the database lock held by Apply. 1 means written or passed over, and
// both let the pass go on; -1 ends it.
int TLoginVectorOperator::ApplyOne(TApply kind, const TOneLogin& rec)
{
    TDBCon* db = DB();
    const std::string name = TrimStr(rec.UserName);
    const int exists = UserExists(name);
    if (exists < 0)
        return -1;

    std::string sql;
    switch (kind) {
    case TApply::Insert:
        // This also covers a name queued twice: the first record inserts it and the second finds
        // it there.
        if (exists == 1)
            return 1;   // a name that exists already is passed over
        sql = "insert into A01(A001,A002,A003,A004,A005,A006) values(:name,:pwd,:code,:text,'','')";
        break;
    case TApply::Update:
        if (exists != 1)
            return 1;   // a name that does not exist is passed over
        sql = "update A01 set A002=:pwd,A003=:code,A004=:text where A001=:name";
        break;
    case TApply::Remove: {
        if (exists != 1)
            return 1;
        const int single = IsSingleUser();
        if (single < 0)
            return -1;
        if (single == 1)
            return 1;   // the last account stays
        sql = "delete from A01 where A001=:name";
        break;
    }
    }

    // The look-ups above used this same query, so it has to be reset before the statement is set.
    if (db->ResetQuery() < 0 || db->Connect() < 0)
        return -1;
    TSqlQuery& q = db->Query();
    q.SetSQL(sql);
    q.ParamByName("name").SetString(name);
    // The delete statement has no parameters but the name, so the others are bound just for insert
    // and update.
    if (kind != TApply::Remove) {
        // Only ever stored as a salted hash of the trimmed password.
        const std::string hash = plxsecret::HashPassword(TrimStr(rec.Password));
        // An account is not written with an empty password field when hashing fails.
        if (hash.empty())
            return -1;
        q.ParamByName("pwd").SetString(hash);
        q.ParamByName("code").SetString(TrimStr(rec.RightCode));
        q.ParamByName("text").SetString(TrimStr(rec.RightText));
    }
    q.ExecSQL();
    return 1;
}

int TLoginVectorOperator::Apply(TApply kind)
{
    TDBCon* db = DB();
    if (!db)
        return -1;
    // The mutex and the list are chosen by the same test, so each list is paired with its own
    // lock.
    TOSMutex& lock = kind == TApply::Insert ? m_AddLock : kind == TApply::Remove ? m_DelLock : m_EditLock;
    TOneLoginVector& pending = kind == TApply::Insert ? m_AddList : kind == TApply::Remove ? m_DelList : m_EditList;

    // 1. Take the pending records; the list's lock is released at once.
    TOneLoginVector local;
    {
        TOSMutexLock g(lock);
        if (!g.Held())
            return 0;
        // Swapping empties the pending list in one short step; records queued from now on wait for
        // the next call.
        local.swap(pending);
    }

    // 2. Apply them under the database lock.
    if (db->Lock() != 0) {
        // Nothing was applied: the records go back in front of any that
        // were added meanwhile, and the request reports that it did not run.
        TOSMutexLock g(lock);
        if (g.Held()) {
            // The newer records are appended to the older ones, and the swap puts the joined list
            // back. With A and B taken and C queued meanwhile, the list becomes A, B, C.
            for (auto& r : pending)
                local.push_back(std::move(r));
            pending.swap(local);
        }
        return 0;
    }
    int result = 1;
    try {
        for (const auto& r : local) {
            // Records applied before the failing one are not undone here, so -1 can mean that part
            // of the list was written.
            if (ApplyOne(kind, *r) != 1) {
                result = -1;   // the records after it are dropped
                break;
            }
        }
    } catch (...) {
        result = -1;
    }
    // The query is reset while the database lock is still held, because other users of the
    // connection share it.
    db->ResetQuery();
    db->Unlock();
    return result;
}
