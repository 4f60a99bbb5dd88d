#pragma once
// Reads the sheets of an .xlsx workbook (libzip for the container, expat
// for its XML parts): the sheet names in workbook order and, per sheet,
// every cell as text: shared strings, inline strings, formula results,
// numbers (as plain decimal text) and booleans.
#include "TXlsSheetU.h"

#include <string>
#include <vector>

class TXlsxReader {
public:
    TXlsxReader() = default;
    ~TXlsxReader();
    TXlsxReader(const TXlsxReader&) = delete;
    TXlsxReader& operator=(const TXlsxReader&) = delete;

    // Opens the workbook and reads its sheet list and shared strings. False
    // (and Error()) for a missing, truncated or foreign file.
    bool Open(const std::string& path);
    void Close();

    const std::vector<std::string>& SheetNames() const { return m_SheetNames; }
    // The index of the sheet of that name (compared without regard to
    // ASCII case, as Excel does), or -1.
    int FindSheet(const std::string& name) const;
    bool ReadSheet(int index, TXlsSheet& out);

    const std::string& Error() const { return m_Error; }

    // Limits against hostile files: the unpacked size of one part and the
    // number of cells of a sheet.
    static constexpr unsigned long long kMaxPartBytes = 512ull << 20;
    static constexpr size_t kMaxCells = 20'000'000;

private:
    bool ReadPart(const std::string& name, std::string& out, bool required);
    bool ParsePart(const std::string& name, void* parser, bool required);

    struct zip* m_Zip = nullptr;
    std::vector<std::string> m_SheetNames;
    std::vector<std::string> m_SheetParts;   // "xl/worksheets/sheet1.xml"
    std::vector<std::string> m_Shared;
    std::string m_Error;
};
