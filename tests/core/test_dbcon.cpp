// The database layer on real SQLite files: connection to the project file or
// the template, creation of a missing template, statements that fail, and
// the database lock across threads.
#include "TDBConU.h"
#include "TDBSchemaU.h"
#include "TFileOpsU.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <thread>

namespace {
using namespace std::chrono_literals;
using plxtest::TTempDir;
using plxtest::WaitUntil;

int Count(const std::string& file, const std::string& table)
{
    TSqlQuery q;
    q.SetConnectionString(file);
    q.SetSQL("select count(*) as n from " + table);
    q.Open();
    return q.FieldByName("n").AsInteger();
}

int TableCount(const std::string& file)
{
    TSqlQuery q;
    q.SetConnectionString(file);
    q.SetSQL("select count(*) as n from sqlite_master where type='table'");
    q.Open();
    return q.FieldByName("n").AsInteger();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class DBConTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Project = m_Dir.File("meeting.plx");
        m_DB = std::make_unique<TDBCon>(m_Dir.Path(), [this] { return m_Project; });
    }
    std::string Template() const { return m_Dir.File("DB_MYSYS.mdb"); }

    // A project file made from a freshly created template.
    void MakeProject()
    {
        std::string keep = m_Project;
        m_Project = m_Dir.File("none.plx");
        ASSERT_EQ(m_DB->EnsureDatabase(), 1);
        m_Project = keep;
        ASSERT_TRUE(plxfile::CopyFileOverwrite(Template(), m_Project));
    }

    // Whether another thread obtains the lock right now (it releases it again).
    bool LockFreeForOthers()
    {
        std::atomic<int> got{-2};
        std::thread t([&] {
            int r = m_DB->Lock();
            if (r == 0)
                m_DB->Unlock();
            got = r;
        });
        bool done = WaitUntil([&] { return got != -2; }, 2s);
        if (!done)
            m_DB->Unlock();   // let the thread finish
        t.join();
        return done && got == 0;
    }

    TTempDir m_Dir;
    std::string m_Project;
    std::unique_ptr<TDBCon> m_DB;
};

TEST_F(DBConTest, SetConnectionTrimsFallsBackToTheTemplateAndIgnoresEmptyPaths)
{
    WriteFile(m_Project, "");
    EXPECT_EQ(m_DB->SetConnection("  " + m_Project + "\t\r\n"), 1);
    EXPECT_EQ(m_DB->ConnectionString(), m_Project);
    EXPECT_EQ(m_DB->Query().ConnectionString(), m_Project);

    EXPECT_EQ(m_DB->SetConnection(m_Dir.File("gone.plx")), 1);
    EXPECT_EQ(m_DB->ConnectionString(), Template());

    for (const char* blank : {"", "   ", " \t\r\n "}) {
        EXPECT_EQ(m_DB->SetConnection(blank), 0);
        EXPECT_EQ(m_DB->ConnectionString(), Template());   // unchanged
        EXPECT_EQ(m_DB->Query().ConnectionString(), Template());
    }
    EXPECT_EQ(m_DB->DatabasePassword, "Zirad");
}

TEST_F(DBConTest, ExecSQLRunsNothingForBlankTextAndFailsWithoutAProjectPath)
{
    MakeProject();
    ASSERT_EQ(m_DB->Lock(), 0);
    EXPECT_EQ(m_DB->ExecSQL(""), 0);
    EXPECT_EQ(m_DB->ExecSQL(" \t\r\n"), 0);
    EXPECT_EQ(m_DB->ExecSQL("insert into J10(J001,J002) values('1','Press')"), 1);
    EXPECT_EQ(m_DB->ExecSQL("this is not sql"), -1);

    // An empty project path leaves the query without a file: the statement fails.
    std::string keep = m_Project;
    m_Project = "  ";
    EXPECT_EQ(m_DB->Connect(), 1);
    EXPECT_EQ(m_DB->Query().ConnectionString(), "");
    EXPECT_EQ(m_DB->ExecSQL("delete from J10"), -1);
    m_Project = keep;
    EXPECT_EQ(m_DB->Unlock(), 1);
    EXPECT_EQ(Count(m_Project, "J10"), 1);
    EXPECT_EQ(Count(Template(), "J10"), 0);
}

TEST_F(DBConTest, EnsureDatabaseWithBothFilesMissingCreatesTheTemplateOnce)
{
    EXPECT_EQ(m_DB->ProjectFileExists(), 0);
    EXPECT_EQ(m_DB->EnsureDatabase(), 1);
    ASSERT_TRUE(plxfile::FileExists(Template()));
    EXPECT_FALSE(plxfile::FileExists(m_Project));
    EXPECT_EQ(TableCount(Template()), 18);
    EXPECT_EQ(Count(Template(), "A01"), 1);

    // Again: the template is there, nothing is created or added.
    EXPECT_EQ(m_DB->EnsureDatabase(), 1);
    EXPECT_EQ(Count(Template(), "A01"), 1);
    EXPECT_EQ(m_DB->CreateDatabaseFile(), -1);   // an existing file is a failure
    EXPECT_TRUE(LockFreeForOthers());
}

TEST_F(DBConTest, EnsureDatabaseWithTheTemplatePresentCreatesNothingAndStatementsGoThere)
{
    ASSERT_EQ(m_DB->EnsureDatabase(), 1);
    ASSERT_EQ(m_DB->Lock(), 0);
    ASSERT_EQ(m_DB->ExecSQL("insert into J10(J001,J002) values('7','Guests')"), 1);
    m_DB->Unlock();

    EXPECT_EQ(m_DB->EnsureDatabase(), 1);
    EXPECT_FALSE(plxfile::FileExists(m_Project));
    EXPECT_EQ(Count(Template(), "J10"), 1);
    EXPECT_EQ(Count(Template(), "A01"), 1);
    EXPECT_EQ(m_DB->ConnectionString(), Template());
}

TEST_F(DBConTest, EnsureDatabaseWithTheProjectPresentCreatesNothing)
{
    WriteFile(m_Project, "");
    EXPECT_EQ(m_DB->ProjectFileExists(), 1);
    EXPECT_EQ(m_DB->EnsureDatabase(), 1);
    EXPECT_FALSE(plxfile::FileExists(Template()));
}

// The live paths look up by the schema's indexes: a new template has them,
// and a project file of an earlier version (without them) gets them the
// first time the database layer opens it.
TEST_F(DBConTest, EveryProjectFileCarriesTheIndexesOfTheLivePaths)
{
    MakeProject();
    auto indexes = [](const std::string& file) {
        std::set<std::string> names;
        TSqlQuery q;
        q.SetConnectionString(file);
        q.SetSQL("select name from sqlite_master where type = 'index'");
        q.Open();
        for (; !q.Eof(); q.Next())
            names.insert(q.Fields(0).AsString());
        return names;
    };
    std::set<std::string> wanted;
    for (const plxschema::TIndexDef& i : plxschema::Indexes())
        wanted.insert(i.Name);
    EXPECT_EQ(indexes(Template()), wanted);
    {
        TSqlQuery q;
        q.SetConnectionString(m_Project);
        for (const std::string& name : wanted) {
            q.SetSQL("drop index " + name);
            q.ExecSQL();
        }
    }
    ASSERT_TRUE(indexes(m_Project).empty());
    ASSERT_EQ(m_DB->Lock(), 0);
    EXPECT_EQ(m_DB->ExecSQL("update J10 set J002 = J002 where 0"), 1);
    m_DB->Unlock();
    EXPECT_EQ(indexes(m_Project), wanted);
}

TEST_F(DBConTest, EnsureDatabaseWithNoProjectPathStillBuildsACompleteTemplate)
{
    m_Project.clear();
    EXPECT_EQ(m_DB->EnsureDatabase(), 1);
    ASSERT_TRUE(plxfile::FileExists(Template()));
    EXPECT_EQ(TableCount(Template()), 18);
    EXPECT_EQ(Count(Template(), "A01"), 1);
}

TEST_F(DBConTest, TemplateThatCannotBeWrittenCreatesNothingAndStillGivesOne)
{
    TDBCon db(m_Dir.File("no/such/folder/"), [this] { return m_Project; });
    EXPECT_EQ(db.EnsureDatabase(), 1);
    EXPECT_FALSE(plxfile::FileExists(db.TemplatePath()));
    EXPECT_EQ(db.Lock(), 0);
    EXPECT_EQ(db.ExecSQL("select 1"), -1);
    EXPECT_EQ(db.Unlock(), 1);
}

TEST_F(DBConTest, FailedStatementsGiveMinusOneAndLeaveTheLockFree)
{
    MakeProject();
    ASSERT_EQ(m_DB->Lock(), 0);
    // Text longer than its column.
    EXPECT_EQ(m_DB->ExecSQL("insert into J10(J001,J002) values('" + std::string(21, '9') + "','x')"), -1);
    EXPECT_EQ(m_DB->ExecSQL("insert into J10(J001,J002) values('" + std::string(20, '9') + "','x')"), 1);
    EXPECT_EQ(m_DB->Unlock(), 1);
    EXPECT_TRUE(LockFreeForOthers());

    // A damaged project file: every statement fails, nothing is created.
    m_DB->Disconnect();
    WriteFile(m_Project, std::string(4096, '\x5a'));
    EXPECT_EQ(m_DB->EnsureDatabase(), 1);
    ASSERT_EQ(m_DB->Lock(), 0);
    EXPECT_EQ(m_DB->ExecSQL("delete from J10"), -1);
    EXPECT_EQ(m_DB->Unlock(), 1);
    EXPECT_TRUE(LockFreeForOthers());
    EXPECT_EQ(Count(Template(), "A01"), 1);
}

TEST_F(DBConTest, ASecondThreadWaitsForTheLock)
{
    ASSERT_EQ(m_DB->Lock(), 0);
    EXPECT_EQ(m_DB->Lock(), 0);   // the owner may lock again
    EXPECT_EQ(m_DB->Unlock(), 1);

    std::atomic<bool> started{false}, obtained{false}, released{false};
    std::thread t([&] {
        started = true;
        if (m_DB->Lock() == 0) {
            obtained = true;
            released = m_DB->Unlock() == 1;
        }
    });
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }, 2s));
    EXPECT_FALSE(WaitUntil([&] { return obtained.load(); }, 100ms));
    EXPECT_EQ(m_DB->Unlock(), 1);
    EXPECT_TRUE(WaitUntil([&] { return released.load(); }, 5s));
    t.join();
    EXPECT_EQ(m_DB->Unlock(), 0);   // not held: quietly not released
}

TEST_F(DBConTest, TransactionsCommitOrRollBackAsAWhole)
{
    MakeProject();
    ASSERT_EQ(m_DB->Lock(), 0);
    auto insert = [](TSqlQuery& q, const std::string& id) {
        q.Close();
        q.ClearSQL();
        q.SetSQL("insert into J10(J001,J002) values(:a,'g')");
        q.ParamByName("a").SetString(id);
        q.ExecSQL();
    };
    EXPECT_EQ(m_DB->InTransaction([&](TSqlQuery& q) { insert(q, "1"); insert(q, "2"); return true; }), 1);
    EXPECT_EQ(m_DB->InTransaction([&](TSqlQuery& q) {
        insert(q, "3");
        insert(q, std::string(30, '4'));   // too long: throws, the whole batch goes
        return true;
    }), -1);
    EXPECT_EQ(m_DB->InTransaction([&](TSqlQuery& q) { insert(q, "5"); return false; }), -1);
    EXPECT_EQ(m_DB->Unlock(), 1);
    EXPECT_EQ(Count(m_Project, "J10"), 2);
}
}
