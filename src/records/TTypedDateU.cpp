#include "TTypedDateU.h"

#include <algorithm>

namespace {
// Digits of the year, month and day as a field shows them.
constexpr int kWidth[3] = {4, 2, 2};

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
}

TTypedDate TTypedDate::Read(const QString& typed, TPart from, const QDate& before)
{
    TTypedDate r;
    const bool blank = !before.isValid() || before <= DayZero();
    int firstGroup = 0;
    while (firstGroup < typed.size() && IsDigit(typed[firstGroup]))
        ++firstGroup;
    // A blank field has no parts to type over; three digits are a year.
    const int start = blank || firstGroup >= 3 ? 0 : int(from);

    QString part[3];
    bool isTyped[3] = {false, false, false};
    bool bad = false;
    QString rest;   // what no part takes
    int at = start;
    for (const QChar c : typed) {
        if (bad) {
            rest += c;
        } else if (IsDigit(c)) {
            if (at < 3 && part[at].size() == kWidth[at])
                ++at;   // a full part goes on into the next
            if (at >= 3) {
                bad = true;
                rest += c;
                continue;
            }
            part[at] += c;
            isTyped[at] = true;
        } else if (at < 2 && isTyped[at]) {
            ++at;   // a separator ends a part
        } else {
            bad = true;   // two separators, or one with no part after it
            rest += c;
        }
    }

    QString was[3];
    if (!blank) {
        was[0] = before.toString(QStringLiteral("yyyy"));
        was[1] = before.toString(QStringLiteral("MM"));
        was[2] = before.toString(QStringLiteral("dd"));
    }
    const int cursorPart = std::min(at, 2);
    const int last = blank ? cursorPart : 2;
    for (int i = 0; i <= last; ++i) {
        if (i > 0)
            r.Shown += QLatin1Char('-');
        if (i == cursorPart)
            r.Cursor = int(r.Shown.size()) + (isTyped[i] ? int(part[i].size()) : 0);
        r.Shown += isTyped[i] ? part[i] : was[i];
    }
    if (bad) {
        r.Shown += rest;
        r.Cursor = int(r.Shown.size());
        return r;
    }
    r.Whole = start == 0 && isTyped[0] && isTyped[1] && isTyped[2] && part[2].size() == kWidth[2];

    if (blank && !(isTyped[0] && isTyped[1] && isTyped[2]))
        return r;
    const int y = isTyped[0] ? part[0].toInt() : before.year();
    const int m = isTyped[1] ? part[1].toInt() : before.month();
    if (m < 1 || m > 12 || y < 1)
        return r;
    int d = isTyped[2] ? part[2].toInt() : before.day();
    if (!isTyped[2])
        d = std::min(d, QDate(y, m, 1).daysInMonth());   // 31 January, then February: its last day
    const QDate date(y, m, d);
    if (date.isValid() && date > DayZero() && date <= Highest())
        r.Date = date;
    return r;
}
