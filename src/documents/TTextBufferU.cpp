/*
 * Packs text into zero-terminated heap blocks, cut to a fixed limit, and reads them back or frees
 * them.
 */
#include "TTextBufferU.h"

#include "ReportCodesU.h"

#include <cstring>

namespace plxreports {
std::string CutUtf8(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    // With limit 4, "ab中" (5 bytes) steps back from 4 to 2, its lead byte, and gives "ab".
    size_t n = limit;
    // Step back over continuation bytes to the start of the cut character.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

char* NewTextBuffer(const std::string& text)
{
    // One byte less than the limit, leaving room for the zero.
    const std::string t = CutUtf8(text, kTextBufferSize - 1);
    char* b = new char[t.size() + 1];
    std::memcpy(b, t.data(), t.size());
    b[t.size()] = 0;
    return b;
}

void FreeTextBuffer(std::uintptr_t block)
{
    delete[] reinterpret_cast<char*>(block);
}

std::string TextOfBuffer(std::uintptr_t block)
{
    if (!block)
        return std::string();
    const char* b = reinterpret_cast<const char*>(block);
    return std::string(b, strnlen(b, kTextBufferSize));
}
}
