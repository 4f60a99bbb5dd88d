#include "RecordsFixture.h"

#include "TFileOpsU.h"
#include "VaruU.h"

namespace {
// The template is made once per test run by the database layer (created
// with its tables while the project is missing); each test copies it, as a
// new project is a copy of the template.
const std::string& TemplateFile()
{
    static plxtest::TTempDir dir;
    static const std::string file = [] {
        TDBCon db(dir.Path(), [] { return dir.File("missing.plx"); });
        db.EnsureDatabase();
        return db.TemplatePath();
    }();
    return file;
}
}

void RecordsFixture::SetUp()
{
    m_ProjectFile = m_Dir.File("meeting.plx");
    m_ProjectPath = m_ProjectFile;
    m_DB = new TDBCon(m_Dir.Path(), [this] { return m_ProjectPath; });
    ASSERT_TRUE(plxfile::CopyFileOverwrite(TemplateFile(), m_DB->TemplatePath()));
    ASSERT_TRUE(plxfile::CopyFileOverwrite(TemplateFile(), m_ProjectFile));
    ASSERT_EQ(m_DB->EnsureDatabase(), 1);   // finds the project: leaves it as it is
    ASSERT_EQ(Count("D04"), 0);
    m_Queue = new TMsgCon();
    m_Members = new TMemberVectorOpt();
    m_Info = new TConferenceInfoOpt();
    m_Agenda = new TConfCaldrOpt();
    m_Groups = new TMemberGupOpt();
    g_DBCon = m_DB;
    g_MsgCon = m_Queue;
    g_MemberVectorOpt = m_Members;
    g_ConferenceInfoOpt = m_Info;
    g_ConfCaldrOpt = m_Agenda;
    g_MemberGupOpt = m_Groups;
}

void RecordsFixture::TearDown()
{
    g_DBCon = nullptr;
    g_MsgCon = nullptr;
    g_MemberVectorOpt = nullptr;
    g_ConferenceInfoOpt = nullptr;
    g_ConfCaldrOpt = nullptr;
    g_MemberGupOpt = nullptr;
    delete m_Groups;
    delete m_Agenda;
    delete m_Info;
    delete m_Members;
    delete m_Queue;
    delete m_DB;
}

namespace {
void Bind(TSqlQuery& q, const std::map<std::string, std::string>& params)
{
    for (const auto& [k, v] : params)
        q.ParamByName(k).SetString(v);
}
}

void RecordsFixture::Exec(const std::string& sql, const std::map<std::string, std::string>& params)
{
    TSqlQuery q;
    q.SetConnectionString(m_ProjectFile);
    q.SetSQL(sql);
    Bind(q, params);
    q.ExecSQL();
}

std::vector<std::map<std::string, std::string>> RecordsFixture::Rows(
    const std::string& sql, const std::map<std::string, std::string>& params)
{
    TSqlQuery q;
    q.SetConnectionString(m_ProjectFile);
    q.SetSQL(sql);
    Bind(q, params);
    q.Open();
    std::vector<std::map<std::string, std::string>> out;
    for (q.First(); !q.Eof(); q.Next()) {
        std::map<std::string, std::string> row;
        for (int i = 0; i < q.FieldCount(); ++i)
            row[q.FieldName(i)] = q.Fields(i).AsString();
        out.push_back(std::move(row));
    }
    return out;
}

int RecordsFixture::Count(const std::string& table)
{
    return std::stoi(Rows("select count(*) as n from " + table).at(0).at("n"));
}

std::vector<tagMsgItem> RecordsFixture::TakeQueued()
{
    std::vector<tagMsgItem> out;
    while (m_Queue->Count() > 0) {
        tagMsgItem m;
        m_Queue->GetMsg(&m);
        out.push_back(m);
    }
    return out;
}

TOneMember RecordsFixture::Member(const std::string& number, const std::string& name, const std::string& card)
{
    TOneMember m;
    m.D001 = number;
    m.D002 = name;
    m.D003 = "男";
    m.D004 = "delegation " + number;
    m.D018 = card;
    m.D019 = "0";
    m.D020 = number + ".jpg";
    return m;
}

TOneConfCaldr RecordsFixture::Entry(const std::string& number, const std::string& name)
{
    TOneConfCaldr e;
    e.I001 = number;
    e.I002 = name;
    return e;
}

TOneMemberGup RecordsFixture::Group(const std::string& number, const std::string& name,
                                    const std::vector<std::string>& members)
{
    TOneMemberGup g(number, name);
    for (const auto& m : members)
        g.Members.push_back(Member(m));
    return g;
}
