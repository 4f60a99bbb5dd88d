// The door terminal editor on a real project file with a small pool of
// workers: adding, editing and deleting doors, the checks of Save (the
// number, the IPv4 address and its uniqueness among the doors), the
// questions before an open entry is dropped, the form that follows the
// highlighted door however it moves, Edit and Delete by one rule, what a
// Delete leaves shown and where it leaves the keys, and the window in both
// languages at 1024 x 768.
#include "DoorsFormsU.h"
#include "DoorsU.h"
#include "TDBConU.h"
#include "TDoorCodesU.h"
#include "TDoorInfoOptU.h"
#include "TEntryListU.h"
#include "TKeyedRowsU.h"
#include "TFRM_DoorInfoU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TLoadStepsU.h"
#include "TMsgBoxU.h"
#include "TNumberEditU.h"
#include "TThreadConU.h"
#include "ProjectFileFixture.h"
#include "TestSupport.h"
#include "TextFit.h"
#include "UiGlobals.h"
#include "VaruU.h"

#include <QFontComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Counts the answers to a load of the doors that reach a window.
class TLoadReplies : public QObject {
public:
    explicit TLoadReplies(QWidget& w) : m_Window(w) { m_Window.installEventFilter(this); }
    ~TLoadReplies() override { m_Window.removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Type(plxdoor::Done(plxdoor::kLoad)))
            ++Count;
        return false;
    }
    int Count = 0;

private:
    QWidget& m_Window;
};

class DoorEditor : public ::testing::TestWithParam<std::string> {
protected:
    std::string Language() const { return GetParam(); }

    void SetUp() override
    {
        m_ProjectFile = plxtest::MakeUiProject(m_Dir.Path(), Language());
        ASSERT_FALSE(m_ProjectFile.empty());
        g_DoorInfoOpt = new TDoorInfoOpt();
        RegisterDoorHandlers();
        FRM_DoorInfo = new TFRM_DoorInfo();
        m_Pool = new TThreadCon(*g_MsgCon, false, 3);
    }
    void TearDown() override
    {
        delete m_Pool;
        QCoreApplication::processEvents();
        delete FRM_DoorInfo;
        FRM_DoorInfo = nullptr;
        delete g_DoorInfoOpt;
        g_DoorInfoOpt = nullptr;
        plxtest::FreeUiGlobals();
    }

    TFRM_DoorInfo& W() { return *FRM_DoorInfo; }
    static void Set(QLineEdit* e, const std::string& text) { e->setText(QString::fromStdString(text)); }
    std::string Text(QLineEdit* e) { return e->text().toStdString(); }

    // Loads the store as the project load does and waits until the window
    // has read the store's answer.
    void Load()
    {
        TLoadReplies replies(W());
        g_MsgCon->PutMsg(plxdoor::kLoad);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return replies.Count > 0; }));
        ASSERT_EQ(int(W().m_Doors.size()), Stored());
    }
    int Stored() { return int(plxtest::QueryRows(m_ProjectFile, "select H001 from H08").size()); }
    std::map<std::string, std::string> Row(const std::string& number)
    {
        auto rows = plxtest::QueryRows(m_ProjectFile, "select * from H08 where H001 = :n", {{"n", number}});
        return rows.empty() ? std::map<std::string, std::string>() : rows[0];
    }
    void AddDoor(const std::string& number, const std::string& name, const std::string& address)
    {
        plxtest::ExecSql(m_ProjectFile,
                         "insert into H08 values (:n, :name, :ip, '0', '', 'Arial', 46, 'w', 'u', 'x', '2')",
                         {{"n", number}, {"name", name}, {"ip", address}});
    }
    // Waits for a box with this text; true when it came.
    bool WaitForBox(const std::string& text)
    {
        return plxtest::WaitUntil([&] {
            for (const auto& b : m_Boxes.Boxes)
                if (b.Text == text)
                    return true;
            return false;
        });
    }
    // A click on a door's row with the mouse (the window shown first).
    void Click(int row)
    {
        if (!W().isVisible())
            W().show();
        plxtest::ClickCell(W().m_LstDoors, row, 1);
    }
    int RowOf(const std::string& number) { return plxui::TKeyedRows::FindRow(W().m_LstDoors, QString::fromStdString(number)); }
    std::vector<std::string> StoredNumbers()
    {
        std::vector<std::string> numbers;
        for (const auto& row : plxtest::QueryRows(m_ProjectFile, "select H001 from H08"))
            numbers.push_back(row.at("H001"));
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    // The number, name and address the form shows, as one text.
    std::string Shown()
    {
        return Text(W().m_EdtNumber) + "|" + Text(W().m_EdtName) + "|" + Text(W().m_EdtAddress);
    }
    static std::string DoorText(const std::string& n) { return n + "|Door " + n + "|10.0.0." + n; }
    // The doors 1, 2, 3, 4 and 10 (stored in this order of their texts:
    // 1, 10, 2, 3, 4), loaded, the window shown.
    void FiveDoors()
    {
        plxtest::ExecSql(m_ProjectFile, "delete from H08");
        for (const char* n : {"1", "2", "3", "4", "10"})
            AddDoor(n, std::string("Door ") + n, std::string("10.0.0.") + n);
        Load();
        W().show();
    }

    plxtest::TTempDir m_Dir;
    plxmsg::TRecorder m_Boxes;
    std::string m_ProjectFile;
    TThreadCon* m_Pool = nullptr;
};

TEST_P(DoorEditor, AddEditAndDeleteThroughTheStore)
{
    Load();
    EXPECT_EQ(W().m_LstDoors->RowCount(), 0);
    ASSERT_EQ(W().NewDoor(), 1);
    // The new door's row is the list's last and highlighted.
    EXPECT_EQ(W().m_LstDoors->RowCount(), 1);
    EXPECT_EQ(W().m_LstDoors->Selected(), 0);
    EXPECT_TRUE(W().m_EdtNumber->isEnabled());
    Set(W().m_EdtNumber, " 1 ");
    Set(W().m_EdtName, "东门");
    Set(W().m_EdtAddress, "192.168.1.20");
    W().m_RadTitle[2]->setChecked(true);
    W().m_EdtCustomTitle->setPlainText("欢迎光临");
    W().m_EdtFontSize->setValue(36.7);
    ASSERT_EQ(W().Save(), 1);
    ASSERT_TRUE(WaitForBox(g_Language->Msg78));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W().m_LstDoors->RowCount() == 1; }));
    auto row = Row("1");
    EXPECT_EQ(row["H002"], "东门");
    EXPECT_EQ(row["H004"], "2");
    EXPECT_EQ(row["H005"], "欢迎光临");
    EXPECT_EQ(row["H007"], "36");   // the fraction is dropped
    EXPECT_EQ(row["H011"], "2");
    EXPECT_EQ(row["H008"], g_Language->FRM_DoorInfo_text28);
    EXPECT_EQ(W().m_LstDoors->Caption(0), "1");
    EXPECT_EQ(W().m_LstDoors->SubItem(0, 1), "192.168.1.20");

    // The door saved is the selected row, not a ticked one: Delete with
    // nothing ticked has nothing to ask about and nothing goes.
    EXPECT_EQ(W().m_LstDoors->Selected(), 0);
    EXPECT_EQ(Text(W().m_EdtName), "东门");
    EXPECT_FALSE(W().m_LstDoors->Checked(0));
    m_Boxes.Boxes.clear();
    EXPECT_EQ(W().DeleteChecked(), 0);
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    EXPECT_EQ(Stored(), 1);
    // Ticked, it goes after a question that names it.
    W().m_LstDoors->SetChecked(0, true);
    ASSERT_EQ(W().DeleteChecked(), 1);
    ASSERT_FALSE(m_Boxes.Boxes.empty());
    EXPECT_NE(m_Boxes.Boxes[0].Text.find("1 东门"), std::string::npos) << m_Boxes.Boxes[0].Text;
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Stored() == 0 && W().m_Doors.empty(); }));
    EXPECT_EQ(W().m_LstDoors->RowCount(), 0);
}

// Edit shows the door it changes, and Save changes exactly that door, never
// the one that leftover fields would name.
TEST_P(DoorEditor, EditChangesTheSelectedDoorOnly)
{
    AddDoor("1", "东门", "10.0.0.1");
    AddDoor("2", "南门", "10.0.0.2");
    Load();
    Click(0);
    EXPECT_EQ(Text(W().m_EdtName), "东门");
    // New keeps the door's settings; the operator types another number, then
    // drops the entry: the form shows the highlighted door again, here none.
    W().NewDoor();
    Set(W().m_EdtNumber, "3");
    m_Boxes.Answers = {plxmsg::mrOK};
    ASSERT_EQ(W().CancelEdit(), 1);
    EXPECT_EQ(Text(W().m_EdtNumber), "");
    EXPECT_EQ(W().m_LstDoors->RowCount(), 2);

    Click(1);
    ASSERT_EQ(W().EditSelected(), 1);
    EXPECT_EQ(Text(W().m_EdtNumber), "2");
    EXPECT_EQ(Text(W().m_EdtName), "南门");
    EXPECT_FALSE(W().m_EdtNumber->isEnabled());
    Set(W().m_EdtName, "南门 'B'");
    Set(W().m_EdtAddress, "10.0.0.22");
    ASSERT_EQ(W().Save(), 1);
    ASSERT_TRUE(WaitForBox(g_Language->Msg82));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W().m_Doors.size() == 2 && W().m_Doors[1].H003 == "10.0.0.22"; }));
    EXPECT_EQ(Row("2")["H002"], "南门 'B'");
    EXPECT_EQ(Row("1")["H002"], "东门");
    EXPECT_EQ(Row("1")["H003"], "10.0.0.1");
    EXPECT_TRUE(Row("3").empty());
    // Nothing open: Save does nothing.
    EXPECT_EQ(W().Save(), 0);
}

TEST_P(DoorEditor, SaveChecksEachFieldAndTheAddress)
{
    AddDoor("1", "东门", "10.0.0.1");
    Load();
    const std::string taken = "已存在相同编号,请使用另外的编号";
    struct TCase {
        const char* Name;
        bool Edit;               // edit door 1, else add a door
        std::string Number, Name2, Address;
        int Source;              // the title source chosen
        std::string Custom, Waiting;
        std::string Warning;     // empty: accepted
    } cases[] = {
        {"a number of blanks", false, "  ", "n", "10.0.0.5", 0, "", "w", g_Language->Msg114},
        {"the number of another door", false, "1", "n", "10.0.0.5", 0, "", "w", taken},
        {"no name", false, "5", " ", "10.0.0.5", 0, "", "w", g_Language->Msg115},
        {"no address", false, "5", "n", "", 0, "", "w", g_Language->Msg116},
        {"not an IPv4 address", false, "5", "n", "10.0.0.256", 0, "", "w", g_Language->FRM_DoorInfo_New_Text1},
        {"another door's address", false, "5", "n", "10.0.0.1", 0, "", "w", g_Language->FRM_DoorInfo_New_Text2},
        {"a custom title left empty", false, "5", "n", "10.0.0.5", 2, " ", "w", g_Language->Msg118},
        {"no waiting text", false, "5", "n", "10.0.0.5", 1, "", "", g_Language->Msg119},
        {"the door keeps its own address", true, "", "n", "10.0.0.1", 0, "", "w", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        m_Boxes.Boxes.clear();
        m_Boxes.Answers = {plxmsg::mrOK};
        W().CancelEdit();
        if (c.Edit) {
            W().m_LstDoors->Select(RowOf("1"));
            ASSERT_EQ(W().EditSelected(), 1);
        } else {
            ASSERT_EQ(W().NewDoor(), 1);
            Set(W().m_EdtNumber, c.Number);
        }
        Set(W().m_EdtName, c.Name2);
        Set(W().m_EdtAddress, c.Address);
        W().m_RadTitle[c.Source]->setChecked(true);
        W().m_EdtCustomTitle->setPlainText(QString::fromStdString(c.Custom));
        Set(W().m_EdtWaiting, c.Waiting);
        m_Boxes.Boxes.clear();
        const int r = W().Save();
        if (c.Warning.empty()) {
            EXPECT_EQ(r, 1);
        } else {
            EXPECT_EQ(r, 0);
            ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
            EXPECT_EQ(m_Boxes.Boxes[0].Text, c.Warning);
            EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
            EXPECT_TRUE(W().m_BtnSave->isEnabled());   // the entry stays open
        }
    }
    ASSERT_TRUE(WaitForBox(g_Language->Msg82));
}

// The store refuses what another window stored meanwhile, with its reason.
TEST_P(DoorEditor, AStoreRefusalIsShownAndTheListReloaded)
{
    Load();
    W().NewDoor();
    Set(W().m_EdtNumber, "7");
    Set(W().m_EdtName, "北门");
    Set(W().m_EdtAddress, "10.0.0.7");
    AddDoor("7", "elsewhere", "10.0.0.70");   // stored since the list was loaded
    ASSERT_EQ(W().Save(), 1);
    ASSERT_TRUE(WaitForBox("已存在相同编号,请使用另外的编号"));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W().m_Doors.size() == 1; }));
    EXPECT_EQ(Row("7")["H002"], "elsewhere");
}

TEST_P(DoorEditor, AnOpenEntryIsDroppedOnlyWhenTheOperatorAgrees)
{
    AddDoor("1", "东门", "10.0.0.1");
    AddDoor("2", "南门", "10.0.0.2");
    Load();
    W().show();
    W().NewDoor();
    Set(W().m_EdtNumber, "9");
    // A click on another row asks; Cancel keeps the new row selected.
    m_Boxes.Answers = {plxmsg::mrCancel};
    Click(0);
    ASSERT_TRUE(WaitForBox(g_Language->Msg93));
    EXPECT_EQ(W().m_LstDoors->Selected(), 2);
    EXPECT_EQ(Text(W().m_EdtNumber), "9");
    // A double-click on the new row does not start an edit.
    EXPECT_EQ(W().EditSelected(), 0);

    m_Boxes.Boxes.clear();
    m_Boxes.Answers = {plxmsg::mrOK};
    Click(1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Text(W().m_EdtName) == "南门"; }));
    EXPECT_EQ(W().m_LstDoors->RowCount(), 2);
    EXPECT_EQ(m_Boxes.Boxes.size(), 1u);

    // Closing while editing asks; Cancel keeps the window open.
    W().EditSelected();
    m_Boxes.Answers = {plxmsg::mrCancel};
    W().close();
    EXPECT_TRUE(W().isVisible());
    EXPECT_EQ(m_Boxes.Boxes.back().Text, g_Language->Msg94);
    m_Boxes.Answers = {plxmsg::mrOK};
    W().close();
    EXPECT_FALSE(W().isVisible());
}

TEST_P(DoorEditor, TextsFitAt1024x768WithManyDoors)
{
    for (int i = 1; i <= 300; ++i)
        AddDoor(std::to_string(i), (i % 2 ? "Conference hall north entrance " : "会议大厅北侧入口 ") + std::to_string(i),
                "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));
    Load();
    W().show();
    W().setWindowState(Qt::WindowNoState);
    W().resize(1024, 768 - 30);
    Click(3);
    ASSERT_EQ(W().EditSelected(), 1);
    const std::string lang = GetParam() == "Chinese" ? "zh" : "en";
    plxtest::ExpectTextsFit(&W(), "doorinfo_" + lang);
    plxtest::Shot(&W(), "doorinfo_" + lang);
    for (QWidget* c : W().findChildren<QWidget*>()) {
        if (!c->isVisible() || c->parentWidget() != &W())
            continue;
        EXPECT_LE(c->geometry().right(), W().width()) << c->metaObject()->className();
        EXPECT_LE(c->geometry().bottom(), W().height()) << c->metaObject()->className();
    }
    m_Boxes.Answers = {plxmsg::mrOK};
    W().close();
}

// On a large screen the window's content grows with it: the list and the
// settings reach down to the bottom, the door's fields and settings to the
// right edge, and Save and Back stay at the bottom right; at the design size
// the controls keep their places.
TEST_P(DoorEditor, GrowsWithTheWindowOnALargeScreen)
{
    for (int i = 1; i <= 40; ++i)
        AddDoor(std::to_string(i), "Door " + std::to_string(i), "10.0.1." + std::to_string(i));
    Load();
    W().show();
    W().setWindowState(Qt::WindowNoState);
    W().resize(1600, 1000);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W().width() == 1600 && W().height() == 1000; }));
    QCoreApplication::processEvents();
    // Beyond the design size of 995 x 700: 605 more pixels across (a third
    // to the list, the rest to the right side) and 300 down.
    EXPECT_EQ(W().m_GrpList->geometry(), QRect(10, 10, 345 + 202, 620 + 300));
    EXPECT_EQ(W().m_LstDoors->height(), 550 + 300);
    EXPECT_EQ(W().m_BtnCancel->y(), 20 + 550 + 12 + 300);
    EXPECT_EQ(W().m_GrpDoor->geometry(), QRect(365 + 202, 10, 620 + 403, 150));
    EXPECT_EQ(W().m_EdtName->width(), 430 + 403);
    EXPECT_EQ(W().m_GrpSettings->geometry(), QRect(365 + 202, 170, 620 + 403, 460 + 300));
    EXPECT_EQ(W().m_EdtWaiting->width(), 200 + 403);
    EXPECT_EQ(W().m_CmbFontName->x(), 440 + 403);
    EXPECT_EQ(W().m_BtnBack->geometry(), QRect(895 + 605, 645 + 300, 90, 33));
    EXPECT_EQ(W().m_BtnSave->geometry(), QRect(795 + 605, 645 + 300, 90, 33));
    const std::string lang = GetParam() == "Chinese" ? "zh" : "en";
    plxtest::ExpectTextsFit(&W(), "doorinfo_large_" + lang);
    plxtest::Shot(&W(), "doorinfo_large_" + lang);

    W().resize(995, 700);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W().width() == 995; }));
    EXPECT_EQ(W().m_GrpList->geometry(), QRect(10, 10, 345, 620));
    EXPECT_EQ(W().m_BtnBack->geometry(), QRect(895, 645, 90, 33));
    m_Boxes.Answers = {plxmsg::mrOK};
    W().close();
}

// The form shows the highlighted door however the highlight moves (a
// click, the arrow keys, End, Home), the doors in the order of their numbers
// (2 before 10); a tick marks its door and changes neither the highlight nor
// the form; Edit opens the door shown.
TEST_P(DoorEditor, TheFormFollowsTheHighlightAndATickOnlyTicks)
{
    FiveDoors();
    std::vector<std::string> listed;
    for (int r = 0; r < W().m_LstDoors->RowCount(); ++r)
        listed.push_back(W().m_LstDoors->Caption(r));
    EXPECT_EQ(listed, (std::vector<std::string>{"1", "2", "3", "4", "10"}));
    Click(RowOf("1"));
    EXPECT_EQ(Shown(), DoorText("1"));
    struct TStep {
        int Key;
        const char* Door;
    };
    for (const TStep s : {TStep{Qt::Key_Down, "2"}, TStep{Qt::Key_Down, "3"}, TStep{Qt::Key_End, "10"},
                          TStep{Qt::Key_Up, "4"}, TStep{Qt::Key_Home, "1"}, TStep{Qt::Key_Down, "2"}}) {
        plxtest::PressKey(W().m_LstDoors, s.Key);
        EXPECT_EQ(Shown(), DoorText(s.Door)) << "after key " << s.Key;
        EXPECT_EQ(W().m_LstDoors->Selected(), RowOf(s.Door));
    }
    plxtest::ClickTickBox(W().m_LstDoors, RowOf("4"));
    EXPECT_TRUE(W().m_LstDoors->Checked(RowOf("4")));
    EXPECT_EQ(W().m_LstDoors->Selected(), RowOf("2"));
    EXPECT_EQ(Shown(), DoorText("2"));
    W().m_BtnEdit->click();
    EXPECT_EQ(W().m_EditNumber, "2");
    EXPECT_EQ(Shown(), DoorText("2"));
    m_Boxes.Answers = {plxmsg::mrOK};
    W().CancelEdit();
}

// Edit is on while a stored door is shown, Delete while the highlighted
// door is ticked, neither while a door is open, nor with nothing chosen.
TEST_P(DoorEditor, EditAndDeleteAreAvailableByOneRule)
{
    FiveDoors();
    struct TCase {
        const char* Name;
        std::vector<std::string> Ticks;
        const char* Clicked;   // "" none
        int Open;              // 0 none, 1 a new door, 2 the door shown for a change
        bool Edit, Delete;
    } cases[] = {
        {"nothing chosen", {}, "", 0, false, false},
        {"nothing highlighted, a door ticked", {"3"}, "", 0, false, false},
        {"a door highlighted", {}, "2", 0, true, false},
        {"another door ticked", {"3"}, "2", 0, true, false},
        {"the highlighted door ticked", {"2"}, "2", 0, true, true},
        {"a new door open", {"2"}, "2", 1, false, false},
        {"a door open for a change", {"2"}, "2", 2, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        m_Boxes.Answers = {plxmsg::mrOK};
        W().CancelEdit();
        W().m_LstDoors->Select(-1);
        W().m_LstDoors->TickAll(false);
        for (const std::string& t : c.Ticks)
            plxtest::ClickTickBox(W().m_LstDoors, RowOf(t));
        if (*c.Clicked)
            Click(RowOf(c.Clicked));
        if (c.Open == 1)
            ASSERT_EQ(W().NewDoor(), 1);
        if (c.Open == 2)
            ASSERT_EQ(W().EditSelected(), 1);
        EXPECT_EQ(W().m_BtnEdit->isEnabled(), c.Edit);
        EXPECT_EQ(W().m_BtnDelete->isEnabled(), c.Delete);
    }
    m_Boxes.Answers = {plxmsg::mrOK};
    W().CancelEdit();
}

// Delete takes the ticked doors after its question: a door shown that was
// not deleted stays highlighted and shown, else nothing is highlighted and
// the form is empty; the keys are back on the list, where Down moves the
// highlight (and the form with it). The project file keeps the other doors.
TEST_P(DoorEditor, DeleteKeepsTheShownDoorOrEmptiesTheFormAndGivesTheKeysToTheList)
{
    struct TCase {
        const char* Name;
        std::vector<std::string> Ticks;
        const char* Shown;
        bool Key;                 // the Delete key in the list, else the button
        const char* After;        // the door shown after ("" none)
        const char* AfterDown;    // the door shown after Down
    } cases[] = {
        {"the shown door, with the button", {"3"}, "3", false, "", "1"},
        {"the shown door and another, with the button", {"1", "3"}, "3", false, "", "2"},
        {"other doors, with the Delete key", {"2", "4"}, "3", true, "3", "10"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FiveDoors();
        W().m_LstDoors->TickAll(false);
        for (const std::string& t : c.Ticks)
            plxtest::ClickTickBox(W().m_LstDoors, RowOf(t));
        Click(RowOf(c.Shown));
        ASSERT_EQ(Shown(), DoorText(c.Shown));
        m_Boxes.Boxes.clear();
        m_Boxes.Answers = {plxmsg::mrOK};
        if (c.Key) {
            W().m_LstDoors->setFocus();
            plxtest::PressKey(W().m_LstDoors, Qt::Key_Delete);
        } else {
            ASSERT_TRUE(W().m_BtnDelete->isEnabled());
            W().m_BtnDelete->setFocus();
            W().m_BtnDelete->click();
        }
        ASSERT_TRUE(WaitForBox(g_Language->Msg80));
        ASSERT_TRUE(plxtest::WaitUntil([&] { return int(W().m_Doors.size()) == 5 - int(c.Ticks.size()); }));
        std::vector<std::string> stay;
        for (const char* n : {"1", "10", "2", "3", "4"})
            if (std::find(c.Ticks.begin(), c.Ticks.end(), n) == c.Ticks.end())
                stay.push_back(n);
        EXPECT_EQ(StoredNumbers(), stay);
        EXPECT_EQ(W().m_LstDoors->RowCount(), int(stay.size()));
        if (*c.After) {
            EXPECT_EQ(Shown(), DoorText(c.After));
            EXPECT_EQ(W().m_LstDoors->Selected(), RowOf(c.After));
        } else {
            EXPECT_EQ(Shown(), "||");
            EXPECT_EQ(W().m_LstDoors->Selected(), -1);
        }
        EXPECT_FALSE(W().m_BtnEdit->isEnabled() && !*c.After) << "Edit on with nothing shown";
        ASSERT_EQ(W().focusWidget(), W().m_LstDoors);
        plxtest::PressKey(W().focusWidget(), Qt::Key_Down);
        EXPECT_EQ(Shown(), DoorText(c.AfterDown));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DoorEditor, ::testing::Values("Chinese", "English"));
}
