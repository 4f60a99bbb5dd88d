#pragma once
// What every workbook of the program shares, below the windows and the
// exports that use it: the name a chosen target takes, and the delegate
// sheet (its header texts, which the delegate import also looks for, and
// the blank import workbook). The report exports (TExcelCon) build on it.
#include <string>
#include <vector>

class TExcelFile {
public:
    // The blank import workbook: the delegate sheet's header row alone, in
    // the sheet's geometry. 1 written, -1 failure.
    static int WriteMemberTemplate(const std::string& path, std::string* error = nullptr);

    // The seventeen header texts of the delegate sheet, which are also the
    // column names the delegate import looks for.
    static std::vector<std::string> MemberHeaders();

    // The name a chosen target takes: trimmed; a name that does not carry
    // ".xlsx" gets it (a name ending in ".xls" becomes ".xlsx"). Empty
    // stays empty.
    static std::string CompleteFileName(const std::string& chosen);
};
