#pragma once
// The six fields that an agenda entry and the conference information both
// hold, as the agenda and conference-information windows edit them: the
// title, place, attendees, start and end date and the description. Both
// windows empty and fill them alike.
#include "TFRM_CalendarDateEditU.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

#include <string>

struct TConferenceFields {
    QPlainTextEdit* Title;
    QLineEdit* Place;
    QLineEdit* Attendees;
    TFRM_CalendarDateEdit* Start;
    TFRM_CalendarDateEdit* End;
    QPlainTextEdit* Description;

    // Empties the texts; both dates become today.
    void Clear() const
    {
        Title->clear();
        Place->clear();
        Attendees->clear();
        Description->clear();
        Start->SetToday();
        End->SetToday();
    }

    // Ends a typing in either date field before a save reads them; false
    // when one of them refused what was typed (it then has the focus and
    // shows its mark), and nothing may be saved.
    bool CommitDates() const
    {
        const bool start = Start->CommitTyping();
        const bool end = End->CommitTyping();
        if (!start)
            Start->setFocus();
        else if (!end)
            End->setFocus();
        return start && end;
    }

    // Shows the fields of a record (a date as its value, or its stored text
    // where it has no value).
    void Show(const std::string& title, const std::string& place, const std::string& attendees, TDateTime start,
              const std::string& startText, TDateTime end, const std::string& endText,
              const std::string& description) const
    {
        Title->setPlainText(QString::fromStdString(title));
        Place->setText(QString::fromStdString(place));
        Attendees->setText(QString::fromStdString(attendees));
        Start->SetValue(start, startText);
        End->SetValue(end, endText);
        Description->setPlainText(QString::fromStdString(description));
    }
};
