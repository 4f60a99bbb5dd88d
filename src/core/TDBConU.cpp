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
        ResetQuery();
        Connect();
        m_Query.SetSQL(text);
        m_Query.ExecSQL();
        return 1;
    } catch (const std::exception&) {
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

int TDBCon::CreateDatabase()
{
    try {
        if (ProjectFileExists() == 1)
            return 1;
        if (CreateDatabaseFile() != 1)
            return 1;
        for (const auto& t : plxschema::Tables()) {
            try {
                ResetQuery();
                Connect();
                m_Query.SetSQL(plxschema::CreateTableStatement(t));
                m_Query.ExecSQL();
            } catch (const std::exception&) {
                continue;   // a table that cannot be created is left out
            }
            if (t.Name == "A01") {
                try {
                    ResetQuery();
                    Connect();
                    plxschema::InsertFirstAccount(m_Query);
                } catch (const std::exception&) {
                }
            }
        }
        return 1;
    } catch (...) {
        return -1;
    }
}

int TDBCon::ClearProjectTables(const std::string& path)
{
    std::string p = TrimStr(path);
    if (p.empty())
        return 0;
    try {
        // A path that is not an existing project file (or that names the
        // template itself) is never emptied: the fallback of SetConnection
        // would otherwise send the deletes to the template.
        if (!plxfile::FileExists(p))
            return -1;
        std::error_code ec;
        if (std::filesystem::equivalent(p, TemplatePath(), ec) && !ec)
            return -1;
        for (const auto& t : plxschema::Tables()) {
            try {
                ResetQuery();
                SetConnection(p);
                m_Query.SetSQL("DELETE FROM " + t.Name);
                m_Query.ExecSQL();
            } catch (const std::exception&) {
            }
        }
        return 1;
    } catch (...) {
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
