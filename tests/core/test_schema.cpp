// The tables of a new template, the first account, text widths and the
// emptying of a new project's tables, on real SQLite files.
#include "TDBConU.h"
#include "TDBSchemaU.h"
#include "TFileOpsU.h"
#include "TIniFileU.h"
#include "TSecretBoxU.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {
using plxtest::TTempDir;

// The expected layout, written out from the table descriptions: one token per
// column in order (cN = char(N), i = int, f = float, d = datetime, b = Image).
// Column names run <letter>001, <letter>002 ...; E05 has E054_2 right after E054.
struct TExpected {
    // The first letter doubles as the prefix of the column names, so E05 yields E001, E002 and so
    // on.
    const char* Name;
    const char* Types;
};
// The entries stand in the order in which the tables are created. The table list is compared with
// them as a whole, and the widths array in the column test runs parallel to them, so a new table
// has to be entered in both at the same position.
const TExpected kExpected[] = {
    {"A01", "c200 c200 c10 c100 c10 c10"},
    {"B02", "c200 c200 c100 c20 c20 c250 c20 c20"},
    {"C03", "i c200 b i i i"},
    {"D04", "c20 c20 c10 c100 c50 c50 c20 c20 c20 c20 c100 c50 c100 c50 c50 c50 b c20 c20 c20"},
    {"E05", "c20 c100 i c50 i i i i c250 i i i i c50 i c50 i c50 i c30 i c30 i i i c50 c50 "
            "c250 i i i i c50 i c50 i c50 i c50 i c50 i c50 i c50 i c50 i i i i i i b i c50 i c100 "
            "i i i i i i i i i i f"},
    {"F06", "c30 c200 i c30 i i i i c50 i c50 i c50 i c20 i c20 i i i c200 i i i"},
    {"G07", "c30 c30 d c30"},
    {"H08", "c20 c100 c50 c50 c250 c50 i c50 c50 c50 c50"},
    {"I09", "c20 c100 c20 c200 c200 c100 c20 c20 c250"},
    {"J10", "c20 c100"},
    {"K11", "c20 c20"},
    {"L12", "c20 c20 i c100 i i i i c100 c100 c100 c100 i i i i b b b b b c50 i i i i i i i i i i i"},
    {"M13", "i i b"},
    {"N14", "c50 c50 c50 c50"},
    {"P15", "c50 c50 c50"},
    {"Q16", "c30 c200 i c30 i i i i c50 i c50 i c50 i c20 i c20 i i i c200 i i i"},
    {"R17", "c30 c30 c30 d"},
    {"S18", "c30 c30 c30 d"},
};

struct TCol {
    std::string Name, Type;
};

// Turns the tokens of one description into names and SQL types, numbering the columns from 1 as it
// reads. For B02 the third token c100 becomes B003 with char(100).
std::vector<TCol> ExpectedColumns(const TExpected& e)
{
    std::vector<TCol> cols;
    std::istringstream in(e.Types);
    std::string tok;
    int n = 0;
    while (in >> tok) {
        ++n;
        char name[16];
        std::snprintf(name, sizeof name, "%c%03d", e.Name[0], n);
        // Only the c tokens carry a length; the others are compared whole, and whatever is left
        // over, here b, becomes BLOB.
        std::string type = tok[0] == 'c' ? "char(" + tok.substr(1) + ")"
                         : tok == "i"   ? "int"
                         : tok == "f"   ? "float"
                         : tok == "d"   ? "datetime"
                                        : "BLOB";
        cols.push_back({name, type});
        // This extra column uses up a token but no number: the 55th token of E05 is E054_2 and the
        // 56th is E055. Without this step each later name of the table would be one too high.
        if (std::string(e.Name) == "E05" && n == 54) {
            in >> tok;
            cols.push_back({"E054_2", "int"});
        }
    }
    return cols;
}

// Reads the file through a query of its own, apart from the TDBCon under test, so the count shows
// what is stored in the file. The table name is joined into the text because SQL cannot bind a
// name as a parameter.
int Count(const std::string& file, const std::string& table)
{
    TSqlQuery q;
    q.SetConnectionString(file);
    q.SetSQL("select count(*) as n from " + table);
    q.Open();
    return q.FieldByName("n").AsInteger();
}

// Writes straight to the given file, past m_DB and its lock, so a test can put rows into the
// template as well as into a project.
void Exec(const std::string& file, const std::string& sql)
{
    TSqlQuery q;
    q.SetConnectionString(file);
    q.SetSQL(sql);
    q.ExecSQL();
}

// Each test gets its own temporary folder with a TDBCon on it. The project path starts out naming
// a file that does not exist, so EnsureDatabase works on the template; a test chooses another
// project by assigning m_Project.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Project = m_Dir.File("missing.plx");
        // The lambda reads m_Project at each call, so a later assignment takes effect without
        // building a new TDBCon.
        m_DB = std::make_unique<TDBCon>(m_Dir.Path(), [this] { return m_Project; });
    }
    // The text source outlives the fixture, so it is taken away here; otherwise the test that
    // expects an empty right text would depend on which test ran before it.
    void TearDown() override { plxschema::SetFirstAccountRightTextSource(nullptr); }

    std::string Template() const { return m_Dir.File("DB_MYSYS.mdb"); }

    TTempDir m_Dir;
    std::string m_Project;
    // Declared last and so destroyed first, while the project path its callback reads and the
    // folder holding its files still exist.
    std::unique_ptr<TDBCon> m_DB;
};

TEST_F(SchemaTest, NewTemplateHasEighteenTablesWithColumnsAndTypesInOrder)
{
    ASSERT_EQ(m_DB->EnsureDatabase(), 1);
    ASSERT_TRUE(plxfile::FileExists(Template()));

    TSqlQuery q;
    q.SetConnectionString(Template());
    // SQLite adds a row to sqlite_master for each table made, so rowid order is the order of
    // creation.
    q.SetSQL("select name from sqlite_master where type='table' order by rowid");
    q.Open();
    std::vector<std::string> names;
    for (; !q.Eof(); q.Next())
        names.push_back(q.FieldByName("name").AsString());
    std::vector<std::string> expectedNames;
    for (const auto& e : kExpected)
        expectedNames.push_back(e.Name);
    EXPECT_EQ(names, expectedNames);

    // Column counts written down separately from the type strings, so a token lost from or added
    // to a string shows up here. E05 has 69: E001 to E068 and E054_2.
    const int widths[] = {6, 8, 6, 20, 69, 24, 4, 11, 9, 2, 2, 33, 3, 4, 3, 24, 4, 4};
    int i = 0;
    for (const auto& e : kExpected) {
        SCOPED_TRACE(e.Name);
        auto expected = ExpectedColumns(e);
        EXPECT_EQ(int(expected.size()), widths[i++]);
        q.Close();
        q.ClearSQL();
        q.SetSQL(std::string("pragma table_info(") + e.Name + ")");
        q.Open();
        std::vector<TCol> actual;
        for (; !q.Eof(); q.Next())
            actual.push_back({q.FieldByName("name").AsString(), q.FieldByName("type").AsString()});
        // Has to stop the test on a difference, since the loop below indexes both lists with the
        // same c.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t c = 0; c < actual.size(); ++c) {
            EXPECT_EQ(actual[c].Name, expected[c].Name);
            EXPECT_EQ(LowerAscii(actual[c].Type), LowerAscii(expected[c].Type)) << actual[c].Name;
        }
    }
}

TEST_F(SchemaTest, FirstAccountIsAdminWithHashedEmptyPasswordAndOnlyRowAnywhere)
{
    // Set before EnsureDatabase, because the text is written into the account row when the
    // template is made.
    plxschema::SetFirstAccountRightTextSource([] { return std::string("System administrator"); });
    ASSERT_EQ(m_DB->EnsureDatabase(), 1);

    TSqlQuery q;
    q.SetConnectionString(Template());
    q.SetSQL("select * from A01");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("A001").AsString(), "Admin");
    const std::string stored = q.FieldByName("A002").AsString();
    EXPECT_FALSE(stored.empty());
    // Even an empty password is stored as a hash, which accepts the empty string and refuses
    // anything else.
    EXPECT_TRUE(plxsecret::IsPasswordHash(stored));
    EXPECT_TRUE(plxsecret::VerifyPassword(stored, ""));
    EXPECT_FALSE(plxsecret::VerifyPassword(stored, "x"));
    EXPECT_EQ(q.FieldByName("A003").AsString(), "HJ68");
    EXPECT_EQ(q.FieldByName("A004").AsString(), "System administrator");
    EXPECT_EQ(q.FieldByName("A005").AsString(), "");
    EXPECT_EQ(q.FieldByName("A006").AsString(), "");

    for (const auto& e : kExpected)
        if (std::string(e.Name) != "A01")
            EXPECT_EQ(Count(Template(), e.Name), 0) << e.Name;
}

TEST_F(SchemaTest, RightTextIsEmptyWithoutALanguage)
{
    ASSERT_EQ(m_DB->EnsureDatabase(), 1);
    TSqlQuery q;
    q.SetConnectionString(Template());
    q.SetSQL("select A004 from A01");
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("A004").AsString(), "");
}

TEST_F(SchemaTest, TextWidthsAreEnforcedAndTextComparesWithoutCase)
{
    ASSERT_EQ(m_DB->EnsureDatabase(), 1);
    // Lock answers 0 when it is obtained, while Unlock answers 1. The shared query is used between
    // the two.
    ASSERT_EQ(m_DB->Lock(), 0);
    // The multi-byte character takes three bytes in UTF-8, so 100 of them are 300 bytes and still
    // fit, while 101 are refused just like 101 plain letters.
    struct TCase {
        std::string Value;
        bool Fits;
    };
    // J002 is char(100); the width counts characters, not bytes.
    const TCase cases[] = {
        {"short", true},
        {std::string(100, 'x'), true},
        {std::string(101, 'x'), false},
        {[] { std::string s; for (int i = 0; i < 100; ++i) s += "\xE4\xBC\x9A"; return s; }(), true},
        {[] { std::string s; for (int i = 0; i < 101; ++i) s += "\xE4\xBC\x9A"; return s; }(), false},
    };
    TSqlQuery& q = m_DB->Query();
    for (const auto& c : cases) {
        // Each round starts from a reset query, also after an insert that threw. The reference q
        // stays in use across the resets.
        m_DB->ResetQuery();
        m_DB->Connect();
        q.SetSQL("insert into J10(J001,J002) values(:a,:b)");
        q.ParamByName("a").SetString("G");
        q.ParamByName("b").SetString(c.Value);
        if (c.Fits) {
            EXPECT_NO_THROW(q.ExecSQL()) << c.Value.size();
        } else {
            EXPECT_THROW(q.ExecSQL(), EDatabaseError) << c.Value.size();
        }
    }
    m_DB->ResetQuery();
    m_DB->Connect();
    q.SetSQL("select J002 from J10 where J002=:b");
    q.ParamByName("b").SetString("SHORT");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(TrimStr(q.FieldByName("J002").AsString()), "short");
    EXPECT_EQ(m_DB->Unlock(), 1);
    // The three values that fit were stored; the two refused ones left no row.
    EXPECT_EQ(Count(Template(), "J10"), 3);
}

TEST_F(SchemaTest, ClearProjectTablesEmptiesAllButTheAccounts)
{
    ASSERT_EQ(m_DB->EnsureDatabase(), 1);
    m_Project = m_Dir.File("meeting.plx");
    ASSERT_TRUE(plxfile::CopyFileOverwrite(Template(), m_Project));
    // A second account beside the Admin row that came with the copied template, hence the 2
    // expected below.
    Exec(m_Project, "insert into A01(A001,A002,A003,A004,A005,A006) values('Clerk','p','X','r','','')");
    for (const auto& e : kExpected) {
        if (std::string(e.Name) == "A01")
            continue;
        // One row in every other table (its first column is enough).
        const std::string first = std::string(1, e.Name[0]) + "001";
        Exec(m_Project, std::string("insert into ") + e.Name + "(" + first + ") values(1)");
    }

    // The blanks around the path must be trimmed before the file is looked up.
    EXPECT_EQ(m_DB->ClearProjectTables("  " + m_Project + "  "), 1);
    for (const auto& e : kExpected) {
        if (std::string(e.Name) == "A01")
            EXPECT_EQ(Count(m_Project, e.Name), 2);
        else
            EXPECT_EQ(Count(m_Project, e.Name), 0) << e.Name;
    }
    // The lock is free again.
    EXPECT_EQ(m_DB->Lock(), 0);
    EXPECT_EQ(m_DB->Unlock(), 1);
}

TEST_F(SchemaTest, ClearProjectTablesNeverReachesTheTemplate)
{
    ASSERT_EQ(m_DB->EnsureDatabase(), 1);
    Exec(Template(), "insert into B02(B001) values('kept')");

    // Empty path: nothing happens.
    EXPECT_EQ(m_DB->ClearProjectTables(""), 0);
    // A blank path answers 0, nothing to do, as distinct from the -1 of a refused path.
    EXPECT_EQ(m_DB->ClearProjectTables(" \t "), 0);
    // A project copy that failed: the path names no file; the missing-file
    // fallback must not send the deletes to the template.
    m_Project = m_Dir.File("notcopied.plx");
    EXPECT_EQ(m_DB->ClearProjectTables(m_Project), -1);
    // The template itself is never emptied.
    EXPECT_EQ(m_DB->ClearProjectTables(Template()), -1);
    // The refused call must not create the file either, which SQLite does by default when it opens
    // a missing one.
    EXPECT_FALSE(plxfile::FileExists(m_Project));
    EXPECT_EQ(Count(Template(), "B02"), 1);
    EXPECT_EQ(Count(Template(), "A01"), 1);
}
}
