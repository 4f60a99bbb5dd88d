#pragma once
// Reads the sheets of a legacy .xls workbook (BIFF) with the system's
// freexl, in this process: the sheet names and, per sheet, every cell as
// text (dates as "2024-01-02"), handed to a sink one at a time.
//
// The library reads past buffers of its own on some damaged files, so the
// program never calls it itself: its helper plenvox-xls-reader does, in a
// process of its own (see TXlsReader), and so does the fuzz target.
#include "TXlsSheetU.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TXlsFreexl {
public:
    // Where the cells of a sheet go: a text of the workbook's string table
    // is handed once (Shared gives its index) and its cells by that index.
    struct TSink {
        virtual ~TSink() = default;
        virtual uint32_t Shared(std::string_view text) = 0;
        virtual void SharedCell(uint32_t row, uint32_t col, uint32_t index) = 0;
        virtual void Cell(uint32_t row, uint32_t col, std::string_view text) = 0;
    };

    TXlsFreexl() = default;
    ~TXlsFreexl();
    TXlsFreexl(const TXlsFreexl&) = delete;
    TXlsFreexl& operator=(const TXlsFreexl&) = delete;

    bool Open(const std::string& path);
    void Close();

    const std::vector<std::string>& SheetNames() const { return m_SheetNames; }
    bool ReadSheet(int index, TSink& sink);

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
