/*
 * Turns the shared database query into steps that either finish or fail cleanly. ReadLocked and
 * RunTransaction take the database lock, run the caller's body and turn its exceptions into a
 * result. Inside that body, Statement prepares each SQL text on the one shared query, so a new
 * statement discards the rows of the one before. The text and date helpers touch no database.
 */
#include "TPendingStoreU.h"

#include "TIniFileU.h"
#include "TMsgConU.h"
#include "VaruU.h"

#include <atomic>
#include <exception>

TDBCon* TPendingStore::DB()
{
    return g_DBCon;
}

TSqlQuery& TPendingStore::Statement(const std::string& sql)
{
    TDBCon* db = DB();
    if (!db)
        throw EDatabaseError("no database layer");
    if (db->ResetQuery() < 0 || db->Connect() < 0)
        throw EDatabaseError("cannot connect to the project database");
    TSqlQuery& q = db->Query();
    q.SetSQL(sql);
    return q;
}

void TPendingStore::PutMsg(int code, std::uintptr_t data)
{
    if (g_MsgCon)
        g_MsgCon->PutMsg(code, data);
}

int TPendingStore::ColumnIndex(const TSqlQuery& q, const std::string& name)
{
    const std::string want = LowerAscii(name);
    for (int i = 0; i < q.FieldCount(); ++i)
        if (LowerAscii(q.FieldName(i)) == want)
            return i;
    throw EDatabaseError("no column " + name);
}

int TPendingStore::RowExists(const std::string& table,
                             const std::vector<std::pair<std::string, std::string>>& keys)
{
    try {
        std::string where;
        // The column name doubles as the parameter name: keys F001 and F002 give "F001 = :F001 and
        // F002 = :F002", so a column can be listed only once. With empty keys, at(0) throws and
        // the answer is -1.
        for (const auto& [column, text] : keys)
            where += (where.empty() ? "" : " and ") + column + " = :" + column;
        TSqlQuery& q = Statement("select " + keys.at(0).first + " from " + table + " where " + where + " limit 1");
        for (const auto& [column, text] : keys)
            q.ParamByName(column).SetString(Trim(text));
        q.Open();
        return q.RecordCount() > 0 ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

int TPendingStore::Checked(int r)
{
    if (r < 0)
        throw EDatabaseError("check failed");
    return r;
}

std::string TPendingStore::Trim(const std::string& s)
{
    return TrimStr(s);
}

std::string TPendingStore::TrimRight(const std::string& s)
{
    size_t e = s.size();
    // Without the cast, bytes of UTF-8 text above 0x7F could count as negative and be cut off as
    // blanks.
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(0, e);
}

std::string TPendingStore::DateText(TDateTime dt)
{
    return dt == 0 ? std::string() : plxdt::DateText(dt);
}

TDateTime TPendingStore::DateFromText(const std::string& text)
{
    std::string t = TrimStr(text);
    TDateTime dt = 0;
    if (t.empty() || !plxdt::FromIso(t, dt))
        return 0;
    return dt;
}

std::string TPendingStore::UnreadDateText(const std::string& text)
{
    const std::string t = TrimStr(text);
    // "2024-05-01" gives "", while "next week" comes back trimmed, for StoredDateText to write
    // while the date stays 0.
    return t.empty() || DateFromText(t) != 0 ? std::string() : t;
}

std::string TPendingStore::StoredDateText(TDateTime dt, const std::string& kept)
{
    return dt == 0 ? kept : DateText(dt);
}

std::uint64_t TPendingStore::ReadNumber()
{
    // Numbers start at 1 and are drawn under the database lock, so their order is that of the
    // reads.
    static std::atomic<std::uint64_t> reads{0};
    return ++reads;
}

bool TPendingStore::ReadLocked(const std::function<void()>& body)
{
    TDBCon* db = DB();
    if (!db || db->Lock() != 0)
        return false;
    bool ok = false;
    try {
        body();
        ok = true;
    } catch (...) {
        ok = false;
    }
    try {
        // Must come before Unlock, as the next holder uses the same query; a failure here leaves
        // the result unchanged.
        db->ResetQuery();   // the rows read are not kept on the shared query
    } catch (...) {
    }
    db->Unlock();
    return ok;
}

int TPendingStore::RunTransaction(const std::function<bool()>& body)
{
    TDBCon* db = DB();
    if (!db || db->Lock() != 0)
        return -1;
    int r = -1;
    try {
        r = db->InTransaction([&](TSqlQuery&) {
            try {
                return body();
            } catch (...) {
                return false;   // rolled back by the transaction
            }
        });
    } catch (...) {
        r = -1;
    }
    try {
        db->ResetQuery();
    } catch (...) {
    }
    db->Unlock();
    return r == 1 ? 1 : -1;
}

bool TPendingStore::RunSavepoint(const std::function<void()>& step)
{
    // Outside the try: a failure here passes to RunTransaction, which rolls back the whole batch.
    Statement("SAVEPOINT plx_record").ExecSQL();
    try {
        step();
    } catch (...) {
        Statement("ROLLBACK TO plx_record").ExecSQL();
        // Rolling back to a savepoint leaves it open, so it is released before the next record
        // reuses the name.
        Statement("RELEASE plx_record").ExecSQL();
        return false;
    }
    Statement("RELEASE plx_record").ExecSQL();
    return true;
}
