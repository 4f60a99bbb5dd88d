#pragma once
// A project database on a real SQLite file in a temporary folder, made by
// the database layer itself, with the program's globals pointing at it and
// the four record stores created fresh for each test.
#include "TConfCaldrOptU.h"
#include "TConferenceInfoOptU.h"
#include "TDBConU.h"
#include "TMemberGupOptU.h"
#include "TMemberVectorOptU.h"
#include "TMsgConU.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class RecordsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the project file through a connection of its own.
    void Exec(const std::string& sql, const std::map<std::string, std::string>& params = {});
    // Rows of a query on the project file, every column as text.
    std::vector<std::map<std::string, std::string>> Rows(const std::string& sql,
                                                         const std::map<std::string, std::string>& params = {});
    int Count(const std::string& table);

    // Codes (with data) that the stores put on the request queue, oldest first.
    std::vector<tagMsgItem> TakeQueued();

    // Points the database layer at another file (for failure cases).
    void SetProjectPath(const std::string& path) { m_ProjectPath = path; }
    const std::string& ProjectPath() const { return m_ProjectPath; }

    static TOneMember Member(const std::string& number, const std::string& name = "name",
                             const std::string& card = "");
    static TOneConfCaldr Entry(const std::string& number, const std::string& name = "meeting");
    static TOneMemberGup Group(const std::string& number, const std::string& name = "group",
                               const std::vector<std::string>& members = {});

    plxtest::TTempDir m_Dir;
    std::string m_ProjectPath;
    std::string m_ProjectFile;
    TDBCon* m_DB = nullptr;
    TMsgCon* m_Queue = nullptr;
    TMemberVectorOpt* m_Members = nullptr;
    TConferenceInfoOpt* m_Info = nullptr;
    TConfCaldrOpt* m_Agenda = nullptr;
    TMemberGupOpt* m_Groups = nullptr;
};
