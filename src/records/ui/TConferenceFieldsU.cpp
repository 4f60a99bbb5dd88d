/*
 * Checks the date fields before a save and ties the Enter key to that save for the agenda and
 * conference-information windows.
 */
#include "TConferenceFieldsU.h"

#include "TFormTextU.h"
#include "TLanguageU.h"

bool TConferenceFields::DatesReady() const
{
    // Both fields end their typing, whichever of them refused.
    const bool start = Start->ReadyToSave();
    const bool end = End->ReadyToSave();
    if (start && end)
        return true;
    // When both dates were refused, the start date is reported first; the end date gets its turn
    // at the next save.
    TFRM_CalendarDateEdit* field = start ? End : Start;
    const QString text =
        start ? plxui::Cap(&TLanguage::TFRM_CalendarDateEdit_text3,
                           "Nothing has been saved: the end date did not take %1, which is not a date. Type a date "
                           "such as 2027-04-09, or press Esc to keep the date it shows.")
              : plxui::Cap(&TLanguage::TFRM_CalendarDateEdit_text2,
                           "Nothing has been saved: the start date did not take %1, which is not a date. Type a date "
                           "such as 2027-04-09, or press Esc to keep the date it shows.");
    plxui::Box(plxmsg::TKind::Warning, text.arg(field->RefusedText()).toStdString());
    field->setFocus(Qt::OtherFocusReason);
    return false;
}

void TConferenceFields::SaveOnEnter(QObject* context, const std::function<void()>& save,
                                    std::initializer_list<QLineEdit*> more) const
{
    for (QLineEdit* e : {Place, Attendees})
        QObject::connect(e, &QLineEdit::returnPressed, context, save);
    // Connections add up, so a second call for the same fields would save twice on one Enter.
    for (QLineEdit* e : more)
        QObject::connect(e, &QLineEdit::returnPressed, context, save);
    // The dates keep a copy of save instead of a connection, so context does not end it: what save
    // captures must live as long as these fields can take keys.
    Start->OnEnter = save;
    End->OnEnter = save;
}
