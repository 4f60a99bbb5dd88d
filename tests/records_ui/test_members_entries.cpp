// The delegate window is an entry list: the form, the photo and the card
// follow the highlighted delegate however the highlight moves, in the
// natural order of the numbers; a tick only ticks; Edit and Delete follow
// the one rule; Delete leaves the form, the photo and the card agreeing with
// the list; an open new delegate survives a reload without a question; and
// Report lost clears the cards of the delegates ticked when its question is
// answered, found by their numbers.
#include "test_members_fixture.h"

#include "TEntryListU.h"
#include "TFRM_MembersImageU.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>

using namespace memtest;

namespace {
std::string T(const QString& s)
{
    return s.toStdString();
}

// The colour of a delegate's photo: one a number.
QColor PhotoColour(const std::string& number)
{
    static const std::map<std::string, QColor> colours = {
        {"1", QColor(200, 30, 30)},  {"2", QColor(30, 200, 30)},   {"3", QColor(30, 30, 200)},
        {"10", QColor(200, 200, 30)}, {"11", QColor(30, 200, 200)}, {"4", QColor(200, 30, 200)}};
    return colours.at(number);
}
}

class MembersEntries : public MembersTest {
protected:
    // Five delegates as the store lists them (their numbers in text order),
    // each with a photo of his own colour and a card.
    void LoadFive()
    {
        TMemberVector five;
        for (const std::string n : {"1", "10", "11", "2", "3"}) {
            EXPECT_TRUE(WriteBmp(g_PhotoPath + n + ".bmp", 12, 12, PhotoColour(n)));
            five.push_back(Member(n, "代表", "C" + n, n + ".bmp"));
        }
        Load(five);
    }
    void ShowWindow()
    {
        W().resize(1024, 700);
        W().show();
        QApplication::setActiveWindow(&W());
        ASSERT_TRUE(plxtest::WaitUntil([this] { return W().isVisible(); }));
    }
    int RowOf(const std::string& number) { return plxui::TKeyedRows::FindRow(List(), QString::fromStdString(number)); }
    QTableWidget* List() { return W().m_bsLVMember; }
    plxui::TEntryList* Entries() { return W().findChild<plxui::TEntryList*>(); }
    // A click on the number of a delegate's row (right of its tick box and
    // picture).
    void Click(const std::string& number)
    {
        const int row = RowOf(number);
        ASSERT_GE(row, 0) << number;
        List()->scrollToItem(List()->item(row, 0));
        const QRect cell = List()->visualItemRect(List()->item(row, 0));
        plxtest::LeftClickAt(List()->viewport(), QPoint(cell.right() - 4, cell.center().y()));
    }
    void Tick(const std::string& number)
    {
        const int row = RowOf(number);
        ASSERT_GE(row, 0) << number;
        plxtest::LeftClickAt(List()->viewport(), plxtest::TickBoxRect(List(), row).center());
    }
    // The delegate the form, the photo and the card show ("" for none: the
    // empty form, the card's captions and the default picture).
    void ExpectShown(const std::string& number)
    {
        TFRM_Members& w = W();
        EXPECT_EQ(T(w.m_bsEdtID->text()), number);
        if (number.empty()) {
            EXPECT_TRUE(w.m_bsEdtName->text().isEmpty());
            EXPECT_EQ(T(w.m_LabCardName->text()), "姓名");
            EXPECT_EQ(T(w.m_LabCardNo->text()), "卡号");
            const QImage men = QImage(QString::fromStdString(g_AppPath + "Images/Pic_Men.bmp"));
            EXPECT_EQ(w.m_ImgPhoto->Image().convertToFormat(QImage::Format_RGB32),
                      men.convertToFormat(QImage::Format_RGB32));
            return;
        }
        EXPECT_EQ(T(w.m_bsEdtName->text()), "代表" + number);
        EXPECT_EQ(T(w.m_LabCardName->text()), "代表" + number);
        EXPECT_EQ(T(w.m_LabCardNo->text()), "C" + number);
        EXPECT_TRUE(Near(Centre(w.m_ImgPhoto->Image()), PhotoColour(number)))
            << Centre(w.m_ImgPhoto->Image()).name().toStdString();
        EXPECT_TRUE(Near(Centre(w.m_ImgCardPhoto->Image()), PhotoColour(number)));
    }
    // The number of the highlighted delegate ("" none).
    std::string Highlighted()
    {
        const int row = W().SelectedRow();
        return row >= 0 ? W().RowText(row, 0) : std::string();
    }
    std::vector<std::string> Listed()
    {
        std::vector<std::string> numbers;
        for (int r = 0; r < W().RowCount(); ++r)
            numbers.push_back(W().RowText(r, 0));
        return numbers;
    }
};

TEST_F(MembersEntries, TheWindowIsAnEntryListWithItsPartsNamed)
{
    TFRM_Members& w = W();
    ASSERT_NE(Entries(), nullptr);
    EXPECT_EQ(Entries()->List(), w.m_bsLVMember);
    EXPECT_EQ(T(Entries()->objectName()), "EntryList");
    EXPECT_EQ(w.findChild<QTableWidget*>("Entries"), w.m_bsLVMember);
    EXPECT_EQ(w.findChild<QPushButton*>("New"), w.m_bsBtnNew);
    EXPECT_EQ(w.findChild<QPushButton*>("Edit"), w.m_bsBtnEdit);
    EXPECT_EQ(w.findChild<QPushButton*>("Delete"), w.m_bsBtnDelete);
    EXPECT_EQ(w.findChild<QPushButton*>("Cancel"), w.m_bsBtnCancel);
    EXPECT_EQ(w.findChild<QPushButton*>("Save"), w.m_bsBtnSave);
    EXPECT_EQ(w.findChild<QLineEdit*>("FirstField"), w.m_bsEdtID);
}

// Click, the arrow keys, Page Down, Home, End and type-ahead: the form, the
// photo and the card show the delegate highlighted; a tick moves nothing.
// The numbers stand in the order people count them.
TEST_F(MembersEntries, TheFormThePhotoAndTheCardFollowEveryMoveOfTheHighlight)
{
    LoadFive();
    ShowWindow();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"1", "2", "3", "10", "11"}));
    Click("1");
    ExpectShown("1");
    List()->setFocus();
    struct TStep {
        const char* Name;
        int Key;
        QString Text;
        const char* Shown;
    };
    const TStep steps[] = {
        {"Down", Qt::Key_Down, {}, "2"},         {"Down again", Qt::Key_Down, {}, "3"},
        {"End", Qt::Key_End, {}, "11"},          {"Home", Qt::Key_Home, {}, "1"},
        {"Page Down", Qt::Key_PageDown, {}, "11"}, {"Up", Qt::Key_Up, {}, "10"},
        {"type-ahead", Qt::Key_3, "3", "3"},     {"Page Up", Qt::Key_PageUp, {}, "1"},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Name);
        QKeyEvent press(QEvent::KeyPress, s.Key, Qt::NoModifier, s.Text);
        QApplication::sendEvent(List(), &press);
        QKeyEvent release(QEvent::KeyRelease, s.Key, Qt::NoModifier, s.Text);
        QApplication::sendEvent(List(), &release);
        EXPECT_EQ(Highlighted(), s.Shown);
        ExpectShown(s.Shown);
        EXPECT_EQ(W().m_bsBtnPrev->isEnabled(), std::string(s.Shown) != "1");
        EXPECT_EQ(W().m_bsBtnNext->isEnabled(), std::string(s.Shown) != "11");
    }
    // The next button goes on by one, as the arrow does.
    W().m_bsBtnNext->click();
    ExpectShown("2");
    Tick("10");
    EXPECT_TRUE(W().RowChecked(RowOf("10")));
    EXPECT_EQ(Highlighted(), "2");
    ExpectShown("2");
}

// Edit is on while a delegate is shown and acts on him, never on a tick;
// Delete is on while the highlighted delegate is ticked; neither while an
// entry is open.
TEST_F(MembersEntries, EditAndDeleteFollowTheOneRule)
{
    struct TCase {
        const char* Name;
        const char* Clicked;   // "" none
        std::vector<std::string> Ticked;
        bool Edit, Delete;
    };
    const TCase cases[] = {
        {"nothing shown, nothing ticked", "", {}, false, false},
        {"nothing shown, one ticked", "", {"3"}, false, false},
        {"shown, not ticked", "2", {}, true, false},
        {"shown and ticked", "2", {"2"}, true, true},
        {"shown, another ticked", "2", {"3"}, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LoadFive();
        ShowWindow();
        W().SelectRow(-1);
        W().UncheckAll();
        if (*c.Clicked)
            Click(c.Clicked);
        for (const std::string& n : c.Ticked)
            Tick(n);
        EXPECT_EQ(W().m_bsBtnEdit->isEnabled(), c.Edit);
        EXPECT_EQ(W().m_bsBtnDelete->isEnabled(), c.Delete);
        if (!c.Edit)
            continue;
        // Edit opens the delegate shown; while he is open neither is on.
        W().m_bsBtnEdit->click();
        EXPECT_EQ(W().m_EditIndex, RowOf(c.Clicked));
        EXPECT_EQ(T(W().m_bsEdtID->text()), c.Clicked);
        EXPECT_FALSE(W().m_bsBtnEdit->isEnabled());
        EXPECT_FALSE(W().m_bsBtnDelete->isEnabled());
        m_Boxes.Answers = {plxmsg::mrOK};
        W().m_bsBtnCancel->click();
        EXPECT_EQ(W().m_EditIndex, -1);
        EXPECT_EQ(W().m_bsBtnEdit->isEnabled(), c.Edit);
        EXPECT_EQ(W().m_bsBtnDelete->isEnabled(), c.Delete);
        ExpectShown(c.Clicked);
        W().hide();
    }
    // A new delegate: neither; a tick on another delegate asks nothing and
    // makes no edit of him.
    ShowWindow();
    Click("2");
    ASSERT_EQ(W().BeginNew(), 1);
    EXPECT_FALSE(W().m_bsBtnEdit->isEnabled());
    EXPECT_FALSE(W().m_bsBtnDelete->isEnabled());
    const size_t boxes = m_Boxes.Boxes.size();
    Tick("2");
    QApplication::processEvents();
    EXPECT_EQ(m_Boxes.Boxes.size(), boxes);
    EXPECT_EQ(W().m_EditIndex, -1);
    EXPECT_EQ(W().m_NewIndex, 5);
    EXPECT_EQ(W().SelectedRow(), 5);
    EXPECT_FALSE(W().m_bsBtnEdit->isEnabled());
    EXPECT_FALSE(W().m_bsBtnDelete->isEnabled());
}

// After Delete the list, the form, the photo and the card agree: the
// delegate shown stays shown when he was not ticked; when he went, nothing
// is highlighted, the form is empty and the card shows its captions. The
// keys are back on the list.
TEST_F(MembersEntries, AfterDeleteTheFormThePhotoAndTheCardAgreeWithTheList)
{
    struct TCase {
        const char* Name;
        const char* Shown;
        std::vector<std::string> Ticked;
        const char* After;
    };
    const TCase cases[] = {
        {"another delegate deleted", "3", {"2", "10"}, "3"},
        {"the delegate shown deleted", "3", {"3"}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LoadFive();
        ShowWindow();
        Click(c.Shown);
        for (const std::string& n : c.Ticked)
            Tick(n);
        W().m_bsBtnDelete->setFocus();
        m_Boxes.Answers = {plxmsg::mrOK};
        QTimer::singleShot(0, [this] { m_DelMember->close(); });
        ASSERT_EQ(W().DeleteChecked(), 1);
        TakeQueued();
        TMemberVector doomed;
        g_MemberVectorOpt->DelList.TakeAll(doomed);
        ASSERT_EQ(doomed.size(), c.Ticked.size());
        for (const std::string& n : c.Ticked)
            EXPECT_LT(RowOf(n), 0);
        EXPECT_EQ(Highlighted(), c.After);
        ExpectShown(c.After);
        EXPECT_EQ(W().m_bsBtnEdit->isEnabled(), *c.After != 0);
        EXPECT_FALSE(W().m_bsBtnDelete->isEnabled());
        // The window's keys go to the list (the progress window may have
        // taken the activation with it).
        EXPECT_EQ(W().focusWidget(), List());
        W().hide();
    }
}

// New, then something happens elsewhere in the list: another delegate
// ticked or unticked with the mouse, or a reload of the delegates (a save
// in another window, an import, a card written). The new entry keeps its
// row, the highlight and what is typed, and nothing is asked.
TEST_F(MembersEntries, ANewDelegateSurvivesTicksAndReloadsWithoutAQuestion)
{
    const TMemberVector four{Member("1"), Member("2"), Member("3"), Member("4")};
    struct TCase {
        const char* Name;
        std::vector<std::string> Ticked;   // ticked (again: unticked) with the mouse
        std::optional<TMemberVector> After;   // the delegates reloaded
    };
    const TCase cases[] = {
        {"another delegate ticked", {"3"}, std::nullopt},
        {"the delegate shown before New ticked and unticked", {"2", "2"}, std::nullopt},
        {"the same delegates reloaded", {}, four},
        {"one added before the others", {}, TMemberVector{Member("0"), Member("1"), Member("2"), Member("3"), Member("4")}},
        {"the one shown before New removed", {"4"}, TMemberVector{Member("1"), Member("3"), Member("4")}},
        {"all removed", {}, TMemberVector{}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(four);
        ShowWindow();
        Click("2");
        ASSERT_EQ(W().BeginNew(), 1);
        Type({"9", "新代表", "d", "u", "p"});
        m_Boxes.Boxes.clear();
        // Were a question asked, Cancel would keep the entry all the same.
        m_Boxes.Answers = {plxmsg::mrCancel, plxmsg::mrCancel, plxmsg::mrCancel};
        for (const std::string& n : c.Ticked)
            Tick(n);
        if (c.After)
            Load(*c.After);
        QApplication::processEvents();
        for (const auto& b : m_Boxes.Boxes)
            ADD_FAILURE() << "asked: " << b.Text;
        const int listed = c.After ? int(c.After->size()) : 4;
        EXPECT_EQ(W().RowCount(), listed + 1);
        EXPECT_EQ(W().RowText(listed, 0), "新建");
        EXPECT_EQ(W().m_NewIndex, listed);
        EXPECT_EQ(W().m_EditIndex, -1);
        EXPECT_EQ(W().SelectedRow(), listed);
        EXPECT_EQ(T(W().m_bsEdtID->text()), "9");
        EXPECT_EQ(T(W().m_bsEdtName->text()), "新代表");
        EXPECT_TRUE(W().m_bsEdtID->isEnabled());
        EXPECT_TRUE(W().m_bsBtnSave->isEnabled());
        m_Boxes.Answers.clear();
        ASSERT_EQ(W().SaveMember(), 1) << LastBoxText();
        TMemberVector added;
        g_MemberVectorOpt->AddList.TakeAll(added);
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0].D001, "9");
        EXPECT_EQ(added[0].D002, "新代表");
        TakeQueued();
        W().UncheckAll();
        W().hide();
    }
}

// Report lost asks, naming whose cards go; while the question is open the
// delegate list reloads (an import finishing, another window's save). The
// card cleared is that of the delegate ticked, found by his number once the
// question is answered, as the project file shows.
class MembersReportLost : public MembersEntries {
protected:
    void SetUp() override
    {
        MembersEntries::SetUp();
        StartWorkers();
        for (const std::string n : {"1", "2", "3", "4"})
            g_MemberVectorOpt->AddList.Append(Member(n, "代表", "000000000000000" + n));
        g_MsgCon->PutMsg(plxrec::kMemberInsert);
        ASSERT_TRUE(plxtest::WaitUntil([this] { return StoredMembers().size() == 4; }));
        ShowWindow();
        g_MsgCon->PutMsg(plxrec::kMemberLoad);
        ASSERT_TRUE(plxtest::WaitUntil([this] { return W().RowCount() == 4; }));
        m_Boxes.Boxes.clear();
    }
    std::map<std::string, std::string> StoredCards()
    {
        std::map<std::string, std::string> cards;
        for (auto& [number, row] : StoredMembers())
            cards[number] = row["D018"];
        return cards;
    }
};

TEST_F(MembersReportLost, TheCardClearedIsTheTickedDelegatesAfterAReloadDuringTheQuestion)
{
    struct TCase {
        const char* Name;
        std::function<void()> Change;   // what changes the project while the question is open
        int Listed;                     // delegates listed after it, to those before
    };
    const TCase cases[] = {
        {"a delegate added before the ticked one",
         [] {
             g_MemberVectorOpt->AddList.Append(Member("0", "代表", "0000000000000000"));
             g_MsgCon->PutMsg(plxrec::kMemberInsert);
         },
         +1},
        {"a delegate before the ticked one removed",
         [this] {
             plxtest::ExecSql(m_ProjectFile, "delete from D04 where D001 = '1'");
             g_MsgCon->PutMsg(plxrec::kMemberLoad);
         },
         -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every delegate holds his card again.
        plxtest::ExecSql(m_ProjectFile, "update D04 set D018 = '000000000000000' || D001");
        g_MsgCon->PutMsg(plxrec::kMemberLoad);
        ASSERT_TRUE(plxtest::WaitUntil([this] { return W().RowIcon(RowOf("3")) == 1; }));
        W().UncheckAll();
        W().SetRowChecked(RowOf("3"), true);
        const int listed = W().RowCount() + c.Listed;
        bool asked = false;
        const plxmsg::TResponder recorder = plxmsg::SetResponder([&](const plxmsg::TBox& box) {
            if ((box.Buttons & plxmsg::mbCancel) && !asked) {
                asked = true;
                EXPECT_NE(box.Text.find("3 代表3"), std::string::npos) << box.Text;
                c.Change();
                EXPECT_TRUE(plxtest::WaitUntil([&] { return W().RowCount() == listed; }))
                    << "the list did not reload while the question was open";
            }
            return int(plxmsg::mrOK);
        });
        W().m_bsBtnLoseCard->click();
        plxmsg::SetResponder(recorder);
        ASSERT_TRUE(asked);
        // Every delegate held a card (the one added while the question was
        // open too): wait until one holds none.
        ASSERT_TRUE(plxtest::WaitUntil([&] {
            if (g_MemberVectorOpt->CardList.Count() != 0)
                return false;
            for (const auto& [number, card] : StoredCards())
                if (card.empty())
                    return true;
            return false;
        })) << "no card was cleared";
        std::map<std::string, std::string> want = StoredCards();
        for (auto& [number, card] : want)
            card = number == "3" ? "" : "000000000000000" + number;
        EXPECT_EQ(StoredCards(), want);
        // The store's reply reloads the list, which shows it.
        EXPECT_TRUE(plxtest::WaitUntil([&] { return W().RowIcon(RowOf("3")) == 0; }));
    }
}
