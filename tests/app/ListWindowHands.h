#pragma once
// An operator's hands on the list windows, on a desktop (Xvfb with openbox)
// through XTest: clicks on rows and on tick boxes, typing into a field,
// saving a new entry; and the table of every list window of the program,
// with what each needs to save an entry and where the project file keeps
// its entries. The desktop tests of the list windows walk this table.
#include "DoorsFormsU.h"
#include "ProjectionFormsU.h"
#include "RecordsFormsU.h"
#include "SettingsFormsU.h"
#include "SigninFormsU.h"
#include "VotingFormsU.h"
#include "TCoreHandlersU.h"
#include "TDoorCodesU.h"
#include "TEntryListU.h"
#include "TFRM_CalendarDateEditU.h"
#include "TFRM_CalendarU.h"
#include "TFRM_DoorInfoU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_MemberGupU.h"
#include "TFRM_MembersU.h"
#include "TFRM_ProjectFileU.h"
#include "TFRM_ProposalU.h"
#include "TFRM_SignByMemSetU.h"
#include "TFRM_SignSetU.h"
#include "TFRM_UserU.h"
#include "TMsgBoxU.h"
#include "TProjectionCodesU.h"
#include "TRecordsCodesU.h"
#include "TRichTextAreaU.h"
#include "TUiUtilU.h"
#include "TSignByMemCodesU.h"
#include "TSignCodesU.h"
#include "TVotingCodesU.h"
#include "TWndRegistryU.h"

#include "ProjectFileFixture.h"
#include "TConfigU.h"
#include "TestSupport.h"
#include "VaruU.h"
#include "XInput.h"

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
#include <QTableWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace plxtest::hands {
namespace xi = plxtest::xinput;

inline std::string Cell(const QTableWidget* list, int row, int column = 0)
{
    const QTableWidgetItem* it = row >= 0 ? list->item(row, column) : nullptr;
    return it ? it->text().trimmed().toStdString() : std::string();
}

inline int RowOf(const QTableWidget* list, const std::string& text, int column = 0)
{
    for (int r = 0; r < list->rowCount(); ++r)
        if (Cell(list, r, column) == text)
            return r;
    return -1;
}

inline int SelectedRow(const QTableWidget* list)
{
    const auto rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

inline std::vector<std::string> Column(const QTableWidget* list, int column)
{
    std::vector<std::string> texts;
    for (int r = 0; r < list->rowCount(); ++r)
        texts.push_back(Cell(list, r, column));
    return texts;
}

// The texts in column of the ticked rows, in list order.
inline std::vector<std::string> Ticked(const QTableWidget* list, int column = 0)
{
    std::vector<std::string> texts;
    for (int r = 0; r < list->rowCount(); ++r)
        if (const QTableWidgetItem* it = list->item(r, 0); it && it->checkState() == Qt::Checked)
            texts.push_back(Cell(list, r, column));
    return texts;
}

inline std::set<std::string> ListKeys(const QTableWidget* list, int column = 0)
{
    const std::vector<std::string> all = Column(list, column);
    return std::set<std::string>(all.begin(), all.end());
}

inline std::string Join(const std::set<std::string>& keys)
{
    std::string all;
    for (const std::string& k : keys)
        all += k + " ";
    return all;
}

inline std::string FocusName()
{
    QWidget* f = QApplication::focusWidget();
    return f ? std::string(f->metaObject()->className()) + " " + f->objectName().toStdString() : "nothing";
}

// A click with the mouse on a row's cell (not its tick box).
inline void ClickRow(QTableWidget* list, int row)
{
    ASSERT_GE(row, 0);
    list->scrollToItem(list->item(row, 0));
    xi::Settle();
    ASSERT_TRUE(xi::ClickInto(list->viewport(), list->visualRect(list->model()->index(row, 1)).center()))
        << "the click on row " << row << " did not come: " << xi::PointerReport();
    EXPECT_TRUE(xi::WaitUntil([&] { return SelectedRow(list) == row && list->hasFocus(); }))
        << "the click did not highlight row " << row;
}

// A click with the mouse on the tick box of a row.
inline void ClickTick(QTableWidget* list, int row, int column = 0)
{
    ASSERT_GE(row, 0);
    list->scrollToItem(list->item(row, 0));
    xi::Settle();
    const std::string key = Cell(list, row, column);
    const bool was = list->item(row, 0)->checkState() == Qt::Checked;
    ASSERT_TRUE(xi::ClickInto(list->viewport(), plxtest::TickBoxRect(list, row).center()))
        << "the click on the tick of " << key << " did not come: " << xi::PointerReport();
    EXPECT_TRUE(xi::WaitUntil([&] {
        const int r = RowOf(list, key, column);
        return r >= 0 && (list->item(r, 0)->checkState() == Qt::Checked) != was;
    })) << "the click did not turn the tick of " << key;
}

// A button clicked where it stays, once it takes clicks.
inline void ClickButton(QPushButton* b)
{
    ASSERT_TRUE(xi::WaitUntil([b] {
        const QPoint at = b->mapToGlobal(QPoint(0, 0));
        xi::Settle();
        return b->isVisible() && b->isEnabled() && b->mapToGlobal(QPoint(0, 0)) == at;
    })) << b->text().toStdString() << " takes no clicks";
    ASSERT_TRUE(xi::ClickInto(b, b->rect().center())) << "the click on " << b->text().toStdString() << " did not come: " << xi::PointerReport();
}

// A click into a field (scrolled into sight first) and its text typed.
inline void TypeInto(QLineEdit* e, const std::string& text)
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
    ASSERT_TRUE(xi::ClickInto(e, e->rect().center())) << "the click into the field did not come: " << xi::PointerReport();
    ASSERT_TRUE(xi::WaitUntil([e] { return e->hasFocus(); }));
    xi::Settle();
    e->selectAll();
    xi::Type(QString::fromStdString(text));
    ASSERT_EQ(e->text().toStdString(), text) << "focus on " << FocusName();
}

inline bool ShowWindow(TWndId id)
{
    QWidget* w = plxui::FormOf(id);
    return plxui::ShowForm(id) && xi::WaitUntil([w] { return w->isVisible() && QApplication::activeWindow() == w; });
}

inline std::string BoxesSince(const plxmsg::TRecorder& boxes, size_t from)
{
    std::string all;
    for (size_t i = from; i < boxes.Boxes.size(); ++i)
        all += boxes.Boxes[i].Text + " | ";
    return all;
}

// One list window of the program.
struct TListCase {
    const char* Name;
    TWndId Window;
    QTableWidget* List;
    QPushButton* New;
    QPushButton* Edit;
    QPushButton* Delete;
    QPushButton* Save;
    QLineEdit* Key;                                        // typed by hand; the form shows the entry by it
    int KeyColumn;                                         // the list's column that shows that text
    std::function<std::string(int n)> KeyOf;               // entry n's text in that field
    std::function<void(int n)> Fill;                       // the other fields the entry needs
    std::string Table, StoredColumn;                       // where the project file keeps the entries
    int ReloadCode;                                        // the store step that reloads the window's list
};

// The stored texts of the entries of c, blanks around them dropped.
inline std::set<std::string> StoredKeys(const TListCase& c)
{
    std::set<std::string> keys;
    for (const plxtest::TRow& row : plxtest::QueryRows(g_Config->GetLastProjectFileName(),
                                                       "select " + c.StoredColumn + " as k from " + c.Table))
        keys.insert(QString::fromStdString(row.at("k")).trimmed().toStdString());
    return keys;
}

// Every stored column of entry key of c, for a check that nothing changed it.
inline plxtest::TRow StoredEntry(const TListCase& c, const std::string& key)
{
    for (const plxtest::TRow& row :
         plxtest::QueryRows(g_Config->GetLastProjectFileName(), "select * from " + c.Table))
        if (QString::fromStdString(row.at(c.StoredColumn)).trimmed().toStdString() == key)
            return row;
    return {};
}

inline std::string HighlightedText(const TListCase& c)
{
    return Cell(c.List, c.List->currentRow(), c.KeyColumn);
}

// New clicked and the key typed into the empty entry it opened.
inline void NewByHand(const TListCase& c, const std::string& key)
{
    ClickButton(c.New);
    ASSERT_TRUE(xi::WaitUntil([&c] {
        xi::Settle();
        return c.Key->isEnabled() && !c.Key->isReadOnly() && c.Key->text().isEmpty();
    })) << "New opened no empty entry";
    TypeInto(c.Key, key);
}

// New, the key typed, the other fields filled, Save: the entry saved is
// the highlighted row, and the save ticked nothing.
inline void SaveByHand(const TListCase& c, plxmsg::TRecorder& boxes, int n)
{
    SCOPED_TRACE(c.KeyOf(n));
    const std::vector<std::string> ticked = Ticked(c.List, c.KeyColumn);
    NewByHand(c, c.KeyOf(n));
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
    ASSERT_TRUE(xi::ClickInto(c.Save, c.Save->rect().center())) << "the click on Save did not come: " << xi::PointerReport();
    ASSERT_TRUE(xi::WaitUntil([&] { return HighlightedText(c) == key; }, 60000))
        << "highlighted " << HighlightedText(c) << "; boxes: " << BoxesSince(boxes, before);
    EXPECT_EQ(Ticked(c.List, c.KeyColumn), ticked) << "the save changed the ticks";
}

// Every list window of the program, the agenda first: the remote sign-in
// tasks and the proposals take their seat source from it.
inline std::vector<TListCase> ListWindowCases()
{
    auto num = [](const char* prefix) {
        return [prefix](int n) { return std::string(prefix) + std::to_string(n); };
    };
    return {
        {"agenda", W_Calendar, FRM_Calendar->m_LstCaldr, FRM_Calendar->m_BtnNew, FRM_Calendar->m_BtnEdit,
         FRM_Calendar->m_BtnDelete, FRM_Calendar->m_BtnSave, FRM_Calendar->m_EdtNumber, 0, num("A"),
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
         "I09", "I001", plxrec::kCaldrLoad},
        {"delegates", W_Members, FRM_Members->m_bsLVMember, FRM_Members->m_bsBtnNew, FRM_Members->m_bsBtnEdit,
         FRM_Members->m_bsBtnDelete, FRM_Members->m_bsBtnSave, FRM_Members->m_bsEdtID, 0, num("D"),
         [](int n) {
             TFRM_Members* w = FRM_Members;
             w->m_bsEdtName->setText(QString("Delegate %1").arg(n));
             w->m_bsEdtUnit->setText("Organisation");
             w->m_bsEdtPosition->setText("Position");
             w->m_bsCBSex->setCurrentIndex(w->m_bsCBSex->count() - 1);
         },
         "D04", "D001", plxrec::kMemberLoad},
        {"delegate groups", W_MemberGup, FRM_MemberGup->m_LstGroups, FRM_MemberGup->m_BtnNew,
         FRM_MemberGup->m_BtnEdit, FRM_MemberGup->m_BtnDelete, FRM_MemberGup->m_BtnSaveGroup,
         FRM_MemberGup->m_EdtNumber, 0, num("G"),
         [](int n) { FRM_MemberGup->m_EdtName->setText(QString("Group %1").arg(n)); }, "J10", "J001",
         plxrec::kGupLoad},
        {"projection material", W_ProjectFile, FRM_ProjectFile->m_LstItems, FRM_ProjectFile->m_BtnNew,
         FRM_ProjectFile->m_BtnEdit, FRM_ProjectFile->m_BtnDelete, FRM_ProjectFile->m_BtnSave,
         FRM_ProjectFile->m_EdtTitle, 1, num("P"),
         [](int n) { FRM_ProjectFile->m_RichText->setPlainText(QString("Page %1").arg(n)); }, "C03", "C002",
         plxproj::kLoad},
        {"proposals", W_Proposal, FRM_Proposal->m_lvProposals, FRM_Proposal->m_btnNew, FRM_Proposal->m_btnEdit,
         FRM_Proposal->m_btnDelete, FRM_Proposal->m_btnSave, FRM_Proposal->m_edNumber, 0, num(""),
         [](int n) { FRM_Proposal->m_edName->setText(QString("Motion %1").arg(n)); }, "E05", "E001",
         plxvote::kLoad},
        {"key sign-in tasks", W_SignSet, FRM_SignSet->m_lvTasks, FRM_SignSet->m_btnNew, FRM_SignSet->m_btnEdit,
         FRM_SignSet->m_btnDelete, FRM_SignSet->m_btnSave, FRM_SignSet->m_edNumber, 0, num(""),
         [](int n) {
             TFRM_SignSet* w = FRM_SignSet;
             w->m_edName->setText(QString("Roll %1").arg(n));
             for (QLineEdit* e : {w->m_edExpectedCap, w->m_edArrivedCap, w->m_edAbsentCap})
                 e->setText("Count");
             w->m_meTitle->setPlainText(QString("Roll call %1").arg(n));
         },
         "F06", "F001", plxsign::kTaskLoad},
        {"remote sign-in tasks", W_SignByMemSet, FRM_SignByMemSet->m_lvTasks, FRM_SignByMemSet->m_btnNew,
         FRM_SignByMemSet->m_btnEdit, FRM_SignByMemSet->m_btnDelete, FRM_SignByMemSet->m_btnSave,
         FRM_SignByMemSet->m_edNumber, 0, num(""),
         [](int n) {
             TFRM_SignByMemSet* w = FRM_SignByMemSet;
             w->m_edName->setText(QString("Gate %1").arg(n));
             for (QLineEdit* e : w->m_edCaption)
                 e->setText("Count");
             ASSERT_TRUE(plxtest::WaitUntil([w] { return w->m_cbSource->count() > 0; }));
             if (w->m_cbSource->currentIndex() < 0)
                 w->m_cbSource->setCurrentIndex(0);
             w->m_meTitle->setPlainText(QString("Door %1").arg(n));
         },
         "Q16", "Q001", plxremote::kTaskLoad},
        {"door terminals", W_DoorInfo, FRM_DoorInfo->m_LstDoors, FRM_DoorInfo->m_BtnNew, FRM_DoorInfo->m_BtnEdit,
         FRM_DoorInfo->m_BtnDelete, FRM_DoorInfo->m_BtnSave, FRM_DoorInfo->m_EdtNumber, 0, num(""),
         [](int n) {
             TFRM_DoorInfo* w = FRM_DoorInfo;
             w->m_EdtName->setText(QString("Entrance %1").arg(n));
             w->m_EdtAddress->setText(QString("192.168.7.%1").arg(n));
             w->m_RadTitle[0]->setChecked(true);
             w->m_EdtWaiting->setText("Welcome");
             w->m_EdtUnregistered->setText("Unknown card");
             w->m_EdtNotAttending->setText("Not attending");
         },
         "H08", "H001", plxdoor::kLoad},
        {"users", W_User, FRM_User->m_LvwUser, FRM_User->m_BtnNew, FRM_User->m_BtnEdit, FRM_User->m_BtnDelete,
         FRM_User->m_BtnSave, FRM_User->m_EdtName, 0, num("clerk"),
         [](int) {
             TFRM_User* w = FRM_User;
             w->m_EdtPassword->setText("pw");
             w->m_EdtConfirm->setText("pw");
             if (w->m_CbxRight->currentIndex() < 0)
                 w->m_CbxRight->setCurrentIndex(0);
             w->m_EdtRightText->setText("Clerk");
         },
         "A01", "A001", plxcore::kUsersLoad},
    };
}
}
