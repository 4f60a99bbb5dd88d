#pragma once
// The one way to the project database: the shared query, the connection to
// the current project file and the database lock that every user of the
// query holds for the whole of a statement and the reading of its rows.
//
// Every file the query opens carries the schema's indexes (created there
// when missing; see plxschema::Indexes).
//
// Access rule of every store operation: Lock (skip all database work unless
// it gives 0); for each statement ResetQuery, Connect, set the statement,
// bind its parameters, Open and read or ExecSQL; Unlock on every path.
#include "TOSMutexU.h"
#include "TRowJournalU.h"
#include "TSqlQueryU.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class TDBCon {
public:
    // dataPath: the folder of the written files ending in '/' (the program
    // folder, or the user's own: TProgramFolders); the template is
    // <dataPath>DB_MYSYS.mdb. projectPath: where the current project path is
    // read from before every statement.
    TDBCon(std::string dataPath, std::function<std::string()> projectPath);

    int Lock();
    int Unlock();
    int ResetQuery();
    int SetConnection(const std::string& path);
    int Connect();
    int ExecSQL(const std::string& text);
    int EnsureDatabase();
    int CreateDatabase();
    int CreateDatabaseFile();
    int ProjectFileExists();
    // Empties the tables of a new project file, all but the user accounts.
    // Only an existing file that is not the template is touched: 0 for an
    // empty path, 1 done, -1 when the file is missing, is the template, the
    // lock was not obtained or a delete failed.
    int ClearProjectTables(const std::string& path);

    // The creation statement of one table on the current project (the
    // template while the project file is missing); no lock of its own.
    // 1 created, -1 when the database reports an error.
    int CreateTable(const std::string& name);
    int CreateTableA01() { return CreateTable("A01"); }
    int CreateTableB02() { return CreateTable("B02"); }
    int CreateTableC03() { return CreateTable("C03"); }
    int CreateTableD04() { return CreateTable("D04"); }
    int CreateTableE05() { return CreateTable("E05"); }
    int CreateTableF06() { return CreateTable("F06"); }
    int CreateTableG07() { return CreateTable("G07"); }
    int CreateTableH08() { return CreateTable("H08"); }
    int CreateTableI09() { return CreateTable("I09"); }
    int CreateTableJ10() { return CreateTable("J10"); }
    int CreateTableK11() { return CreateTable("K11"); }
    int CreateTableL12() { return CreateTable("L12"); }
    int CreateTableM13() { return CreateTable("M13"); }
    int CreateTableN14() { return CreateTable("N14"); }
    int CreateTableP15() { return CreateTable("P15"); }
    int CreateTableQ16() { return CreateTable("Q16"); }
    int CreateTableR17() { return CreateTable("R17"); }
    int CreateTableS18() { return CreateTable("S18"); }
    // The first user account, right after A01 was created; 1 or -1.
    int InsertFirstAccount();

    // Runs fn inside one transaction on the current project (the caller holds
    // the lock): committed when fn returns true, rolled back otherwise or when
    // it throws. Answers 1 committed, -1 rolled back.
    int InTransaction(const std::function<bool(TSqlQuery&)>& fn);

    // What went wrong with which file at the last failure of the shared
    // query, as a sentence for the operator ("The project file ... is not a
    // database"); empty when no failure was recorded since ClearLastFailure.
    // Each takes the lock.
    std::string DescribeLastFailure(bool english);
    void ClearLastFailure();
    // The sentence for a failure code and message on a file.
    static std::string DescribeFailure(int code, const std::string& message, const std::string& path, bool english);

    // Whether a file can be opened as a project, as far as looking at it
    // tells, on a connection of its own that changes nothing: the file is
    // read only (a journal left over by a program that stopped mid-change
    // stays for the load to roll back) and a file held locked is not waited
    // for. Empty (no byte at all), NotDatabase (no database, a text file for
    // instance), Damaged (cut short, or its first page broken), LacksTables
    // (a database without the project's tables; their names in lacking),
    // InUse (another program holds it locked), ReadOnly (the file cannot be
    // written) and ReadOnlyFolder (its folder cannot be written: no journal
    // can be made there), which the load would only find when it writes.
    // None when it is a project, also when the file cannot be read at all
    // (missing, no permission) or waits for its journal to be rolled back:
    // the load then does that or says why.
    enum class TProjectFault { None, Empty, NotDatabase, Damaged, LacksTables, InUse, ReadOnly, ReadOnlyFolder };
    static TProjectFault CheckProjectFile(const std::string& path, std::vector<std::string>* lacking = nullptr);

    TSqlQuery& Query() { return m_Query; }
    const std::string& ConnectionString() const { return m_ConnectionString; }
    std::string TemplatePath() const { return m_DataPath + "DB_MYSYS.mdb"; }
    std::string ProjectPath() const { return m_ProjectPath ? m_ProjectPath() : std::string(); }

    // Closes the file so that it can be copied or replaced as a whole. The
    // caller holds the lock.
    void Disconnect() { m_Query.Disconnect(); }

    // The rows of the watched tables that the shared query changed
    // (TRowJournal), for a reader that keeps what it read up to date. The
    // caller holds the lock. WatchTable adds a table (once). RowChangesSince
    // connects to the current project, then answers the changes after
    // cursor; false when the reader must read afresh, also when another
    // connection committed to the file since the last call. Throws
    // EDatabaseError when the file cannot be read.
    void WatchTable(const std::string& table);
    bool RowChangesSince(std::uint64_t& cursor, std::vector<TRowJournal::TChange>& out);
    const TRowJournal& RowJournal() const { return m_Journal; }

    // The database password setting. SQLite files carry no password; the
    // setting is kept so that the value travels with the project settings.
    std::string DatabasePassword = "Zirad";

private:
    // Connects the query for the creation statements: the current project,
    // whose missing file falls back to the template; with no project path
    // at all, the template itself.
    int ConnectForCreation();
    // One statement without parameters on that connection; 1 or -1.
    int RunOnNewTemplate(const std::string& text);

    std::string m_DataPath;
    std::function<std::string()> m_ProjectPath;
    std::string m_ConnectionString;
    TSqlQuery m_Query;
    TOSMutex m_Lock;
    TRowJournal m_Journal;
    std::set<std::string> m_Watched;      // under the lock
    std::int64_t m_DataVersion = -1;      // the file's data version at the last RowChangesSince
};
