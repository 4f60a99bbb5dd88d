/*
 * Puts a working program around a fresh project file for each test. SetUp creates the objects,
 * publishes them through the program's globals, registers two recording windows and starts the
 * worker pool last; TearDown begins with the pool and then undoes the rest. Messages for the
 * import window reach a callback that stores them in m_ImportMsgs under m_Mutex, and
 * WaitImportEnd, ImportMsgs and FailureText read that list. Rows and InsertMembers query the
 * project file through their own TSqlQuery, and WriteSheet makes workbooks to import.
 */
#include "ReportsFixture.h"

#include "ProjectFileFixture.h"
#include "ReportCodesU.h"
#include "ReportsHandlersU.h"
#include "TExcelConU.h"
#include "TFileOpsU.h"
#include <QCoreApplication>
#include "TOPT_ExcelImportToDBU.h"
#include "TTextBufferU.h"
#include "TThreadConU.h"
#include "TWndRegistryU.h"
#include "TXlsxWriterU.h"
#include "VaruU.h"

#include <cstdio>

// A failed ASSERT leaves only this function: gtest then skips the test body but still runs
// TearDown. A derived SetUp that calls this one carries on after such a failure.
void ReportsFixture::SetUp()
{
    plxtest::EnsureApp();
    g_AppPath = m_Dir.Path();
    g_PhotoPath = m_Dir.Path() + "Photo/";
    m_ProjectFile = m_Dir.File("meeting.plx");
    m_ProjectPath = m_ProjectFile;
    // The callback reads m_ProjectPath on every call, so assigning that member later changes the
    // path it returns. It captures the fixture, so m_DB must not outlive it.
    m_DB = new TDBCon(m_Dir.Path(), [this] { return m_ProjectPath; });
    ASSERT_EQ(m_DB->EnsureDatabase(), 1);
    ASSERT_TRUE(plxfile::CopyFileOverwrite(m_DB->TemplatePath(), m_ProjectFile));
    m_Queue = new TMsgCon();
    m_Language = rtest::ChineseLanguage();
    m_Excel = new TExcelCon();
    m_Import = new TOPT_ExcelImportToDB();
    g_DBCon = m_DB;
    g_MsgCon = m_Queue;
    g_Language = m_Language.get();
    g_ExcelCon = m_Excel;
    g_OPT_ExcelImportToDB = m_Import;
    // Stops here if the Chinese texts did not load, before a test compares messages with them.
    ASSERT_EQ(m_Language->FRM_AllReport_Text30, "代表编号");

    m_ExportWnd = std::make_unique<plxtest::TMsgSink>();
    m_ImportWnd = std::make_unique<plxtest::TMsgSink>();
    m_ImportWnd->OnMsg = [this](TWinMsgEvent& m) {
        TImportMsg im{m.Msg, m.WParam, std::string()};
        // With these three codes WParam is a text buffer that the receiver must free. The text is
        // copied first; Value keeps the old WParam, which is no longer a usable buffer afterwards.
        if (m.Msg == plxreports::kImportWarning || m.Msg == plxreports::kImportRowRead ||
            m.Msg == plxreports::kImportFailed) {
            im.Text = plxreports::TextOfBuffer(m.WParam);
            plxreports::FreeTextBuffer(m.WParam);
        }
        std::lock_guard<std::mutex> g(m_Mutex);
        m_ImportMsgs.push_back(std::move(im));
    };
    plxwnd::Register(W_ExcelSaveProc, m_ExportWnd.get());
    plxwnd::Register(W_Import, m_ImportWnd.get());
    RegisterReportsHandlers();
    // The pool starts last, when the globals, the handlers and both windows are in place for its
    // workers.
    m_Pool = new TThreadCon(*m_Queue, false, 4);
}

void ReportsFixture::TearDown()
{
    // The pool goes first, while everything its handlers may use still exists.
    delete m_Pool;
    m_Pool = nullptr;
    // Deliver what the workers posted last, so that log buffers are freed.
    QCoreApplication::processEvents();
    // Both windows leave the registry before they are destroyed, so that it keeps no pointer to a
    // dead window. The globals are likewise nulled before their objects are deleted.
    plxwnd::Unregister(W_ExcelSaveProc, m_ExportWnd.get());
    plxwnd::Unregister(W_Import, m_ImportWnd.get());
    m_ExportWnd.reset();
    m_ImportWnd.reset();
    g_DBCon = nullptr;
    g_MsgCon = nullptr;
    g_Language = nullptr;
    g_ExcelCon = nullptr;
    g_OPT_ExcelImportToDB = nullptr;
    delete m_Import;
    delete m_Excel;
    delete m_Queue;
    delete m_DB;
}

void ReportsFixture::Exec(const std::string& sql, const std::map<std::string, std::string>& params)
{
    plxtest::ExecSql(m_ProjectFile, sql, params);
}

// The where text is pasted into the query as it stands, keyword included, as in "where D001 like
// 'S%'"; empty selects the whole table. Column index 16 is a blob and comes back as its byte
// count, so an empty one reads "0".
std::vector<ReportsFixture::TRow> ReportsFixture::Rows(const std::string& where)
{
    TSqlQuery q;
    q.SetConnectionString(m_ProjectFile);
    q.SetSQL("select * from D04 " + where + " order by rowid");
    q.Open();
    std::vector<TRow> out;
    for (q.First(); !q.Eof(); q.Next()) {
        TRow r;
        for (int i = 0; i < q.FieldCount(); ++i)
            r.push_back(i == 16 ? std::to_string(q.Fields(i).AsBlob().size()) : q.Fields(i).AsString());
        out.push_back(std::move(r));
    }
    return out;
}

// Returns the rows in the shape Rows() gives, so a test can keep them and later check that the
// table is unchanged. Numbers differ within one call, but a second call starts again from 0.
std::vector<ReportsFixture::TRow> ReportsFixture::InsertMembers(int n)
{
    // A card number as the reader gives it: sixteen hexadecimal digits.
    auto Card = [](int i) {
        char card[24];
        std::snprintf(card, sizeof card, "00AB%012d", 1000 + i);
        return std::string(card);
    };
    std::vector<TRow> rows;
    TSqlQuery q;
    q.SetConnectionString(m_ProjectFile);
    // One transaction spans all the inserts; otherwise each would be committed on its own.
    q.SetSQL("begin");
    q.ExecSQL();
    for (int i = 0; i < n; ++i) {
        char num[32];
        // Five number forms take turns: i = 5 gives "0005", 6 gives "A6", 7 gives "000100000007",
        // 8 gives "8" and 9 gives "009-x".
        switch (i % 5) {
        case 0: std::snprintf(num, sizeof num, "%04d", i); break;              // leading zeros
        case 1: std::snprintf(num, sizeof num, "A%d", i); break;               // letters
        case 2: std::snprintf(num, sizeof num, "%012d", 100000000 + i); break; // beyond 32 bits with zeros
        case 3: std::snprintf(num, sizeof num, "%d", i); break;
        default: std::snprintf(num, sizeof num, "00%d-x", i); break;
        }
        // Every third name holds characters that XML must escape, and rows 0, 11, 22 and so on
        // have no card.
        TRow r = {num,
                  i % 3 ? "代表" + std::to_string(i) : "Name & <" + std::to_string(i) + ">",
                  i % 2 ? "男" : "女",
                  "代表团" + std::to_string(i % 7),
                  "汉",
                  "中文",
                  std::to_string(i % 100),
                  "0" + std::to_string(i % 9),
                  std::to_string(i / 40),
                  std::to_string(i % 40),
                  "公司 " + std::to_string(i),
                  "职务",
                  "地址 " + std::to_string(i) + " 号",
                  "010" + std::to_string(i % 10),
                  "0123456" + std::to_string(i % 10),
                  "d" + std::to_string(i) + "@example.org",
                  "0",
                  i % 11 ? Card(i) : "",
                  "1",
                  "x.jpg"};
        q.Close();
        q.ClearSQL();
        q.SetSQL("insert into D04 values(:a1,:a2,:a3,:a4,:a5,:a6,:a7,:a8,:a9,:a10,:a11,:a12,:a13,:a14,:a15,:a16,"
                 ":a17,:a18,:a19,:a20)");
        for (int c = 0; c < 20; ++c) {
            // The row holds "0", the byte count Rows() will report, while the table gets an empty
            // blob.
            if (c == 16)
                q.ParamByName("a17").SetBlob("");
            else
                q.ParamByName("a" + std::to_string(c + 1)).SetString(r[size_t(c)]);
        }
        q.ExecSQL();
        rows.push_back(std::move(r));
    }
    q.Close();
    q.ClearSQL();
    q.SetSQL("commit");
    q.ExecSQL();
    return rows;
}

// Headers go to sheet row 0 and rows[r] to row r + 1. Each cell is written as text, so "01" keeps
// its zero.
void ReportsFixture::WriteSheet(const std::string& path, const std::vector<std::string>& headers,
                                const std::vector<std::vector<std::string>>& rows, const std::string& sheetName)
{
    TXlsxWriter w(path);
    ASSERT_TRUE(w.AddSheet(sheetName));
    for (size_t c = 0; c < headers.size(); ++c)
        w.WriteText(0, int(c), headers[c]);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            w.WriteText(int(r + 1), int(c), rows[r][c]);
    ASSERT_TRUE(w.Close()) << w.Error();
}

// Scans all messages since SetUp, and nothing empties the list, so the end of an earlier import in
// the same test also counts.
bool ReportsFixture::WaitImportEnd()
{
    return plxtest::WaitUntil([this] {
        std::lock_guard<std::mutex> g(m_Mutex);
        for (const auto& m : m_ImportMsgs)
            if (m.Code == plxreports::kImportDone || m.Code == plxreports::kImportFailed)
                return true;
        return false;
    });
}

// Hands out a copy made under the lock, so callers can loop over it while messages still arrive.
std::vector<ReportsFixture::TImportMsg> ReportsFixture::ImportMsgs()
{
    std::lock_guard<std::mutex> g(m_Mutex);
    return m_ImportMsgs;
}

// Gives the first failure's text, or an empty string when no import failed.
std::string ReportsFixture::FailureText()
{
    for (const auto& m : ImportMsgs())
        if (m.Code == plxreports::kImportFailed)
            return m.Text;
    return std::string();
}
