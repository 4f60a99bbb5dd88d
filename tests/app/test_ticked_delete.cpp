// Ticks and Delete in the list windows, by an operator's hands on a desktop
// (Xvfb with openbox), in both languages. The operator ticks entries with
// the mouse, saves a new entry with the mouse and the keyboard, then presses
// Delete: the save ticks nothing, a tick stays on its entry when the saved
// entry's row pushes the rows below it down, the question names the ticked
// entries and no other, and exactly those leave the project file. The entry
// saved stays and is the selected row.
#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "DoorsFormsU.h"
#include "ProgramStart.h"
#include "RecordsFormsU.h"
#include "SettingsFormsU.h"
#include "SigninFormsU.h"
#include "TFRM_CalendarDateEditU.h"
#include "TFRM_CalendarU.h"
#include "TFRM_DoorInfoU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_MembersU.h"
#include "TFRM_SignByMemSetU.h"
#include "TFRM_SignSetU.h"
#include "TFRM_UserU.h"
#include "TMsgBoxU.h"

#include "ProjectFileFixture.h"
#include "TConfigU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "TestSupport.h"
#include "VaruU.h"
#include "XInput.h"
#include "XSession.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {
namespace xi = plxtest::xinput;

QString T(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string Cell(const QTableWidget* list, int row, int column = 0)
{
    const QTableWidgetItem* it = row >= 0 ? list->item(row, column) : nullptr;
    return it ? it->text().trimmed().toStdString() : std::string();
}

int RowOf(const QTableWidget* list, const std::string& key)
{
    for (int r = 0; r < list->rowCount(); ++r)
        if (Cell(list, r) == key)
            return r;
    return -1;
}

int SelectedRow(const QTableWidget* list)
{
    const auto rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The keys of the ticked rows, in list order.
std::vector<std::string> TickedKeys(const QTableWidget* list)
{
    std::vector<std::string> keys;
    for (int r = 0; r < list->rowCount(); ++r)
        if (const QTableWidgetItem* it = list->item(r, 0); it && it->checkState() == Qt::Checked)
            keys.push_back(Cell(list, r));
    return keys;
}

std::set<std::string> ListKeys(const QTableWidget* list)
{
    std::set<std::string> keys;
    for (int r = 0; r < list->rowCount(); ++r)
        keys.insert(Cell(list, r));
    return keys;
}

// A click with the mouse on the tick box of a row.
void ClickTick(QTableWidget* list, int row)
{
    list->scrollToItem(list->item(row, 0));
    xi::Settle();
    const QRect box = plxtest::TickBoxRect(list, row);
    const std::string key = Cell(list, row);
    const bool was = list->item(row, 0)->checkState() == Qt::Checked;
    xi::MoveTo(list->viewport(), box.center());
    xi::Click();
    EXPECT_TRUE(xi::WaitUntil([&] {
        const int r = RowOf(list, key);
        return r >= 0 && (list->item(r, 0)->checkState() == Qt::Checked) != was;
    })) << "the click did not turn the tick of " << key;
}

// A click into a field (scrolled into sight first) and its text typed.
void TypeInto(QLineEdit* e, const std::string& text)
{
    for (QWidget* p = e->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            area->ensureWidgetVisible(e);
    // The window may still be growing or being moved by the window manager
    // (an edit group that opens): the click goes where the field stays.
    ASSERT_TRUE(xi::WaitUntil([e] {
        const QPoint before = e->mapToGlobal(QPoint(0, 0));
        xi::Settle();
        return e->isVisible() && e->mapToGlobal(QPoint(0, 0)) == before;
    }));
    // Clicked and typed once: the click takes effect before the keys come,
    // and every key lands in the field.
    xi::ClickOn(e);
    ASSERT_TRUE(xi::WaitUntil([e] { return e->hasFocus(); }));
    xi::Settle();
    e->selectAll();
    xi::Type(T(text));
    ASSERT_EQ(e->text().toStdString(), text)
        << "focus on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
}

struct TCase {
    const char* Name;
    TWndId Window;
    QTableWidget* List;
    QPushButton* New;
    QPushButton* Save;
    QPushButton* Delete;
    QLineEdit* Key;                                        // typed by hand
    std::function<std::string(int n)> KeyOf;               // the entry's key as the list shows it
    std::function<void(int n)> Fill;                       // the other fields the entry needs
    std::string Table, KeyColumn;                          // where the project file keeps the entries
    // The window turns its Delete button on only by a click on a ticked
    // row, so after a save the operator clicks the row saved (already the
    // selected one) and presses the Delete key in the list.
    bool DeleteKey = false;
    // After a delete the window may leave no row selected (and its form empty).
    bool MayLoseSelection = false;
};

std::set<std::string> StoredKeys(const TCase& c)
{
    std::set<std::string> keys;
    for (const plxtest::TRow& row : plxtest::QueryRows(g_Config->GetLastProjectFileName(),
                                                       "select " + c.KeyColumn + " as k from " + c.Table))
        keys.insert(QString::fromStdString(row.at("k")).trimmed().toStdString());
    return keys;
}

std::string Join(const std::set<std::string>& keys)
{
    std::string all;
    for (const std::string& k : keys)
        all += k + " ";
    return all;
}

std::string BoxesSince(const plxmsg::TRecorder& boxes, size_t from)
{
    std::string all;
    for (size_t i = from; i < boxes.Boxes.size(); ++i)
        all += boxes.Boxes[i].Text + " | ";
    return all;
}

// New, the key typed, Save: the entry saved is the selected row, and the
// save ticked nothing.
void SaveByHand(const TCase& c, plxmsg::TRecorder& boxes, int n)
{
    SCOPED_TRACE(c.KeyOf(n));
    const std::vector<std::string> ticked = TickedKeys(c.List);
    xi::ClickOn(c.New);
    ASSERT_TRUE(xi::WaitUntil([&c] {
        xi::Settle();
        return c.Key->isEnabled() && !c.Key->isReadOnly() && c.Key->text().isEmpty();
    }));
    TypeInto(c.Key, c.KeyOf(n));
    if (::testing::Test::HasFatalFailure())
        return;
    c.Fill(n);
    if (::testing::Test::HasFatalFailure())
        return;
    const size_t before = boxes.Boxes.size();
    // The click goes where the button stays, once it takes clicks (the
    // window may still be moving or laying out the entry opened).
    ASSERT_TRUE(xi::WaitUntil([&c] {
        const QPoint at = c.Save->mapToGlobal(QPoint(0, 0));
        xi::Settle();
        return c.Save->isVisible() && c.Save->isEnabled() && c.Save->mapToGlobal(QPoint(0, 0)) == at;
    }));
    const std::string key = c.KeyOf(n);
    // A click the busy desktop lost (the entry still open, nothing told) is
    // clicked again, as the operator would.
    for (int attempt = 0; attempt < 3; ++attempt) {
        xi::ClickOn(c.Save);
        if (xi::WaitUntil([&] {
                return !c.Save->isEnabled() || boxes.Boxes.size() > before || Cell(c.List, SelectedRow(c.List)) == key;
            }, 5000))
            break;
    }
    ASSERT_TRUE(xi::WaitUntil([&] { return Cell(c.List, SelectedRow(c.List)) == key; }, 60000))
        << "selected " << Cell(c.List, SelectedRow(c.List)) << "; boxes: " << BoxesSince(boxes, before);
    EXPECT_EQ(TickedKeys(c.List), ticked) << "the save changed the ticks";
}

// Delete pressed with the mouse and its question answered OK: the question
// names the ticked entries and none of the others, and exactly those leave
// the list and the project file.
void DeleteByHand(const TCase& c, plxmsg::TRecorder& boxes, const std::set<std::string>& gone,
                  const std::string& selected)
{
    const std::set<std::string> listed = ListKeys(c.List);
    std::set<std::string> stay;
    for (const std::string& k : listed)
        if (!gone.count(k))
            stay.insert(k);
    const size_t before = boxes.Boxes.size();
    if (c.DeleteKey) {
        const int row = SelectedRow(c.List);
        ASSERT_GE(row, 0);
        c.List->scrollToItem(c.List->item(row, 0));
        xi::Settle();
        xi::MoveTo(c.List->viewport(), c.List->visualRect(c.List->model()->index(row, 1)).center());
        xi::Click();
        ASSERT_TRUE(xi::WaitUntil([&c] { return c.List->hasFocus(); }));
        ASSERT_EQ(SelectedRow(c.List), row);
        xi::Key("Delete");
    } else {
        ASSERT_TRUE(c.Delete->isEnabled());
        xi::ClickOn(c.Delete);
    }
    ASSERT_TRUE(xi::WaitUntil([&] { return ListKeys(c.List) == stay && StoredKeys(c) == stay; }, 60000))
        << "listed " << Join(ListKeys(c.List)) << "; stored " << Join(StoredKeys(c)) << "; boxes: "
        << BoxesSince(boxes, before);
    ASSERT_GT(boxes.Boxes.size(), before) << "Delete asked nothing";
    const std::string question = boxes.Boxes[before].Text;
    for (const std::string& k : gone)
        EXPECT_NE(question.find(k), std::string::npos) << question;
    for (const std::string& k : stay)
        EXPECT_EQ(question.find(k), std::string::npos) << k << " is in: " << question;
    EXPECT_TRUE(TickedKeys(c.List).empty());
    if (c.MayLoseSelection) {
        // Nothing highlighted is fair as long as nothing is shown either.
        xi::WaitUntil([&] { return Cell(c.List, SelectedRow(c.List)) == selected; });
        if (SelectedRow(c.List) < 0)
            EXPECT_TRUE(c.Key->text().isEmpty()) << c.Key->text().toStdString() << " shown, nothing selected";
        else
            EXPECT_EQ(Cell(c.List, SelectedRow(c.List)), selected);
    } else {
        EXPECT_TRUE(xi::WaitUntil([&] { return Cell(c.List, SelectedRow(c.List)) == selected; }))
            << "selected " << Cell(c.List, SelectedRow(c.List));
    }
}

void TickDeleteByHand()
{
    const char* language = std::getenv("PLX_TICK_LANGUAGE");
    ASSERT_NE(language, nullptr);
    ASSERT_TRUE(xi::Available());
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir, std::string("[Language]\r\nLanguageFile=") + language + "\r\n");
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();

    auto num = [](const char* prefix) {
        return [prefix](int n) { return std::string(prefix) + std::to_string(n); };
    };
    const TCase cases[] = {
        // The agenda first: the remote sign-in tasks take their source from it.
        {"agenda", W_Calendar, FRM_Calendar->m_LstCaldr, FRM_Calendar->m_BtnNew, FRM_Calendar->m_BtnSave,
         FRM_Calendar->m_BtnDelete, FRM_Calendar->m_EdtNumber, num("A"),
         [](int n) {
             TFRM_Calendar* w = FRM_Calendar;
             w->m_EdtName->setText(QString("Sitting %1").arg(n));
             w->m_MemTitle->setPlainText(QString("Title %1").arg(n));
             w->m_EdtPlace->setText("Hall");
             w->m_EdtAttendees->setText("All");
             w->m_DtpStart->setDate(QDate(2024, 6, 1));
             w->m_DtpEnd->setDate(QDate(2024, 6, 2));
             w->m_MemDescription->setPlainText("Description");
         },
         "I09", "I001", true},
        {"delegates", W_Members, FRM_Members->m_bsLVMember, FRM_Members->m_bsBtnNew, FRM_Members->m_bsBtnSave,
         FRM_Members->m_bsBtnDelete, FRM_Members->m_bsEdtID, num("D"),
         [](int n) {
             TFRM_Members* w = FRM_Members;
             w->m_bsEdtName->setText(QString("Delegate %1").arg(n));
             w->m_bsEdtUnit->setText("Organisation");
             w->m_bsEdtPosition->setText("Position");
             w->m_bsCBSex->setCurrentIndex(w->m_bsCBSex->count() - 1);
         },
         "D04", "D001", true},
        {"key sign-in tasks", W_SignSet, FRM_SignSet->m_lvTasks, FRM_SignSet->m_btnNew, FRM_SignSet->m_btnSave,
         FRM_SignSet->m_btnDelete, FRM_SignSet->m_edNumber, num(""),
         [](int n) {
             TFRM_SignSet* w = FRM_SignSet;
             w->m_edName->setText(QString("Roll %1").arg(n));
             for (QLineEdit* e : {w->m_edExpectedCap, w->m_edArrivedCap, w->m_edAbsentCap})
                 e->setText("Count");
             w->m_meTitle->setPlainText(QString("Roll call %1").arg(n));
         },
         "F06", "F001", true, true},
        {"remote sign-in tasks", W_SignByMemSet, FRM_SignByMemSet->m_lvTasks, FRM_SignByMemSet->m_btnNew,
         FRM_SignByMemSet->m_btnSave, FRM_SignByMemSet->m_btnDelete, FRM_SignByMemSet->m_edNumber, num(""),
         [](int n) {
             TFRM_SignByMemSet* w = FRM_SignByMemSet;
             w->m_edName->setText(QString("Gate %1").arg(n));
             for (QLineEdit* e : w->m_edCaption)
                 e->setText("Count");
             ASSERT_TRUE(plxtest::WaitUntil([w] { return w->m_cbSource->count() > 0; }));
             w->m_cbSource->setCurrentIndex(0);
             w->m_meTitle->setPlainText(QString("Door %1").arg(n));
         },
         "Q16", "Q001"},
        {"door terminals", W_DoorInfo, FRM_DoorInfo->m_LstDoors, FRM_DoorInfo->m_BtnNew, FRM_DoorInfo->m_BtnSave,
         FRM_DoorInfo->m_BtnDelete, FRM_DoorInfo->m_EdtNumber, num(""),
         [](int n) {
             TFRM_DoorInfo* w = FRM_DoorInfo;
             w->m_EdtName->setText(QString("Entrance %1").arg(n));
             w->m_EdtAddress->setText(QString("192.168.7.%1").arg(n));
             w->m_RadTitle[0]->setChecked(true);
             w->m_EdtWaiting->setText("Welcome");
             w->m_EdtUnregistered->setText("Unknown card");
             w->m_EdtNotAttending->setText("Not attending");
         },
         "H08", "H001"},
        {"users", W_User, FRM_User->m_LvwUser, FRM_User->m_BtnNew, FRM_User->m_BtnSave, FRM_User->m_BtnDelete,
         FRM_User->m_EdtName, num("clerk"),
         [](int) {
             TFRM_User* w = FRM_User;
             w->m_EdtPassword->setText("pw");
             w->m_EdtConfirm->setText("pw");
             if (w->m_CbxRight->currentIndex() < 0)
                 w->m_CbxRight->setCurrentIndex(0);
             w->m_EdtRightText->setText("Clerk");
         },
         "A01", "A001"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget* w = plxui::FormOf(c.Window);
        ASSERT_TRUE(plxui::ShowForm(c.Window));
        ASSERT_TRUE(xi::WaitUntil([w] { return w->isVisible() && QApplication::activeWindow() == w; }));
        // A window that reads its list as it opens (the users window) shows
        // the stored entries once the reply came.
        ASSERT_TRUE(xi::WaitUntil([&c] { return ListKeys(c.List) == StoredKeys(c); }));
        const std::set<std::string> already = ListKeys(c.List);
        for (int n : {12, 15, 16}) {
            SaveByHand(c, boxes, n);
            if (::testing::Test::HasFatalFailure())
                return;
        }

        // Two entries ticked, then a new one saved whose row comes before
        // theirs: the ticks stay on the same two entries, and Delete takes
        // those two only.
        for (int n : {15, 16})
            ClickTick(c.List, RowOf(c.List, c.KeyOf(n)));
        ASSERT_EQ(TickedKeys(c.List), (std::vector<std::string>{c.KeyOf(15), c.KeyOf(16)}));
        SaveByHand(c, boxes, 13);
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_EQ(TickedKeys(c.List), (std::vector<std::string>{c.KeyOf(15), c.KeyOf(16)}));
        DeleteByHand(c, boxes, {c.KeyOf(15), c.KeyOf(16)}, c.KeyOf(13));
        if (::testing::Test::HasFatalFailure())
            return;

        // One entry ticked, a new one saved: Delete takes the ticked entry,
        // the one just saved stays and is the selected row.
        ClickTick(c.List, RowOf(c.List, c.KeyOf(12)));
        SaveByHand(c, boxes, 19);
        if (::testing::Test::HasFatalFailure())
            return;
        DeleteByHand(c, boxes, {c.KeyOf(12)}, c.KeyOf(19));
        if (::testing::Test::HasFatalFailure())
            return;
        std::set<std::string> left = already;
        left.insert(c.KeyOf(13));
        left.insert(c.KeyOf(19));
        EXPECT_EQ(StoredKeys(c), left);
        w->hide();
    }
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}

QProcessEnvironment LanguageEnv(const char* language)
{
    QProcessEnvironment env;
    env.insert("PLX_TICK_LANGUAGE", language);
    return env;
}
}

TEST(TickedDelete, OnADesktopDeleteTakesTheTickedEntriesOnlyAfterASaveInEveryListWindow)
{
    plxtest::RunOnDesktop(TickDeleteByHand, {LanguageEnv("English"), LanguageEnv("Chinese")});
}
