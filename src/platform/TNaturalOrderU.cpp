/*
 * Orders two texts by walking them side by side, comparing digit runs as numbers and other bytes
 * as unsigned values.
 */
#include "TNaturalOrderU.h"

namespace plxorder {
bool NaturalLess(const std::string& a, const std::string& b)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei]))
                ++ei;
            while (ej < b.size() && digit(b[ej]))
                ++ej;
            size_t zi = i, zj = j;   // leading zeros do not change the value
            // Stops at the last digit, so "000" still leaves "0" to compare.
            while (zi + 1 < ei && a[zi] == '0')
                ++zi;
            while (zj + 1 < ej && b[zj] == '0')
                ++zj;
            const std::string va = a.substr(zi, ei - zi), vb = b.substr(zj, ej - zj);
            // Without leading zeros the longer run is the larger number, so runs of any length
            // compare without conversion or overflow.
            if (va.size() != vb.size())
                return va.size() < vb.size();
            if (va != vb)
                return va < vb;
            if (ei - i != ej - j)
                return ei - i < ej - j;   // "01" after "1"
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // One text has run out: "a" against "ab" gives 0 < 1, equal texts give 0 < 0, false.
    return a.size() - i < b.size() - j;
}
}
