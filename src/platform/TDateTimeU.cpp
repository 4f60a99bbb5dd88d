/*
 * Converts between calendar fields, ISO text and a day number held in a double. Dates pass through
 * a count of days from 1970-01-01, which kEpochOffset shifts to the day number's own zero. Text
 * output rests on DecodeDateTime, and FromIso and Now build their results with EncodeDateTime, so
 * both directions share one calendar calculation.
 */
#include "TDateTimeU.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace plxdt {
namespace {
// Days from 1970-01-01 for a civil date (proleptic Gregorian).
long DaysFromCivil(int y, unsigned m, unsigned d)
{
    // The year is counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the shifted year is 1969, so era is 4, yoe 369, doy 306 and doe 135080;
    // 584388 + 135080 - 719468 gives 0.
    return era * 146097 + long(doe) - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long yy = long(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}

constexpr long kEpochOffset = 25569;   // 1970-01-01 as a day number
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    long days = DaysFromCivil(year, unsigned(month), unsigned(day)) + kEpochOffset;
    // Noon on 1970-01-01 gives 25569.5.
    return double(days) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    long days = long(std::floor(dt));
    // Most times of day have no exact binary fraction, so the seconds are rounded; cutting them
    // off could show a time one second early.
    long secs = std::lround((dt - double(days)) * 86400.0);
    // A fraction within half a second of midnight rounds up to 86400, which would read as
    // 24:00:00, so it becomes 00:00:00 of the next day.
    if (secs >= 86400) {
        ++days;
        secs -= 86400;
    }
    CivilFromDays(days - kEpochOffset, year, month, day);
    hour = int(secs / 3600);
    minute = int((secs / 60) % 60);
    second = int(secs % 60);
}

std::string ToIso(TDateTime dt)
{
    int y, mo, d, h, mi, s;
    DecodeDateTime(dt, y, mo, d, h, mi, s);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    return buf;
}

bool FromIso(const std::string& text, TDateTime& out)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char s1 = 0, s2 = 0;
    int n = std::sscanf(text.c_str(), "%d%c%d%c%d", &y, &s1, &mo, &s2, &d);
    if (n != 5 || (s1 != '-' && s1 != '/') || s2 != s1)
        return false;
    // Position 8 is the earliest place a separator can follow a four-digit year, as in "2024-1-5
    // 10:00". A shorter text finds none and keeps midnight.
    auto sep = text.find_first_of(" T", 8);
    if (sep != std::string::npos) {
        int m = std::sscanf(text.c_str() + sep + 1, "%d:%d:%d", &h, &mi, &s);
        if (m < 2)
            return false;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    out = EncodeDateTime(y, mo, d, h, mi, s);
    return true;
}

TDateTime Now()
{
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    return EncodeDateTime(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
}

TDateTime Date()
{
    return std::floor(Now());
}

TDateTime NotSigned()
{
    return EncodeDateTime(2000, 1, 1, 0, 0, 1);
}

std::string FormatDate(TDateTime dt)
{
    return ToIso(dt).substr(0, 10);
}

std::string FormatTime(TDateTime dt)
{
    return ToIso(dt).substr(11);
}

std::string DateText(TDateTime dt)
{
    int y, mo, d, h, mi, s;
    DecodeDateTime(dt, y, mo, d, h, mi, s);
    // The test uses the rounded fields, so a stray fraction below half a second still counts as
    // midnight.
    return h == 0 && mi == 0 && s == 0 ? FormatDate(dt) : ToIso(dt);
}

std::string ShownDate(const std::string& stored)
{
    TDateTime dt = 0;
    const auto time = stored.find_first_of(" T", 8);
    // Text without a time part, text that does not parse and a time other than midnight come back
    // untouched. "2024-03-05 00:00:00" becomes "2024-03-05".
    if (time == std::string::npos || !FromIso(stored, dt) || dt != std::floor(dt))
        return stored;
    return stored.substr(0, time);
}
}
