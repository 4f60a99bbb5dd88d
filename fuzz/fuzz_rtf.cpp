// The rich-text codec under arbitrary bytes: reading never crashes, and what
// it reads is written as RTF that reads back to the same text, whenever the
// writing is within what the reader takes.
#include "TRtfCodecU.h"
#include "TScannerFuzzU.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TRtfCodec::TDocument doc;
    if (!TRtfCodec::Parse(bytes, doc))
        return 0;
    const std::string written = TRtfCodec::Write(doc);
    if (!TRtfCodec::Opens(written.size()))
        return 0;
    TRtfCodec::TDocument back;
    std::string error;
    plxfuzz::Require(TRtfCodec::Parse(written, back, &error), "what was written reads again");
    plxfuzz::Require(back.PlainText() == doc.PlainText(), "what was written reads back to the same text");
    plxfuzz::Require(back.Paragraphs.size() == doc.Paragraphs.size(), "and to as many paragraphs");
    return 0;
}
