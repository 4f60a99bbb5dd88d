#pragma once
// A project database on a real SQLite file in a temporary folder, made by
// the database layer itself, with the program's database layer (g_DBCon)
// and request queue (g_MsgCon) pointing at it for each test.
//
// A suite's fixture derives from it: its SetUp calls ProjectFileFixture's
// first and then makes its stores; its TearDown clears and deletes them and
// then calls ProjectFileFixture's.
#include "TDBConU.h"
#include "TMsgConU.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace plxtest {
// The template project file of this test run, made once by the database
// layer (created with its tables while the project is missing). A new
// project is a copy of it.
const std::string& TemplateProjectFile();

// One row of a query: column name to text.
using TRow = std::map<std::string, std::string>;
// Runs a statement on a project file through a connection of its own, the
// parameters bound as text.
void ExecSql(const std::string& file, const std::string& sql, const TRow& params = {});
// Rows into a table of a project file, each row's values (column to text)
// bound as parameters, all in one transaction on a connection of its own.
void InsertRows(const std::string& file, const std::string& table, const std::vector<TRow>& rows);
// Rows of a query on a project file through a connection of its own, every
// column as text (blobs as their bytes).
std::vector<TRow> QueryRows(const std::string& file, const std::string& sql, const TRow& params = {});
}

class ProjectFileFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the project file through a connection of its own.
    void Exec(const std::string& sql, const std::map<std::string, std::string>& params = {});
    // Rows of a query on the project file, every column as text (blobs as
    // their bytes).
    std::vector<std::map<std::string, std::string>> Rows(const std::string& sql,
                                                         const std::map<std::string, std::string>& params = {});
    int Count(const std::string& table);

    // Codes (with data) that were put on the request queue, oldest first.
    std::vector<tagMsgItem> TakeQueued();

    // Points the database layer at another file (for failure cases).
    void SetProjectPath(const std::string& path) { m_ProjectPath = path; }
    const std::string& ProjectPath() const { return m_ProjectPath; }

    plxtest::TTempDir m_Dir;
    std::string m_ProjectPath;
    std::string m_ProjectFile;
    TDBCon* m_DB = nullptr;
    TMsgCon* m_Queue = nullptr;
};
