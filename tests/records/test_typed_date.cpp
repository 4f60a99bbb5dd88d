// What characters typed into a date field make of the date it had, read
// without a widget: a whole date wherever the typing began, a part typed
// over with the others kept, and what makes no date refused.
#include "TTypedDateU.h"

#include <gtest/gtest.h>

namespace {
struct TCase {
    const char* Name;
    QDate Before;          // invalid: a field without a date
    TTypedDate::TPart From;
    const char* Typed;
    QDate Date;            // invalid: refused
    const char* Shown;     // the field's text while typing
    bool Whole;
};

const QDate kDec17(2026, 12, 17);
constexpr auto kYear = TTypedDate::kYear;
constexpr auto kMonth = TTypedDate::kMonth;
constexpr auto kDay = TTypedDate::kDay;

TEST(TypedDate, ReadsWholeDatesPartsAndRefusals)
{
    const TCase cases[] = {
        // A whole date, wherever the typing began.
        {"dashes from the year", kDec17, kYear, "2027-04-09", QDate(2027, 4, 9), "2027-04-09", true},
        {"dashes from the month", kDec17, kMonth, "2027-04-09", QDate(2027, 4, 9), "2027-04-09", true},
        {"dashes from the day", kDec17, kDay, "2027-04-09", QDate(2027, 4, 9), "2027-04-09", true},
        {"digits only from the year", kDec17, kYear, "20281123", QDate(2028, 11, 23), "2028-11-23", true},
        {"digits only from the day", kDec17, kDay, "20281123", QDate(2028, 11, 23), "2028-11-23", true},
        {"slashes and single digits", kDec17, kMonth, "2027/4/9", QDate(2027, 4, 9), "2027-4-9", false},
        {"dots", kDec17, kYear, "2027.04.09", QDate(2027, 4, 9), "2027-04-09", true},
        {"spaces", kDec17, kYear, "2027 4 19", QDate(2027, 4, 19), "2027-4-19", true},
        {"into a field without a date", QDate(), kYear, "20270409", QDate(2027, 4, 9), "2027-04-09", true},
        {"into a field at day 0", TTypedDate::DayZero(), kDay, "2027-04-09", QDate(2027, 4, 9), "2027-04-09",
         true},
        {"a leap day", kDec17, kMonth, "20280229", QDate(2028, 2, 29), "2028-02-29", true},
        // Unfinished: the shown text grows as it is typed.
        {"a whole date half typed", kDec17, kDay, "2027-0", QDate(), "2027-0-17", false},
        {"a whole date but its last digit", kDec17, kDay, "2027-04-0", QDate(), "2027-04-0", false},
        // One part typed over, the others kept.
        {"the day", kDec17, kDay, "09", QDate(2026, 12, 9), "2026-12-09", false},
        {"the day by one digit", kDec17, kDay, "9", QDate(2026, 12, 9), "2026-12-9", false},
        {"the month", kDec17, kMonth, "4", QDate(2026, 4, 17), "2026-4-17", false},
        {"the year", kDec17, kYear, "2030", QDate(2030, 12, 17), "2030-12-17", false},
        {"month and day", kDec17, kMonth, "04-09", QDate(2026, 4, 9), "2026-04-09", false},
        {"a shorter month keeps the day within it", QDate(2026, 1, 31), kMonth, "02", QDate(2026, 2, 28),
         "2026-02-31", false},
        {"month and a one-digit day", kDec17, kMonth, "04-9", QDate(2026, 4, 9), "2026-04-9", false},
        {"three digits from the day are a year", kDec17, kDay, "2031", QDate(2031, 12, 17), "2031-12-17", false},
        // Refused.
        {"month 13", kDec17, kMonth, "13", QDate(), "2026-13-17", false},
        {"month 13 of a whole date", kDec17, kYear, "2027-13-01", QDate(), "2027-13-01", true},
        {"month 0", kDec17, kMonth, "0", QDate(), "2026-0-17", false},
        {"no such day", kDec17, kYear, "2027-02-30", QDate(), "2027-02-30", true},
        {"no such day in February of a common year", kDec17, kDay, "20270229", QDate(), "2027-02-29", true},
        {"day 32", kDec17, kDay, "32", QDate(), "2026-12-32", false},
        {"day 0", kDec17, kDay, "00", QDate(), "2026-12-00", false},
        {"year 0", kDec17, kYear, "0000", QDate(), "0000-12-17", false},
        {"two separators", kDec17, kYear, "2027--04", QDate(), "2027-12-17-04", false},
        {"a separator first", kDec17, kMonth, "-4", QDate(), "2026-12-17-4", false},
        {"more than a date", kDec17, kMonth, "04-09-01", QDate(), "2026-04-09-01", false},
        {"more digits than a date", kDec17, kYear, "202704091", QDate(), "2027-04-091", false},
        {"four digits from the month are a year, below the field's dates", kDec17, kMonth, "0409", QDate(),
         "0409-12-17", false},
        {"a year cut short", kDec17, kYear, "202", QDate(), "202-12-17", false},
        {"below the field's dates", kDec17, kYear, "1899-12-29", QDate(), "1899-12-29", true},
        {"day 0 itself", kDec17, kYear, "1899-12-30", QDate(), "1899-12-30", true},
        {"a part into a field without a date", QDate(), kDay, "09", QDate(), "09", false},
        {"year and month into a field without a date", QDate(), kYear, "2027-04", QDate(), "2027-04", false},
        // What Backspace or Delete left of a date, read whole (as the field
        // reads it, as from a field without a date): a date only when no part
        // is missing.
        {"the day erased", QDate(), kYear, "2026-12-", QDate(), "2026-12-", false},
        {"one digit of the day erased", QDate(), kYear, "2026-12-1", QDate(2026, 12, 1), "2026-12-1", false},
        {"the month erased", QDate(), kYear, "2026--17", QDate(), "2026--17", false},
        {"the year erased", QDate(), kYear, "-12-17", QDate(), "-12-17", false},
        {"everything erased", QDate(), kYear, "", QDate(), "", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTypedDate r = TTypedDate::Read(QString::fromLatin1(c.Typed), c.From, c.Before);
        EXPECT_EQ(r.Date, c.Date) << r.Date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(r.Shown.toStdString(), c.Shown);
        EXPECT_EQ(r.Whole, c.Whole);
    }
}

// The cursor stands after what was typed, in the part being typed.
TEST(TypedDate, TheCursorStandsAfterTheTypedDigits)
{
    struct TCursor {
        TTypedDate::TPart From;
        const char* Typed;
        int Cursor;
    } cases[] = {
        {kDay, "1", 9},           // 2026-12-1|
        {kMonth, "0", 6},         // 2026-0|-17
        {kMonth, "04-", 8},       // 2026-04-|17
        {kYear, "2027-04-0", 9},  // 2027-04-0|
        {kYear, "2027--", 11},    // refused: at the end of 2026-12-17-
    };
    for (const TCursor& c : cases) {
        SCOPED_TRACE(c.Typed);
        EXPECT_EQ(TTypedDate::Read(QString::fromLatin1(c.Typed), c.From, kDec17).Cursor, c.Cursor);
    }
}
}
