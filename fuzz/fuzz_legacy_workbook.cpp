// The legacy .xls reading of the helper process (freexl, in this process)
// under arbitrary files: every sheet is read, as a whole and as an import
// keeps its columns.
#include "TWorkbookFuzzU.h"
#include "TXlsFreexlU.h"

namespace {
// The helper's reader with the front's way of reading a sheet.
struct TLegacy {
    struct TSheetSink : TXlsFreexl::TSink {
        TXlsSheet& Out;
        std::shared_ptr<TXlsTexts> Texts = std::make_shared<TXlsTexts>();
        explicit TSheetSink(TXlsSheet& out) : Out(out) { Out.SetSharedStrings(Texts); }
        uint32_t Shared(std::string_view t) override { return Texts->Add(t); }
        void SharedCell(uint32_t r, uint32_t c, uint32_t i) override { Out.SetSharedCell(r, c, i); }
        void Cell(uint32_t r, uint32_t c, std::string_view t) override { Out.SetCell(r, c, t); }
    };
    TXlsFreexl R;
    bool Open(const std::string& path) { return R.Open(path); }
    const std::vector<std::string>& SheetNames() const { return R.SheetNames(); }
    bool ReadSheet(int index, TXlsSheet& out)
    {
        TSheetSink sink(out);
        return R.ReadSheet(index, sink);
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TLegacy r;
    plxfuzz::ReadWorkbook(r, plxsheet::TFileKind::Xls, data, size);
    return 0;
}
