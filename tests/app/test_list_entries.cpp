// What a list window highlights, shows and acts on is one entry, known by
// its identity, by an operator's hands on a desktop (Xvfb with openbox), in
// both languages: a tick stays on its projection item through Move up, and
// Delete takes that item; the arrow keys walk the agenda and the delegates
// and the form (and the delegate's card) shows the row in sight; after a
// delegate Delete the focus is back in the list, not on the next button.
#include "ListWindowHands.h"

#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "ProgramStart.h"
#include "ProjectionFormsU.h"
#include "RecordsFormsU.h"
#include "TConfCaldrOptU.h"
#include "TFRM_CalendarU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_MembersU.h"
#include "TFRM_ProjectFileU.h"
#include "TMemberVectorOptU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TProjectFileOptU.h"
#include "TProjectionCodesU.h"
#include "TRecordsCodesU.h"

#include "ProjectFileFixture.h"
#include "UnitOnTheLine.h"
#include "TConfigU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "TestSupport.h"
#include "VaruU.h"
#include "XInput.h"
#include "XSession.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace plxtest::hands;

#include <cstdlib>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {
void ProjectionMoveUp(plxmsg::TRecorder& boxes)
{
    SCOPED_TRACE("projection material");
    TFRM_ProjectFile* w = FRM_ProjectFile;
    QTableWidget* list = w->m_LstItems;
    for (const char* t : {"T1", "T2", "T3"})
        ASSERT_TRUE(g_ProjectFileOpt->AddList.Append(TOneProjectFile(0, t, "{\\rtf1 x}", 0xFFFFFF, 0, 1)));
    g_MsgCon->PutMsg(plxproj::kInsert);
    ASSERT_TRUE(ShowWindow(W_ProjectFile));
    ASSERT_TRUE(xi::WaitUntil([&] { return Column(list, 1) == std::vector<std::string>{"T1", "T2", "T3"}; }));
    // T1 ticked, T3 clicked, Move up twice: T3 T1 T2, the tick on T1.
    ClickTick(list, RowOf(list, "T1", 1));
    ClickRow(list, RowOf(list, "T3", 1));
    for (const std::vector<std::string>& order : {std::vector<std::string>{"T1", "T3", "T2"},
                                                  std::vector<std::string>{"T3", "T1", "T2"}}) {
        ClickButton(w->m_BtnUp);
        ASSERT_TRUE(xi::WaitUntil([&] { return Column(list, 1) == order; })) << Column(list, 1)[0];
        EXPECT_EQ(Ticked(list, 1), std::vector<std::string>{"T1"});
        EXPECT_EQ(Cell(list, SelectedRow(list), 1), "T3");
    }
    // The store's reload leaves them where they are.
    ASSERT_TRUE(xi::WaitUntil([&] { return w->m_RenumberingWrites == 0; }));
    xi::Settle();
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Ticked(list, 1), std::vector<std::string>{"T1"});
    // Delete (by the ticked row's click, which turns the button on) asks
    // about T1 and takes T1.
    ClickRow(list, RowOf(list, "T1", 1));
    const size_t before = boxes.Boxes.size();
    ClickButton(w->m_BtnDelete);
    ASSERT_TRUE(xi::WaitUntil([&] {
        const auto rows = plxtest::QueryRows(g_Config->GetLastProjectFileName(), "select C002 from C03 order by C001");
        return rows.size() == 2 && rows[0].at("C002") == "T3" && rows[1].at("C002") == "T2";
    }, 30000));
    ASSERT_GT(boxes.Boxes.size(), before);
    const std::string question = boxes.Boxes[before].Text;
    EXPECT_NE(question.find("T1"), std::string::npos) << question;
    EXPECT_EQ(question.find("T3"), std::string::npos) << question;
    EXPECT_TRUE(xi::WaitUntil([&] { return Column(list, 1) == std::vector<std::string>{"T3", "T2"}; }));
    w->hide();
}

// The arrow keys walk the list; the form shows the row in sight.
void WalkWithArrows(QTableWidget* list, const std::function<std::string()>& shownNumber)
{
    ClickRow(list, 0);
    EXPECT_EQ(shownNumber(), Cell(list, 0));
    for (const auto& [key, row] : {std::pair<const char*, int>{"Down", 1}, {"Down", 2}, {"Up", 1}}) {
        xi::Key(key);
        ASSERT_TRUE(xi::WaitUntil([&] { return SelectedRow(list) == row; })) << key;
        EXPECT_TRUE(xi::WaitUntil([&] { return shownNumber() == Cell(list, row); }))
            << key << ": the form shows " << shownNumber() << ", the list highlights " << Cell(list, row);
    }
}

void AgendaArrows()
{
    SCOPED_TRACE("agenda");
    TFRM_Calendar* w = FRM_Calendar;
    for (const char* n : {"A1", "A2", "A3"}) {
        TOneConfCaldr e;
        e.I001 = n;
        e.I002 = std::string("Sitting ") + n;
        e.I004 = "Title";
        e.I005 = "Hall";
        e.I006 = "All";
        e.I009 = "Description";
        ASSERT_TRUE(g_ConfCaldrOpt->AddList.Append(e));
    }
    g_MsgCon->PutMsg(plxrec::kCaldrInsert);
    ASSERT_TRUE(ShowWindow(W_Calendar));
    ASSERT_TRUE(xi::WaitUntil([&] { return Column(w->m_LstCaldr, 0) == std::vector<std::string>{"A1", "A2", "A3"}; }));
    WalkWithArrows(w->m_LstCaldr, [w] { return w->m_EdtNumber->text().toStdString(); });
    w->hide();
}

void DelegatesArrowsAndDelete()
{
    SCOPED_TRACE("delegates");
    TFRM_Members* w = FRM_Members;
    QTableWidget* list = w->m_bsLVMember;
    for (const char* n : {"D1", "D2", "D3"}) {
        TOneMember m;
        m.D001 = n;
        m.D002 = std::string("Name ") + n;
        m.D011 = "Organisation";
        m.D012 = "Position";
        m.D019 = "0";
        ASSERT_TRUE(g_MemberVectorOpt->AddList.Append(m));
    }
    g_MsgCon->PutMsg(plxrec::kMemberInsert);
    ASSERT_TRUE(ShowWindow(W_Members));
    ASSERT_TRUE(xi::WaitUntil([&] { return Column(list, 0) == std::vector<std::string>{"D1", "D2", "D3"}; }));
    WalkWithArrows(list, [w] { return w->m_bsEdtID->text().toStdString(); });
    EXPECT_EQ(w->m_LabCardName->text().toStdString(), "Name D2") << "the card shows another delegate";

    // D3 ticked and deleted with the mouse: the focus is back in the list.
    ClickTick(list, 2);
    ClickRow(list, 2);
    ClickButton(w->m_bsBtnDelete);
    ASSERT_TRUE(xi::WaitUntil([&] { return Column(list, 0) == std::vector<std::string>{"D1", "D2"}; }, 30000));
    EXPECT_TRUE(xi::WaitUntil([list] { return QApplication::focusWidget() == list; }))
        << "the focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    w->hide();
}

void ListEntriesByHand()
{
    plxtest::TTempDir dir;
    plxtest::TUnitOnTheLine unit;
    ASSERT_TRUE(unit.Ok());
    plxtest::StartInDesktopLanguage(dir);
    if (::testing::Test::HasFatalFailure())
        return;
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();

    ProjectionMoveUp(boxes);
    if (!::testing::Test::HasFatalFailure())
        AgendaArrows();
    if (!::testing::Test::HasFatalFailure())
        DelegatesArrowsAndDelete();

    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
}

TEST(ListEntries, OnADesktopTicksTheFormAndTheFocusFollowTheirEntries)
{
    plxtest::RunOnDesktop(ListEntriesByHand, {plxtest::DesktopEnv("English", "1024x768"), plxtest::DesktopEnv("Chinese", "1366x768")});
}
