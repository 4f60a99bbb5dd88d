// The legacy .xls reader (through the system's freexl) under arbitrary
// files: every sheet is read, as a whole and as an import keeps its columns.
#include "TWorkbookFuzzU.h"
#include "TXlsReaderU.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TXlsReader r;
    plxfuzz::ReadWorkbook(r, plxsheet::TFileKind::Xls, data, size);
    return 0;
}
