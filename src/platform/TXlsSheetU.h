#pragma once
// One worksheet read into memory: every cell as text, rows and columns by
// their position in the sheet (row 0 is the sheet's first row, column 0 its
// column A). Only cells that hold a value are stored: a row keeps its cells
// in column order, and a text used by many cells (a shared string) is
// stored once, so the memory of a sheet follows the cells that hold values,
// not the area they span.
//
// A reader may be told which columns its caller reads (KeepColumn): once
// the header row (row 0) is known, the cells of the other columns are not
// stored; a row that holds a value only there is still counted as filled.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Texts packed into one buffer, each found by its index.
class TXlsTexts {
public:
    uint32_t Add(std::string_view text);
    std::string_view At(uint32_t index) const;
    size_t Count() const { return m_Ends.size(); }
    size_t Bytes() const { return m_Bytes.size(); }
    void Clear();

private:
    std::string m_Bytes;
    std::vector<size_t> m_Ends;
};

struct TXlsSheet {
    // A stored cell; Col is kNoCol for the mark of a row whose values all
    // lie in columns that were not kept.
    struct TCell {
        uint32_t Row;
        uint32_t Col;
        uint32_t Text;   // kOwn set: the sheet's own text; else a shared string
    };
    struct TRow {
        uint32_t Index = 0;
        uint32_t First = 0;   // its first cell in the stored cells
        uint32_t Count = 0;
        bool Filled = false;  // holds a text that is not blank
    };
    static constexpr uint32_t kOwn = 0x80000000u;
    static constexpr uint32_t kNoCol = 0xFFFFFFFFu;

    std::string Name;
    // The header-row filter: given a column and its header text, true when
    // the caller reads that column. Unset: every column is kept. Decided
    // when the first cell below the header row arrives.
    std::function<bool(size_t col, const std::string& header)> KeepColumn;

    // The text of a cell, empty outside the stored cells.
    std::string Cell(size_t row, size_t col) const;
    // The same without a copy: valid while the sheet lives unchanged.
    std::string_view CellView(size_t row, size_t col) const;
    // Sets a cell (its own copy of the text); a later value of the same
    // cell replaces an earlier one.
    void SetCell(size_t row, size_t col, std::string_view text);
    // Sets a cell to a string of the shared table (see SetSharedStrings).
    void SetSharedCell(size_t row, size_t col, uint32_t index);
    void SetSharedStrings(std::shared_ptr<const TXlsTexts> shared) { m_Shared = std::move(shared); }

    // One past the last row that holds a cell (0 for an empty sheet).
    size_t RowCount() const;
    // One past the last stored column of a row (0 when it holds none).
    size_t Width(size_t row) const;
    // The texts of a row from column 0 to its width.
    std::vector<std::string> RowTexts(size_t row) const;
    // The rows that hold a cell, in ascending order.
    const std::vector<TRow>& StoredRows() const;
    // Cells stored so far (marks included).
    size_t CellCount() const { return m_Cells.size(); }
    // Bytes of the sheet's own texts (shared strings not counted).
    size_t TextBytes() const { return m_Own.Bytes(); }

private:
    bool Keeps(size_t row, size_t col);
    void Put(size_t row, size_t col, uint32_t text, bool blank);
    void Mark(size_t row);
    std::string_view TextOf(uint32_t text) const;
    void Index() const;
    const TRow* FindRow(size_t row) const;

    mutable std::vector<TCell> m_Cells;   // in arrival order until indexed
    TXlsTexts m_Own;
    std::shared_ptr<const TXlsTexts> m_Shared;
    bool m_FilterDecided = false;
    std::vector<bool> m_Keep;
    mutable std::vector<TRow> m_Rows;
    mutable bool m_Dirty = false;
};

namespace plxsheet {
enum class TFileKind { Missing, Unknown, Xlsx, Xls };

// Tells the kind of a workbook file from its first bytes (a zip container
// for .xlsx, an OLE compound file for .xls), whatever its name says.
TFileKind SniffFile(const std::string& path);

// A number cell as text: integral values without a fraction or exponent,
// others in the shortest form that reads back as the same value.
std::string NumberText(double v);

// True when a text is empty or only blanks and control characters.
bool IsBlank(std::string_view text);

// The position of a sheet in a workbook's list of names, compared without
// regard to case; -1 when there is none.
int FindSheetByName(const std::vector<std::string>& names, const std::string& name);

// Why a workbook could not be read, with a detail in each interface
// language (the part, the sheet or the limit concerned; a library's own
// message only in the English one).
enum class TErrorKind {
    None,
    CannotOpen,     // missing or unreadable file
    NotWorkbook,    // not a workbook of a kind we read
    Damaged,        // a part cannot be unpacked or is not well-formed
    Protected,      // password-protected
    NoSheet,        // no such sheet
    TooLarge,       // past a limit against hostile files
    NoMemory,
};
struct TError {
    TErrorKind Kind = TErrorKind::None;
    std::string En;
    std::string Zh;
};
// The reason as a sentence for the operator, in English or Chinese.
std::string ErrorText(const TError& e, bool english);
}
