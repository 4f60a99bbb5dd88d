#pragma once
// A new .xlsx workbook written with libxlsxwriter: sheets, row heights,
// column widths and text or number cells. Nothing reaches the disk before
// Close, which writes the whole file and reports whether that worked.
// Rows and columns count from 0 (row 0 is the sheet's row 1, column 0 its
// column A).
#include "TXlsSheetU.h"
#include "TXlsxReaderU.h"

#include <string>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class TXlsxWriter {
public:
    // Prepares a workbook to be written to path.
    explicit TXlsxWriter(const std::string& path);
    ~TXlsxWriter();
    TXlsxWriter(const TXlsxWriter&) = delete;
    TXlsxWriter& operator=(const TXlsxWriter&) = delete;

    // False once any call has failed; Error() tells why.
    bool Ok() const { return m_Error.empty(); }
    const std::string& Error() const { return m_Error; }

    // Adds a sheet and makes it the current one; an empty name gives
    // Excel's default ("Sheet1", "Sheet2" ...).
    bool AddSheet(const std::string& name = std::string());

    // The font size (points) of every cell, row and column set from now on;
    // without it the workbook's default font is used.
    bool SetFontSize(double points);

    // Row height in points; column width in characters (first..last).
    bool SetRowHeight(int row, double points);
    bool SetColumnWidth(int firstCol, int lastCol, double width);

    // A text cell; the cell keeps the text as text (leading zeros and all).
    // An empty text leaves the cell empty. Text that is not valid UTF-8 or
    // holds control characters is cleaned first.
    bool WriteText(int row, int col, const std::string& text);
    bool WriteNumber(int row, int col, double value);

    // Writes the file and reads it back whole. False (and Error()) when it
    // could not be written completely: no permission, no space, a missing
    // folder; the partial file is removed. Workbooks of several threads may
    // close at once: the library's stamping of the creation time is not
    // thread-safe, so the closes run one at a time.
    bool Close();

    // Why Close failed, for the operator: the system's error number of a
    // write that failed (0 when none was told), and the read-back's reason
    // when the written workbook could not be read whole (a limit of the
    // reader passed: TooLarge).
    int SystemError() const { return m_SystemError; }
    const plxsheet::TError& CheckError() const { return m_CheckError; }

    // The limits of the read-back in Close: the reader's own, against
    // hostile files (tests lower them to reach a limit with a small
    // workbook; set them only while no workbook closes).
    static TXlsxReader::TLimits CheckLimits;

    // Text fit for a cell: invalid UTF-8 bytes replaced, control characters
    // other than tab and line breaks dropped, at most 32,767 characters.
    static std::string CleanText(const std::string& text);

private:
    bool Fail(const std::string& what, int err);

    std::string m_Path;
    lxw_workbook* m_Book = nullptr;
    lxw_worksheet* m_Sheet = nullptr;
    lxw_format* m_Format = nullptr;
    std::string m_Error;
    int m_SystemError = 0;
    plxsheet::TError m_CheckError;
    bool m_Closed = false;
};
