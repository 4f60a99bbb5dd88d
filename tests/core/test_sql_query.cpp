// The query class on a real SQLite file: rows read one at a time (OpenEach)
// come as Open gives them, with their parameters, texts and large pictures;
// a reader that fails half-way leaves no statement open behind it; the
// values bound to a statement are the ones the parameters held when it ran.
#include "TSqlQueryU.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {
using plxtest::TTempDir;

class SqlQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_File = m_Dir.File("q.db");
        TSqlQuery::CreateDatabaseFile(m_File);
        m_Q.SetConnectionString(m_File);
        m_Q.ExecScript("create table t (a integer, b text, c blob)");
        // Pictures of 100 kB and more, each of its own bytes.
        m_Q.SetSQL("insert into t (a, b, c) values (:a, :b, :c)");
        for (int i = 1; i <= 5; ++i) {
            m_Q.ParamByName("a").SetInteger(i);
            m_Q.ParamByName("b").SetString(" text " + std::to_string(i));
            m_Q.ParamByName("c").SetBlob(Picture(i));
            m_Q.ExecSQL();
        }
        m_Q.ClearSQL();
    }
    static std::string Picture(int i) { return std::string(size_t(100000 + i), char('A' + i)); }

    TTempDir m_Dir;
    std::string m_File;
    TSqlQuery m_Q;
};

TEST_F(SqlQuery, OpenEachHandsOverTheRowsOfOpenOneAtATime)
{
    m_Q.SetSQL("select a, b, c from t where a >= :from order by a desc");
    m_Q.ParamByName("from").SetInteger(2);
    m_Q.Open();
    std::vector<std::string> opened;
    for (m_Q.First(); !m_Q.Eof(); m_Q.Next())
        opened.push_back(m_Q.FieldByName("a").AsString() + "|" + m_Q.Fields(1).AsString() + "|"
                         + std::to_string(m_Q.Fields(2).AsBlob().size()));

    m_Q.SetSQL("select a, b, c from t where a >= :from order by a desc");
    m_Q.ParamByName("from").SetInteger(2);
    std::vector<std::string> each;
    std::vector<std::string> pictures;
    m_Q.OpenEach([&] {
        EXPECT_FALSE(m_Q.Eof());
        EXPECT_EQ(m_Q.RecordCount(), 1);   // only the row at hand is held
        each.push_back(m_Q.FieldByName("a").AsString() + "|" + m_Q.Fields(1).AsString() + "|"
                       + std::to_string(m_Q.Fields(2).AsBlob().size()));
        pictures.push_back(m_Q.TakeBlob(2));
        EXPECT_TRUE(m_Q.Fields(2).AsBlob().empty());   // moved out, not copied
    });
    EXPECT_EQ(each, opened);
    ASSERT_EQ(pictures.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(pictures[size_t(k)], Picture(5 - k)) << "row " << k;
    EXPECT_TRUE(m_Q.Eof());
    EXPECT_EQ(m_Q.RecordCount(), 0);
    EXPECT_THROW(m_Q.Fields(0), EDatabaseError);
}

TEST_F(SqlQuery, AReaderThatThrowsLeavesNoStatementOpen)
{
    m_Q.SetSQL("select a from t order by a");
    int seen = 0;
    EXPECT_THROW(m_Q.OpenEach([&] {
        if (++seen == 2)
            throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(m_Q.Eof());
    // A statement still reading the table would lock it against this.
    m_Q.SetSQL("drop table t");
    EXPECT_NO_THROW(m_Q.ExecSQL());

    m_Q.SetSQL("select nothing from nowhere");
    EXPECT_THROW(m_Q.OpenEach([] {}), EDatabaseError);
    m_Q.SetSQL("select :missing");
    EXPECT_THROW(m_Q.OpenEach([] {}), EDatabaseError);
}

TEST_F(SqlQuery, AStatementStoresTheValuesItsParametersHeldWhenItRan)
{
    // The same statement run again with other values, and a parameter whose
    // text is changed right after the run: each row keeps what it was given.
    m_Q.SetSQL("insert into t (a, b, c) values (:a, :b, :c)");
    for (int i = 6; i <= 7; ++i) {
        m_Q.ParamByName("a").SetInteger(i);
        m_Q.ParamByName("b").SetString("row " + std::to_string(i));
        m_Q.ParamByName("c").SetBlob(Picture(i));
        m_Q.ExecSQL();
        m_Q.ParamByName("b").SetString("changed afterwards");
        m_Q.ParamByName("c").SetBlob("x");
    }
    m_Q.ClearSQL();
    m_Q.SetSQL("select b, c from t where a >= 6 order by a");
    m_Q.Open();
    ASSERT_EQ(m_Q.RecordCount(), 2);
    m_Q.First();
    EXPECT_EQ(m_Q.Fields(0).AsString(), "row 6");
    EXPECT_EQ(m_Q.Fields(1).AsBlob(), Picture(6));
    m_Q.Next();
    EXPECT_EQ(m_Q.Fields(0).AsString(), "row 7");
    EXPECT_EQ(m_Q.Fields(1).AsBlob(), Picture(7));
}
}

namespace {
// A statement kept prepared between runs holds no lock: another connection
// writes and drops the table right after; a run that failed leaves the kept
// statement fit to run again.
TEST_F(SqlQuery, AStatementKeptBetweenRunsHoldsNoLockAndSurvivesAFailure)
{
    m_Q.ExecScript("create unique index t_a on t (a)");
    m_Q.SetSQL("insert into t (a, b, c) values (:a, 'x', null)");
    m_Q.ParamByName("a").SetInteger(1);
    EXPECT_THROW(m_Q.ExecSQL(), EDatabaseError);   // a is taken
    m_Q.ParamByName("a").SetInteger(6);
    EXPECT_EQ(m_Q.ExecSQL(), 1);

    TSqlQuery other;
    other.SetConnectionString(m_File);
    other.ExecScript("begin immediate; insert into t (a) values (7); commit");
    other.SetSQL("select count(*) from t");
    other.Open();
    EXPECT_EQ(other.Fields(0).AsInteger(), 7);
    other.Close();

    m_Q.ParamByName("a").SetInteger(8);
    EXPECT_EQ(m_Q.ExecSQL(), 1);
    other.ExecScript("drop table t");   // the kept insert is only prepared
    EXPECT_THROW(m_Q.ExecSQL(), EDatabaseError);   // and fails cleanly without its table
}
}
