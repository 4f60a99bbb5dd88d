#pragma once
// Reads the sheets of a legacy .xls workbook (BIFF, through freexl): the
// sheet names and, per sheet, every cell as text.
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

    const std::string& Error() const { return m_Error; }

private:
    const void* m_Handle = nullptr;
    std::vector<std::string> m_SheetNames;
    std::string m_Error;
};
