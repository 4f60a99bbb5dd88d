#pragma once
// The six fields that an agenda entry and the conference information both
// hold, as the agenda and conference-information windows edit them: the
// title, place, attendees, start and end date and the description. Both
// windows empty and fill them alike.
#include "TFRM_CalendarDateEditU.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

#include <functional>
#include <initializer_list>
#include <string>

class QObject;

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

    // What every save of these fields asks first, once: each date field
    // ends a typing in progress; while one of them shows that it refused
    // what was typed, the save does not go on: a box says which field and
    // what it refused, and the focus goes to that field (false).
    bool DatesReady() const;

    // Enter in a one-line field saves, as the window's Save button does: in
    // the place, the attendees, either date and the window's own one-line
    // fields (more). The title and the description take Enter as a new line.
    // context ends the connections with the window.
    void SaveOnEnter(QObject* context, const std::function<void()>& save,
                     std::initializer_list<QLineEdit*> more = {}) const;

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
