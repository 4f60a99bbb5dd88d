/*
 * Converts text between UTF-8 and GBK with iconv, putting a replacement where a character does not
 * convert. Both directions share Convert, and Holds runs one after the other to see whether
 * anything was lost.
 */
#include "TGbkTextU.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {
// Converts between character sets; a sequence that does not convert becomes
// `bad`, one input byte at a time.
std::string Convert(const char* to, const char* from, const std::string& in, const char* bad)
{
    if (in.empty())
        return std::string();
    iconv_t cd = iconv_open(to, from);
    // Without a converter for the pair the input comes back unchanged.
    if (cd == iconv_t(-1))
        return in;
    std::string out(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t badLen = std::strlen(bad);
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
            break;
        if (errno == E2BIG || dstLeft < badLen)
            break;
        std::memcpy(dst, bad, badLen);
        dst += badLen;
        dstLeft -= badLen;
        // Past the whole UTF-8 character, or one byte of GBK.
        size_t skip = 1;
        // Continuation bytes are skipped with their lead byte, so one character GBK lacks gives
        // one '?' and not three.
        if (std::strcmp(from, "UTF-8") == 0)
            while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80)
                ++skip;
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}
}

std::string plxgbk::FromUtf8(const std::string& utf8)
{
    return Convert("GBK", "UTF-8", utf8, "?");
}

std::string plxgbk::ToUtf8(const std::string& gbk)
{
    return Convert("UTF-8", "GBK", gbk, "\xEF\xBF\xBD");
}

bool plxgbk::Holds(const std::string& utf8)
{
    // A lost character comes back as '?' and differs from the original, while a real '?' compares
    // equal.
    return ToUtf8(FromUtf8(utf8)) == utf8;
}
