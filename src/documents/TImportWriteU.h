#pragma once
// The write step of an import: the rows read from a workbook take the place
// of every row of one table, in one transaction under the database lock, so
// the old rows stay when any statement fails. The delegate and the seat
// imports write this way.
#include <cstddef>
#include <functional>
#include <string>

class TSqlQuery;

namespace plxreports {
struct TImportWrite {
    std::string Table;                                      // emptied first
    std::size_t Rows = 0;
    std::function<void(TSqlQuery& q, std::size_t i)> Write;   // prepares, binds and runs row i
    // "写入代表 M001" / "writing delegate M001": names row i in a failure.
    std::function<std::string(std::size_t i)> RowName;
    std::function<void()> Begun;                            // the old rows are gone
    std::function<void()> RowWritten;
};

// 1: every row written. -1: nothing changed; why says what failed, in the
// interface language (the database's own account where it gives one).
int WriteImport(const TImportWrite& w, std::string& why);
}
