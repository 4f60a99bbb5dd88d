#pragma once
// The date field of the conference-information and agenda windows: a date
// with a drop-down calendar, shown as "yyyy-MM-dd". Its value is a day
// number as the records keep it; day 0 (1899-12-30, the field's lowest date)
// means "no date" and shows as a blank field, so a record without a date
// shows empty and the windows' "date must not be empty" checks can apply.
// A stored text that is not a date is shown as it is instead of the blank,
// and kept, until the operator chooses a date.
//
// Typed digits are the field's own: Qt's section editing loses or swaps
// parts of a date typed in one go. What is typed since the typing began is
// kept and shown, and read as TTypedDate reads it (a whole date wherever the
// typing began, or the parts from the part the typing began in).
// A whole date is taken as soon as its day is complete; anything else when
// the typing ends (Enter, Tab, arrows, a click, the wheel, leaving the
// field, or CommitTyping). What does not make a date is refused visibly:
// the field goes back to the date it had, framed in red, with the refused
// text in its tooltip, and nothing is taken. The refusal is the field's
// state: it stays, whatever takes the focus, until a date is taken (typed,
// stepped, chosen in the calendar or set by the program) or Escape drops
// it; while it stays, a save that asks the field (ReadyToSave) does not go
// on. Backspace takes back the last typed character, Escape the whole
// typing. Outside a typing, Backspace and Delete erase as in any text box;
// what they leave is read, when the typing would end, as a whole date:
// taken when it is one, refused as above when a part is missing (Qt would
// put the date back silently); Escape puts the date back at once.
#include "TDateTimeU.h"
#include "TTypedDateU.h"

#include <QDate>
#include <QDateEdit>
#include <QString>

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

    // Ends a typing in progress, or takes what Backspace or Delete left:
    // its date is taken, or it is refused (false; the field then shows its
    // date before, marked). True when nothing was typed or erased. A save calls it first, so that what
    // the field shows is what is saved.
    bool CommitTyping();
    // True while typed characters wait to be taken.
    bool Typing() const { return !m_Typed.isEmpty(); }
    // True while the field shows that it refused what was typed.
    bool Refused() const { return !m_Refused.isEmpty(); }
    // The last refused text while the field is marked; empty otherwise.
    QString RefusedText() const { return m_Refused; }
    // What a save asks before it reads the field: a typing in progress is
    // ended (taken or refused); false while the field shows a refusal,
    // whenever it was refused (a click on Save that took the focus from the
    // field ends the typing before the save asks).
    bool ReadyToSave();

    // Run when Enter or Return is pressed in the field (the key is then
    // taken); other keys are handled as usual.
    std::function<void()> OnEnter;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    // What the typed characters make of the date the field had.
    TTypedDate Read() const;
    void ShowTyping();
    void StartTyping();
    void StopTyping();
    // Shows the field's date again in place of typed characters.
    void Reshow();
    // The text of the field's date (or its blank, or stored, text).
    QString ShownDate() const;
    // True while the text box holds what Qt's own editing (Backspace,
    // Delete, a cut) left of the date, not yet taken or refused.
    bool Edited() const;
    // Takes an edited text as a whole date, or refuses it; true when there
    // was none or it was taken.
    bool TakeEdited();
    void DropTyping();
    void Refuse(const QString& typed);
    void ClearRefusal();

    std::string m_Stored;
    QString m_Typed;            // typed since the typing began
    TTypedDate::TPart m_TypedFrom = TTypedDate::kYear;   // the part the typing began in
    QDate m_Before;             // the date when the typing began
    QString m_Refused;
    QDate m_RefusedOn;          // the date the field kept when it refused
};
