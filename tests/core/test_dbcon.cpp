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
#include <filesystem>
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

// What a reader that keeps a table's summary is told: every row the shared
// query touches in a watched table (also when the whole table is emptied
// at once), nothing of other tables, and "read afresh" whenever it cannot
// know: its first call, another connection's commit, the file opened anew,
// more changes than the journal holds.
TEST_F(DBConTest, TheRowJournalTellsEveryChangedRowOrThatAReaderMustReadAfresh)
{
    MakeProject();
    ASSERT_EQ(m_DB->Lock(), 0);
    m_DB->WatchTable("R17");
    std::uint64_t cursor = 0;
    std::vector<TRowJournal::TChange> changes;
    auto exec = [&](const std::string& sql) {
        ASSERT_EQ(m_DB->ResetQuery(), 1);
        ASSERT_EQ(m_DB->Connect(), 1);
        m_DB->Query().SetSQL(sql);
        m_DB->Query().ExecSQL();
    };
    auto rowids = [&] {
        std::vector<std::int64_t> out;
        for (const auto& c : changes)
            out.push_back(c.RowId);
        return out;
    };
    EXPECT_FALSE(m_DB->RowChangesSince(cursor, changes)) << "a first call reads afresh";
    EXPECT_TRUE(m_DB->RowChangesSince(cursor, changes));
    EXPECT_TRUE(changes.empty());

    exec("insert into R17 values ('T1', 'M1', ' ', '2000-01-01 00:00:01'), ('T1', 'M2', ' ', '2000-01-01 00:00:01')");
    exec("insert into S18 values ('T1', 'M1', 'door', '2026-12-17 09:00:00')");
    exec("update R17 set R004 = '2026-12-17 09:00:00' where R002 = 'M2'");
    ASSERT_TRUE(m_DB->RowChangesSince(cursor, changes));
    EXPECT_EQ(rowids(), (std::vector<std::int64_t>{1, 2, 2}));
    EXPECT_EQ(changes.at(0).Table, "R17");

    // A delete without a condition is told row by row.
    exec("delete from R17");
    ASSERT_TRUE(m_DB->RowChangesSince(cursor, changes));
    EXPECT_EQ(rowids(), (std::vector<std::int64_t>{1, 2}));

    // Another connection's commit: nothing of it is known.
    {
        TSqlQuery other;
        other.SetConnectionString(m_Project);
        other.SetSQL("insert into R17 values ('T1', 'M3', ' ', '2000-01-01 00:00:01')");
        other.ExecSQL();
    }
    EXPECT_FALSE(m_DB->RowChangesSince(cursor, changes));
    EXPECT_TRUE(m_DB->RowChangesSince(cursor, changes));

    // The file opened anew.
    m_DB->Disconnect();
    EXPECT_FALSE(m_DB->RowChangesSince(cursor, changes));
    EXPECT_TRUE(m_DB->RowChangesSince(cursor, changes));
    m_DB->Unlock();

    // More changes than the journal holds, and cursors it never gave.
    TRowJournal small(3);
    std::uint64_t c = 0;
    EXPECT_FALSE(small.Since(c, changes));
    for (int i = 1; i <= 3; ++i)
        small.Record("R17", i);
    ASSERT_TRUE(small.Since(c, changes));
    EXPECT_EQ(rowids(), (std::vector<std::int64_t>{1, 2, 3}));
    for (int i = 4; i <= 7; ++i)
        small.Record("R17", i);
    EXPECT_FALSE(small.Since(c, changes));
    EXPECT_TRUE(changes.empty());
    small.Record("R17", 8);
    ASSERT_TRUE(small.Since(c, changes));
    EXPECT_EQ(rowids(), (std::vector<std::int64_t>{8}));
    std::uint64_t ahead = c + 5;
    EXPECT_FALSE(small.Since(ahead, changes));
    EXPECT_NE(TRowJournal().Id(), small.Id());
}

// The look at a file chosen to open changes nothing in it: a file a program
// left in the middle of a change keeps its bytes and its journal (the load
// rolls the change back, not the look); a file another program holds locked
// is named as in use at once; a file or folder that cannot be written is
// named, since the load would only fail when it writes.
TEST_F(DBConTest, TheProjectCheckChangesNothingAndNamesWhatStandsInTheWay)
{
    MakeProject();
    {
        TSqlQuery q;
        q.SetConnectionString(m_Project);
        q.ExecScript("INSERT INTO D04 (D001) VALUES ('0001'); INSERT INTO D04 (D001) VALUES ('0002');");
    }
    auto bytesOf = [](const std::string& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    const std::string left = m_Dir.File("left.plx");
    plxtest::LeaveUnfinishedChange(m_Project, left);
    const std::string file = bytesOf(left), journal = bytesOf(left + "-journal");
    ASSERT_FALSE(journal.empty());
    ASSERT_NE(file, bytesOf(m_Project)) << "the change reached the file before its end";
    EXPECT_EQ(TDBCon::CheckProjectFile(left), TDBCon::TProjectFault::None);
    EXPECT_EQ(bytesOf(left), file) << "the look rolled the journal back";
    EXPECT_EQ(bytesOf(left + "-journal"), journal);
    EXPECT_EQ(Count(left, "D04"), 2) << "a connection that may write rolls it back";
    EXPECT_FALSE(std::filesystem::exists(left + "-journal"));

    {
        plxtest::THeldByAnotherProgram other(m_Project);
        ASSERT_TRUE(other.Held());
        EXPECT_EQ(TDBCon::CheckProjectFile(m_Project), TDBCon::TProjectFault::InUse);
    }
    EXPECT_EQ(TDBCon::CheckProjectFile(m_Project), TDBCon::TProjectFault::None);

    const std::string inFolder = m_Dir.File("locked/meeting.plx");
    std::filesystem::create_directory(m_Dir.File("locked"));
    ASSERT_TRUE(plxfile::CopyFileOverwrite(m_Project, inFolder));
    const std::pair<std::string, TDBCon::TProjectFault> unwritable[] = {
        {m_Project, TDBCon::TProjectFault::ReadOnly},
        {m_Dir.File("locked"), TDBCon::TProjectFault::ReadOnlyFolder},
    };
    for (const auto& [path, fault] : unwritable) {
        SCOPED_TRACE(path);
        const std::string checked = path == m_Project ? m_Project : inFolder;
        {
            plxtest::TUnwritable ro(path);
            if (!ro.Held())
                GTEST_SKIP() << "nothing can be made unwritable here";
            EXPECT_EQ(TDBCon::CheckProjectFile(checked), fault);
        }
        EXPECT_EQ(TDBCon::CheckProjectFile(checked), TDBCon::TProjectFault::None);
    }
}
