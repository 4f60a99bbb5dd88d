#pragma once
// Reads the sheets of a legacy .xls workbook (BIFF, through freexl): the
// sheet names and, per sheet, every cell as text (dates as "2024-01-02").
#include "TXlsSheetU.h"

#include <string>
#include <vector>

class TXlsReader {
public:
    TXlsReader() = default;
    ~TXlsReader();
    TXlsReader(const TXlsReader&) = delete;
    TXlsReader& operator=(const TXlsReader&) = delete;

    bool Open(const std::string& path);
    void Close();

    const std::vector<std::string>& SheetNames() const { return m_SheetNames; }
    int FindSheet(const std::string& name) const;
    bool ReadSheet(int index, TXlsSheet& out);

    // The reason of the last failure, in English, and as kind and detail.
    std::string Error() const { return plxsheet::ErrorText(m_Error, true); }
    const plxsheet::TError& LastError() const { return m_Error; }

    // The library holds a sheet's whole declared area in memory: a sheet
    // that declares more cells than this is refused before it is loaded.
    static constexpr unsigned long long kMaxArea = 4'000'000;

private:
    void Fail(plxsheet::TErrorKind kind, const std::string& en, const std::string& zh) { m_Error = {kind, en, zh}; }

    const void* m_Handle = nullptr;
    std::vector<std::string> m_SheetNames;
    plxsheet::TError m_Error;
};
