#include "TFRM_CalendarDateEditU.h"

#include "TFormTextU.h"
#include "TLanguageU.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>

namespace {
// Day 0 of the program's day numbers.
const QDate kDayZero = TTypedDate::DayZero();

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char(' ');
}
}

TFRM_CalendarDateEdit::TFRM_CalendarDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(kDayZero);
    setMaximumDate(TTypedDate::Highest());
    // Shown instead of the lowest date: a blank field.
    setSpecialValueText(QStringLiteral(" "));
    if (QCalendarWidget* cal = calendarWidget())
        cal->setMinimumSize(300, 220);   // six weeks of days, none cut
    // A click into the text ends a typing before it moves the cursor.
    lineEdit()->installEventFilter(this);
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        // A chosen date replaces a stored text shown in the field.
        if (d != kDayZero && !m_Stored.empty()) {
            m_Stored.clear();
            setSpecialValueText(QStringLiteral(" "));
        }
        // A date set from the calendar or by the program replaces a typing
        // and a refusal's mark (Qt also reports the date it keeps on Enter).
        if (Typing() && d != m_Before)
            StopTyping();
        if (d != m_RefusedOn)
            ClearRefusal();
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
    DropTyping();
    if (!(dt >= 1)) {
        setDate(kDayZero);
        m_Stored = stored;
        setSpecialValueText(stored.empty() ? QStringLiteral(" ") : QString::fromStdString(stored));
        Reshow();
        return;
    }
    const QDate d = kDayZero.addDays(qint64(dt));
    setDate(d.isValid() && d <= maximumDate() ? d : kDayZero);
    Reshow();
}

void TFRM_CalendarDateEdit::SetToday()
{
    DropTyping();
    setDate(QDate::currentDate());
    Reshow();
}

std::string TFRM_CalendarDateEdit::StoredText() const
{
    return Value() == 0 ? m_Stored : std::string();
}

std::string TFRM_CalendarDateEdit::Text() const
{
    if (Typing())
        return lineEdit()->text().trimmed().toStdString();
    if (Value() == 0)
        return m_Stored;
    return text().trimmed().toStdString();
}

TTypedDate TFRM_CalendarDateEdit::Read() const
{
    return TTypedDate::Read(m_Typed, m_TypedFrom, m_Before);
}

void TFRM_CalendarDateEdit::ShowTyping()
{
    const TTypedDate r = Read();
    QLineEdit* edit = lineEdit();
    edit->setText(r.Shown);
    edit->setCursorPosition(r.Cursor);
    update();
    if (r.Whole)
        CommitTyping();
}

void TFRM_CalendarDateEdit::StartTyping()
{
    // A refusal's mark stays until a date is taken or Escape drops it.
    m_Before = date();
    const Section s = currentSection();
    m_TypedFrom = s == MonthSection ? TTypedDate::kMonth : s == DaySection ? TTypedDate::kDay : TTypedDate::kYear;
    // While typing, the text box is the field's alone: Qt's own reading of
    // its text and cursor would put the date back over what is typed.
    lineEdit()->blockSignals(true);
}

void TFRM_CalendarDateEdit::StopTyping()
{
    m_Typed.clear();
    lineEdit()->blockSignals(false);
}

void TFRM_CalendarDateEdit::Reshow()
{
    const QString shown = ShownDate();
    QLineEdit* edit = lineEdit();
    if (edit->text() == shown)
        return;
    const int cursor = edit->cursorPosition();
    {
        const QSignalBlocker block(edit);
        edit->setText(shown);
    }
    edit->setCursorPosition(std::min(cursor, int(shown.size())));
}

void TFRM_CalendarDateEdit::DropTyping()
{
    ClearRefusal();
    if (!Typing())
        return;
    StopTyping();
    Reshow();
}

QString TFRM_CalendarDateEdit::ShownDate() const
{
    return date() <= kDayZero ? specialValueText() : textFromDateTime(dateTime());
}

bool TFRM_CalendarDateEdit::Edited() const
{
    return !Typing() && lineEdit()->text().trimmed() != ShownDate().trimmed();
}

bool TFRM_CalendarDateEdit::TakeEdited()
{
    if (!Edited())
        return true;
    // What Qt's own editing left (a part erased with Backspace or Delete, a
    // cut) is read as a whole date; Qt would put the date back silently.
    const QString edited = lineEdit()->text().trimmed();
    const TTypedDate r = TTypedDate::Read(edited, TTypedDate::kYear, QDate());
    if (!r.Date.isValid()) {
        Reshow();
        Refuse(edited.isEmpty() ? QStringLiteral("\"\"") : edited);
        return false;
    }
    ClearRefusal();
    setDate(r.Date);
    Reshow();
    return true;
}

bool TFRM_CalendarDateEdit::CommitTyping()
{
    if (!Typing())
        return TakeEdited();
    const TTypedDate r = Read();
    const QString typed = m_Typed;
    StopTyping();
    if (!r.Date.isValid()) {
        Reshow();
        Refuse(typed);
        return false;
    }
    ClearRefusal();
    setDate(r.Date);
    Reshow();
    // The cursor after what was typed, in the part that was being typed.
    lineEdit()->setCursorPosition(std::min(r.Cursor, int(lineEdit()->text().size())));
    return true;
}

bool TFRM_CalendarDateEdit::ReadyToSave()
{
    CommitTyping();
    return !Refused();
}

void TFRM_CalendarDateEdit::Refuse(const QString& typed)
{
    m_Refused = typed;
    m_RefusedOn = date();
    setToolTip(plxui::Cap(&TLanguage::TFRM_CalendarDateEdit_text1,
                          "Not a date: %1. Type year, month and day, e.g. 2027-04-09 or 20270409.")
                   .arg(typed));
    QApplication::beep();
    update();
}

void TFRM_CalendarDateEdit::ClearRefusal()
{
    if (m_Refused.isEmpty())
        return;
    m_Refused.clear();
    m_RefusedOn = QDate();
    setToolTip(QString());
    update();
}

void TFRM_CalendarDateEdit::keyPressEvent(QKeyEvent* e)
{
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString t = e->text();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        const bool taken = CommitTyping();
        if (OnEnter) {
            // The save it runs asks the field, and tells of a refusal.
            e->accept();
            if (taken)
                interpretText();
            OnEnter();
            return;
        }
        if (!taken) {
            e->accept();
            return;
        }
        QDateEdit::keyPressEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Escape && Edited()) {
        // Escape takes back what Qt's own editing erased, as it does a typing.
        Reshow();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape && !Typing() && Refused()) {
        // Escape drops a refusal: the field keeps the date it shows.
        ClearRefusal();
        e->accept();
        return;
    }
    if (plain && t.size() == 1 && (IsDigit(t[0]) || (IsSeparator(t[0]) && Typing()))) {
        if (!Typing())
            StartTyping();
        m_Typed += t[0];
        e->accept();
        ShowTyping();
        return;
    }
    if (Typing()) {
        if (e->key() == Qt::Key_Backspace) {
            m_Typed.chop(1);
            if (Typing()) {
                ShowTyping();
            } else {
                StopTyping();
                Reshow();
            }
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            DropTyping();
            e->accept();
            return;
        }
        if (plain && !t.isEmpty() && t[0].isPrint()) {
            e->accept();   // no other character belongs in a date
            QApplication::beep();
            return;
        }
        CommitTyping();   // any other key ends the typing first
    }
    QDateEdit::keyPressEvent(e);
}

void TFRM_CalendarDateEdit::mousePressEvent(QMouseEvent* e)
{
    CommitTyping();
    QDateEdit::mousePressEvent(e);
}

void TFRM_CalendarDateEdit::wheelEvent(QWheelEvent* e)
{
    CommitTyping();
    QDateEdit::wheelEvent(e);
}

void TFRM_CalendarDateEdit::focusOutEvent(QFocusEvent* e)
{
    CommitTyping();
    QDateEdit::focusOutEvent(e);
}

bool TFRM_CalendarDateEdit::focusNextPrevChild(bool next)
{
    CommitTyping();
    return QDateEdit::focusNextPrevChild(next);
}

void TFRM_CalendarDateEdit::stepBy(int steps)
{
    CommitTyping();
    QDateEdit::stepBy(steps);
}

bool TFRM_CalendarDateEdit::eventFilter(QObject* watched, QEvent* e)
{
    // A press ends a typing; the double click a second press makes belongs
    // to that press.
    if (watched == lineEdit() && e->type() == QEvent::MouseButtonPress)
        CommitTyping();
    return QDateEdit::eventFilter(watched, e);
}

QValidator::State TFRM_CalendarDateEdit::validate(QString& input, int& pos) const
{
    // Typed characters are read by the field itself, never corrected.
    if (Typing())
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void TFRM_CalendarDateEdit::fixup(QString& input) const
{
    if (!Typing())
        QDateEdit::fixup(input);
}

void TFRM_CalendarDateEdit::paintEvent(QPaintEvent* e)
{
    QDateEdit::paintEvent(e);
    if (m_Refused.isEmpty())
        return;
    // A refused typing: a red frame until a date is taken or set.
    QPainter p(this);
    p.setPen(QPen(QColor(220, 0, 0), 2));
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
