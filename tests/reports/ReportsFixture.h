#pragma once
// A program folder in a temporary directory with a real project database,
// the Chinese language table, the exporter and importer, a small worker
// pool running the reports' handlers, and stand-in windows recording what
// the workers post to the delegate export's progress window and to the
// import window.
#include "ReportsTestUtil.h"
#include "TDBConU.h"
#include "TMsgConU.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TThreadCon;
class TExcelCon;
class TOPT_ExcelImportToDB;

class ReportsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    using TRow = std::vector<std::string>;   // D001 ... D020 as text (D017 as its byte count)

    void Exec(const std::string& sql, const std::map<std::string, std::string>& params = {});
    std::vector<TRow> Rows(const std::string& where = "");
    // Inserts n delegates with awkward values: numbers with leading zeros,
    // letters, long digit strings, Chinese names, phones with a leading zero.
    std::vector<TRow> InsertMembers(int n);

    // A delegate sheet written directly (header row and rows of 17 cells).
    void WriteSheet(const std::string& path, const std::vector<std::string>& headers,
                    const std::vector<std::vector<std::string>>& rows, const std::string& sheetName = "");

    // Waits until the import window got its done or failed code.
    bool WaitImportEnd();
    // The import window's messages, log lines copied out of their buffers.
    struct TImportMsg {
        int Code;
        std::uintptr_t Value;
        std::string Text;
    };
    std::vector<TImportMsg> ImportMsgs();
    std::string FailureText();

    plxtest::TTempDir m_Dir;
    std::string m_ProjectFile;
    std::string m_ProjectPath;
    TDBCon* m_DB = nullptr;
    TMsgCon* m_Queue = nullptr;
    TThreadCon* m_Pool = nullptr;
    std::unique_ptr<TLanguage> m_Language;
    TExcelCon* m_Excel = nullptr;
    TOPT_ExcelImportToDB* m_Import = nullptr;
    std::unique_ptr<plxtest::TMsgSink> m_ExportWnd;
    std::unique_ptr<plxtest::TMsgSink> m_ImportWnd;

private:
    std::mutex m_Mutex;
    std::vector<TImportMsg> m_ImportMsgs;
};
