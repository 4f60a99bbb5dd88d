/*
 * Builds an agenda entry from its column values and flattens its title for lists.
 */
#include "TOneConfCaldrU.h"

#include <utility>

// I007Text and I008Text stay empty here; stored text that is no date has to be set afterwards.
TOneConfCaldr::TOneConfCaldr(std::string i001, std::string i002, std::string i003, std::string i004,
                             std::string i005, std::string i006, TDateTime i007, TDateTime i008, std::string i009)
    : I001(std::move(i001)), I002(std::move(i002)), I003(std::move(i003)), I004(std::move(i004)),
      I005(std::move(i005)), I006(std::move(i006)), I007(i007), I008(i008), I009(std::move(i009))
{
}

std::string TOneConfCaldr::ListTitle() const
{
    std::string out;
    out.reserve(I004.size());
    for (std::size_t i = 0; i < I004.size(); ++i) {
        const char c = I004[i];
        // The LF that follows supplies the blank, so "A\r\nB" gives "A B"; a lone or final CR
        // becomes a blank itself.
        if (c == '\r' && i + 1 < I004.size() && I004[i + 1] == '\n')
            continue;   // one blank for a CR LF
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    return out;
}
