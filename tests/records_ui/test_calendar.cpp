// The agenda window on a real project file with real workers: five meetings
// entered are stored and listed again after the project is closed and
// reopened; every check of a save shows its message; pending new and edited
// entries are guarded by their questions; deletions leave list and store.
#include "TextFit.h"
#include "test_conferenceinfo_fixture.h"

#include "RecordsFormsU.h"
#include "TFRM_CalendarDateEditU.h"
#include "TFRM_CalendarU.h"
#include "TFRM_ConferenceInfoU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TNaturalOrderU.h"
#include "TWndRegistryU.h"
#include "XInput.h"
#include "XSession.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>

namespace {
using namespace recui;

struct TItem {
    std::string Number, Name, Title, Place, Attendees;
    QDate Start, End;
    std::string Description;
};

class CalendarWindow : public TRecordsWindowTest {
protected:
    void MakeWindows() override { FRM_Calendar = new TFRM_Calendar(); }
    void DeleteWindows() override { delete FRM_Calendar; }

    TFRM_Calendar* W() { return FRM_Calendar; }
    TFRM_MemberGupListView* L() { return FRM_Calendar->m_LstCaldr; }

    void Type(const TItem& it)
    {
        W()->m_EdtNumber->setText(QString::fromStdString(it.Number));
        W()->m_EdtName->setText(QString::fromStdString(it.Name));
        W()->m_MemTitle->setPlainText(QString::fromStdString(it.Title));
        W()->m_EdtPlace->setText(QString::fromStdString(it.Place));
        W()->m_EdtAttendees->setText(QString::fromStdString(it.Attendees));
        W()->m_DtpStart->setDate(it.Start);
        W()->m_DtpEnd->setDate(it.End);
        W()->m_MemDescription->setPlainText(QString::fromStdString(it.Description));
    }

    int Row(const std::string& number)
    {
        for (int r = 0; r < L()->RowCount(); ++r)
            if (L()->Caption(r) == number)
                return r;
        return -1;
    }

    // Waits until the list shows the stored agenda again after a reply.
    bool WaitForList(const std::vector<std::string>& numbers)
    {
        return plxtest::WaitUntil([&] {
            if (L()->RowCount() != int(numbers.size()))
                return false;
            for (size_t i = 0; i < numbers.size(); ++i)
                if (L()->Caption(int(i)) != numbers[i])
                    return false;
            return true;
        });
    }

    void Click(int row)
    {
        L()->Select(row);
        W()->ListClick();
    }

    static TItem Item(const std::string& n)
    {
        return {n, "会议" + n, "标题 " + n, "地点 " + n, "人员 " + n, QDate(2024, 6, 1 + n.size()),
                QDate(2024, 6, 2 + n.size()), "  说明 " + n};
    }
};

TEST_F(CalendarWindow, FiveMeetingsEnteredAreListedAgainAfterReopening)
{
    EXPECT_EQ(L()->RowCount(), 0);
    const std::vector<std::string> numbers = {"1", "2", "10", "3", "A'5"};
    std::vector<std::string> sorted;
    for (size_t i = 0; i < numbers.size(); ++i) {
        ASSERT_EQ(W()->NewEntry(), 1);
        EXPECT_EQ(L()->Caption(L()->RowCount() - 1), Text(&TLanguage::FRM_ProposalNew_Text6));
        EXPECT_FALSE(W()->m_EdtNumber->isReadOnly());
        Type(Item(numbers[i]));
        ASSERT_EQ(W()->SaveEntry(), 1);
        EXPECT_TRUE(W()->m_EdtName->isReadOnly());   // browse until the reload
        ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg78), int(i) + 1));
        sorted.push_back(numbers[i]);
        std::sort(sorted.begin(), sorted.end(), plxorder::NaturalLess);
        ASSERT_TRUE(WaitForList(sorted));
    }
    // Numbers in the order of their values.
    EXPECT_EQ(sorted, (std::vector<std::string>{"1", "2", "3", "10", "A'5"}));

    // An edit changes every text but the number.
    Click(Row("2"));
    EXPECT_EQ(W()->m_EdtName->text().toStdString(), "会议2");
    ASSERT_EQ(W()->EditSelected(), 1);
    EXPECT_TRUE(W()->m_EdtNumber->isReadOnly());
    EXPECT_FALSE(W()->m_EdtName->isReadOnly());
    W()->m_EdtName->setText(QStringLiteral("改名的会议"));
    ASSERT_EQ(W()->SaveEntry(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg82)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return L()->SubItem(Row("2"), 0) == "改名的会议"; }));

    Reopen();
    ASSERT_TRUE(WaitForList(sorted));
    for (const std::string& n : numbers) {
        SCOPED_TRACE(n);
        Click(Row(n));
        const TItem it = Item(n);
        EXPECT_EQ(W()->m_EdtNumber->text().toStdString(), n);
        EXPECT_EQ(W()->m_EdtName->text().toStdString(), n == "2" ? "改名的会议" : it.Name);
        EXPECT_EQ(W()->m_MemTitle->toPlainText().toStdString(), it.Title);
        EXPECT_EQ(L()->SubItem(Row(n), 1), it.Title);   // the list's title column
        EXPECT_EQ(W()->m_EdtPlace->text().toStdString(), it.Place);
        EXPECT_EQ(W()->m_EdtAttendees->text().toStdString(), it.Attendees);
        EXPECT_EQ(W()->m_DtpStart->date(), it.Start);
        EXPECT_EQ(W()->m_DtpEnd->date(), it.End);
        EXPECT_EQ(W()->m_MemDescription->toPlainText().toStdString(), it.Description);   // leading blanks kept
    }
    EXPECT_EQ(Rows("select * from I09").size(), 5u);
}

TEST_F(CalendarWindow, EveryCheckOfTheSaveShowsItsOwnMessage)
{
    Exec("insert into I09 (I001, I002) values ('7', 'stored')");
    Reopen();
    ASSERT_TRUE(WaitForList({"7"}));
    struct TCase {
        const char* Name;
        std::function<void(TFRM_Calendar*)> Spoil;
        std::string TLanguage::*Message;
    };
    const std::string placeholder = Text(&TLanguage::FRM_ProposalNew_Text6);
    const std::vector<TCase> cases = {
        {"number blank", [](auto* w) { w->m_EdtNumber->setText("  "); }, &TLanguage::Msg102},
        {"number used", [](auto* w) { w->m_EdtNumber->setText(" 7 "); }, &TLanguage::Msg103},
        {"number is the new row's caption",
         [&](auto* w) { w->m_EdtNumber->setText(QString::fromStdString(placeholder)); }, &TLanguage::Msg103},
        {"name", [](auto* w) { w->m_EdtName->clear(); }, &TLanguage::Msg104},
        {"title", [](auto* w) { w->m_MemTitle->setPlainText("\n "); }, &TLanguage::Msg105},
        {"place", [](auto* w) { w->m_EdtPlace->clear(); }, &TLanguage::Msg106},
        {"attendees", [](auto* w) { w->m_EdtAttendees->setText(" "); }, &TLanguage::Msg107},
        {"start date", [](auto* w) { w->m_DtpStart->SetValue(0); }, &TLanguage::Msg108},
        {"end date", [](auto* w) { w->m_DtpEnd->SetValue(0); }, &TLanguage::Msg109},
        {"description", [](auto* w) { w->m_MemDescription->setPlainText("   "); }, &TLanguage::Msg110},
    };
    ASSERT_EQ(W()->NewEntry(), 1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Type(Item("8"));
        c.Spoil(W());
        m_Boxes.Boxes.clear();
        EXPECT_EQ(W()->SaveEntry(), 0);
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, Text(c.Message));
        EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
        EXPECT_EQ(W()->NewIndex(), 1);   // still entering
    }
    EXPECT_EQ(g_ConfCaldrOpt->AddList.Count(), 0u);
    EXPECT_EQ(g_MsgCon->Count(), 0);

    // An edit keeps its number: a used number is no reason to refuse it.
    m_Boxes.Answers = {plxmsg::mrOK};
    ASSERT_EQ(W()->CancelEntry(), 1);
    Click(0);
    ASSERT_EQ(W()->EditSelected(), 1);
    Type(Item("7"));
    EXPECT_EQ(W()->SaveEntry(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg82)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return L()->SubItem(0, 0) == "会议7"; }));
}

TEST_F(CalendarWindow, PendingEntriesAreGuardedByTheirQuestions)
{
    Exec("insert into I09 (I001, I002) values ('1', 'one')");
    Exec("insert into I09 (I001, I002) values ('2', 'two')");
    Reopen();
    ASSERT_TRUE(WaitForList({"1", "2"}));
    Click(0);

    // Edit with no row selected.
    L()->Select(-1);
    EXPECT_EQ(W()->EditSelected(), 0);
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::Msg101));

    // New starts from the entry shown with an empty number and name;
    // clicking another row asks first.
    Click(0);
    const QString place = W()->m_EdtPlace->text();
    ASSERT_EQ(W()->NewEntry(), 1);
    EXPECT_TRUE(W()->m_EdtName->text().isEmpty());
    EXPECT_EQ(W()->m_EdtPlace->text(), place);
    W()->m_EdtName->setText("three");
    EXPECT_EQ(W()->EditSelected(), 0);   // no edit while a new entry is pending
    m_Boxes.Answers = {plxmsg::mrCancel};
    Click(1);
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::Msg111));
    EXPECT_EQ(L()->Selected(), 2);       // back on the new row
    EXPECT_EQ(L()->RowCount(), 3);
    EXPECT_EQ(W()->m_EdtName->text().toStdString(), "three");
    m_Boxes.Answers = {plxmsg::mrOK};
    Click(1);
    EXPECT_EQ(L()->RowCount(), 2);
    EXPECT_EQ(W()->NewIndex(), -1);
    EXPECT_EQ(W()->m_EdtName->text().toStdString(), "two");

    // A pending edit: closing asks; Cancel keeps the window open.
    W()->show();
    ASSERT_EQ(W()->EditSelected(), 1);
    EXPECT_EQ(W()->NewEntry(), 0);       // no new entry while an edit is pending
    m_Boxes.Answers = {plxmsg::mrCancel};
    W()->m_BtnBack->click();
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::Msg112));
    EXPECT_TRUE(W()->isVisible());
    m_Boxes.Answers = {plxmsg::mrOK};
    W()->close();
    EXPECT_FALSE(W()->isVisible());
    EXPECT_EQ(W()->EditIndex(), -1);
    EXPECT_TRUE(W()->m_EdtName->text().isEmpty());

    // A reload while a new entry is pending keeps its row and what is typed,
    // and the save adds the new entry.
    ASSERT_EQ(W()->NewEntry(), 1);
    Type(Item("5"));
    plxwnd::Post(W_Calendar, 0x8173);
    QCoreApplication::sendPostedEvents(W());
    EXPECT_EQ(L()->RowCount(), 3);
    EXPECT_EQ(W()->NewIndex(), 2);
    EXPECT_EQ(W()->m_EdtName->text().toStdString(), "会议5");
    EXPECT_EQ(W()->m_EdtPlace->text().toStdString(), "地点 5");
    ASSERT_EQ(W()->SaveEntry(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg78)));
    ASSERT_TRUE(WaitForList({"1", "2", "5"}));
}

// A discarded entry leaves an empty form, and then no row is highlighted
// beside it; with nothing shown Edit is off, and Delete too, since no
// ticked entry is highlighted. A click on another row that discards the
// entry shows that row.
TEST_F(CalendarWindow, ADiscardedEntryLeavesNoRowHighlightedBesideTheEmptyForm)
{
    Exec("insert into I09 (I001, I002) values ('1', 'one')");
    Exec("insert into I09 (I001, I002) values ('2', 'two')");
    Reopen();
    ASSERT_TRUE(WaitForList({"1", "2"}));
    W()->show();
    struct TCase {
        const char* Name;
        bool Edit;              // an edit of row 1, else a new entry
        bool ByClose;           // discarded by closing the window, else by Cancel
    };
    for (const TCase c : {TCase{"new, Cancel", false, false}, TCase{"edit, Cancel", true, false},
                          TCase{"new, closed", false, true}, TCase{"edit, closed", true, true}}) {
        SCOPED_TRACE(c.Name);
        W()->show();
        Click(1);
        L()->SetChecked(0, true);
        if (c.Edit)
            ASSERT_EQ(W()->EditSelected(), 1);
        else
            ASSERT_EQ(W()->NewEntry(), 1);
        W()->m_EdtName->setText("typed");
        m_Boxes.Answers = {plxmsg::mrOK};
        if (c.ByClose)
            W()->close();
        else
            W()->m_BtnCancel->click();
        EXPECT_EQ(L()->RowCount(), 2);
        EXPECT_TRUE(W()->m_EdtNumber->text().isEmpty());
        EXPECT_TRUE(W()->m_EdtName->text().isEmpty());
        EXPECT_EQ(L()->Selected(), -1);
        EXPECT_FALSE(W()->m_BtnEdit->isEnabled());
        EXPECT_FALSE(W()->m_BtnDelete->isEnabled());
        L()->SetChecked(0, false);
    }

    // Discarded by a click on another row: that row is the one shown.
    Click(1);
    ASSERT_EQ(W()->NewEntry(), 1);
    m_Boxes.Answers = {plxmsg::mrOK};
    Click(0);
    EXPECT_EQ(L()->RowCount(), 2);
    EXPECT_EQ(L()->Selected(), 0);
    EXPECT_EQ(W()->m_EdtName->text().toStdString(), "one");
}

TEST_F(CalendarWindow, DeletingTickedRowsRemovesThemAtOnceAndFromTheStore)
{
    for (const char* n : {"1", "2", "3"})
        Exec("insert into I09 (I001, I002, I003, I004) values (:n, 'x', 'kept', 'title')", {{"n", n}});
    Reopen();
    ASSERT_TRUE(WaitForList({"1", "2", "3"}));
    EXPECT_EQ(L()->SubItem(0, 1), "title");   // the column captioned as the title

    // Nothing ticked: nothing happens.
    EXPECT_EQ(W()->DeleteChecked(), 0);
    EXPECT_TRUE(m_Boxes.Boxes.empty());

    // Ticks follow the popup menu; the Delete button is on while the
    // highlighted entry is ticked.
    L()->TickAllAction()->trigger();
    EXPECT_FALSE(W()->m_BtnDelete->isEnabled());   // none highlighted
    Click(0);
    EXPECT_TRUE(W()->m_BtnDelete->isEnabled());
    L()->UntickAllAction()->trigger();
    EXPECT_FALSE(W()->m_BtnDelete->isEnabled());
    L()->SetChecked(0, true);
    L()->SetChecked(2, true);
    Click(1);
    EXPECT_FALSE(W()->m_BtnDelete->isEnabled());   // the highlighted entry is not ticked

    // Delete (as the Delete key in the list) takes the ticked entries.

    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(W()->DeleteChecked(), 0);
    EXPECT_EQ(L()->RowCount(), 3);
    EXPECT_EQ(W()->DeleteChecked(), 1);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, "确定要删除 2 个议程：1 x、3 x？");
    EXPECT_EQ(L()->RowCount(), 1);        // at once, before the reply
    EXPECT_EQ(L()->Caption(0), "2");
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg80)));
    ASSERT_TRUE(WaitForList({"2"}));
    auto rows = Rows("select I001 from I09");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["I001"], "2");
}

TEST_F(CalendarWindow, StoreFailuresShowTheirMessages)
{
    const struct {
        int Code;
        std::string TLanguage::*Message;
    } cases[] = {{0x8171, &TLanguage::Msg100}, {0x8174, &TLanguage::Msg100}, {0x8177, &TLanguage::Msg79},
                 {0x817A, &TLanguage::Msg83},  {0x817D, &TLanguage::Msg81}};
    for (const auto& c : cases) {
        m_Boxes.Boxes.clear();
        plxwnd::Post(W_Calendar, c.Code);
        ASSERT_TRUE(WaitForBox(Text(c.Message)));
        EXPECT_EQ(LastBox()->Kind, plxmsg::TKind::Error);
    }
    // A text longer than its column: the insert fails and the new row stays.
    ASSERT_EQ(W()->NewEntry(), 1);
    Type(Item("1"));
    W()->m_EdtName->setText(QString(101, QChar('n')));
    m_Boxes.Boxes.clear();
    ASSERT_EQ(W()->SaveEntry(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg79)));
    EXPECT_EQ(L()->RowCount(), 1);
    EXPECT_TRUE(Rows("select * from I09").empty());
}

TEST_F(CalendarWindow, MouseClicksSelectAndTheButtonsMoveOn)
{
    Exec("insert into I09 (I001, I002) values ('1', 'one')");
    Exec("insert into I09 (I001, I002) values ('2', 'two')");
    Reopen();
    ASSERT_TRUE(WaitForList({"1", "2"}));
    W()->show();
    QWidget* vp = L()->viewport();
    const QPoint p = L()->visualRect(L()->model()->index(1, 1)).center();
    Mouse(vp, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    Mouse(vp, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(W()->m_EdtName->text().toStdString(), "two");
    Mouse(vp, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    Mouse(vp, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(W()->EditIndex(), 1);
    m_Boxes.Answers = {plxmsg::mrOK};
    W()->m_BtnCancel->click();
    EXPECT_EQ(W()->EditIndex(), -1);

    FRM_ConferenceInfo = new TFRM_ConferenceInfo();
    W()->m_BtnConferenceInfo->click();
    EXPECT_TRUE(FRM_ConferenceInfo->isVisible());
    EXPECT_FALSE(W()->isVisible());
    W()->show();
    W()->m_BtnProposal->click();   // not part of this build: nothing happens
    EXPECT_TRUE(W()->isVisible());
    delete FRM_ConferenceInfo;
}

// Enter in a one-line field saves the open entry, as in the conference
// settings; in the title and the description it starts a new line; with no
// entry open it saves nothing.
TEST_F(CalendarWindow, EnterInAOneLineFieldSavesAsInTheConferenceSettings)
{
    W()->show();
    const struct {
        const char* Name;
        QWidget* Field;
    } fields[] = {
        {"number", W()->m_EdtNumber},     {"name", W()->m_EdtName},  {"place", W()->m_EdtPlace},
        {"attendees", W()->m_EdtAttendees}, {"start date", W()->m_DtpStart}, {"end date", W()->m_DtpEnd},
    };
    std::vector<std::string> numbers;
    for (const auto& f : fields) {
        SCOPED_TRACE(f.Name);
        const std::string n = std::to_string(numbers.size() + 1);
        ASSERT_EQ(W()->NewEntry(), 1);
        Type(Item(n));
        f.Field->setFocus();
        plxtest::PressKey(f.Field, Qt::Key_Return);
        ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg78), int(numbers.size()) + 1));
        numbers.push_back(n);
        ASSERT_TRUE(WaitForList(numbers));
    }
    EXPECT_EQ(Rows("select * from I09").size(), numbers.size());

    // An edit alike.
    Click(Row("2"));
    ASSERT_EQ(W()->EditSelected(), 1);
    W()->m_EdtAttendees->setText(QStringLiteral("改过"));
    plxtest::PressKey(W()->m_EdtAttendees, Qt::Key_Return);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg82)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Rows("select I006 from I09 where I001 = '2'")[0]["I006"] == "改过"; }));

    // The title and the description take Enter as a new line.
    ASSERT_EQ(W()->NewEntry(), 1);
    Type(Item("9"));
    for (QPlainTextEdit* e : {W()->m_MemTitle, W()->m_MemDescription}) {
        const int lines = e->toPlainText().count('\n');
        plxtest::PressKey(e, Qt::Key_Return);
        EXPECT_EQ(e->toPlainText().count('\n'), lines + 1);
    }
    EXPECT_EQ(g_ConfCaldrOpt->AddList.Count(), 0u);
    EXPECT_EQ(W()->NewIndex(), int(numbers.size()));
    m_Boxes.Answers = {plxmsg::mrOK};
    ASSERT_EQ(W()->CancelEntry(), 1);

    // Nothing open: Enter saves nothing.
    Click(Row("3"));
    const size_t boxes = m_Boxes.Boxes.size();
    for (const auto& f : fields)
        plxtest::PressKey(f.Field, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_Boxes.Boxes.size(), boxes);
    EXPECT_EQ(g_ConfCaldrOpt->EditList.Count(), 0u);
    EXPECT_EQ(g_ConfCaldrOpt->AddList.Count(), 0u);
}

// Enter with real keys on a desktop (Xvfb with openbox), in English at
// 1024 x 768 and in Chinese at 1366 x 768: the operator clicks New, clicks
// into a one-line field and presses Enter, and the entry is in the project
// file; in the title Enter starts a new line and saves nothing.
class CalendarDesktop : public CalendarWindow {
protected:
    std::string Language() const override
    {
        const char* language = std::getenv("PLX_AGENDA_LANGUAGE");
        return language ? language : "Chinese";
    }
};

TEST_F(CalendarDesktop, OnADesktopEnterInAOneLineFieldSavesAsInTheConferenceSettings)
{
    namespace xi = plxtest::xinput;
    auto desktop = [](const char* language, const char* size) {
        QProcessEnvironment env;
        env.insert("PLX_AGENDA_LANGUAGE", language);
        env.insert(plxtest::kDesktopSize, size);
        return env;
    };
    plxtest::RunOnDesktop([this] {
        ASSERT_TRUE(xi::Available());
        W()->show();
        W()->raise();
        W()->activateWindow();
        ASSERT_TRUE(xi::WaitUntil([this] { return W()->isActiveWindow(); }));
        auto clickInto = [](QWidget* w) {
            for (int attempt = 0; attempt < 3 && !w->hasFocus(); ++attempt) {
                xi::ClickOn(w);
                xi::WaitUntil([w] { return w->hasFocus(); }, 3000);
            }
            ASSERT_TRUE(w->hasFocus()) << "the click did not reach " << w->metaObject()->className();
        };
        const struct {
            const char* Name;
            QWidget* Field;
        } fields[] = {
            {"number", W()->m_EdtNumber},       {"name", W()->m_EdtName},        {"place", W()->m_EdtPlace},
            {"attendees", W()->m_EdtAttendees}, {"start date", W()->m_DtpStart}, {"end date", W()->m_DtpEnd},
        };
        std::vector<std::string> numbers;
        for (const auto& f : fields) {
            SCOPED_TRACE(f.Name);
            const std::string n = std::to_string(numbers.size() + 1);
            xi::ClickOn(W()->m_BtnNew);
            ASSERT_TRUE(xi::WaitUntil([this] { return W()->NewIndex() >= 0; }));
            Type(Item(n));
            clickInto(f.Field);
            xi::Key("Return");
            ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg78), int(numbers.size()) + 1));
            numbers.push_back(n);
            ASSERT_TRUE(WaitForList(numbers));
            const auto stored = Rows("select I002, I005 from I09 where I001 = '" + n + "'");
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(stored[0].at("I002"), Item(n).Name);
            EXPECT_EQ(stored[0].at("I005"), Item(n).Place);
        }

        // The title takes Enter as a new line.
        xi::ClickOn(W()->m_BtnNew);
        ASSERT_TRUE(xi::WaitUntil([this] { return W()->NewIndex() >= 0; }));
        Type(Item("9"));
        clickInto(W()->m_MemTitle);
        const int lines = W()->m_MemTitle->toPlainText().count('\n');
        xi::Key("Return");
        EXPECT_EQ(W()->m_MemTitle->toPlainText().count('\n'), lines + 1);
        EXPECT_EQ(g_ConfCaldrOpt->AddList.Count(), 0u);
        EXPECT_GE(W()->NewIndex(), 0);
        EXPECT_EQ(Rows("select * from I09").size(), numbers.size());
        plxtest::Shot(W(), "calendar_enter_" + Language());
        W()->hide();
    }, {desktop("English", "1024x768"), desktop("Chinese", "1366x768")});
}

class CalendarScreens : public CalendarWindow, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(CalendarScreens, Screenshot)
{
    for (const char* n : {"01", "02", "03"})
        Exec("insert into I09 (I001, I002, I003, I004, I005, I006, I009) "
             "values (:n, '全体会议', '', '第十届代表大会', '北京', '全体代表', '说明')",
             {{"n", n}});
    Reopen();
    ASSERT_TRUE(WaitForList({"01", "02", "03"}));
    L()->SetChecked(1, true);
    Click(1);
    W()->showNormal();
    // The smallest screen the maximized window opens on.
    W()->resize(1024, 768);
    QCoreApplication::processEvents();
    EXPECT_EQ(W()->windowTitle().toStdString(), Text(&TLanguage::TFRM_CalendarU_text1));
    plxtest::Shot(W(), std::string("calendar_") + GetParam());
    plxtest::ExpectTextsFit(W(), std::string("calendar_") + GetParam());
    W()->resize(1600, 1000);
    QCoreApplication::processEvents();
    plxtest::Shot(W(), std::string("calendar_large_") + GetParam());
    plxtest::ExpectTextsFit(W(), std::string("calendar_large_") + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Languages, CalendarScreens, ::testing::Values("Chinese", "English"));
}
