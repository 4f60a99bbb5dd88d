// The user account editor on a real project file with a real worker pool:
// accounts added, changed and deleted through the store's pending lists,
// passwords stored only as hashes, the checks on Save, the last account and
// the logged-in account kept, and the replies that report failures; the
// group that shows the highlighted account however the highlight moves, a
// tick that only ticks, Edit and Delete by one rule, and what a Delete
// leaves shown and where it leaves the keys.
#include "SettingsFixture.h"
#include "TDeleteQuestionU.h"
#include "TEntryListU.h"
#include "TKeyedRowsU.h"
#include "TFRM_UserU.h"
#include "TLanguageU.h"
#include "TSecretBoxU.h"
#include "TWndRegistryU.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>

#include <functional>

namespace {
using settingsui::TSettingsTest;
using plxtest::WaitUntil;

// The question Delete asks before the accounts named go.
std::string DeleteQuestion(const std::vector<std::string>& names)
{
    return plxui::EntriesQuestion(&TLanguage::FRM_DeleteAsk_Text1, plxui::noun::Users, names);
}

class UserEditor : public TSettingsTest {
protected:
    int Workers() const override { return 3; }
    void SetUp() override
    {
        TSettingsTest::SetUp();
        g_Config->LastUser = "Admin";   // the session logged in as the first account
        FRM_User = new TFRM_User();
    }
    void TearDown() override
    {
        delete FRM_User;
        FRM_User = nullptr;
        TSettingsTest::TearDown();
    }
    TFRM_User& W() { return *FRM_User; }

    std::vector<std::string> ListNames()
    {
        std::vector<std::string> names;
        for (int r = 0; r < W().m_LvwUser->rowCount(); ++r)
            names.push_back(W().m_LvwUser->item(r, 0)->text().toStdString());
        return names;
    }
    // Shows the window and waits for its first list.
    void ShowLoaded()
    {
        W().show();
        ASSERT_TRUE(WaitUntil([&] { return W().FillCount() > 0; }));
    }
    // Runs an action and waits until the list has been refilled after it.
    template <typename F>
    void AndReload(F action)
    {
        const int before = W().FillCount();
        action();
        ASSERT_TRUE(WaitUntil([&] { return W().FillCount() > before; }));
    }
    int RowOf(const std::string& name)
    {
        auto names = ListNames();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return int(i);
        return -1;
    }
    void Tick(const std::string& name)
    {
        int r = RowOf(name);
        ASSERT_GE(r, 0) << name;
        W().m_LvwUser->item(r, 0)->setCheckState(Qt::Checked);
    }
    void Type(const std::string& name, const std::string& pwd, const std::string& confirm, const std::string& text)
    {
        W().m_EdtName->setText(QString::fromStdString(name));
        W().m_EdtPassword->setText(QString::fromStdString(pwd));
        W().m_EdtConfirm->setText(QString::fromStdString(confirm));
        W().m_EdtRightText->setText(QString::fromStdString(text));
    }
    static void PressEnter(QWidget* w)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
};

TEST_F(UserEditor, AddChangeAndDeleteAnAccount)
{
    ShowLoaded();
    EXPECT_EQ(ListNames(), std::vector<std::string>{"Admin"});
    EXPECT_TRUE(W().RolledUp());

    // New: the group opens with editable, empty fields.
    W().m_BtnNew->click();
    EXPECT_FALSE(W().RolledUp());
    EXPECT_EQ(W().m_GbxDetail->title().toStdString(), g_Language->FRM_UserNew_Text3);
    EXPECT_FALSE(W().m_EdtName->isReadOnly());
    Type("  alice ", "s3cret", "s3cret ", " Chair ");   // trimmed on both sides
    AndReload([&] { EXPECT_EQ(W().SaveClick(), 1); });
    // Told like a save in every window (and the next Enter closes the
    // notice instead of pressing Save again on the emptied fields).
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Information);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->FRM_UserNew_Text5);
    m_Boxes.Boxes.clear();
    ASSERT_GE(RowOf("alice"), 0);
    EXPECT_EQ(W().m_LvwUser->item(RowOf("alice"), 1)->text().toStdString(), g_Language->FRM_UserNew_Text1);
    EXPECT_EQ(W().m_LvwUser->item(RowOf("alice"), 2)->text().toStdString(), "Chair");
    // The account saved is highlighted and shown, nothing of it editable
    // and no password; New starts the next one.
    EXPECT_EQ(plxui::TKeyedRows::HighlightedKey(W().m_LvwUser), "alice");
    EXPECT_FALSE(W().RolledUp());
    EXPECT_EQ(W().m_EdtName->text().toStdString(), "alice");
    EXPECT_EQ(W().m_EdtRightText->text().toStdString(), "Chair");
    EXPECT_TRUE(W().m_EdtName->isReadOnly());
    EXPECT_TRUE(W().m_EdtPassword->text().isEmpty());

    // Stored hashed, never in clear, and the account logs in with it.
    auto rows = Accounts();
    ASSERT_EQ(rows.size(), 2u);
    const TRow& alice = rows[1];
    EXPECT_EQ(alice.Name, "alice");
    EXPECT_TRUE(plxsecret::IsPasswordHash(alice.Password));
    EXPECT_EQ(alice.Password.find("s3cret"), std::string::npos);
    EXPECT_TRUE(plxsecret::VerifyPassword(alice.Password, "s3cret"));
    EXPECT_EQ(alice.Code, TFRM_User::kRightCode);
    EXPECT_EQ(alice.Text, "Chair");
    g_Config->LastUser = "alice";
    g_Config->LastPassword = "s3cret";
    EXPECT_EQ(g_LoginVectorOperator->CheckLogin(), 1);
    g_Config->LastUser = "Admin";

    // Edit: the selected row's name, read-only; a new password and text.
    W().m_LvwUser->selectRow(RowOf("alice"));
    W().m_BtnEdit->click();
    EXPECT_EQ(W().m_GbxDetail->title().toStdString(), g_Language->TFRM_SignSetU_New_Text4);
    EXPECT_TRUE(W().m_EdtName->isReadOnly());
    EXPECT_EQ(W().m_EdtName->text().toStdString(), "alice");
    EXPECT_FALSE(W().m_EdtPassword->isReadOnly());
    W().m_EdtPassword->setText("n3w pass");
    W().m_EdtConfirm->setText("n3w pass");
    W().m_EdtRightText->setText("Deputy chair");
    AndReload([&] { EXPECT_EQ(W().SaveClick(), 1); });
    EXPECT_EQ(W().m_LvwUser->item(RowOf("alice"), 2)->text().toStdString(), "Deputy chair");
    // After an update nothing is open: the account changed is shown as stored.
    EXPECT_EQ(W().m_EdtName->text().toStdString(), "alice");
    EXPECT_EQ(W().m_EdtRightText->text().toStdString(), "Deputy chair");
    for (QLineEdit* e : {W().m_EdtName, W().m_EdtPassword, W().m_EdtConfirm, W().m_EdtRightText})
        EXPECT_TRUE(e->isReadOnly());
    EXPECT_TRUE(W().m_EdtPassword->text().isEmpty());
    EXPECT_TRUE(W().m_EdtConfirm->text().isEmpty());
    rows = Accounts();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(plxsecret::VerifyPassword(rows[1].Password, "n3w pass"));
    EXPECT_FALSE(plxsecret::VerifyPassword(rows[1].Password, "s3cret"));
    EXPECT_EQ(rows[1].Password.find("n3w"), std::string::npos);

    // Delete with the Delete key acts on the ticked rows.
    m_Boxes.Boxes.clear();
    Tick("alice");
    AndReload([&] {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(W().m_LvwUser, &del);
    });
    EXPECT_EQ(ListNames(), std::vector<std::string>{"Admin"});
    EXPECT_EQ(Accounts().size(), 1u);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, DeleteQuestion({"alice"}));
}

// Failed checks: a warning, nothing handed to the store, the fields keep
// what was typed.
TEST_F(UserEditor, SaveChecksRefuseIncompleteAccounts)
{
    ShowLoaded();
    struct {
        const char* Name;
        const char* Pwd;
        const char* Confirm;
        const char* Text;
        bool NoRight;
        std::string TLanguage::*Msg;
    } cases[] = {
        {"   ", "a", "a", "t", false, &TLanguage::Msg25},
        {"bob", "a", "a", "t", true, &TLanguage::Msg26},
        {"bob", "a", "a", "  ", false, &TLanguage::Msg27},
        {"bob", "a", "b", "t", false, &TLanguage::Msg28},
        {"bob", "", " x", "t", false, &TLanguage::Msg28},
    };
    for (const auto& c : cases) {
        m_Boxes.Boxes.clear();
        W().NewClick();
        Type(c.Name, c.Pwd, c.Confirm, c.Text);
        W().m_CbxRight->setCurrentIndex(c.NoRight ? -1 : 0);
        EXPECT_EQ(W().SaveClick(), 0) << c.Name;
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u) << c.Name;
        EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
        EXPECT_EQ(m_Boxes.Boxes[0].Caption, g_Language->Msg0);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->*c.Msg) << c.Name;
        EXPECT_EQ(W().m_EdtName->text().toStdString(), c.Name);
        EXPECT_EQ(W().m_EdtConfirm->text().toStdString(), c.Confirm);
    }
    W().m_CbxRight->setCurrentIndex(0);
    ASSERT_EQ(g_LoginVectorOperator->LockAddList(), 0);
    EXPECT_TRUE(g_LoginVectorOperator->AddList().empty());
    g_LoginVectorOperator->UnlockAddList();
    EXPECT_EQ(Accounts().size(), 1u);

    // Two empty passwords pass.
    m_Boxes.Boxes.clear();
    Type("bob", "", "", "Staff");
    AndReload([&] { EXPECT_EQ(W().SaveClick(), 1); });
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->FRM_UserNew_Text5);
    EXPECT_GE(RowOf("bob"), 0);
}

// Enter saves in the name, password, right and right-text fields, never in
// the confirmation.
TEST_F(UserEditor, EnterSavesExceptInTheConfirmation)
{
    ShowLoaded();
    W().NewClick();
    QWidget* saving[] = {W().m_EdtName, W().m_EdtPassword, W().m_CbxRight, W().m_EdtRightText};
    for (QWidget* w : saving) {
        m_Boxes.Boxes.clear();
        Type("", "p", "p", "t");   // refused for its empty name: the box shows Save ran
        PressEnter(w);
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u) << w->metaObject()->className();
        EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg25);
    }
    m_Boxes.Boxes.clear();
    Type("", "p", "p", "t");
    PressEnter(W().m_EdtConfirm);
    EXPECT_TRUE(m_Boxes.Boxes.empty());

    Type("carol", "p", "p", "t");
    AndReload([&] { PressEnter(W().m_EdtRightText); });
    EXPECT_GE(RowOf("carol"), 0);
}

TEST_F(UserEditor, DeletingKeepsTheLastAccountAndTheLoggedInOne)
{
    AddAccount("bob", "x");
    AddAccount("carol", "y");
    ShowLoaded();
    ASSERT_EQ(ListNames().size(), 3u);

    // A selected row that is not ticked is not deleted; no tick deletes nothing.
    W().m_LvwUser->selectRow(RowOf("bob"));
    const int fills = W().FillCount();
    W().m_BtnDelete->click();
    EXPECT_EQ(W().FillCount(), fills);
    EXPECT_EQ(ListNames().size(), 3u);
    EXPECT_TRUE(m_Boxes.Boxes.empty());

    // Everything ticked: the logged-in account stays, with a warning, and
    // its row never leaves the list.
    for (const char* n : {"Admin", "bob", "carol"})
        Tick(n);
    AndReload([&] {
        W().m_BtnDelete->click();
        EXPECT_EQ(ListNames(), std::vector<std::string>{"Admin"});
    });
    EXPECT_EQ(ListNames(), std::vector<std::string>{"Admin"});
    ASSERT_EQ(m_Boxes.Boxes.size(), 2u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, DeleteQuestion({"Admin", "bob", "carol"}));
    EXPECT_EQ(m_Boxes.Boxes[1].Kind, plxmsg::TKind::Warning);
    EXPECT_EQ(m_Boxes.Boxes[1].Text, TFRM_User::LoggedInKeptText());

    // Logged in as someone else, the last remaining account still stays.
    m_Boxes.Boxes.clear();
    g_Config->LastUser = "nobody";
    W().m_LvwUser->selectRow(RowOf("Admin"));
    Tick("Admin");
    AndReload([&] { W().m_BtnDelete->click(); });
    EXPECT_EQ(ListNames(), std::vector<std::string>{"Admin"});
    EXPECT_EQ(Accounts().size(), 1u);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, DeleteQuestion({"Admin"}));
}

// Delete asks first, naming how many accounts are ticked, in both
// languages; Cancel keeps every account.
TEST_F(UserEditor, DeleteAsksFirstNamingHowManyAccounts)
{
    AddAccount("bob", "x");
    AddAccount("carol", "y");
    ShowLoaded();
    for (const char* language : {"English", "Chinese"}) {
        SCOPED_TRACE(language);
        TLanguage texts(g_AppPath, language);
        ASSERT_FALSE(texts.FRM_DeleteAsk_Text1.empty());
        TLanguage* const kept = g_Language;
        g_Language = &texts;
        const std::string question = DeleteQuestion({"bob", "carol"});
        g_Language = kept;
        for (const char* part : {"2", "bob", "carol", texts.FRM_DeleteAsk_Text19.c_str()})
            EXPECT_NE(question.find(part), std::string::npos) << question;
        EXPECT_EQ(question.find('%'), std::string::npos) << question;
    }
    Tick("bob");
    Tick("carol");
    W().m_LvwUser->selectRow(RowOf("bob"));
    m_Boxes.Boxes.clear();
    m_Boxes.Answers = {plxmsg::mrCancel};
    const int fills = W().FillCount();
    W().m_BtnDelete->click();
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Confirmation);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, DeleteQuestion({"bob", "carol"}));
    EXPECT_EQ(m_Boxes.Boxes[0].Buttons, plxmsg::mbOK | plxmsg::mbCancel);
    // Nothing was handed to the store: no reload follows, all stay.
    ASSERT_EQ(g_LoginVectorOperator->LockDelList(), 0);
    EXPECT_TRUE(g_LoginVectorOperator->DelList().empty());
    g_LoginVectorOperator->UnlockDelList();
    EXPECT_EQ(W().FillCount(), fills);
    EXPECT_EQ(Accounts().size(), 3u);

    AndReload([&] { W().m_BtnDelete->click(); });
    EXPECT_EQ(ListNames(), std::vector<std::string>{"Admin"});
    EXPECT_EQ(Accounts().size(), 1u);
}

// After a save the account saved is the selected row and the one shown, so
// that Edit acts on it, and it is not ticked (Delete takes only what the
// operator ticked).
TEST_F(UserEditor, TheAccountSavedIsTheSelectedUntickedRow)
{
    AddAccount("bob", "x");
    ShowLoaded();
    W().m_LvwUser->selectRow(RowOf("bob"));
    W().NewClick();
    Type("dave", "p", "p", "Clerk");
    AndReload([&] { EXPECT_EQ(W().SaveClick(), 1); });
    const int dave = RowOf("dave");
    ASSERT_GE(dave, 0);
    ASSERT_EQ(W().m_LvwUser->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(W().m_LvwUser->selectionModel()->selectedRows().first().row(), dave);
    EXPECT_EQ(W().m_LvwUser->item(dave, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(W().m_LvwUser->item(RowOf("bob"), 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(W().m_EdtName->text().toStdString(), "dave");
    EXPECT_EQ(W().m_EdtRightText->text().toStdString(), "Clerk");
    // Edit opens the account saved.
    W().EditClick();
    EXPECT_EQ(W().m_EdtName->text().toStdString(), "dave");
}

// The account open in the edit group is deleted: the group closes, so that
// no later Save seems to change an account that is gone.
TEST_F(UserEditor, DeletingTheAccountOpenClosesItsGroup)
{
    AddAccount("bob", "x");
    ShowLoaded();
    W().m_LvwUser->setCurrentCell(RowOf("bob"), 0);
    W().ListClick();
    ASSERT_FALSE(W().RolledUp());
    ASSERT_EQ(W().m_EdtName->text().toStdString(), "bob");
    Tick("bob");
    AndReload([&] { W().m_BtnDelete->click(); });
    EXPECT_EQ(ListNames(), std::vector<std::string>{"Admin"});
    EXPECT_TRUE(W().RolledUp());
    EXPECT_TRUE(W().m_EdtName->text().isEmpty());
    EXPECT_EQ(W().SaveClick(), 0);
}

TEST_F(UserEditor, AnExistingNameIsNotAddedTwice)
{
    ShowLoaded();
    const std::string before = Accounts()[0].Password;
    W().NewClick();
    Type("Admin", "other", "other", "Intruder");
    AndReload([&] { W().SaveClick(); });
    EXPECT_EQ(ListNames(), std::vector<std::string>{"Admin"});
    EXPECT_EQ(Accounts()[0].Password, before);
}

// Edit with nothing shown opens nothing; a click on a row shows that
// account, and Edit then opens it.
TEST_F(UserEditor, EditFollowsTheSelection)
{
    AddAccount("bob", "x");
    ShowLoaded();
    W().EditClick();
    EXPECT_TRUE(W().RolledUp());
    EXPECT_TRUE(W().m_EdtName->text().isEmpty());
    EXPECT_TRUE(W().m_EdtName->isReadOnly());
    EXPECT_TRUE(W().m_EdtPassword->isReadOnly());

    W().m_LvwUser->setCurrentCell(RowOf("bob"), 2);
    W().ListClick();
    EXPECT_FALSE(W().RolledUp());
    EXPECT_EQ(W().m_EdtName->text().toStdString(), "bob");
    EXPECT_TRUE(W().m_EdtName->isReadOnly());
    EXPECT_TRUE(W().m_EdtPassword->isReadOnly());
    W().EditClick();
    EXPECT_EQ(W().m_GbxDetail->title().toStdString(), g_Language->TFRM_SignSetU_New_Text4);
    EXPECT_EQ(W().m_EdtName->text().toStdString(), "bob");
    EXPECT_TRUE(W().m_EdtName->isReadOnly());
    EXPECT_FALSE(W().m_EdtPassword->isReadOnly());

    // The group's title rolls it up and down; the window's height follows.
    const int open = W().height();
    W().SetRolledUp(true);
    EXPECT_EQ(W().height(), open - (TFRM_User::kDetailOpenH - 10));
    EXPECT_EQ(W().m_PnlDetail->height(), TFRM_User::kDetailRolledH);
    W().SetRolledUp(false);
    EXPECT_EQ(W().height(), open);
}

// The replies that report failures: an error box each, and the list is
// reloaded after a failed change.
TEST_F(UserEditor, FailureRepliesAreReported)
{
    ShowLoaded();
    struct {
        int Code;
        std::string TLanguage::*Msg;
        bool Reloads;
    } cases[] = {
        {plxcore::kUsersLoadFailed, &TLanguage::Msg21, false},
        {plxcore::kUsersInsertFailed, &TLanguage::Msg22, true},
        {plxcore::kUsersRemoveFailed, &TLanguage::Msg23, true},
        {plxcore::kUsersUpdateFailed, &TLanguage::Msg24, true},
    };
    for (const auto& c : cases) {
        m_Boxes.Boxes.clear();
        const int fills = W().FillCount();
        ASSERT_TRUE(plxwnd::Post(W_User, c.Code));
        ASSERT_TRUE(WaitUntil([&] { return !m_Boxes.Boxes.empty(); }));
        EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Error);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->*c.Msg);
        if (c.Reloads)
            EXPECT_TRUE(WaitUntil([&] { return W().FillCount() > fills; }));
    }

    // A change that failed in the database (a right text too long for its
    // column): reported as the failed kind of change, and the list reloaded.
    m_Boxes.Boxes.clear();
    W().NewClick();
    W().m_EdtRightText->setMaxLength(1000);
    Type("dave", "p", "p", std::string(150, 'r'));
    AndReload([&] { W().SaveClick(); });
    ASSERT_TRUE(WaitUntil([&] { return !m_Boxes.Boxes.empty(); }));
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Error);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg22);
    EXPECT_EQ(RowOf("dave"), -1);
}

// Esc in any field of the user accounts answers Cancel: the window closes.
// The window grows downwards as its edit group opens; it stays wholly on
// the screens it is used on, where it opens and where the operator moved it
// (to the bottom edge, to the bottom right corner), opened by New, by Edit
// and by its roll button.
TEST_F(UserEditor, WithItsGroupOpenTheWindowStaysWhollyOnTheScreen)
{
    plxtest::RunOnScreens(
        [&] {
            const auto [w, h] = plxtest::ScreenOfRun();
            ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(w, h));
            ShowLoaded();
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            struct TCase {
                const char* Name;
                bool Moved;
                bool Right;
            };
            const std::vector<std::pair<const char*, std::function<void()>>> openers{
                {"New", [&] { W().m_BtnNew->click(); }},
                {"Edit", [&] {
                     W().m_LvwUser->selectRow(0);
                     W().m_BtnEdit->click();
                 }},
                {"roll button", [&] { W().m_BtnRoll->click(); }},
            };
            for (const TCase c : {TCase{"where it opens", false, false}, TCase{"at the bottom", true, false},
                                  TCase{"at the bottom right", true, true}})
                for (const auto& [how, open] : openers) {
                    SCOPED_TRACE(std::string(c.Name) + ", opened by " + how);
                    W().SetRolledUp(true);
                    ASSERT_TRUE(W().RolledUp());
                    if (c.Moved) {
                        const QRect f = W().frameGeometry();
                        W().move(W().pos() + QPoint(c.Right ? area.right() - f.right() : 0, area.bottom() - f.bottom()));
                        QApplication::processEvents();
                        ASSERT_EQ(W().frameGeometry().bottom(), area.bottom());
                    }
                    open();
                    QApplication::processEvents();
                    ASSERT_FALSE(W().RolledUp());
                    EXPECT_TRUE(area.contains(W().frameGeometry()))
                        << W().frameGeometry().x() << "," << W().frameGeometry().y() << " "
                        << W().frameGeometry().width() << "x" << W().frameGeometry().height();
                }
        },
        {{1366, 768}, {1024, 768}});
}

TEST_F(UserEditor, EscInAFieldClosesTheWindow)
{
    for (QWidget* focus : std::initializer_list<QWidget*>{W().m_EdtName, W().m_EdtPassword}) {
        W().show();
        focus->setFocus();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(focus, &esc);
        EXPECT_FALSE(W().isVisible());
    }
}
// Five accounts U1..U5 with the descriptions D1..D5 beside the logged-in Admin.
class UserList : public UserEditor {
protected:
    void SetUp() override
    {
        UserEditor::SetUp();
        for (int i = 1; i <= 5; ++i)
            AddAccount("U" + std::to_string(i), "x" + std::to_string(i), "D" + std::to_string(i));
        ShowLoaded();
    }
    void Click(const std::string& name) { plxtest::ClickCell(W().m_LvwUser, RowOf(name), 1); }
    void ClickTick(const std::string& name) { plxtest::ClickTickBox(W().m_LvwUser, RowOf(name)); }
    // The account the group shows: its name and description ("|" none).
    std::string Shown() const
    {
        return FRM_User->m_EdtName->text().toStdString() + "|" + FRM_User->m_EdtRightText->text().toStdString();
    }
    static std::string AccountText(const std::string& name) { return name + "|D" + name.substr(1); }
    const TRow* Stored(const std::vector<TRow>& rows, const std::string& name) const
    {
        for (const TRow& r : rows)
            if (r.Name == name)
                return &r;
        return nullptr;
    }
};

// The group shows the highlighted account, its description among it,
// however the highlight moves: a click, the arrow keys, End and Home.
TEST_F(UserList, TheGroupShowsTheHighlightedAccountWithItsDescription)
{
    Click("U1");
    EXPECT_EQ(Shown(), AccountText("U1"));
    EXPECT_FALSE(W().RolledUp());
    struct TStep {
        int Key;
        const char* Account;
    };
    for (const TStep s : {TStep{Qt::Key_Down, "U2"}, TStep{Qt::Key_Down, "U3"}, TStep{Qt::Key_End, "U5"},
                          TStep{Qt::Key_Up, "U4"}, TStep{Qt::Key_Home, "Admin"}, TStep{Qt::Key_Down, "U1"}}) {
        plxtest::PressKey(W().m_LvwUser, s.Key);
        EXPECT_EQ(plxui::TKeyedRows::HighlightedKey(W().m_LvwUser).toStdString(), s.Account);
        EXPECT_EQ(W().m_EdtName->text().toStdString(), s.Account) << "after key " << s.Key;
    }
    EXPECT_EQ(Shown(), AccountText("U1"));
    // Shown, nothing of it is editable; Edit opens it with its description.
    for (QLineEdit* e : {W().m_EdtName, W().m_EdtPassword, W().m_EdtConfirm, W().m_EdtRightText})
        EXPECT_TRUE(e->isReadOnly());
    W().m_BtnEdit->click();
    EXPECT_EQ(Shown(), AccountText("U1"));
    EXPECT_FALSE(W().m_EdtRightText->isReadOnly());
}

// Click U2, New, type A0 with its password twice and the description d0,
// tick U4: the tick only ticks (no question, still a new account), and Save
// adds A0 and leaves U2 as it was in the project file.
TEST_F(UserList, ATickOnANewAccountOnlyTicksAndSaveAddsTheNewAccount)
{
    const std::vector<TRow> before = Accounts();
    Click("U2");
    W().m_BtnNew->click();
    Type("A0", "pw0", "pw0", "d0");
    ClickTick("U4");
    EXPECT_EQ(W().m_LvwUser->item(RowOf("U4"), 0)->checkState(), Qt::Checked);
    EXPECT_EQ(W().m_GbxDetail->title().toStdString(), g_Language->FRM_UserNew_Text3);
    EXPECT_FALSE(W().m_EdtName->isReadOnly());
    EXPECT_EQ(plxui::TKeyedRows::HighlightedKey(W().m_LvwUser), plxui::TEntryList::NewKey());
    EXPECT_EQ(Shown(), "A0|d0");
    QApplication::processEvents();
    EXPECT_TRUE(m_Boxes.Boxes.empty()) << m_Boxes.Boxes.front().Text;
    AndReload([&] { W().m_BtnSave->click(); });

    const std::vector<TRow> after = Accounts();
    const TRow* u2 = Stored(after, "U2");
    ASSERT_NE(u2, nullptr);
    EXPECT_EQ(u2->Password, Stored(before, "U2")->Password) << "U2's password was rewritten";
    EXPECT_EQ(u2->Text, "D2");
    const TRow* a0 = Stored(after, "A0");
    ASSERT_NE(a0, nullptr) << "no A0 was added";
    EXPECT_TRUE(plxsecret::VerifyPassword(a0->Password, "pw0"));
    EXPECT_EQ(a0->Text, "d0");
    EXPECT_EQ(plxui::TKeyedRows::HighlightedKey(W().m_LvwUser), "A0");
    EXPECT_EQ(plxui::TKeyedRows::TickedKeys(W().m_LvwUser), QStringList{"U4"});
}

// Edit is on while a stored account is shown, Delete while the highlighted
// account is ticked, neither while an account is open, nor with nothing chosen.
TEST_F(UserList, EditAndDeleteAreAvailableByOneRule)
{
    struct TCase {
        const char* Name;
        std::vector<std::string> Ticks;
        const char* Clicked;   // "" none
        int Open;              // 0 none, 1 a new account, 2 the account shown for a change
        bool Edit, Delete;
    } cases[] = {
        {"nothing chosen", {}, "", 0, false, false},
        {"nothing highlighted, an account ticked", {"U3"}, "", 0, false, false},
        {"an account highlighted", {}, "U2", 0, true, false},
        {"another account ticked", {"U3"}, "U2", 0, true, false},
        {"the highlighted account ticked", {"U2"}, "U2", 0, true, true},
        {"a new account open", {"U2"}, "U2", 1, false, false},
        {"an account open for a change", {"U2"}, "U2", 2, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case in a window of its own.
        delete FRM_User;
        FRM_User = new TFRM_User();
        ShowLoaded();
        for (const std::string& t : c.Ticks)
            ClickTick(t);
        if (*c.Clicked)
            Click(c.Clicked);
        if (c.Open == 1)
            W().m_BtnNew->click();
        if (c.Open == 2)
            W().m_BtnEdit->click();
        EXPECT_EQ(W().m_BtnEdit->isEnabled(), c.Edit);
        EXPECT_EQ(W().m_BtnDelete->isEnabled(), c.Delete);
    }
}

// Delete takes the ticked accounts after its question: the account shown
// stays highlighted and shown when it was not deleted, else nothing is
// highlighted and the group is empty; the keys are back on the list, where
// Down moves the highlight (and the group with it), not on to Cancel.
TEST_F(UserList, DeleteKeepsTheShownAccountOrEmptiesTheGroupAndGivesTheKeysToTheList)
{
    struct TCase {
        const char* Name;
        std::vector<std::string> Ticks;
        const char* Shown;
        bool Key;                 // the Delete key in the list, else the button
        const char* After;        // the account shown after ("" none)
        const char* AfterDown;    // the account shown after Down
    } cases[] = {
        {"other accounts, with the Delete key", {"U2", "U4"}, "U3", true, "U3", "U5"},
        {"the shown account, with the button", {"U3"}, "U3", false, "", "Admin"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const std::string& name : {"U1", "U2", "U3", "U4", "U5"})
            if (RowOf(name) < 0)
                AddAccount(name, "x", "D" + name.substr(1));
        AndReload([] { g_MsgCon->PutMsg(plxcore::kUsersLoad); });
        ASSERT_TRUE(WaitUntil([&] { return ListNames().size() == 6; }));
        for (const std::string& t : c.Ticks)
            ClickTick(t);
        Click(c.Shown);
        ASSERT_EQ(W().m_EdtName->text().toStdString(), c.Shown);
        m_Boxes.Boxes.clear();
        m_Boxes.Answers = {plxmsg::mrOK};
        AndReload([&] {
            if (c.Key) {
                W().m_LvwUser->setFocus();
                plxtest::PressKey(W().m_LvwUser, Qt::Key_Delete);
            } else {
                ASSERT_TRUE(W().m_BtnDelete->isEnabled());
                W().m_BtnDelete->setFocus();
                W().m_BtnDelete->click();
            }
        });
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, DeleteQuestion(c.Ticks));
        for (const std::string& t : c.Ticks) {
            EXPECT_EQ(RowOf(t), -1) << t;
            EXPECT_EQ(Stored(Accounts(), t), nullptr) << t;
        }
        EXPECT_EQ(Accounts().size(), 6u - c.Ticks.size());
        if (*c.After) {
            EXPECT_EQ(Shown(), AccountText(c.After));
            EXPECT_EQ(plxui::TKeyedRows::HighlightedKey(W().m_LvwUser).toStdString(), c.After);
            ASSERT_EQ(W().m_LvwUser->selectionModel()->selectedRows().size(), 1);
            EXPECT_EQ(W().m_LvwUser->selectionModel()->selectedRows().first().row(), RowOf(c.After));
        } else {
            EXPECT_EQ(Shown(), "|");
            EXPECT_EQ(plxui::TKeyedRows::HighlightedKey(W().m_LvwUser), "");
            EXPECT_FALSE(W().m_BtnEdit->isEnabled());
        }
        ASSERT_EQ(W().focusWidget(), W().m_LvwUser);
        plxtest::PressKey(W().focusWidget(), Qt::Key_Down);
        EXPECT_EQ(W().m_EdtName->text().toStdString(), c.AfterDown);
    }
}
}
