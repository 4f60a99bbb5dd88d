#pragma once
// The sheets of the eleven exports: for each export (named by its start
// code) the header texts of row 1 in the interface language, the column
// widths, the columns that hold whole numbers, the height of the data rows,
// the font size and how the begin code counts. The exports fill every
// sheet the same way from these (TExcelCon::FillSheet).
#include <string>
#include <vector>

namespace plxreports {
struct TSheetLayout {
    int Start = 0;                      // the export's start code S
    std::vector<std::string> Headers;   // row 1; a column without header stays empty
    std::vector<double> Widths;         // characters, one per header
    std::vector<int> NumberColumns;     // written as numbers when they hold a whole number
    double HeaderHeight = 20;           // points
    double RowHeight = 0;               // points; 0 leaves the data rows as they are
    double FontSize = 0;                // points; 0 leaves the workbook's font
    // true: the begin code carries the number of rows. false: rows + 1 and at
    // least 2, one step per row, and one empty row when there is none.
    bool CountRows = false;
};

class TReportSheet {
public:
    // The sheet of the export with start code s; an unknown code gives a
    // sheet without columns.
    static TSheetLayout Layout(int s);
};
}
