#pragma once
// What the characters typed into a date field make of the date it had.
// Typed digits are read as year, month and day in that order:
//   - a whole date, with or without separators ("2027-04-09", "2027/4/9",
//     "20270409"), wherever the typing began; a first group of three or
//     more digits can only be a year, so the date starts there;
//   - otherwise the parts from the part the typing began in (the part the
//     click or the keys put the cursor in), the other parts kept; a day
//     that was not typed is brought within a shorter month.
// A field without a date has no parts to type over: only a whole date makes
// one there. What makes no date (no such month or day, two separators, more
// digits than a date has, a date outside the field's range) is refused: the
// reading then has no date.
//
// The reading is a pure function of what was typed, where the typing began
// and the date before it, so the field shows and takes exactly what this
// says.
#include <QDate>
#include <QString>

class TTypedDate {
public:
    enum TPart { kYear = 0, kMonth = 1, kDay = 2 };

    // The lowest date a field holds (day 0 of the records' day numbers,
    // shown as a blank field: no date) and the highest.
    static QDate DayZero() { return QDate(1899, 12, 30); }
    static QDate Highest() { return QDate(9999, 12, 31); }

    // typed: the characters typed since the typing began (digits and the
    // separators - / . and space); from: the part the typing began in;
    // before: the date the field had (invalid or DayZero(): none).
    static TTypedDate Read(const QString& typed, TPart from, const QDate& before);

    QString Shown;       // the field's text while typing ("2027-0-17")
    int Cursor = 0;      // where the cursor stands in Shown
    bool Whole = false;  // a whole date typed, its day complete: taken at once
    QDate Date;          // the date read; invalid when refused
};
