#pragma once
// A fuzzer's input as a workbook file: written to a file of the process's
// own (the readers open paths), told apart by content as the imports tell
// it, and when it is of the reader's kind every sheet read, as a whole and
// as an import keeps its columns, every kept cell looked at.
#include "TXlsSheetU.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace plxfuzz {
inline const std::string& WorkbookPath()
{
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/plenvox-fuzz-workbook-" + std::to_string(getpid());
    return path;
}

template <class TReader>
void ReadWorkbook(TReader& r, plxsheet::TFileKind kind, const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WorkbookPath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (plxsheet::SniffFile(path) != kind || !r.Open(path))
        return;
    for (size_t i = 0; i < r.SheetNames().size() && i < 8; ++i) {
        TXlsSheet s;
        if (i % 2)
            s.KeepColumn = [](size_t col, const std::string&) { return col % 2 == 0; };
        if (!r.ReadSheet(int(i), s))
            continue;
        for (const auto& row : s.StoredRows())
            for (size_t c = 0; c < s.Width(row.Index) && c < 64; ++c)
                (void)s.CellView(row.Index, c);
    }
}
}
