/*
 * Runs the statements on the project database through one shared query, m_Query, which is pointed
 * anew at the current project file before a statement. ResetQuery and Connect prepare it, and
 * ExecSQL, the creation methods and InTransaction build on them, turning exceptions into result
 * codes. CreateDatabase builds the template from the schema when neither the project file nor the
 * template exists. The failure texts are made from the error the query last recorded, whereas
 * CheckProjectFile examines a file on a query of its own. The journal and the watched tables are
 * shared state too, so callers hold the lock around them.
 */
#include "TDBConU.h"

#include "TDBSchemaU.h"
#include "TFileOpsU.h"
#include "TIniFileU.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

// projectPath is kept as a callback, not as a path: Connect asks it again each time, so a change
// of project takes effect at the next statement.
TDBCon::TDBCon(std::string dataPath, std::function<std::string()> projectPath)
    : m_DataPath(std::move(dataPath)), m_ProjectPath(std::move(projectPath))
{
    // A project file of an earlier version gets the indexes the live paths
    // look up by as soon as it is opened.
    m_Query.SetOpenStatements(plxschema::CreateIndexStatements());
}

void TDBCon::WatchTable(const std::string& table)
{
    // A table watched already leaves the journal as it is, so repeating the call does not force
    // readers to read afresh.
    if (!m_Watched.insert(table).second)
        return;
    // The whole set is passed, not just the new name. The callback captures this, so the object
    // must stay where it is while the query can still call it.
    m_Query.WatchRows(std::vector<std::string>(m_Watched.begin(), m_Watched.end()),
                      [this](const std::string& t, std::int64_t rowid) {
                          // An empty table name reports a change that cannot be put down to a
                          // single row; the journal is then marked as incomplete instead of
                          // recording it.
                          if (t.empty())
                              m_Journal.Lose();
                          else
                              m_Journal.Record(t, rowid);
                      });
    m_Journal.Lose();   // nothing of the new table was told before
}

bool TDBCon::RowChangesSince(std::uint64_t& cursor, std::vector<TRowJournal::TChange>& out)
{
    if (Connect() < 0)
        throw EDatabaseError("cannot connect to the project database");
    // Read after Connect, so that the version belongs to the current file, and compared before the
    // journal is asked, so that a commit from another connection makes Since refuse the old
    // cursor.
    const std::int64_t version = m_Query.DataVersion();
    if (version != m_DataVersion) {
        m_DataVersion = version;
        m_Journal.Lose();
    }
    return m_Journal.Since(cursor, out);
}

// An exception becomes -1, so callers need one test only: anything but 0 means that the lock is
// not held and Unlock must not be called.
int TDBCon::Lock()
{
    try {
        return m_Lock.Lock();
    } catch (...) {
        return -1;
    }
}

int TDBCon::Unlock()
{
    return m_Lock.Unlock();
}

// Closes the result set before clearing the text, so that the next statement starts without the
// rows or SQL of the previous one.
int TDBCon::ResetQuery()
{
    try {
        m_Query.Close();
        m_Query.ClearSQL();
        return 1;
    } catch (...) {
        return -1;
    }
}

// Answers 0 for a blank path and then changes nothing. Otherwise m_ConnectionString holds the file
// really used, which is the template when the wanted file is missing, so it can differ from the
// path passed in.
int TDBCon::SetConnection(const std::string& path)
{
    try {
        std::string p = TrimStr(path);
        if (p.empty())
            return 0;
        if (!plxfile::FileExists(p))
            p = TemplatePath();
        m_ConnectionString = p;
        m_Query.SetConnectionString(p);
        return 1;
    } catch (...) {
        return -1;
    }
}

int TDBCon::Connect()
{
    try {
        int r = SetConnection(ProjectPath());
        // With no project path the query must not stay on the previous project's file, so its
        // connection string is emptied. This still answers 1; only a failure gives -1.
        if (r == 0)
            m_Query.SetConnectionString(std::string());
        return r < 0 ? -1 : 1;
    } catch (...) {
        return -1;
    }
}

// Takes no lock, so the caller must hold it. Blank text answers 0 before the query is touched; 1
// says that the statement ran, not how many rows it changed.
int TDBCon::ExecSQL(const std::string& text)
{
    if (TrimStr(text).empty())
        return 0;
    try {
        if (ResetQuery() < 0 || Connect() < 0)
            return -1;
        m_Query.SetSQL(text);
        m_Query.ExecSQL();
        return 1;
    } catch (...) {
        return -1;
    }
}

int TDBCon::EnsureDatabase()
{
    bool locked = false;
    try {
        if (Lock() == 0) {
            locked = true;
            CreateDatabase();
            // Reset before Unlock, so that an exception thrown by Unlock does not make the handler
            // below unlock a second time.
            locked = false;
            Unlock();
        }
        return 1;
    } catch (...) {
        if (locked)
            Unlock();
        return 0;
    }
}

// The three results matter to CreateDatabase: it stops only at 1, so a lookup that failed (-1) is
// handled like a missing file (0).
int TDBCon::ProjectFileExists()
{
    try {
        return plxfile::FileExists(TrimStr(ProjectPath())) ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

int TDBCon::CreateDatabaseFile()
{
    try {
        TSqlQuery::CreateDatabaseFile(TemplatePath());
        return 1;
    } catch (...) {
        return -1;
    }
}

int TDBCon::ConnectForCreation()
{
    // Connect would leave the query without a file when there is no project path, so the template
    // is named directly. A project path whose file is missing reaches the template as well,
    // through the fallback in SetConnection.
    if (TrimStr(ProjectPath()).empty())
        return SetConnection(TemplatePath()) == 1 ? 1 : -1;
    return Connect();
}

// Resolves the path anew at each call. The transaction in CreateDatabase spans many such calls and
// CreateTable, so it relies on all of them arriving at the same file.
int TDBCon::RunOnNewTemplate(const std::string& text)
{
    try {
        if (ResetQuery() < 0 || ConnectForCreation() < 0)
            return -1;
        m_Query.SetSQL(text);
        m_Query.ExecSQL();
        return 1;
    } catch (...) {
        return -1;
    }
}

int TDBCon::CreateTable(const std::string& name)
{
    try {
        const plxschema::TTableDef* t = plxschema::FindTable(name);
        // An unknown name is refused before the query is reset, so its state stays as it was.
        if (!t)
            return -1;
        if (ResetQuery() < 0 || ConnectForCreation() < 0)
            return -1;
        m_Query.SetSQL(plxschema::CreateTableStatement(*t));
        m_Query.ExecSQL();
        return 1;
    } catch (...) {
        return -1;
    }
}

int TDBCon::InsertFirstAccount()
{
    try {
        if (ResetQuery() < 0 || ConnectForCreation() < 0)
            return -1;
        plxschema::InsertFirstAccount(m_Query);
        return 1;
    } catch (...) {
        return -1;
    }
}

int TDBCon::CreateDatabase()
{
    try {
        // The template serves in place of a missing project file, so nothing is created while the
        // project file is there.
        if (ProjectFileExists() == 1)
            return 1;
        if (CreateDatabaseFile() != 1)
            return 1;   // the template exists already, or cannot be written
        // A table that cannot be created is left out; the next one is still
        // created. The first account goes in only when A01 was created.
        auto createAll = [this] {
            for (const auto& t : plxschema::Tables()) {
                if (CreateTable(t.Name) == 1 && t.Name == "A01")
                    InsertFirstAccount();
            }
            // The indexes come after the tables they name. When a table was left out, just its own
            // indexes fail, because the result of each statement is ignored here.
            for (const std::string& index : plxschema::CreateIndexStatements())
                RunOnNewTemplate(index);
        };
        // One transaction for the whole creation: a failing statement only
        // undoes itself, and the file is synced once instead of per table.
        // Should the transaction not commit, the statements run one by one.
        if (RunOnNewTemplate("begin") == 1) {
            createAll();
            if (RunOnNewTemplate("commit") != 1) {
                // Ends the transaction that did not commit. Otherwise the repeated statements
                // would still run inside it instead of one by one.
                RunOnNewTemplate("rollback");
                createAll();
            }
        } else {
            createAll();
        }
        ResetQuery();
        return 1;
    } catch (...) {
        return -1;
    }
}

int TDBCon::ClearProjectTables(const std::string& path)
{
    const std::string p = TrimStr(path);
    if (p.empty())
        return 0;
    // Only an existing project file is emptied: a copy of the template that
    // failed must not send the deletes to the template through the
    // missing-file fallback, and the template itself is never emptied.
    try {
        if (!plxfile::FileExists(p))
            return -1;
        std::error_code ec;
        // Compares the files themselves, not the spelling, so a link or a relative path to the
        // template is recognised too. When the comparison reports an error, the path counts as a
        // different file.
        if (std::filesystem::equivalent(p, TemplatePath(), ec) && !ec)
            return -1;
    } catch (...) {
        return -1;
    }
    if (Lock() != 0)
        return -1;
    bool allDone = true;
    try {
        // A01 keeps the accounts: a new project starts with the template's users.
        for (const auto& t : plxschema::Tables()) {
            if (t.Name == "A01")
                continue;
            try {
                ResetQuery();
                // The file itself, never the template fallback: a file that
                // vanished meanwhile makes the statement fail.
                m_ConnectionString = p;
                m_Query.SetConnectionString(p);
                // A table name cannot be bound as a parameter. Joining it to the text works
                // because the names come from the schema, not from input.
                m_Query.SetSQL("delete from " + t.Name);
                m_Query.ExecSQL();
            } catch (...) {
                allDone = false;   // that table keeps its rows; the others are still emptied
            }
        }
        ResetQuery();
        Unlock();
        return allDone ? 1 : -1;
    } catch (...) {
        Unlock();
        return -1;
    }
}

// The callback gets the shared query with the transaction already open; it must leave BEGIN,
// COMMIT and ROLLBACK to this method and may not point the query at another file.
int TDBCon::InTransaction(const std::function<bool(TSqlQuery&)>& fn)
{
    try {
        ResetQuery();
        Connect();
        // IMMEDIATE claims SQLite's write lock at once, so a file that another program is writing
        // fails here, before fn has done any work, and not at its first write.
        m_Query.SetSQL("BEGIN IMMEDIATE");
        m_Query.ExecSQL();
    } catch (const std::exception&) {
        return -1;
    }
    bool ok = false;
    try {
        ok = fn(m_Query);
    } catch (const std::exception&) {
        ok = false;
    }
    try {
        // The callback may have left a result set open, and its text is still set; both go before
        // the closing statement.
        m_Query.Close();
        m_Query.ClearSQL();
        m_Query.SetSQL(ok ? "COMMIT" : "ROLLBACK");
        m_Query.ExecSQL();
    } catch (const std::exception&) {
        // A COMMIT that failed, for instance on a busy file, can leave the transaction open, and
        // the next BEGIN would then fail. SQLite may also have rolled back by itself; the ROLLBACK
        // then raises an error, which is ignored.
        try {
            m_Query.ClearSQL();
            m_Query.SetSQL("ROLLBACK");
            m_Query.ExecSQL();
        } catch (...) {
        }
        return -1;
    }
    return ok ? 1 : -1;
}

// ---------------------------------------------------------------- failures

std::string TDBCon::DescribeFailure(int code, const std::string& message, const std::string& path, bool english)
{
    if (code == 0 && message.empty())
        return std::string();
    const std::string file = "\"" + path + "\"";
    // Matches only at the start of the message and hands back the rest: "no such table: D04" with
    // the first head gives "D04". Without a match, out is left unchanged.
    auto after = [&](const char* head, std::string& out) {
        if (message.rfind(head, 0) != 0)
            return false;
        out = message.substr(std::strlen(head));
        return true;
    };
    std::string name;
    // These two are told by their text, since SQLite reports them under its general error code,
    // which the switch below could not tell apart.
    if (after("no such table: ", name))
        return english ? "The project file " + file + " lacks the table " + name + "."
                       : "项目文件 " + file + " 缺少数据表 " + name + "。";
    if (after("no such column: ", name))
        return english ? "The project file " + file + " lacks the column " + name + "."
                       : "项目文件 " + file + " 缺少字段 " + name + "。";
    // A value the table refuses: "CHECK constraint failed: length(D002)<=50",
    // "UNIQUE constraint failed: D04.D001".
    if ((code & 0xFF) == SQLITE_CONSTRAINT || message.find("constraint failed") != std::string::npos) {
        std::string column;
        // For "CHECK constraint failed: length(D002)<=50" the 7 characters of "length(" are
        // skipped and the text up to the bracket is taken, giving D002. This depends on the form
        // of the CHECK that ColumnDefinition writes.
        if (auto l = message.find("length("); l != std::string::npos) {
            auto e = message.find(')', l);
            if (e != std::string::npos)
                column = message.substr(l + 7, e - l - 7);
            return english ? "A value is longer than the column " + column + " of the project file " + file + " allows."
                           : "某个值超出项目文件 " + file + " 中字段 " + column + " 的长度。";
        }
        if (after("UNIQUE constraint failed: ", column))
            return english ? "A value of " + column + " is already in the project file " + file + "."
                           : "项目文件 " + file + " 中的 " + column + " 已有相同的值。";
        return english ? "A value breaks a rule of the project file " + file + "."
                       : "某个值违反了项目文件 " + file + " 中数据表的规则。";
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // The low byte is SQLite's primary code; extended codes add detail above it. For example 1032
    // & 0xFF is 8, SQLITE_READONLY.
    switch (code & 0xFF) {
    case SQLITE_NOTADB:
        return english ? "The file " + file + " is not a project database."
                       : "文件 " + file + " 不是项目数据库。";
    case SQLITE_CORRUPT:
        return english ? "The project file " + file + " is damaged." : "项目文件 " + file + " 已损坏。";
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        // The folder is looked at first because SQLite creates its journal beside the file: a
        // writable file in a read-only folder still cannot be changed.
        if (!folder.empty() && ::access(folder.c_str(), W_OK) != 0)
            return english ? "The project file " + file + " is in a read-only folder (" + folder +
                                 "): it cannot be changed there."
                           : "项目文件 " + file + " 所在的文件夹（" + folder + "）是只读的，无法修改该文件。";
        if ((code & 0xFF) == SQLITE_READONLY ||
            (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0))
            return english ? "The project file " + file + " is read-only: it cannot be changed."
                           : "项目文件 " + file + " 是只读的，无法修改。";
        if (::access(path.c_str(), F_OK) != 0)
            return english ? "The project file " + file + " does not exist." : "项目文件 " + file + " 不存在。";
        return english ? "The project file " + file + " cannot be opened." : "无法打开项目文件 " + file + "。";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return english ? "The project file " + file + " is in use by another program."
                       : "项目文件 " + file + " 正被其他程序使用。";
    case SQLITE_FULL:
        return english ? "The disk of the project file " + file + " is full." : "项目文件 " + file + " 所在的磁盘已满。";
    case SQLITE_IOERR:
        return english ? "The project file " + file + " cannot be read or written (input/output error)."
                       : "项目文件 " + file + " 读写出错。";
    default:
        break;
    }
    return english ? "The project file " + file + " cannot be used: " + message + "."
                   : "项目文件 " + file + " 无法使用（" + message + "）。";
}

namespace {
// A database file cut short (a copy broken off, a full disk): its header
// names more pages than the file holds. The header's page count is only
// trusted when the writer kept it valid (its version mark equals the change
// counter), as the engine itself does.
bool ShorterThanItsHeader(const std::string& path, std::uintmax_t size)
{
    // 100 bytes is the length of the header at the start of an SQLite file; its numbers are stored
    // with the high byte first.
    unsigned char h[100] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    const size_t got = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    if (got != sizeof h)
        return true;   // not even a whole header
    auto u32 = [&](int at) {
        return (std::uint32_t(h[at]) << 24) | (std::uint32_t(h[at + 1]) << 16) | (std::uint32_t(h[at + 2]) << 8) |
               std::uint32_t(h[at + 3]);
    };
    // The size is a 16-bit field, so 0x10 0x00 means 4096. The largest size, 65536, does not fit
    // and is stored as 1.
    std::uint32_t pageSize = (std::uint32_t(h[16]) << 8) | h[17];
    if (pageSize == 1)
        pageSize = 65536;
    const std::uint32_t pages = u32(28);
    if (pages == 0 || u32(24) != u32(92))
        return false;
    // With 10 pages of 4096 bytes the header promises 40960 bytes, so a file of 36864 is short.
    // The widening comes before the multiplication, which could overflow 32 bits. A file longer
    // than promised passes.
    return std::uintmax_t(pages) * pageSize > size;
}
}

TDBCon::TProjectFault TDBCon::CheckProjectFile(const std::string& path, std::vector<std::string>* lacking)
{
    if (lacking)
        lacking->clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return TProjectFault::None;
    if (size == 0)
        return TProjectFault::Empty;
    // A separate query keeps the shared one, its last recorded failure and its connection out of
    // this, so no lock is needed.
    TSqlQuery q;
    q.SetLookOnly(true);
    q.SetConnectionString(path);
    try {
        std::set<std::string> held;
        q.SetSQL("select name from sqlite_master where type = 'table'");
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            std::string n = q.Fields(0).AsString();
            for (char& c : n)
                c = char(std::toupper(static_cast<unsigned char>(c)));   // table names compare without case
            held.insert(n);
        }
        std::vector<std::string> missing;
        // The schema writes its names in capitals, which is why the names found were raised to
        // capitals above. Tables unknown to the schema do no harm.
        for (const auto& t : plxschema::Tables())
            if (!held.count(t.Name))
                missing.push_back(t.Name);
        // This goes before the length check, so a file with both faults is reported as lacking
        // tables. The list is filled in this case only.
        if (!missing.empty()) {
            if (lacking)
                *lacking = std::move(missing);
            return TProjectFault::LacksTables;
        }
        if (ShorterThanItsHeader(path, size))
            return TProjectFault::Damaged;
    } catch (const EDatabaseError&) {
        switch (q.LastErrorCode() & 0xFF) {
        case SQLITE_NOTADB: return TProjectFault::NotDatabase;
        case SQLITE_CORRUPT: return TProjectFault::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return TProjectFault::InUse;
        default: return TProjectFault::None;   // a left-over journal included: the load rolls it back
        }
    }
    // A project the load could read but not write.
    if (::access(path.c_str(), W_OK) != 0)
        return TProjectFault::ReadOnly;
    // A bare file name has no parent folder in its text; making the path absolute first yields the
    // folder to test.
    const std::string folder = std::filesystem::absolute(path, ec).parent_path().string();
    if (!ec && ::access(folder.c_str(), W_OK) != 0)
        return TProjectFault::ReadOnlyFolder;
    return TProjectFault::None;
}

std::string TDBCon::DescribeLastFailure(bool english)
{
    // The lock keeps another user's statement from replacing the code, message and path while they
    // are read. An empty answer can therefore also mean that the lock was not obtained.
    if (Lock() != 0)
        return std::string();
    std::string out;
    try {
        out = DescribeFailure(m_Query.LastErrorCode(), m_Query.LastErrorMessage(), m_Query.ConnectionString(), english);
    } catch (...) {
    }
    Unlock();
    return out;
}

void TDBCon::ClearLastFailure()
{
    if (Lock() != 0)
        return;
    m_Query.ClearLastError();
    Unlock();
}
