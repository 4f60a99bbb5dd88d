#include "TDBConU.h"

#include "TDBSchemaU.h"
#include "TFileOpsU.h"
#include "TIniFileU.h"

#include <cstdio>
#include <exception>
#include <filesystem>

TDBCon::TDBCon(std::string appPath, std::function<std::string()> projectPath)
    : m_AppPath(std::move(appPath)), m_ProjectPath(std::move(projectPath))
{
}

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
        if (r == 0)
            m_Query.SetConnectionString(std::string());
        return r < 0 ? -1 : 1;
    } catch (...) {
        return -1;
    }
}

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
    if (TrimStr(ProjectPath()).empty())
        return SetConnection(TemplatePath()) == 1 ? 1 : -1;
    return Connect();
}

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
        };
        // One transaction for the whole creation: a failing statement only
        // undoes itself, and the file is synced once instead of per table.
        // Should the transaction not commit, the statements run one by one.
        if (RunOnNewTemplate("begin") == 1) {
            createAll();
            if (RunOnNewTemplate("commit") != 1) {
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

int TDBCon::InTransaction(const std::function<bool(TSqlQuery&)>& fn)
{
    try {
        ResetQuery();
        Connect();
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
        m_Query.Close();
        m_Query.ClearSQL();
        m_Query.SetSQL(ok ? "COMMIT" : "ROLLBACK");
        m_Query.ExecSQL();
    } catch (const std::exception&) {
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
