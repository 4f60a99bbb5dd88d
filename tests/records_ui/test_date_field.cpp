// The date field of the conference-information and agenda windows takes a
// date typed in one go, with or without separators, wherever the click put
// the cursor; a part can still be typed over on its own; what makes no date
// is refused visibly and leaves the date as it was.
#include "test_conferenceinfo_fixture.h"

#include "RecordsFormsU.h"
#include "TFRM_CalendarDateEditU.h"
#include "TFRM_CalendarU.h"
#include "TFRM_ConferenceInfoU.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XSession.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {
enum class TWhere { Year, Month, Day, YearTwice };

// The text box inside a date field.
QLineEdit* Edit(QWidget* field)
{
    return field->findChild<QLineEdit*>();
}

// A point inside a part of the shown date: between its first two digits;
// the middle of a blank field.
QPoint PointIn(QLineEdit* edit, TWhere where)
{
    const int index = where == TWhere::Month ? 6 : where == TWhere::Day ? 9 : 1;
    const int y = edit->height() / 2;
    if (edit->text().trimmed().isEmpty())
        return edit->rect().center();
    for (int x = 0; x < edit->width(); ++x)
        if (edit->cursorPositionAt(QPoint(x, y)) == index)
            return QPoint(x, y);
    ADD_FAILURE() << "no point of the field puts the cursor at " << index;
    return QPoint(0, y);
}

void Mouse(QWidget* w, QEvent::Type type, const QPoint& at)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A click (or a double click) where an operator would put it.
void ClickInto(TFRM_CalendarDateEdit& f, TWhere where)
{
    QLineEdit* edit = Edit(&f);
    const QPoint at = PointIn(edit, where);
    Mouse(edit, QEvent::MouseButtonPress, at);
    Mouse(edit, QEvent::MouseButtonRelease, at);
    if (where == TWhere::YearTwice) {
        Mouse(edit, QEvent::MouseButtonDblClick, at);
        Mouse(edit, QEvent::MouseButtonRelease, at);
    }
    QCoreApplication::processEvents();
}

void Key(QWidget* w, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void TypeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.isDigit() ? Qt::Key_0 + (c.unicode() - '0')
                        : c == QLatin1Char('-') ? Qt::Key_Minus
                        : c == QLatin1Char('/') ? Qt::Key_Slash
                        : c == QLatin1Char('.') ? Qt::Key_Period
                        : c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A + (c.toLower().unicode() - 'a');
        Key(w, key, QString(c));
    }
}

class DateField : public ::testing::Test {
protected:
    void SetUp() override
    {
        plxtest::EnsureApp();
        m_Owned = std::make_unique<TFRM_CalendarDateEdit>();
        F().resize(200, 30);
        F().show();
        F().activateWindow();
        F().setFocus();
        QCoreApplication::processEvents();
    }

    TFRM_CalendarDateEdit& F() { return *m_Owned; }
    // Made once the application is there.
    std::unique_ptr<TFRM_CalendarDateEdit> m_Owned;
};

struct TTyping {
    const char* Name;
    QDate Start;      // invalid: a blank field
    TWhere Where;
    const char* Typed;
    QDate Taken;      // invalid: refused
};

const QDate kDec17(2026, 12, 17);

// Each typing ends with Enter; a whole date is taken before it.
TEST_F(DateField, TypedDatesAreTakenWholeOrByPartOrRefused)
{
    const TTyping cases[] = {
        // A whole date, wherever the click landed.
        {"dashes from the year", kDec17, TWhere::Year, "2027-04-09", QDate(2027, 4, 9)},
        {"dashes from the month", kDec17, TWhere::Month, "2027-04-09", QDate(2027, 4, 9)},
        {"dashes from the day", kDec17, TWhere::Day, "2027-04-09", QDate(2027, 4, 9)},
        {"dashes after a double click on the year", kDec17, TWhere::YearTwice, "2027-04-09", QDate(2027, 4, 9)},
        {"digits only from the year", kDec17, TWhere::Year, "20281123", QDate(2028, 11, 23)},
        {"digits only from the day", kDec17, TWhere::Day, "20281123", QDate(2028, 11, 23)},
        {"slashes and single digits", kDec17, TWhere::Month, "2027/4/9", QDate(2027, 4, 9)},
        {"dots", kDec17, TWhere::Year, "2027.04.09", QDate(2027, 4, 9)},
        {"into a blank field", QDate(), TWhere::Year, "20270409", QDate(2027, 4, 9)},
        // One part typed over, the others kept.
        {"the day", kDec17, TWhere::Day, "09", QDate(2026, 12, 9)},
        {"the day by one digit", kDec17, TWhere::Day, "9", QDate(2026, 12, 9)},
        {"the month", kDec17, TWhere::Month, "4", QDate(2026, 4, 17)},
        {"the year", kDec17, TWhere::Year, "2030", QDate(2030, 12, 17)},
        {"month and day", kDec17, TWhere::Month, "04-09", QDate(2026, 4, 9)},
        {"a shorter month keeps the day within it", QDate(2026, 1, 31), TWhere::Month, "02", QDate(2026, 2, 28)},
        // Refused.
        {"no such day", kDec17, TWhere::Year, "2027-02-30", QDate()},
        {"no such day in February of a common year", kDec17, TWhere::Day, "20270229", QDate()},
        {"day 32", kDec17, TWhere::Day, "32", QDate()},
        {"month 13", kDec17, TWhere::Month, "13", QDate()},
        {"month 0", kDec17, TWhere::Month, "0", QDate()},
        {"two separators", kDec17, TWhere::Year, "2027--04", QDate()},
        {"more than a date", kDec17, TWhere::Month, "04-09-01", QDate()},
        {"a year cut short", kDec17, TWhere::Year, "202", QDate()},
        {"below the field's dates", kDec17, TWhere::Year, "1899-12-29", QDate()},
        {"a part into a blank field", QDate(), TWhere::Day, "09", QDate()},
    };
    for (const TTyping& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Start.isValid())
            F().setDate(c.Start);
        else
            F().SetValue(0);
        const std::string before = F().Text();
        ClickInto(F(), c.Where);
        TypeText(&F(), QString::fromLatin1(c.Typed));
        Key(&F(), Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_FALSE(F().Typing());
        if (c.Taken.isValid()) {
            EXPECT_EQ(F().date(), c.Taken);
            EXPECT_EQ(F().Text(), c.Taken.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
            EXPECT_EQ(Edit(&F())->text().toStdString(), F().Text());
            EXPECT_TRUE(F().RefusedText().isEmpty());
        } else {
            // The date stays as it was, and the field says what it refused.
            EXPECT_EQ(F().Text(), before);
            EXPECT_EQ(F().date(), c.Start.isValid() ? c.Start : QDate(1899, 12, 30));
            EXPECT_EQ(F().RefusedText().toStdString(), c.Typed);
            EXPECT_NE(F().toolTip().indexOf(QString::fromLatin1(c.Typed)), -1) << F().toolTip().toStdString();
        }
    }
}

// While a date is typed the field shows it; a whole date is taken as soon as
// its day is complete, without waiting for the typing to end.
TEST_F(DateField, TheTypedDateIsShownAndAWholeDateTakenAtItsLastDigit)
{
    F().setDate(kDec17);
    ClickInto(F(), TWhere::Day);
    TypeText(&F(), QStringLiteral("2027-0"));
    EXPECT_TRUE(F().Typing());
    EXPECT_EQ(Edit(&F())->text().toStdString(), "2027-0-17");
    EXPECT_EQ(F().date(), kDec17);
    TypeText(&F(), QStringLiteral("4-0"));
    EXPECT_EQ(Edit(&F())->text().toStdString(), "2027-04-0");
    TypeText(&F(), QStringLiteral("9"));
    EXPECT_FALSE(F().Typing());
    EXPECT_EQ(F().date(), QDate(2027, 4, 9));
    EXPECT_EQ(Edit(&F())->text().toStdString(), "2027-04-09");
}

// Backspace takes back a typed character, Escape the whole typing, a letter
// is not taken; a date set by the program or chosen in the calendar ends a
// typing and a refusal's mark.
TEST_F(DateField, TypingCanBeTakenBackAndEndsWithADateChosenElsewhere)
{
    F().setDate(kDec17);
    ClickInto(F(), TWhere::Year);
    TypeText(&F(), QStringLiteral("2027-05"));
    Key(&F(), Qt::Key_Backspace);
    TypeText(&F(), QStringLiteral("4x-09"));
    EXPECT_EQ(F().date(), QDate(2027, 4, 9));

    ClickInto(F(), TWhere::Year);
    TypeText(&F(), QStringLiteral("1999-1"));
    Key(&F(), Qt::Key_Escape);
    EXPECT_FALSE(F().Typing());
    EXPECT_EQ(Edit(&F())->text().toStdString(), "2027-04-09");
    Key(&F(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(F().date(), QDate(2027, 4, 9));

    ClickInto(F(), TWhere::Day);
    TypeText(&F(), QStringLiteral("1"));
    F().SetValue(0);
    EXPECT_FALSE(F().Typing());
    EXPECT_EQ(F().Text(), "");

    F().setDate(kDec17);
    ClickInto(F(), TWhere::Day);
    TypeText(&F(), QStringLiteral("40"));
    EXPECT_FALSE(F().CommitTyping());
    EXPECT_EQ(F().RefusedText().toStdString(), "40");
    F().setDate(QDate(2027, 1, 2));   // as the calendar sets it
    EXPECT_TRUE(F().RefusedText().isEmpty());
    EXPECT_TRUE(F().toolTip().isEmpty());
}

// Leaving the field, Tab, the arrows and a click end a typing; a part typed
// is then taken, and the keys that move on still do so.
TEST_F(DateField, APartTypedIsTakenWhenTheTypingEnds)
{
    struct TEnd {
        const char* Name;
        std::function<void()> End;
        QDate Taken;
    } ends[] = {
        {"focus elsewhere", [&] { F().clearFocus(); QCoreApplication::processEvents(); }, QDate(2026, 12, 5)},
        {"a click on the year", [&] { ClickInto(F(), TWhere::Year); }, QDate(2026, 12, 5)},
        {"up a day", [&] { Key(&F(), Qt::Key_Up); }, QDate(2026, 12, 6)},
        {"a save", [&] { EXPECT_TRUE(F().CommitTyping()); }, QDate(2026, 12, 5)},
    };
    for (const TEnd& e : ends) {
        SCOPED_TRACE(e.Name);
        F().setFocus();
        F().setDate(kDec17);
        ClickInto(F(), TWhere::Day);
        TypeText(&F(), QStringLiteral("05"));
        EXPECT_EQ(Edit(&F())->text().toStdString(), "2026-12-05");
        e.End();
        EXPECT_FALSE(F().Typing());
        EXPECT_EQ(F().date(), e.Taken);
        EXPECT_EQ(F().Text(), e.Taken.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    }
}

// The two windows with date fields on a real project file: a save stores
// what the date fields show, a typed date included, as "yyyy-MM-dd"; a
// refused typing saves nothing.
class DateFieldWindows : public recui::TRecordsWindowTest {
protected:
    void MakeWindows() override
    {
        FRM_ConferenceInfo = new TFRM_ConferenceInfo();
        FRM_Calendar = new TFRM_Calendar();
    }
    void DeleteWindows() override
    {
        delete FRM_Calendar;
        delete FRM_ConferenceInfo;
        FRM_Calendar = nullptr;
        FRM_ConferenceInfo = nullptr;
    }

    static void FillInfo()
    {
        TFRM_ConferenceInfo* w = FRM_ConferenceInfo;
        w->m_MemTitle->setPlainText(QStringLiteral("大会"));
        w->m_EdtPlace->setText(QStringLiteral("北京"));
        w->m_EdtAttendees->setText(QStringLiteral("全体代表"));
        w->m_MemDescription->setPlainText(QStringLiteral("说明"));
    }

    std::string Stored(const char* column)
    {
        const auto rows = Rows(std::string("select ") + column + " from B02");
        return rows.empty() ? std::string("(no row)") : rows[0].at(column);
    }
};

TEST_F(DateFieldWindows, ASaveStoresTheTypedDatesAsTheFieldsShowThem)
{
    TFRM_ConferenceInfo* w = FRM_ConferenceInfo;
    w->resize(1024, 740);
    w->show();
    FillInfo();
    w->m_DtpStart->setDate(kDec17);
    w->m_DtpEnd->setDate(kDec17);

    // A typing that makes no date saves nothing and says so in its field.
    w->m_DtpStart->setFocus();
    ClickInto(*w->m_DtpStart, TWhere::Day);
    TypeText(w->m_DtpStart, QStringLiteral("2027-13"));
    EXPECT_EQ(w->SaveInfo(), 0);
    EXPECT_EQ(m_Boxes.Boxes.size(), 0u);
    EXPECT_EQ(w->m_DtpStart->RefusedText().toStdString(), "2027-13");
    EXPECT_EQ(w->m_DtpStart->date(), kDec17);
    QCoreApplication::processEvents();
    EXPECT_EQ(Stored("B004"), "(no row)");

    // A whole date, and a day typed over that waits for its typing to end:
    // the save takes both as shown.
    ClickInto(*w->m_DtpStart, TWhere::Year);
    TypeText(w->m_DtpStart, QStringLiteral("2027/4/9"));
    w->m_DtpEnd->setFocus();
    ClickInto(*w->m_DtpEnd, TWhere::Day);
    TypeText(w->m_DtpEnd, QStringLiteral("5"));
    EXPECT_EQ(Edit(w->m_DtpEnd)->text().toStdString(), "2026-12-5");
    ASSERT_EQ(w->SaveInfo(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg30)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Stored("B004") == "2027-04-09"; })) << Stored("B004");
    EXPECT_EQ(Stored("B005"), "2026-12-05");
    EXPECT_EQ(Edit(w->m_DtpEnd)->text().toStdString(), "2026-12-05");
    w->hide();

    // The agenda window alike: a new entry with a date typed without separators.
    TFRM_Calendar* a = FRM_Calendar;
    a->resize(1024, 740);
    a->show();
    ASSERT_EQ(a->NewEntry(), 1);
    a->m_EdtNumber->setText(QStringLiteral("01"));
    a->m_EdtName->setText(QStringLiteral("开幕"));
    a->m_MemTitle->setPlainText(QStringLiteral("开幕式"));
    a->m_EdtPlace->setText(QStringLiteral("大礼堂"));
    a->m_EdtAttendees->setText(QStringLiteral("全体"));
    a->m_MemDescription->setPlainText(QStringLiteral("说明"));
    a->m_DtpStart->setDate(kDec17);
    a->m_DtpEnd->setDate(kDec17);
    a->m_DtpStart->setFocus();
    ClickInto(*a->m_DtpStart, TWhere::Month);
    TypeText(a->m_DtpStart, QStringLiteral("20280229"));
    a->m_DtpEnd->setFocus();
    ClickInto(*a->m_DtpEnd, TWhere::Month);
    TypeText(a->m_DtpEnd, QStringLiteral("3"));
    ASSERT_EQ(a->SaveEntry(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return !Rows("select I007 from I09").empty(); }));
    const auto row = Rows("select I007, I008 from I09")[0];
    EXPECT_EQ(row.at("I007"), "2028-02-29");
    EXPECT_EQ(row.at("I008"), "2026-03-17");
    a->hide();
}

// With real keys and clicks on a desktop (Xvfb with openbox), in both
// languages: the operator's cases of a date typed into the conference
// information's date fields, ending with Enter, which saves.
namespace xi = plxtest::xinput;

void XType(const char* text)
{
    for (const char* c = text; *c; ++c) {
        if (*c == '-')
            xi::Key("minus");
        else if (*c == '/')
            xi::Key("slash");
        else
            xi::Type(QString(QLatin1Char(*c)));
    }
}

void XClickInto(TFRM_CalendarDateEdit* f, TWhere where)
{
    QLineEdit* edit = Edit(f);
    xi::MoveTo(edit, PointIn(edit, where));
    xi::Click();
    if (where == TWhere::YearTwice)
        xi::Click();
    xi::Settle();
}

template <const char* Lang>
class DateFieldDesktop : public DateFieldWindows {
protected:
    std::string Language() const override { return Lang; }

    void Run()
    {
        plxtest::RunOnDesktop([this] {
            ASSERT_TRUE(xi::Available());
            TFRM_ConferenceInfo* w = FRM_ConferenceInfo;
            w->setWindowState(Qt::WindowNoState);
            w->setGeometry(0, 0, 1024, 740);
            w->show();
            w->raise();
            w->activateWindow();
            ASSERT_TRUE(xi::WaitUntil([w] { return w->isActiveWindow(); }));
            FillInfo();
            w->m_DtpStart->setDate(kDec17);
            w->m_DtpEnd->setDate(kDec17);

            struct TCase {
                const char* Name;
                TFRM_CalendarDateEdit* Field;
                TWhere Where;
                const char* Typed;
                QDate Shown;
            } cases[] = {
                {"whole date from the year", w->m_DtpStart, TWhere::Year, "2027-04-09", QDate(2027, 4, 9)},
                {"whole date after a double click on the year", w->m_DtpEnd, TWhere::YearTwice, "2027-04-19",
                 QDate(2027, 4, 19)},
                {"digits only from the day", w->m_DtpStart, TWhere::Day, "20281123", QDate(2028, 11, 23)},
                {"no such day is refused", w->m_DtpStart, TWhere::Day, "2027-02-30", QDate(2028, 11, 23)},
                {"the day alone, saved by Enter", w->m_DtpEnd, TWhere::Day, "05", QDate(2027, 4, 5)},
            };
            for (const TCase& c : cases) {
                SCOPED_TRACE(c.Name);
                XClickInto(c.Field, c.Where);
                ASSERT_TRUE(xi::WaitUntil([&] { return c.Field->hasFocus(); }));
                XType(c.Typed);
                if (c.Field == w->m_DtpEnd && c.Where == TWhere::Day)
                    xi::Key("Return");
                EXPECT_EQ(c.Field->date(), c.Shown);
                if (c.Field != w->m_DtpEnd || c.Where != TWhere::Day)
                    EXPECT_EQ(Edit(c.Field)->text(), c.Shown.toString(QStringLiteral("yyyy-MM-dd")));
            }
            EXPECT_EQ(w->m_DtpStart->RefusedText().toStdString(), "2027-02-30");
            plxtest::Shot(w, std::string("date_refused_") + Lang);
            ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg30)));
            ASSERT_TRUE(plxtest::WaitUntil([&] { return Stored("B005") == "2027-04-05"; })) << Stored("B005");
            EXPECT_EQ(Stored("B004"), "2028-11-23");
            w->hide();
        });
    }
};

constexpr char kChinese[] = "Chinese";
constexpr char kEnglish[] = "English";
using DateFieldDesktopChinese = DateFieldDesktop<kChinese>;
using DateFieldDesktopEnglish = DateFieldDesktop<kEnglish>;

TEST_F(DateFieldDesktopChinese, OnADesktopTypedDatesAreTakenWhereverTheClickLanded)
{
    Run();
}

TEST_F(DateFieldDesktopEnglish, OnADesktopTypedDatesAreTakenWhereverTheClickLanded)
{
    Run();
}
}
