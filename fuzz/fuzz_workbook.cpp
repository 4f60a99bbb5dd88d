// The .xlsx reader under arbitrary files (fuzz_legacy_workbook feeds the
// legacy reader): every sheet is read, as a whole and as an import keeps
// its columns, and nothing crashes.
#include "TWorkbookFuzzU.h"
#include "TXlsxReaderU.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TXlsxReader r;
    plxfuzz::ReadWorkbook(r, plxsheet::TFileKind::Xlsx, data, size);
    return 0;
}
