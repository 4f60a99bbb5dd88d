/*
 * Reads sign times given in either of two text forms and brings them to one, so that they can be
 * compared as text. Parse does the reading for both IsNotSigned and Stored, and TStoredSigns::Add
 * relies on IsNotSigned to choose between two rows of the same key.
 */
#include "TSignTimesU.h"

#include "TDateTimeU.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {
std::string Trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    // Without the unsigned cast, bytes above 127 could be negative where char is signed and would
    // be cut as blanks.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

// The text as a date-time: ISO text, or a day number with a fraction.
bool Parse(const std::string& text, TDateTime& out)
{
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    if (plxdt::FromIso(t, out))
        return true;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The whole text must be a number, so "36526x" is refused. NaN would pass both range
    // comparisons, hence the separate finite test.
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(v) || v < 1 || v > 2958465)   // up to 9999-12-31
        return false;
    out = v;
    return true;
}
}

bool TSignTimes::IsNotSigned(const std::string& text)
{
    TDateTime dt = 0;
    // Comparing after conversion makes both forms meet: 0.0000115741 of a day is about one second.
    // Text that cannot be parsed gives false here, although Stored turns it into the not-signed
    // time.
    return Parse(text, dt) && plxdt::ToIso(dt) == NotSignedTime;
}

std::string TSignTimes::Stored(const std::string& text)
{
    TDateTime dt = 0;
    return Parse(text, dt) ? plxdt::ToIso(dt) : std::string(NotSignedTime);
}

std::string TSignTimes::Now()
{
    return plxdt::ToIso(plxdt::Now());
}

void TStoredSigns::Add(const std::string& key, std::string time, std::string detail)
{
    auto it = m_Rows.find(key);
    // The first row of a key stays unless it is not signed and the new one is; time and detail are
    // replaced together, so they always come from the same row.
    if (it == m_Rows.end())
        m_Rows.emplace(key, TRow{std::move(time), std::move(detail)});
    else if (TSignTimes::IsNotSigned(it->second.Time) && !TSignTimes::IsNotSigned(time))
        it->second = TRow{std::move(time), std::move(detail)};
}

const TStoredSigns::TRow* TStoredSigns::Find(const std::string& key) const
{
    auto it = m_Rows.find(key);
    return it == m_Rows.end() ? nullptr : &it->second;
}
