#pragma once
// The query class every statement of the program runs on: a statement text,
// named parameters (":name") bound as values, and the rows of an opened
// statement read by column name. Rows are read into memory on Open, so moving
// through them and counting them never touches the file again.
//
// The connection string is the path of the SQLite file. The file is opened
// when the first statement runs and kept open while the path stays the same;
// it is closed by Disconnect (before the file is replaced or copied by
// another process) and whenever a different path is set.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSqlValue {
public:
    enum class TKind { Null, Integer, Float, Text, Blob };

    TSqlValue() = default;
    TKind Kind() const { return m_Kind; }
    bool IsNull() const { return m_Kind == TKind::Null; }

    std::string AsString() const;       // numbers in decimal; null as ""
    std::int64_t AsInt64() const;       // text converted; null or not a number as 0
    int AsInteger() const { return int(AsInt64()); }
    double AsFloat() const;
    bool AsBoolean() const { return AsInt64() != 0; }
    const std::string& AsBlob() const { return m_Text; }   // bytes of a blob or text

    void SetNull() { m_Kind = TKind::Null; m_Text.clear(); }
    void SetInteger(std::int64_t v) { m_Kind = TKind::Integer; m_Int = v; m_Text.clear(); }
    void SetFloat(double v) { m_Kind = TKind::Float; m_Float = v; m_Text.clear(); }
    void SetString(std::string v) { m_Kind = TKind::Text; m_Text = std::move(v); }
    void SetBlob(std::string bytes) { m_Kind = TKind::Blob; m_Text = std::move(bytes); }

private:
    friend class TSqlQuery;
    TKind m_Kind = TKind::Null;
    std::int64_t m_Int = 0;
    double m_Float = 0;
    std::string m_Text;
};

class TSqlQuery {
public:
    TSqlQuery();
    ~TSqlQuery();
    TSqlQuery(const TSqlQuery&) = delete;
    TSqlQuery& operator=(const TSqlQuery&) = delete;

    // The database file. Setting a different path closes the open connection.
    void SetConnectionString(const std::string& path);
    // Statements run each time the file is opened, before the first
    // statement of the caller; one that fails (a read-only file, a table the
    // file lacks) is passed over.
    void SetOpenStatements(std::vector<std::string> statements) { m_OpenStatements = std::move(statements); }
    const std::string& ConnectionString() const { return m_Path; }
    void Disconnect();
    // A look at a file that must change nothing: the file is opened for
    // reading only (a left-over journal is then not rolled back into it; the
    // statement fails with SQLITE_READONLY_ROLLBACK instead), and a file
    // another connection holds locked fails at once with SQLITE_BUSY instead
    // of being waited for. Set it before the first statement.
    void SetLookOnly(bool lookOnly) { m_LookOnly = lookOnly; }

    // Closes the rows of the last Open and clears the parameters.
    void Close();
    bool Active() const { return m_Active; }

    // The statement text: exactly one statement.
    void ClearSQL();
    void SetSQL(const std::string& text);
    void AddSQL(const std::string& text);
    const std::string& SQL() const { return m_Sql; }

    // A parameter of the statement by name, without its colon.
    TSqlValue& ParamByName(const std::string& name);

    // Runs a statement that returns rows and reads them all. Throws EDatabaseError.
    void Open();
    // Runs a statement that returns rows and hands them over one at a time:
    // row runs with each row as the current one (Fields, FieldByName and
    // TakeBlob read it), and only that row is held, so a large read never
    // holds every row at once. Afterwards the query holds no row (Eof).
    // Throws EDatabaseError, also what row throws. row must not run another
    // statement on this query nor change its parameters (the statement is
    // still reading them).
    void OpenEach(const std::function<void()>& row);
    // Runs a statement that returns no rows; answers the number of rows
    // changed. Throws EDatabaseError. The statement stays prepared (reset,
    // holding no lock and no values) while the text and the file stay the
    // same, so that a statement run once per record is compiled once.
    int ExecSQL();
    // Runs several statements with no parameters (schema scripts). Throws.
    void ExecScript(const std::string& script);

    std::int64_t LastInsertId() const;

    // Row changes: changed is told of every row this query's connection
    // inserts, updates or deletes in one of the tables named, by table and
    // rowid, as the statement makes the change (also a change its
    // transaction later undoes: whoever listens reads the row again rather
    // than trust it). A delete of a whole watched table goes row by row so
    // that it is told too. changed("", 0) each time the file is opened,
    // when anything may have changed. One listener (the last set); set it
    // while no statement runs on this query.
    using TRowChanged = std::function<void(const std::string& table, std::int64_t rowid)>;
    void WatchRows(std::vector<std::string> tables, TRowChanged changed);
    // A number that changes whenever another connection commits to the file
    // (the engine's data version); this query's own commits leave it. Opens
    // the file when needed; throws EDatabaseError.
    std::int64_t DataVersion();

    // Sees the text of every statement that Open, OpenEach or ExecSQL runs
    // on any query, with its parameters' values written in (for checking
    // what a path asks of the file); none by default. Set it only while no
    // other thread runs statements.
    using TTrace = std::function<void(const std::string& sql)>;
    static void SetTrace(TTrace trace);

    // Creates a new, empty database file; throws EDatabaseError when a file
    // already exists at the path or it cannot be written.
    static void CreateDatabaseFile(const std::string& path);

    // The last failure of the database engine on this query: its result code
    // (extended) and message; 0 and empty when none since ClearLastError.
    int LastErrorCode() const { return m_LastCode; }
    const std::string& LastErrorMessage() const { return m_LastMessage; }
    void ClearLastError();

    bool Eof() const { return !m_Active || m_Row >= m_Rows.size(); }
    void First() { m_Row = 0; }
    void Next() { if (m_Row < m_Rows.size()) ++m_Row; }
    int RecordCount() const { return int(m_Rows.size()); }
    int FieldCount() const { return int(m_Columns.size()); }
    const std::string& FieldName(int i) const { return m_Columns.at(size_t(i)); }
    // A column of the current row; throws EDatabaseError for an unknown column
    // or when there is no current row.
    const TSqlValue& FieldByName(const std::string& name) const;
    const TSqlValue& Fields(int i) const;
    // The bytes of a column of the current row, moved out (the row keeps an
    // empty value): a large blob read once is then held once. Throws as Fields.
    std::string TakeBlob(int i);

private:
    [[noreturn]] void Fail(int code, const std::string& message) const;
    void EnsureOpen();
    void BindAll(void* stmt);
    // Empties the rows and answers the statement prepared with its
    // parameters bound (the caller finalizes it); the statement's columns
    // become the query's.
    void* Prepare();
    // Steps a prepared statement to its end, running row at each row.
    void StepRows(void* stmt, const std::function<void()>& row);
    // The current row of a stepped statement into row.
    static void ReadRow(void* stmt, std::vector<TSqlValue>& row);

    void ForgetKept();
    static void Trace(void* stmt);
    // The row watch on the open connection (none when no table is watched).
    void InstallWatch();
    static void OnRowChanged(void* self, int op, const char* db, const char* table, long long rowid);
    static int OnAuthorize(void* self, int action, const char* a, const char* b, const char* db, const char* trigger);
    bool Watched(const char* table) const;

    std::string m_Path;
    bool m_LookOnly = false;
    std::vector<std::string> m_OpenStatements;
    std::vector<std::string> m_Watched;   // tables whose row changes are told
    TRowChanged m_RowChanged;
    sqlite3* m_Db = nullptr;
    void* m_Kept = nullptr;   // the statement ExecSQL ran last, for m_KeptSql
    std::string m_KeptSql;
    std::string m_Sql;
    std::map<std::string, TSqlValue> m_Params;
    std::vector<std::string> m_Columns;
    std::map<std::string, int> m_ColumnIndex;   // lower-case name -> index
    std::vector<std::vector<TSqlValue>> m_Rows;
    size_t m_Row = 0;
    bool m_Active = false;
    mutable int m_LastCode = 0;
    mutable std::string m_LastMessage;
};
