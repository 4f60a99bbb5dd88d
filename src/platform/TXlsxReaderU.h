#pragma once
// Reads the sheets of an .xlsx workbook (libzip for the container, expat
// for its XML parts): the sheet names in workbook order and, per sheet,
// every cell as text: shared strings, inline strings, formula results,
// numbers (as plain decimal text), booleans, and date and time cells as the
// text they show ("2024-01-02", "10:30:00", "2024-01-02 10:30:00"), as the
// legacy reader gives them.
//
// The shared strings are read once and shared by every cell that uses them.
// A workbook past one of the limits below is refused with a reason, so that
// a small hostile file cannot make the reader take much memory or time.
#include "TXlsSheetU.h"

#include <memory>
#include <string>
#include <vector>

class TXlsxReader {
public:
    TXlsxReader() = default;
    ~TXlsxReader();
    TXlsxReader(const TXlsxReader&) = delete;
    TXlsxReader& operator=(const TXlsxReader&) = delete;

    // Opens the workbook and reads its sheet list, number formats and shared
    // strings. False (and Error()) for a missing, truncated or foreign file.
    bool Open(const std::string& path);
    void Close();

    const std::vector<std::string>& SheetNames() const { return m_SheetNames; }
    // The index of the sheet of that name (compared without regard to
    // ASCII case, as Excel does), or -1.
    int FindSheet(const std::string& name) const;
    // Reads a sheet; out's KeepColumn, when set, is applied.
    bool ReadSheet(int index, TXlsSheet& out);

    // The reason of the last failure, in English, and as kind and detail.
    std::string Error() const { return plxsheet::ErrorText(m_Error, true); }
    const plxsheet::TError& LastError() const { return m_Error; }

    // Limits against hostile files: the unpacked size of one part and of
    // the styles part, the bytes of one tag with its attributes, the
    // shared strings (count and bytes), the stored cells of a sheet and its
    // own texts, the length of one cell's text in characters (Excel's own
    // limit), and the sheets of the workbook. Together they keep a
    // workbook's memory under about 200 MB; a workbook past one is refused
    // with a TooLarge reason. The XML parser reads an unfinished tag again
    // from its start with every block that arrives, so its time grows with
    // the square of a tag's length: one tag is bounded far below a part,
    // and so is the styles part, which holds only small tags.
    struct TLimits {
        unsigned long long PartBytes = 128ull << 20;
        unsigned long long StylesBytes = 16ull << 20;
        unsigned long long TagBytes = 1ull << 20;
        size_t Strings = 2'000'000;
        size_t TextBytes = 64u << 20;
        size_t Cells = 2'000'000;
        size_t CellChars = 32767;
        size_t Sheets = 10'000;
    };
    TLimits Limits;

    // How a cell style shows a number: as a number, a date, a time of day
    // or both.
    enum TNumKind : unsigned char { nkNumber, nkDate, nkTime, nkDateTime };
    // The kind of a number format: a built-in format id, or a format code.
    static TNumKind KindOfFormat(int id, const std::string& code);
    // A day number of the workbook's date system as the text a date cell
    // shows; empty for a value no date can have.
    static std::string DateText(double serial, TNumKind kind, bool date1904);

private:
    // partBytes: the bound of this part's unpacked size; 0 for PartBytes.
    bool ParsePart(const std::string& name, void* parser, bool required, bool* aborted = nullptr,
                   unsigned long long partBytes = 0);
    void Fail(plxsheet::TErrorKind kind, const std::string& en, const std::string& zh);

    struct zip* m_Zip = nullptr;
    std::vector<std::string> m_SheetNames;
    std::vector<std::string> m_SheetParts;   // "xl/worksheets/sheet1.xml"
    std::shared_ptr<TXlsTexts> m_Shared;
    std::vector<TNumKind> m_StyleKinds;      // by cell style index
    bool m_Date1904 = false;
    plxsheet::TError m_Error;
};
