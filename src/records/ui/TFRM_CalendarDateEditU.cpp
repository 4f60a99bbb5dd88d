#include "TFRM_CalendarDateEditU.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Day 0 of the program's day numbers.
const QDate kDayZero(1899, 12, 30);
}

TFRM_CalendarDateEdit::TFRM_CalendarDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(kDayZero);
    setMaximumDate(QDate(9999, 12, 31));
    // Shown instead of the lowest date: a blank field.
    setSpecialValueText(QStringLiteral(" "));
    if (QCalendarWidget* cal = calendarWidget())
        cal->setMinimumSize(300, 220);   // six weeks of days, none cut
    // A chosen date replaces a stored text shown in the field.
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (d != kDayZero && !m_Stored.empty()) {
            m_Stored.clear();
            setSpecialValueText(QStringLiteral(" "));
        }
    });
    SetToday();
}

TDateTime TFRM_CalendarDateEdit::Value() const
{
    const QDate d = date();
    if (!d.isValid() || d <= kDayZero)
        return 0;
    return TDateTime(kDayZero.daysTo(d));
}

void TFRM_CalendarDateEdit::SetValue(TDateTime dt, const std::string& stored)
{
    if (!(dt >= 1)) {
        setDate(kDayZero);
        m_Stored = stored;
        setSpecialValueText(stored.empty() ? QStringLiteral(" ") : QString::fromStdString(stored));
        return;
    }
    const QDate d = kDayZero.addDays(qint64(dt));
    setDate(d.isValid() && d <= maximumDate() ? d : kDayZero);
}

void TFRM_CalendarDateEdit::SetToday()
{
    setDate(QDate::currentDate());
}

std::string TFRM_CalendarDateEdit::StoredText() const
{
    return Value() == 0 ? m_Stored : std::string();
}

std::string TFRM_CalendarDateEdit::Text() const
{
    if (Value() == 0)
        return m_Stored;
    return text().trimmed().toStdString();
}

void TFRM_CalendarDateEdit::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && OnEnter) {
        e->accept();
        interpretText();
        OnEnter();
        return;
    }
    QDateEdit::keyPressEvent(e);
}
