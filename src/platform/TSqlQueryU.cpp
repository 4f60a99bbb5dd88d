/*
 * Runs SQL text against one SQLite file per query object, with the connection opened by the first
 * call that needs it. Open and OpenEach share Prepare, which empties the old rows, compiles the
 * text, binds the named parameters and records the columns; StepRows then drives the statement and
 * ReadRow copies each row into values. ExecSQL takes its own path and keeps its compiled statement
 * for the next run of the same text. Parameters are bound in place, so the map holding them must
 * not change while a statement is stepping. Engine failures go through Fail, which records code
 * and message before throwing.
 */
#include "TSqlQueryU.h"

#include "TIniFileU.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <strings.h>

std::string TSqlValue::AsString() const
{
    switch (m_Kind) {
    case TKind::Null: return {};
    case TKind::Integer: return std::to_string(m_Int);
    // Fifteen significant digits keep a decimal such as 0.1 reading as "0.1", where seventeen
    // would show its binary rounding; a whole value such as 2.0 comes out as "2".
    case TKind::Float: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", m_Float);
        return buf;
    }
    default: return m_Text;
    }
}

std::int64_t TSqlValue::AsInt64() const
{
    switch (m_Kind) {
    case TKind::Null: return 0;
    case TKind::Integer: return m_Int;
    case TKind::Float: return std::int64_t(m_Float);
    // Text and blob bytes are parsed alike. "42" is taken by strtoll directly, which keeps
    // integers exact beyond the 53 bits of a double. For "12.7" strtoll stops at the point, so the
    // text is parsed again as a double and cut to 12. Text that does not begin with a number gives
    // 0.
    default: {
        std::string t = TrimStr(m_Text);
        char* end = nullptr;
        long long v = std::strtoll(t.c_str(), &end, 10);
        if (end && *end == '.') {
            double d = std::strtod(t.c_str(), &end);
            return std::int64_t(d);
        }
        return v;
    }
    }
}

double TSqlValue::AsFloat() const
{
    switch (m_Kind) {
    case TKind::Null: return 0;
    case TKind::Integer: return double(m_Int);
    case TKind::Float: return m_Float;
    default: return std::strtod(TrimStr(m_Text).c_str(), nullptr);
    }
}

namespace {
// Finalizes the statement on every way out of a scope, exceptions included. Setting s to null
// hands the statement on, as Prepare does for its caller.
struct StmtGuard {
    sqlite3_stmt* s = nullptr;
    ~StmtGuard() { if (s) sqlite3_finalize(s); }
};

// Tested before g_Trace is touched, so that without a listener a statement costs one load and its
// text is never expanded.
std::atomic<bool> g_Tracing{false};
TSqlQuery::TTrace g_Trace;
}

void TSqlQuery::SetTrace(TTrace trace)
{
    // The flag goes down before the function is replaced and comes up only when the new one can be
    // called; an empty function therefore turns tracing off.
    g_Tracing = false;
    g_Trace = std::move(trace);
    g_Tracing = bool(g_Trace);
}

void TSqlQuery::Trace(void* stmt)
{
    if (!g_Tracing.load(std::memory_order_relaxed))
        return;
    // The expanded text shows the values bound at this moment, so callers trace after BindAll. It
    // is null when the engine cannot build it, and the statement then runs untold. The text
    // belongs to the engine's allocator and goes back through sqlite3_free.
    if (char* text = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt))) {
        g_Trace(text);
        sqlite3_free(text);
    }
}

TSqlQuery::TSqlQuery() = default;

TSqlQuery::~TSqlQuery()
{
    Disconnect();
}

void TSqlQuery::SetConnectionString(const std::string& path)
{
    // Setting the same path again keeps the connection and the kept statement.
    if (path != m_Path)
        Disconnect();
    m_Path = path;
}

void TSqlQuery::ForgetKept()
{
    if (m_Kept)
        sqlite3_finalize(static_cast<sqlite3_stmt*>(m_Kept));
    m_Kept = nullptr;
    m_KeptSql.clear();
}

void TSqlQuery::Disconnect()
{
    // The kept statement has to go first: sqlite3_close_v2 leaves a connection alive, and the file
    // open, for as long as a statement on it is not finalized.
    ForgetKept();
    if (m_Db) {
        sqlite3_close_v2(m_Db);
        m_Db = nullptr;
    }
}

void TSqlQuery::Close()
{
    m_Active = false;
    std::vector<std::vector<TSqlValue>>().swap(m_Rows);   // the room of a large read goes too
    m_Columns.clear();
    m_ColumnIndex.clear();
    m_Row = 0;
    m_Params.clear();
}

void TSqlQuery::ClearSQL()
{
    m_Sql.clear();
    m_Params.clear();
}

void TSqlQuery::SetSQL(const std::string& text)
{
    // The parameters stay, unlike in ClearSQL, so a new text can use values already set.
    m_Sql = text;
}

void TSqlQuery::AddSQL(const std::string& text)
{
    // The line break keeps pieces apart: "SELECT a" followed by "FROM t" does not run together as
    // "aFROM".
    if (!m_Sql.empty())
        m_Sql += "\n";
    m_Sql += text;
}

TSqlValue& TSqlQuery::ParamByName(const std::string& name)
{
    // A name not seen before is created as null, so merely asking for a parameter is enough for
    // BindAll to find it. Names are case-sensitive here: ":Id" needs "Id".
    return m_Params[name];
}

void TSqlQuery::Fail(int code, const std::string& message) const
{
    m_LastCode = code;
    m_LastMessage = message;
    throw EDatabaseError(message);
}

void TSqlQuery::ClearLastError()
{
    m_LastCode = 0;
    m_LastMessage.clear();
}

void TSqlQuery::EnsureOpen()
{
    if (m_Db)
        return;
    if (TrimStr(m_Path).empty())
        Fail(SQLITE_MISUSE, "no database file is set");
    // The file must exist: a statement never creates a project file by accident.
    sqlite3* db = nullptr;
    const int mode = m_LookOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    int rc = sqlite3_open_v2(m_Path.c_str(), &db, mode | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The engine may hand out a connection even when opening fails. It carries the message,
        // which is copied before that connection is closed.
        std::string msg = db ? sqlite3_errmsg(db) : "cannot open database";
        if (db)
            sqlite3_close_v2(db);
        Fail(rc, "cannot open " + m_Path + ": " + msg);
    }
    sqlite3_busy_timeout(db, m_LookOnly ? 0 : 5000);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_exec(db, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    // A transaction keeps up to 64 MB of the pages it changed in memory
    // before it writes any of them to the file ahead of its commit. With the
    // engine's 2 MB, a large transaction (a hall plan whose seats carry their
    // own pictures) wrote its pages early again and again, each time syncing
    // the journal first and reading pages back; what it holds beyond the
    // standing cache is given back when it ends.
    sqlite3_exec(db, "PRAGMA cache_spill=16384", nullptr, nullptr, nullptr);
    // Reads come straight from the file's pages as the system holds them
    // (up to 1 GB of the file mapped), not one page-sized read at a time:
    // a hall plan of 4,000 seats with their own pictures is some 60,000
    // pages read on every load.
    sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    // These run before the watch is installed, so rows they change are not told one by one; the
    // general notice at the end of this method covers them.
    for (const std::string& s : m_OpenStatements)
        sqlite3_exec(db, s.c_str(), nullptr, nullptr, nullptr);
    // Set before the listener is called, so that a nested EnsureOpen returns at once instead of
    // opening the file a second time.
    m_Db = db;
    InstallWatch();
    if (m_RowChanged)
        m_RowChanged(std::string(), 0);   // a file opened anew: anything may have changed
}

void TSqlQuery::WatchRows(std::vector<std::string> tables, TRowChanged changed)
{
    m_Watched = std::move(tables);
    m_RowChanged = std::move(changed);
    if (m_Db)
        InstallWatch();
}

void TSqlQuery::InstallWatch()
{
    const bool on = !m_Watched.empty() && m_RowChanged;
    // The engine keeps the address of this object for its callbacks, which works because a query
    // cannot be copied and closes its connection when destroyed. Null for both removes an earlier
    // watch.
    sqlite3_update_hook(m_Db, on ? &TSqlQuery::OnRowChanged : nullptr, on ? this : nullptr);
    sqlite3_set_authorizer(m_Db, on ? &TSqlQuery::OnAuthorize : nullptr, on ? this : nullptr);
    // Statements compiled before keep the old authorization.
    ForgetKept();
}

bool TSqlQuery::Watched(const char* table) const
{
    if (!table)
        return false;
    // SQL table names ignore ASCII case, so a table watched as "Seats" also matches "seats".
    for (const std::string& t : m_Watched)
        if (strcasecmp(t.c_str(), table) == 0)
            return true;
    return false;
}

void TSqlQuery::OnRowChanged(void* self, int, const char* db, const char* table, long long rowid)
{
    auto* q = static_cast<TSqlQuery*>(self);
    // Only the file itself counts: a temporary or attached table of the same name is passed over.
    // This runs inside sqlite3_step, so the listener must not use the connection to run or change
    // anything from here.
    if (db && std::string(db) == "main" && q->Watched(table))
        q->m_RowChanged(table, rowid);
}

// Asked while a statement is compiled, not while it runs, which is why InstallWatch has to drop
// the statement compiled earlier.
int TSqlQuery::OnAuthorize(void* self, int action, const char* a, const char*, const char*, const char*)
{
    // A delete without a condition would empty the table in one step,
    // telling no row; ignoring the authorization makes it delete row by row.
    if (action == SQLITE_DELETE && static_cast<TSqlQuery*>(self)->Watched(a))
        return SQLITE_IGNORE;
    return SQLITE_OK;
}

std::int64_t TSqlQuery::DataVersion()
{
    EnsureOpen();
    StmtGuard g;
    if (sqlite3_prepare_v2(m_Db, "PRAGMA data_version", -1, &g.s, nullptr) != SQLITE_OK || !g.s)
        Fail(sqlite3_extended_errcode(m_Db), sqlite3_errmsg(m_Db));
    if (sqlite3_step(g.s) != SQLITE_ROW)
        Fail(sqlite3_extended_errcode(m_Db), sqlite3_errmsg(m_Db));
    return sqlite3_column_int64(g.s, 0);
}

void TSqlQuery::BindAll(void* p)
{
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    int n = sqlite3_bind_parameter_count(stmt);
    // Engine parameters count from 1. The walk follows the statement, so values set under names it
    // does not use are ignored, while a name it uses without a value stops the run.
    for (int i = 1; i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        if (!raw)
            throw EDatabaseError("unnamed parameter in statement");
        std::string name = raw + 1;   // drop ':', '@' or '$'
        auto it = m_Params.find(name);
        if (it == m_Params.end())
            throw EDatabaseError("parameter :" + name + " has no value");
        const TSqlValue& v = it->second;
        int rc = SQLITE_OK;
        switch (v.m_Kind) {
        case TSqlValue::TKind::Null: rc = sqlite3_bind_null(stmt, i); break;
        case TSqlValue::TKind::Integer: rc = sqlite3_bind_int64(stmt, i, v.m_Int); break;
        case TSqlValue::TKind::Float: rc = sqlite3_bind_double(stmt, i, v.m_Float); break;
        case TSqlValue::TKind::Text:
            rc = sqlite3_bind_text(stmt, i, v.m_Text.data(), int(v.m_Text.size()), SQLITE_STATIC);
            break;
        case TSqlValue::TKind::Blob:
            // The parameters stay as they are until the statement is
            // finalized (before Open, OpenEach or ExecSQL return): the
            // engine reads the bytes in place, a large picture is not copied.
            rc = sqlite3_bind_blob(stmt, i, v.m_Text.data(), int(v.m_Text.size()), SQLITE_STATIC);
            // An empty string still has a non-null data pointer, so an empty blob is stored as a
            // blob of length 0 and not as null.
            break;
        }
        if (rc != SQLITE_OK)
            Fail(sqlite3_extended_errcode(m_Db), sqlite3_errmsg(m_Db));
    }
}


void* TSqlQuery::Prepare()
{
    // The old rows go before anything can fail, so a failed statement never leaves the previous
    // result looking current.
    m_Active = false;
    std::vector<std::vector<TSqlValue>>().swap(m_Rows);   // the room of a large read goes too
    m_Columns.clear();
    m_ColumnIndex.clear();
    m_Row = 0;
    EnsureOpen();
    StmtGuard g;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_Db, m_Sql.c_str(), int(m_Sql.size()), &g.s, &tail) != SQLITE_OK)
        Fail(sqlite3_extended_errcode(m_Db), sqlite3_errmsg(m_Db));
    if (!g.s)
        throw EDatabaseError("empty statement");
    sqlite3_stmt* stmt = g.s;
    BindAll(stmt);
    Trace(stmt);
    int cols = sqlite3_column_count(stmt);
    for (int c = 0; c < cols; ++c) {
        const char* nm = sqlite3_column_name(stmt, c);
        m_Columns.emplace_back(nm ? nm : "");
        // The first of several columns with the same name wins, since emplace does not overwrite:
        // with "Id" and "ID", "id" finds column 0, and the second is reached only by index.
        m_ColumnIndex.emplace(LowerAscii(m_Columns.back()), c);
    }
    g.s = nullptr;   // the caller's now
    return stmt;
}

void TSqlQuery::ReadRow(void* p, std::vector<TSqlValue>& row)
{
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    const int cols = int(row.size());
    for (int c = 0; c < cols; ++c) {
        TSqlValue& v = row[size_t(c)];
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER: v.SetInteger(sqlite3_column_int64(stmt, c)); break;
        case SQLITE_FLOAT: v.SetFloat(sqlite3_column_double(stmt, c)); break;
        case SQLITE_TEXT: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            v.m_Kind = TSqlValue::TKind::Text;
            // The length comes from the engine and not from a terminator, so embedded zero bytes
            // survive. It is asked after the text pointer, because fetching the text may convert
            // the value and change its length.
            v.m_Text.assign(t ? t : "", size_t(sqlite3_column_bytes(stmt, c)));
            break;
        }
        case SQLITE_BLOB: {
            const auto* b = static_cast<const char*>(sqlite3_column_blob(stmt, c));
            v.m_Kind = TSqlValue::TKind::Blob;
            // The engine gives a null pointer for a blob of length 0, and assign needs a valid
            // one.
            v.m_Text.assign(b ? b : "", size_t(sqlite3_column_bytes(stmt, c)));
            break;
        }
        default: v.SetNull(); break;
        }
    }
}

void TSqlQuery::StepRows(void* p, const std::function<void()>& row)
{
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            Fail(sqlite3_extended_errcode(m_Db), sqlite3_errmsg(m_Db));
        row();
    }
}

void TSqlQuery::Open()
{
    StmtGuard g;
    g.s = static_cast<sqlite3_stmt*>(Prepare());
    const size_t cols = m_Columns.size();
    StepRows(g.s, [&] {
        m_Rows.emplace_back(cols);
        ReadRow(g.s, m_Rows.back());
    });
    // Set only after the last row, so a failure halfway leaves the query without a current row.
    m_Active = true;
}

void TSqlQuery::OpenEach(const std::function<void()>& row)
{
    StmtGuard g;
    g.s = static_cast<sqlite3_stmt*>(Prepare());
    // One row, its values' room used again from row to row.
    m_Rows.resize(1);
    m_Rows[0].resize(m_Columns.size());
    // Active before the first step, unlike in Open, because the callback reads its row through
    // Fields, which demands it.
    m_Active = true;
    // Clears the shared row on normal end and on an exception from the engine or the callback
    // alike.
    struct TDone {
        TSqlQuery& Q;
        ~TDone()
        {
            Q.m_Active = false;
            std::vector<std::vector<TSqlValue>>().swap(Q.m_Rows);
            Q.m_Row = 0;
        }
    } done{*this};
    StepRows(g.s, [&] {
        // The callback may have called Next, which would leave the following row unreadable.
        m_Row = 0;
        ReadRow(g.s, m_Rows[0]);
        row();
    });
}

int TSqlQuery::ExecSQL()
{
    m_Active = false;
    // Must precede the test for a kept statement, since opening the file installs the watch and
    // that forgets the kept one.
    EnsureOpen();
    sqlite3_stmt* stmt = nullptr;
    if (m_Kept && m_KeptSql == m_Sql) {
        stmt = static_cast<sqlite3_stmt*>(m_Kept);
    } else {
        ForgetKept();
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(m_Db, m_Sql.c_str(), int(m_Sql.size()), &stmt, &tail) != SQLITE_OK)
            Fail(sqlite3_extended_errcode(m_Db), sqlite3_errmsg(m_Db));
        if (!stmt)
            throw EDatabaseError("empty statement");
        m_Kept = stmt;
        m_KeptSql = m_Sql;
    }
    // Whatever happens, the kept statement is left reset and without the
    // values of this run (they are bound in place).
    struct TReset {
        sqlite3_stmt* S;
        ~TReset()
        {
            sqlite3_reset(S);
            sqlite3_clear_bindings(S);
        }
    } reset{stmt};
    // Binding comes after the guard is set up, so a missing parameter also leaves the kept
    // statement clean. The engine refuses to bind to a statement that has been stepped and not
    // reset.
    BindAll(stmt);
    Trace(stmt);
    int rc;
    // Rows a statement happens to return are stepped over, because its work is finished only at
    // SQLITE_DONE.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        Fail(sqlite3_extended_errcode(m_Db), sqlite3_errmsg(m_Db));
    // The count and any error message are taken before the guard resets the statement.
    return sqlite3_changes(m_Db);
}

void TSqlQuery::ExecScript(const std::string& script)
{
    EnsureOpen();
    char* err = nullptr;
    // Execution stops at the first failing statement; those before it keep their effect unless the
    // script opened a transaction itself.
    if (sqlite3_exec(m_Db, script.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "script failed";
        sqlite3_free(err);
        Fail(sqlite3_extended_errcode(m_Db), msg);
    }
}

std::int64_t TSqlQuery::LastInsertId() const
{
    return m_Db ? sqlite3_last_insert_rowid(m_Db) : 0;
}

const TSqlValue& TSqlQuery::FieldByName(const std::string& name) const
{
    auto it = m_ColumnIndex.find(LowerAscii(name));
    if (it == m_ColumnIndex.end())
        Fail(SQLITE_ERROR, "no such column: " + name);
    return Fields(it->second);
}

const TSqlValue& TSqlQuery::Fields(int i) const
{
    if (!m_Active || m_Row >= m_Rows.size())
        throw EDatabaseError("no current row");
    return m_Rows[m_Row].at(size_t(i));
}

std::string TSqlQuery::TakeBlob(int i)
{
    if (!m_Active || m_Row >= m_Rows.size())
        throw EDatabaseError("no current row");
    // Only text and blobs have bytes here; a number or null column gives an empty string.
    return std::move(m_Rows[m_Row].at(size_t(i)).m_Text);
}

void TSqlQuery::CreateDatabaseFile(const std::string& path)
{
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        throw EDatabaseError("file already exists: " + path);
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Setting user_version makes the engine write its header page; opening alone would leave a
    // file of zero bytes.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA user_version=1;", nullptr, nullptr, nullptr);
    std::string msg = db ? sqlite3_errmsg(db) : "cannot create database";
    if (db)
        sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        // A half-made file is removed, as it would otherwise make the next attempt fail with "file
        // already exists".
        std::remove(path.c_str());
        throw EDatabaseError("cannot create " + path + ": " + msg);
    }
}
