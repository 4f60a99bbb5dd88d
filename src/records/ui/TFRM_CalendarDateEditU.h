#pragma once
// The date field of the conference-information and agenda windows: a date
// with a drop-down calendar, shown as "yyyy-MM-dd". Its value is a day
// number as the records keep it; day 0 (1899-12-30, the field's lowest date)
// means "no date" and shows as a blank field, so a record without a date
// shows empty and the windows' "date must not be empty" checks can apply.
// A stored text that is not a date is shown as it is instead of the blank,
// and kept, until the operator chooses a date.
#include "TDateTimeU.h"

#include <QDateEdit>

#include <functional>
#include <string>

class TFRM_CalendarDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TFRM_CalendarDateEdit(QWidget* parent = nullptr);

    // The date as a day number; 0 when the field is blank.
    TDateTime Value() const;
    // 0 (or less) blanks the field, or shows `stored` as it is: a stored
    // date text the program does not read, kept until a date is chosen.
    void SetValue(TDateTime dt, const std::string& stored = std::string());
    // The stored text shown while no date is chosen; empty otherwise.
    std::string StoredText() const;
    void SetToday();
    // The text the field shows ("" when blank).
    std::string Text() const;

    // Run when Enter or Return is pressed in the field (the key is then
    // taken); other keys are handled as usual.
    std::function<void()> OnEnter;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::string m_Stored;
};
