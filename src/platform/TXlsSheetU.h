#pragma once
// One worksheet read into memory: every cell as text, rows and columns by
// their position in the sheet (row 0 is the sheet's first row, column 0 its
// column A). Cells the sheet does not hold are empty texts; rows are not
// padded to a common width.
#include <string>
#include <vector>

struct TXlsSheet {
    std::string Name;
    std::vector<std::vector<std::string>> Rows;

    // The text of a cell, empty outside the stored cells.
    const std::string& Cell(size_t row, size_t col) const;
    // Sets a cell, growing the grid as needed.
    void SetCell(size_t row, size_t col, std::string text);
};

namespace plxsheet {
enum class TFileKind { Missing, Unknown, Xlsx, Xls };

// Tells the kind of a workbook file from its first bytes (a zip container
// for .xlsx, an OLE compound file for .xls), whatever its name says.
TFileKind SniffFile(const std::string& path);

// A number cell as text: integral values without a fraction or exponent,
// others in the shortest form that reads back as the same value.
std::string NumberText(double v);

// The position of a sheet in a workbook's list of names, compared without
// regard to case; -1 when there is none.
int FindSheetByName(const std::vector<std::string>& names, const std::string& name);
}
