// The entry a list window acts on after a save, in the running program: the
// entry saved becomes the selected row and the entry shown once the store's
// reply has reloaded the list, so that Edit and the detail lists act on it;
// its tick stays the operator's (no row is ticked by the save). Two entries saved one after the other, as an operator
// enters a series: a save that left the selection where it was before New
// shows one entry in the form and acts on another. Checked offscreen for
// every list window, and for the key sign-in settings also with a mouse and
// a keyboard on a real X server with a window manager.
#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "DoorsFormsU.h"
#include "ProjectionFormsU.h"
#include "RecordsFormsU.h"
#include "SigninFormsU.h"
#include "VotingFormsU.h"
#include "TFRM_CalendarU.h"
#include "TFRM_CalendarDateEditU.h"
#include "TFRM_DoorInfoU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_MemberGupU.h"
#include "TFRM_MembersU.h"
#include "TFRM_ProjectFileU.h"
#include "TFRM_ProposalU.h"
#include "TFRM_SignByMemSetU.h"
#include "TFRM_SignSetU.h"
#include "TMsgBoxU.h"
#include "TRichTextAreaU.h"
#include "VaruInitU.h"
#include "ProgramStart.h"

#include "BoxClicker.h"
#include "HallRows.h"
#include "TConfigU.h"
#include "TCuSimU.h"
#include "TSeatCodesU.h"
#include "TSeatOptU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "TestSupport.h"
#include "VaruU.h"
#include "XInput.h"
#include "XSession.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdlib>

#include <chrono>
#include <functional>
#include <string>

namespace {
// The selected row of a list (-1: none).
int SelectedRow(const QTableWidget* list)
{
    const auto rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

std::string Cell(const QTableWidget* list, int row, int column)
{
    const QTableWidgetItem* it = row >= 0 ? list->item(row, column) : nullptr;
    return it ? it->text().trimmed().toStdString() : std::string();
}

bool Ticked(const QTableWidget* list, int row)
{
    const QTableWidgetItem* it = row >= 0 ? list->item(row, 0) : nullptr;
    return it && it->checkState() == Qt::Checked;
}

QString T(const std::string& s)
{
    return QString::fromStdString(s);
}
}

TEST(StartUp, TheEntrySavedIsTheSelectedRowAndTheEntryShownInEveryListWindow)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();

    const struct {
        const char* Window;
        std::function<int()> New;
        // Fills what the entry needs: n tells the entries apart.
        std::function<void(const std::string& n)> Fill;
        std::function<int()> Save;
        QTableWidget* List;
        int NameColumn;                                // the list column that holds Name(n)
        std::function<std::string(const std::string& n)> Name;
        QLineEdit* Shown;                              // the editor that shows Name(n)
        QWidget* Edit;
        TFRM_MemberGupListView* Details;               // the entry's own list (none: null)
        QTextEdit* Title;                              // emptied by New (none: null)
    } cases[] = {
        {"agenda", [] { return FRM_Calendar->NewEntry(); },
         [](const std::string& n) {
             TFRM_Calendar* w = FRM_Calendar;
             w->m_EdtNumber->setText(T("A" + n));
             w->m_EdtName->setText(T("Sitting " + n));
             w->m_MemTitle->setPlainText(T("Title " + n));
             w->m_EdtPlace->setText("Hall");
             w->m_EdtAttendees->setText("All");
             w->m_DtpStart->setDate(QDate(2024, 6, 1));
             w->m_DtpEnd->setDate(QDate(2024, 6, 2));
             w->m_MemDescription->setPlainText("Description");
         },
         [] { return FRM_Calendar->SaveEntry(); }, FRM_Calendar->m_LstCaldr, 0,
         [](const std::string& n) { return "A" + n; }, FRM_Calendar->m_EdtNumber, FRM_Calendar->m_BtnEdit, nullptr,
         nullptr},
        {"key sign-in settings", [] { return FRM_SignSet->NewTask(); },
         [](const std::string& n) {
             TFRM_SignSet* w = FRM_SignSet;
             w->m_edNumber->setText(T(n));
             w->m_edName->setText(T("T" + n));
             for (QLineEdit* e : {w->m_edExpectedCap, w->m_edArrivedCap, w->m_edAbsentCap})
                 e->setText("Count");
             w->m_meTitle->setPlainText(T("Roll call " + n));
         },
         [] { return FRM_SignSet->SaveTask(); }, FRM_SignSet->m_lvTasks, 0, [](const std::string& n) { return n; },
         FRM_SignSet->m_edNumber, FRM_SignSet->m_btnEdit, FRM_SignSet->m_lvDetails, FRM_SignSet->m_meTitle},
        {"remote sign-in settings", [] { return FRM_SignByMemSet->NewTask(); },
         [](const std::string& n) {
             TFRM_SignByMemSet* w = FRM_SignByMemSet;
             w->m_edNumber->setText(T(n));
             w->m_edName->setText(T("R" + n));
             for (QLineEdit* e : w->m_edCaption)
                 e->setText("Count");
             // The agenda item saved above names the source.
             ASSERT_TRUE(plxtest::WaitUntil([w] { return w->m_cbSource->count() > 0; }));
             w->m_cbSource->setCurrentIndex(0);
             w->m_meTitle->setPlainText(T("Door " + n));
         },
         [] { return FRM_SignByMemSet->SaveTask(); }, FRM_SignByMemSet->m_lvTasks, 0,
         [](const std::string& n) { return n; }, FRM_SignByMemSet->m_edNumber, FRM_SignByMemSet->m_btnEdit,
         FRM_SignByMemSet->m_lvTaskMembers, FRM_SignByMemSet->m_meTitle},
        {"proposals", [] { return FRM_Proposal->NewProposal(); },
         [](const std::string& n) {
             FRM_Proposal->m_edNumber->setText(T("P" + n));
             FRM_Proposal->m_edName->setText(T("Budget " + n));
             FRM_Proposal->m_meProcTitle->setPlainText(T("Vote " + n));
         },
         [] { return FRM_Proposal->SaveProposal(); }, FRM_Proposal->m_lvProposals, 0,
         [](const std::string& n) { return "P" + n; }, FRM_Proposal->m_edNumber, FRM_Proposal->m_btnEdit, nullptr,
         FRM_Proposal->m_meProcTitle},
        {"delegates", [] { return FRM_Members->BeginNew(); },
         [](const std::string& n) {
             TFRM_Members* w = FRM_Members;
             w->m_bsEdtID->setText(T("D" + n));
             w->m_bsEdtName->setText(T("Delegate " + n));
             w->m_bsEdtUnit->setText(T("Organisation " + n));
             w->m_bsEdtPosition->setText(T("Position " + n));
             w->m_bsCBSex->setCurrentIndex(w->m_bsCBSex->count() - 1);
         },
         [] { return FRM_Members->SaveMember(); }, FRM_Members->m_bsLVMember, 0,
         [](const std::string& n) { return "D" + n; }, FRM_Members->m_bsEdtID, FRM_Members->m_bsBtnEdit, nullptr,
         nullptr},
        {"delegate groups", [] { return FRM_MemberGup->NewGroup(); },
         [](const std::string& n) {
             FRM_MemberGup->m_EdtNumber->setText(T("G" + n));
             FRM_MemberGup->m_EdtName->setText(T("Group " + n));
         },
         [] { return FRM_MemberGup->SaveGroup(); }, FRM_MemberGup->m_LstGroups, 0,
         [](const std::string& n) { return "G" + n; }, FRM_MemberGup->m_EdtNumber, FRM_MemberGup->m_BtnEdit,
         FRM_MemberGup->m_LstDetails, nullptr},
        {"door terminals", [] { return FRM_DoorInfo->NewDoor(); },
         [](const std::string& n) {
             TFRM_DoorInfo* w = FRM_DoorInfo;
             w->m_EdtNumber->setText(T(n));
             w->m_EdtName->setText(T("Door " + n));
             w->m_EdtAddress->setText(T("192.168.1.2" + n));
             w->m_RadTitle[0]->setChecked(true);
             w->m_EdtWaiting->setText("Welcome");
             w->m_EdtUnregistered->setText("Unknown card");
             w->m_EdtNotAttending->setText("Not attending");
         },
         [] { return FRM_DoorInfo->Save(); }, FRM_DoorInfo->m_LstDoors, 0, [](const std::string& n) { return n; },
         FRM_DoorInfo->m_EdtNumber, FRM_DoorInfo->m_BtnEdit, nullptr, nullptr},
        // The store numbers the material: its row is found by its title.
        {"projection material", [] { return FRM_ProjectFile->NewItem(); },
         [](const std::string& n) {
             TFRM_ProjectFile* w = FRM_ProjectFile;
             w->m_EdtTitle->setText(T("Material " + n));
             w->m_CmbType->setCurrentIndex(0);
             w->m_RichText->setPlainText(T("Subtitle " + n));
         },
         [] { return FRM_ProjectFile->SaveItem(); }, FRM_ProjectFile->m_LstItems, 1,
         [](const std::string& n) { return "Material " + n; }, FRM_ProjectFile->m_EdtTitle,
         FRM_ProjectFile->m_BtnEdit, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Window);
        for (const std::string n : {"1", "2", "3"}) {
            SCOPED_TRACE(n);
            // Before the third save the operator ticks the first entry: the
            // tick stays with it, and the entry saved comes unticked.
            const std::string ticked = n == "3" ? c.Name("1") : std::string();
            for (int r = 0; r < c.List->rowCount() && !ticked.empty(); ++r)
                if (Cell(c.List, r, c.NameColumn) == ticked)
                    c.List->item(r, 0)->setCheckState(Qt::Checked);
            if (c.Details && c.Details->RowCount() == 0)
                c.Details->AddRow("S1", {"", "", ""});   // what the entry shown lists
            ASSERT_EQ(c.New(), 1);
            // The new entry lists nothing of its own, nor the title of the last.
            if (c.Details)
                EXPECT_EQ(c.Details->RowCount(), 0);
            if (c.Title)
                EXPECT_TRUE(c.Title->toPlainText().isEmpty()) << c.Title->toPlainText().toStdString();
            c.Fill(n);
            if (::testing::Test::HasFatalFailure())
                return;
            ASSERT_EQ(c.Save(), 1) << (boxes.Boxes.empty() ? std::string() : boxes.Boxes.back().Text);
            const std::string name = c.Name(n);
            const bool followed = plxtest::WaitUntil([&] {
                const int row = SelectedRow(c.List);
                return Cell(c.List, row, c.NameColumn) == name && c.Shown->text().trimmed().toStdString() == name;
            });
            const int row = SelectedRow(c.List);
            EXPECT_TRUE(followed) << "selected " << Cell(c.List, row, c.NameColumn) << ", shown "
                                  << c.Shown->text().toStdString();
            // No row is ticked by the save; the operator's tick stays on its entry.
            for (int r = 0; r < c.List->rowCount(); ++r)
                EXPECT_EQ(Ticked(c.List, r), !ticked.empty() && Cell(c.List, r, c.NameColumn) == ticked)
                    << Cell(c.List, r, c.NameColumn);
            EXPECT_TRUE(c.Edit->isEnabled());
        }
    }

    // The seats dragged onto the key sign-in task's details go to the task saved.
    EXPECT_EQ(FRM_SignSet->SelectedTaskId(), "3");
    EXPECT_EQ(FRM_SignByMemSet->SelectedTaskId(), "3");

    // New right after a save keeps the saved delegate's other fields, as
    // after a click on his row.
    TFRM_Members* m = FRM_Members;
    const QString sex = m->m_bsCBSex->currentText();
    ASSERT_EQ(m->BeginNew(), 1);
    EXPECT_EQ(m->m_bsEdtUnit->text(), "Organisation 3");
    EXPECT_EQ(m->m_bsEdtPosition->text(), "Position 3");
    EXPECT_FALSE(sex.isEmpty());
    EXPECT_EQ(m->m_bsCBSex->currentText(), sex);
    EXPECT_TRUE(m->m_bsEdtID->text().isEmpty());
    EXPECT_EQ(m->CancelPending(), 1);

    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}

// The testers' steps in the key sign-in settings with a mouse and a keyboard
// on a desktop (Xvfb with openbox): New, 1 / T1, Save; New, 2 / T2, Save;
// then seats dragged onto Seat details. The task saved last is the selected
// row, Edit is on, and the seats go to it.
namespace {
void KeySignInSeriesByHand()
{
    namespace xi = plxtest::xinput;
    plxtest::TTempDir dir;
    // A central unit on the line, so that no box of the start comes between
    // the clicks.
    TCuSim unit;
    ASSERT_TRUE(unit.Start());
    setenv("PLENVOX_COM1", unit.SlavePath().c_str(), 1);
    plxtest::StartProgram(dir);
    plxtest::TBoxClicker clicker;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();
    // Three seats in the hall plan.
    plxtest::WriteHall(g_Config->GetLastProjectFileName(), {3});
    ASSERT_EQ(g_SeatOpt->LoadAll(), 1);
    plxwnd::Post(W_SignSet, plxseats::kSeatsReloaded);
    ASSERT_TRUE(plxui::ShowForm(W_SignSet));
    TFRM_SignSet* w = FRM_SignSet;
    ASSERT_TRUE(plxtest::WaitUntil([w] { return w->isVisible() && QApplication::activeWindow() == w; },
                                   std::chrono::seconds(30)));
    ASSERT_TRUE(plxtest::WaitUntil([w] { return w->m_lvAllSeats->RowCount() == 3; }, std::chrono::seconds(30)));
    for (const std::string n : {"1", "2"}) {
        SCOPED_TRACE(n);
        xi::ClickOn(w->m_btnNew);
        ASSERT_TRUE(xi::WaitUntil([w] { return w->NewRow() >= 0; }));
        for (QLineEdit* e : {w->m_edNumber, w->m_edName}) {
            w->m_LeftPanel->ensureWidgetVisible(e);
            xi::Settle();
            xi::ClickOn(e);
            ASSERT_TRUE(xi::WaitUntil([e] { return e->hasFocus(); })) << e->objectName().toStdString();
            xi::Type(T(e == w->m_edNumber ? n : "T" + n));
        }
        // The count captions sit in a rolled-up group; they are not the point.
        for (QLineEdit* e : {w->m_edExpectedCap, w->m_edArrivedCap, w->m_edAbsentCap})
            e->setText("Count");
        clicker.Seen.clear();
        xi::ClickOn(w->m_btnSave);
        ASSERT_TRUE(xi::WaitUntil([&] {
            const int row = SelectedRow(w->m_lvTasks);
            return !clicker.Seen.empty() && !QApplication::activeModalWidget() && Cell(w->m_lvTasks, row, 0) == n;
        }, 60000)) << "selected " << Cell(w->m_lvTasks, SelectedRow(w->m_lvTasks), 0) << ", number '"
                   << w->m_edNumber->text().toStdString() << "', name '" << w->m_edName->text().toStdString()
                   << "', boxes " << clicker.Seen.size() << " "
                   << (clicker.Seen.empty() ? std::string() : clicker.Seen.front().Text);
        EXPECT_EQ(w->m_edNumber->text().toStdString(), n);
        EXPECT_EQ(w->m_edName->text().toStdString(), "T" + n);
        EXPECT_TRUE(w->m_btnEdit->isEnabled());
    }
    // A seat ticked and dragged onto Seat details with the mouse.
    w->m_lvAllSeats->SetChecked(0, true);
    QTableWidget* all = w->m_lvAllSeats;
    const QPoint from = all->visualItemRect(all->item(0, 1)).center();
    clicker.Seen.clear();
    xi::MoveTo(all->viewport(), from);
    xi::Press(1);
    xi::MoveTo(all->viewport(), from + QPoint(10, 5));
    xi::MoveTo(w->m_lvDetails->viewport());
    xi::MoveTo(w->m_lvDetails->viewport(), w->m_lvDetails->viewport()->rect().center() + QPoint(2, 2));
    xi::Release(1);
    EXPECT_TRUE(xi::WaitUntil([w] { return w->m_lvDetails->RowCount() == 1; }));
    xi::Settle();
    for (const plxtest::TBoxClicker::TSeen& seen : clicker.Seen)
        ADD_FAILURE() << "a box said: " << seen.Text;
    EXPECT_EQ(w->SelectedTaskId(), "2");

    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
    unsetenv("PLENVOX_COM1");
}
}

TEST(SavedEntry, OnADesktopTheKeySignInTaskSavedIsTheOneTheSeatsGoTo)
{
    plxtest::RunOnDesktop(KeySignInSeriesByHand);
}
