/*
 * Gives each test its own copy of a template project file that is built once per run. SetUp points
 * the database layer and the request queue at that copy through the globals, and TearDown takes
 * them back. The free functions each open a query of their own on a given file, and the fixture's
 * Exec, Rows and Count pass the test's file to them.
 */
#include "ProjectFileFixture.h"

#include "TFileOpsU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

const std::string& plxtest::TemplateProjectFile()
{
    // The folder is declared before the file because the initializer below uses it; both are made
    // on the first call and last until the program ends.
    static TTempDir dir;
    static const std::string file = [] {
        TDBCon db(dir.Path(), [] { return dir.File("missing.plx"); });
        db.EnsureDatabase();
        return db.TemplatePath();
    }();
    return file;
}

void ProjectFileFixture::SetUp()
{
    m_ProjectFile = m_Dir.File("meeting.plx");
    m_ProjectPath = m_ProjectFile;
    // The path is read through the lambda at each call, so SetProjectPath takes effect without a
    // new TDBCon.
    m_DB = new TDBCon(m_Dir.Path(), [this] { return m_ProjectPath; });
    // A failed assertion leaves SetUp here with m_Queue still null; gtest runs TearDown all the
    // same, and delete accepts null.
    ASSERT_TRUE(plxfile::CopyFileOverwrite(plxtest::TemplateProjectFile(), m_DB->TemplatePath()));
    ASSERT_TRUE(plxfile::CopyFileOverwrite(plxtest::TemplateProjectFile(), m_ProjectFile));
    ASSERT_EQ(m_DB->EnsureDatabase(), 1);   // finds the project: leaves it as it is
    m_Queue = new TMsgCon();
    g_DBCon = m_DB;
    g_MsgCon = m_Queue;
}

void ProjectFileFixture::TearDown()
{
    // The globals are cleared before the objects go, so they never point at freed memory.
    g_DBCon = nullptr;
    g_MsgCon = nullptr;
    delete m_Queue;
    delete m_DB;
}

namespace {
void Bind(TSqlQuery& q, const plxtest::TRow& params)
{
    for (const auto& [k, v] : params)
        q.ParamByName(k).SetString(v);
}
}

void plxtest::ExecSql(const std::string& file, const std::string& sql, const TRow& params)
{
    TSqlQuery q;
    q.SetConnectionString(file);
    q.SetSQL(sql);
    Bind(q, params);
    q.ExecSQL();
}

void plxtest::InsertRows(const std::string& file, const std::string& table, const std::vector<TRow>& rows)
{
    TSqlQuery q;
    q.SetConnectionString(file);
    q.SetSQL("begin");
    q.ExecSQL();
    for (const TRow& values : rows) {
        // A row {D001: "D5", D002: "Ann"} gives the columns "D001,D002" and the parameters
        // ":D001,:D002"; Bind then finds each parameter by its column name. Names go into the SQL
        // as they are, only values are bound.
        std::string cols, params;
        for (const auto& [c, v] : values) {
            cols += (cols.empty() ? "" : ",") + c;
            params += (params.empty() ? ":" : ",:") + c;
        }
        q.Close();
        q.SetSQL("insert into " + table + " (" + cols + ") values (" + params + ")");
        Bind(q, values);
        q.ExecSQL();
    }
    q.Close();
    q.SetSQL("commit");
    q.ExecSQL();
}

std::vector<plxtest::TRow> plxtest::QueryRows(const std::string& file, const std::string& sql, const TRow& params)
{
    TSqlQuery q;
    q.SetConnectionString(file);
    q.SetSQL(sql);
    Bind(q, params);
    q.Open();
    std::vector<TRow> out;
    for (q.First(); !q.Eof(); q.Next()) {
        TRow row;
        // Rows are keyed by column name, so of two columns with the same name the later one stays;
        // an alias keeps both.
        for (int i = 0; i < q.FieldCount(); ++i)
            row[q.FieldName(i)] = q.Fields(i).AsString();   // a blob's bytes
        out.push_back(std::move(row));
    }
    return out;
}

void ProjectFileFixture::Exec(const std::string& sql, const std::map<std::string, std::string>& params)
{
    plxtest::ExecSql(m_ProjectFile, sql, params);
}

std::vector<std::map<std::string, std::string>> ProjectFileFixture::Rows(
    const std::string& sql, const std::map<std::string, std::string>& params)
{
    return plxtest::QueryRows(m_ProjectFile, sql, params);
}

int ProjectFileFixture::Count(const std::string& table)
{
    return std::stoi(Rows("select count(*) as n from " + table).at(0).at("n"));
}

std::vector<tagMsgItem> ProjectFileFixture::TakeQueued()
{
    std::vector<tagMsgItem> out;
    while (m_Queue->Count() > 0) {
        tagMsgItem m;
        m_Queue->GetMsg(&m);
        out.push_back(m);
    }
    return out;
}
