// The date field of the conference-information and agenda windows takes a
// date typed in one go, with or without separators, wherever the click put
// the cursor; a part can still be typed over on its own; what makes no date
// is refused visibly and leaves the date as it was. How typed characters are
// read is TTypedDate's (tests/records/test_typed_date.cpp); here the keys and
// clicks, the refusal the field keeps, and the saves that ask the field.
#include "test_conferenceinfo_fixture.h"

#include "RecordsFormsU.h"
#include "TFRM_CalendarDateEditU.h"
#include "TFRM_CalendarU.h"
#include "TFRM_ConferenceInfoU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TRecordsCodesU.h"
#include "TWinMsgU.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XSession.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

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
        {"into a blank field", QDate(), TWhere::Year, "20270409", QDate(2027, 4, 9)},
        // One part typed over, the others kept.
        {"the day", kDec17, TWhere::Day, "09", QDate(2026, 12, 9)},
        {"the month", kDec17, TWhere::Month, "4", QDate(2026, 4, 17)},
        {"the year", kDec17, TWhere::Year, "2030", QDate(2030, 12, 17)},
        {"a shorter month keeps the day within it", QDate(2026, 1, 31), TWhere::Month, "02", QDate(2026, 2, 28)},
        // Refused.
        {"no such day", kDec17, TWhere::Year, "2027-02-30", QDate()},
        {"day 32", kDec17, TWhere::Day, "32", QDate()},
        {"month 13", kDec17, TWhere::Month, "13", QDate()},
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

// A refusal is the field's state: it stays when the focus leaves the field
// (as a click on Save takes it) and while the operator types again, and a
// save that asks the field is held all that time; a date the field takes,
// or Escape, ends it.
TEST_F(DateField, ARefusalHoldsTheSaveUntilADateIsTakenOrEscape)
{
    struct TClear {
        const char* Name;
        std::function<void()> Clear;
        QDate Kept;
    } clears[] = {
        {"Escape", [&] { Key(&F(), Qt::Key_Escape); }, kDec17},
        {"Escape while typing again", [&] { TypeText(&F(), QStringLiteral("1")); Key(&F(), Qt::Key_Escape); },
         kDec17},
        {"a month the field takes", [&] { ClickInto(F(), TWhere::Month); TypeText(&F(), QStringLiteral("04"));
                                          Key(&F(), Qt::Key_Tab); }, QDate(2026, 4, 17)},
        {"the same date typed whole", [&] { TypeText(&F(), QStringLiteral("2026-12-17")); }, kDec17},
        {"a day up", [&] { Key(&F(), Qt::Key_Up); }, QDate(2026, 12, 18)},
    };
    for (const TClear& c : clears) {
        SCOPED_TRACE(c.Name);
        F().SetValue(1);   // no refusal left from the case before
        F().setDate(kDec17);
        F().setFocus();
        ClickInto(F(), TWhere::Month);
        TypeText(&F(), QStringLiteral("13"));
        F().clearFocus();   // as a click elsewhere takes the focus
        QCoreApplication::processEvents();
        EXPECT_FALSE(F().Typing());
        EXPECT_EQ(F().RefusedText().toStdString(), "13");
        EXPECT_FALSE(F().ReadyToSave());
        EXPECT_FALSE(F().ReadyToSave());   // asked again: still held

        // Typing again and taking it all back keeps the refusal.
        F().setFocus();
        ClickInto(F(), TWhere::Day);
        TypeText(&F(), QStringLiteral("2"));
        Key(&F(), Qt::Key_Backspace);
        EXPECT_FALSE(F().Typing());
        EXPECT_TRUE(F().Refused());
        EXPECT_FALSE(F().ReadyToSave());

        c.Clear();
        EXPECT_FALSE(F().Refused());
        EXPECT_TRUE(F().toolTip().isEmpty());
        EXPECT_TRUE(F().ReadyToSave());
        EXPECT_EQ(F().date(), c.Kept);
    }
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

    // The box of a save held by a date field's refusal of typed.
    std::string Refusal(std::string TLanguage::*m, const char* typed) const
    {
        return QString::fromStdString(Text(m)).arg(QString::fromLatin1(typed)).toStdString();
    }

    // Counts the window messages of one code that reach a window (the
    // reload after a save), before the window handles them.
    class TArrivals : public QObject {
    public:
        TArrivals(QObject* window, int msg) : m_Msg(msg) { window->installEventFilter(this); }
        int Count() const { return m_Count; }
    protected:
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (TWinMsgEvent::IsWinMsg(e) && static_cast<TWinMsgEvent*>(e)->Msg == m_Msg)
                ++m_Count;
            return false;
        }
    private:
        int m_Msg;
        int m_Count = 0;
    };

    // A window whose Save reads the two date fields, with a record saved.
    struct TSaveWindow {
        const char* Name;
        QWidget* Window;
        TFRM_CalendarDateEdit* Start;
        TFRM_CalendarDateEdit* End;
        QPushButton* Save;
        std::string Saved;                           // the notice of a save
        std::function<void()> Begin;                 // puts the record in the fields to edit
        std::function<std::string(int)> Stored;      // the stored start (0) or end (1) date
        std::unique_ptr<TArrivals> Reloads;          // the reload that follows a save
    };

    // The conference settings and the agenda, each with its record saved
    // with both dates on 2026-12-17.
    std::vector<std::unique_ptr<TSaveWindow>> SaveWindows()
    {
        std::vector<std::unique_ptr<TSaveWindow>> out;
        TFRM_ConferenceInfo* w = FRM_ConferenceInfo;
        out.push_back(std::make_unique<TSaveWindow>(TSaveWindow{
            "conference-settings", w, w->m_DtpStart, w->m_DtpEnd, w->m_BtnSave, Text(&TLanguage::Msg30), [] {},
            [this](int i) { return Stored(i == 0 ? "B004" : "B005"); },
            std::make_unique<TArrivals>(w, plxrec::Done(plxrec::kConfInfoLoad))}));
        FillInfo();
        w->m_DtpStart->setDate(kDec17);
        w->m_DtpEnd->setDate(kDec17);
        EXPECT_EQ(w->SaveInfo(), 1);

        TFRM_Calendar* a = FRM_Calendar;
        out.push_back(std::make_unique<TSaveWindow>(TSaveWindow{
            "agenda", a, a->m_DtpStart, a->m_DtpEnd, a->m_BtnSave, Text(&TLanguage::Msg82),
            [a] {
                a->m_LstCaldr->Select(0);
                a->ListClick();
                EXPECT_EQ(a->EditSelected(), 1);
            },
            [this](int i) {
                const auto rows = Rows("select I007, I008 from I09");
                return rows.empty() ? std::string("(no row)") : rows[0].at(i == 0 ? "I007" : "I008");
            },
            std::make_unique<TArrivals>(a, plxrec::Done(plxrec::kCaldrLoad))}));
        EXPECT_EQ(a->NewEntry(), 1);
        a->m_EdtNumber->setText(QStringLiteral("01"));
        a->m_EdtName->setText(QStringLiteral("开幕"));
        a->m_MemTitle->setPlainText(QStringLiteral("开幕式"));
        a->m_EdtPlace->setText(QStringLiteral("大礼堂"));
        a->m_EdtAttendees->setText(QStringLiteral("全体"));
        a->m_MemDescription->setPlainText(QStringLiteral("说明"));
        a->m_DtpStart->setDate(kDec17);
        a->m_DtpEnd->setDate(kDec17);
        EXPECT_EQ(a->SaveEntry(), 1);

        EXPECT_TRUE(WaitForBox(Text(&TLanguage::Msg30)));
        EXPECT_TRUE(WaitForBox(Text(&TLanguage::Msg78)));
        for (const auto& c : out) {
            EXPECT_TRUE(plxtest::WaitUntil([&] { return c->Reloads->Count() == 1; })) << c->Name;
            EXPECT_EQ(c->Stored(0), "2026-12-17") << c->Name;
        }
        return out;
    }

    // What the operator's hands do: a click into a part of a date field,
    // characters typed into it, a key, a click on a button.
    struct THands {
        std::function<void(TFRM_CalendarDateEdit*, TWhere)> ClickInto;
        std::function<void(TFRM_CalendarDateEdit*, const char*)> Type;
        std::function<void(TFRM_CalendarDateEdit*, int)> Key;
        std::function<void(QPushButton*)> Click;
        std::function<bool(const std::function<bool()>&)> WaitUntil;
    };

    // A date the field refused (typed, or a part erased with Backspace) holds
    // the Save that comes after it, whatever took the focus: the box names
    // the field, the focus goes back to it, the file keeps what it had and
    // no notice says "saved"; Escape, or a date the field takes, lets the
    // next Save go on.
    void RefusedDatesHoldTheSave(TSaveWindow& c, const THands& hands)
    {
        SCOPED_TRACE(c.Name);
        c.Window->setWindowState(Qt::WindowNoState);
        c.Window->show();
        c.Window->raise();
        c.Window->activateWindow();
        ASSERT_TRUE(hands.WaitUntil([&] { return c.Window->isActiveWindow(); }));
        const int notices = BoxCount(c.Saved);
        const std::string startBox = Refusal(&TLanguage::TFRM_CalendarDateEdit_text2, "13");
        const std::string endBox = Refusal(&TLanguage::TFRM_CalendarDateEdit_text3, "2027-02-30");
        const std::string erasedBox = Refusal(&TLanguage::TFRM_CalendarDateEdit_text2, "2026-12-");
        const int startBoxes = BoxCount(startBox);
        const int endBoxes = BoxCount(endBox);
        const int erasedBoxes = BoxCount(erasedBox);

        // Month 13 typed into the start date; the click on Save ends the typing.
        c.Begin();
        hands.ClickInto(c.Start, TWhere::Month);
        ASSERT_TRUE(hands.WaitUntil([&] { return c.Start->hasFocus(); }));
        hands.Type(c.Start, "13");
        hands.Click(c.Save);
        ASSERT_TRUE(WaitForBox(startBox, startBoxes + 1));
        EXPECT_TRUE(hands.WaitUntil([&] { return c.Start->hasFocus(); }));
        EXPECT_EQ(c.Start->RefusedText().toStdString(), "13");
        EXPECT_EQ(c.Start->date(), kDec17);
        EXPECT_EQ(BoxCount(c.Saved), notices);
        // Clicked again, Save is still held.
        hands.Click(c.Save);
        EXPECT_TRUE(WaitForBox(startBox, startBoxes + 2));
        EXPECT_TRUE(hands.WaitUntil([&] { return c.Start->hasFocus(); }));
        plxtest::Shot(c.Window, std::string("date_held_") + c.Name + "_" + Language());

        // Escape drops the refusal; Save goes on with the date shown.
        hands.Key(c.Start, Qt::Key_Escape);
        EXPECT_FALSE(c.Start->Refused());
        hands.Click(c.Save);
        ASSERT_TRUE(WaitForBox(c.Saved, notices + 1));
        ASSERT_TRUE(hands.WaitUntil([&] { return c.Reloads->Count() == 2; }));
        EXPECT_EQ(c.Stored(0), "2026-12-17");

        // The day erased with Backspace: Qt would put it back silently when
        // the field is left; the save is held as for a typed date, and its
        // box names the field and what was left of the date.
        c.Begin();
        hands.ClickInto(c.Start, TWhere::Day);
        ASSERT_TRUE(hands.WaitUntil([&] { return c.Start->hasFocus(); }));
        hands.Key(c.Start, Qt::Key_End);
        hands.Key(c.Start, Qt::Key_Backspace);
        hands.Key(c.Start, Qt::Key_Backspace);
        EXPECT_EQ(Edit(c.Start)->text().toStdString(), "2026-12-");
        hands.Click(c.Save);
        ASSERT_TRUE(WaitForBox(erasedBox, erasedBoxes + 1))
            << "last box: " << (LastBox() ? LastBox()->Text : std::string("none"));
        EXPECT_TRUE(hands.WaitUntil([&] { return c.Start->hasFocus(); }));
        EXPECT_EQ(c.Start->RefusedText().toStdString(), "2026-12-");
        EXPECT_EQ(c.Start->date(), kDec17);
        EXPECT_EQ(BoxCount(c.Saved), notices + 1);
        EXPECT_EQ(c.Stored(0), "2026-12-17");
        hands.Key(c.Start, Qt::Key_Escape);
        EXPECT_FALSE(c.Start->Refused());
        EXPECT_EQ(Edit(c.Start)->text().toStdString(), "2026-12-17");

        // A whole date that does not exist, typed into the end date.
        c.Begin();
        hands.ClickInto(c.End, TWhere::Year);
        ASSERT_TRUE(hands.WaitUntil([&] { return c.End->hasFocus(); }));
        hands.Type(c.End, "2027-02-30");
        EXPECT_EQ(c.End->RefusedText().toStdString(), "2027-02-30");
        hands.Click(c.Save);
        ASSERT_TRUE(WaitForBox(endBox, endBoxes + 1));
        EXPECT_TRUE(hands.WaitUntil([&] { return c.End->hasFocus(); }));
        EXPECT_EQ(c.Stored(1), "2026-12-17");

        // A month the field takes clears the refusal, and Save goes on.
        hands.ClickInto(c.End, TWhere::Month);
        hands.Type(c.End, "04");
        hands.Click(c.Save);
        ASSERT_TRUE(WaitForBox(c.Saved, notices + 2))
            << "end shows " << c.End->text().toStdString() << ", refused '" << c.End->RefusedText().toStdString()
            << "'; last box: " << (LastBox() ? LastBox()->Text : std::string("none")) << "; focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() +
                                                  QApplication::focusWidget()->metaObject()->className()
                                            : std::string("nothing"));
        EXPECT_TRUE(plxtest::WaitUntil([&] { return c.Stored(1) == "2026-04-17"; })) << c.Stored(1);
        ASSERT_TRUE(hands.WaitUntil([&] { return c.Reloads->Count() == 3; }));
        EXPECT_EQ(c.Stored(0), "2026-12-17");
        // Nothing was saved in between: one notice for each save that went on.
        EXPECT_EQ(BoxCount(c.Saved), notices + 2);
        EXPECT_EQ(BoxCount(startBox), startBoxes + 2);
        EXPECT_EQ(BoxCount(endBox), endBoxes + 1);
        EXPECT_EQ(BoxCount(erasedBox), erasedBoxes + 1);
        c.Window->hide();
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
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, Refusal(&TLanguage::TFRM_CalendarDateEdit_text2, "2027-13"));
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

// The save click takes the focus from the field as a real click does (the
// press goes through the application, which gives the button the focus).
TEST_F(DateFieldWindows, ASaveAfterARefusedDateSavesNothingAndSaysWhichField)
{
    THands hands{
        [](TFRM_CalendarDateEdit* f, TWhere where) { f->setFocus(); ClickInto(*f, where); },
        [](TFRM_CalendarDateEdit* f, const char* text) { TypeText(f, QString::fromLatin1(text)); },
        [](TFRM_CalendarDateEdit* f, int key) { Key(f, key); },
        [](QPushButton* b) {
            const QPoint at = b->rect().center();
            Mouse(b, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            Mouse(b, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            QCoreApplication::processEvents();
        },
        [](const std::function<bool()>& done) { return plxtest::WaitUntil(done); }};
    for (const auto& c : SaveWindows()) {
        c->Window->resize(1024, 740);
        RefusedDatesHoldTheSave(*c, hands);
    }
}

// With real keys and clicks on a desktop (Xvfb with openbox), in both
// languages: the operator's cases of a date typed into the conference
// information's date fields; Enter saves once no field shows a refusal. The
// refusal is checked before any save: a save's reload sets the fields anew
// (and so used to wipe a refusal that a save had wrongly let through).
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
    if (where == TWhere::YearTwice) {
        xi::MoveTo(edit, PointIn(edit, where));
        xi::Click();
        xi::Click();
        xi::Settle();
        return;
    }
    // The cursor stands where the click landed before a key is typed; a
    // click the busy desktop lost is clicked again, as the operator would.
    const QPoint at = PointIn(edit, where);
    const int index = edit->cursorPositionAt(at);
    for (int attempt = 0; attempt < 3; ++attempt) {
        xi::MoveTo(edit, at);
        xi::Click();
        if (xi::WaitUntil([&] { return f->hasFocus() && edit->cursorPosition() == index; }, 3000))
            return;
    }
    ADD_FAILURE() << "the click into the field left the cursor at " << edit->cursorPosition() << ", not " << index;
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
                {"the day alone", w->m_DtpEnd, TWhere::Day, "05", QDate(2027, 4, 19)},
            };
            for (const TCase& c : cases) {
                SCOPED_TRACE(c.Name);
                XClickInto(c.Field, c.Where);
                ASSERT_TRUE(xi::WaitUntil([&] { return c.Field->hasFocus(); }));
                XType(c.Typed);
                EXPECT_EQ(c.Field->date(), c.Shown);
                if (c.Field != w->m_DtpEnd || c.Where != TWhere::Day)
                    EXPECT_EQ(Edit(c.Field)->text(), c.Shown.toString(QStringLiteral("yyyy-MM-dd")));
            }
            // The start date keeps its refusal while the end date is typed,
            // and Enter there takes the day but saves nothing: the box
            // names the start date, which gets the focus.
            EXPECT_EQ(w->m_DtpStart->RefusedText().toStdString(), "2027-02-30");
            xi::Key("Return");
            EXPECT_EQ(w->m_DtpEnd->date(), QDate(2027, 4, 5));
            ASSERT_TRUE(WaitForBox(Refusal(&TLanguage::TFRM_CalendarDateEdit_text2, "2027-02-30")));
            EXPECT_TRUE(xi::WaitUntil([w] { return w->m_DtpStart->hasFocus(); }));
            EXPECT_EQ(w->m_DtpStart->RefusedText().toStdString(), "2027-02-30");
            plxtest::Shot(w, std::string("date_refused_") + Lang);
            EXPECT_EQ(BoxCount(Text(&TLanguage::Msg30)), 0);
            EXPECT_EQ(Stored("B004"), "(no row)");

            // Escape drops the refusal; Enter saves what the fields show.
            xi::Key("Escape");
            EXPECT_FALSE(w->m_DtpStart->Refused());
            xi::Key("Return");
            ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg30)));
            ASSERT_TRUE(plxtest::WaitUntil([&] { return Stored("B005") == "2027-04-05"; })) << Stored("B005");
            EXPECT_EQ(Stored("B004"), "2028-11-23");
            w->hide();
        });
    }

    // Month 13 typed, then a click on Save, in the conference settings and
    // the agenda, on a screen of this language's size.
    void RunSaves(int width, int height)
    {
        plxtest::RunOnDesktopOf(width, height, [&] {
            ASSERT_TRUE(xi::Available());
            THands hands{
                [](TFRM_CalendarDateEdit* f, TWhere where) { XClickInto(f, where); },
                [](TFRM_CalendarDateEdit*, const char* text) { XType(text); },
                [](TFRM_CalendarDateEdit*, int key) {
                    xi::Key(key == Qt::Key_Escape      ? "Escape"
                            : key == Qt::Key_Backspace ? "BackSpace"
                            : key == Qt::Key_End       ? "End"
                                                       : "Return");
                },
                [](QPushButton* b) {
                    ASSERT_TRUE(xi::WaitUntil([b] { return b->isVisible() && b->isEnabled(); }));
                    xi::ClickOn(b);
                    xi::Settle();
                },
                [](const std::function<bool()>& done) { return xi::WaitUntil(done); }};
            for (const auto& c : SaveWindows()) {
                c->Window->setGeometry(0, 0, width, height - 28);
                RefusedDatesHoldTheSave(*c, hands);
            }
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
TEST_F(DateFieldDesktopEnglish, OnADesktopARefusedDateHoldsTheSaveClickedAfterIt)
{
    RunSaves(1024, 768);
}

TEST_F(DateFieldDesktopChinese, OnADesktopARefusedDateHoldsTheSaveClickedAfterIt)
{
    RunSaves(1366, 768);
}
}
