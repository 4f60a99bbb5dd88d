#pragma once
// The one way to the project database: the shared query, the connection to
// the current project file and the database lock that every user of the
// query holds for the whole of a statement and the reading of its rows.
//
// Access rule of every store operation: Lock (skip all database work unless
// it gives 0); for each statement ResetQuery, Connect, set the statement,
// bind its parameters, Open and read or ExecSQL; Unlock on every path.
#include "TOSMutexU.h"
#include "TSqlQueryU.h"

#include <functional>
#include <string>

class TDBCon {
public:
    // appPath: the program folder ending in '/'; the template is
    // <appPath>DB_MYSYS.mdb. projectPath: where the current project path is
    // read from before every statement.
    TDBCon(std::string appPath, std::function<std::string()> projectPath);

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
    // Empties the tables of a new project file (never the template).
    int ClearProjectTables(const std::string& path);

    // Runs fn inside one transaction on the current project (the caller holds
    // the lock): committed when fn returns true, rolled back otherwise or when
    // it throws. Answers 1 committed, -1 rolled back.
    int InTransaction(const std::function<bool(TSqlQuery&)>& fn);

    TSqlQuery& Query() { return m_Query; }
    const std::string& ConnectionString() const { return m_ConnectionString; }
    std::string TemplatePath() const { return m_AppPath + "DB_MYSYS.mdb"; }
    std::string ProjectPath() const { return m_ProjectPath ? m_ProjectPath() : std::string(); }

    // Closes the file so that it can be copied or replaced as a whole. The
    // caller holds the lock.
    void Disconnect() { m_Query.Disconnect(); }

    // The database password setting. SQLite files carry no password; the
    // setting is kept so that the value travels with the project settings.
    std::string DatabasePassword = "Zirad";

private:
    std::string m_AppPath;
    std::function<std::string()> m_ProjectPath;
    std::string m_ConnectionString;
    TSqlQuery m_Query;
    TOSMutex m_Lock;
};
