#pragma once
// The reports fixture with the report queries as the program's, stand-in
// windows for every export's progress window and for the report window,
// and rows written straight into the tables the reports read, as the
// stores of the other subsystems write them.
#include "ReportsFixture.h"
#include "TReportConU.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ReportDataFixture : public ReportsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    using TValues = std::map<std::string, std::string>;
    // One row into a table, every value bound as a parameter.
    void Insert(const std::string& table, const TValues& values);

    // Runs the export with start code s through the queue as its progress
    // window does, with the file (and the task or proposal id), and waits
    // for its done code; the done code's value (0: the workbook is in place).
    std::uintptr_t RunExport(int s, const std::string& file, const std::string& id = "");
    // The stand-in progress window of the export with start code s.
    plxtest::TMsgSink& Progress(int s);
    // The count the begin code carried (-1 without one) and the steps seen.
    int BeginCount(int s);

    static std::vector<std::vector<std::string>> SheetRows(const std::string& path) { return rtest::SheetRows(path); }
    static std::vector<std::string> Trimmed(std::vector<std::string> row) { return rtest::Trimmed(std::move(row)); }

    std::unique_ptr<TReportCon> m_Reports;
    std::map<int, std::unique_ptr<plxtest::TMsgSink>> m_Progress;
    std::unique_ptr<plxtest::TMsgSink> m_ReportWnd;
};
