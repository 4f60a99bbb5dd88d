// Esc and Tab in the running program's windows. Esc is each window's own
// key: it presses the window's Back (or Cancel) button, so that whatever
// that button does first runs, or closes a window that has none, by one
// rule for every window (Esc with Shift or Ctrl does neither), the
// full-screen view and the output screen as well, also with real keys on a
// desktop in both languages; a control that takes Esc itself (an open
// drop-down list) keeps it. Tab and Shift+Tab
// leave a list for the next and previous control, the arrow keys move inside
// it, and Tab never changes which entry is selected: checked with real keys
// on a desktop (Xvfb with openbox), in both languages, over the list windows.
#include "AppWindowsU.h"
#include "CardReaderFormsU.h"
#include "CoreFormsU.h"
#include "MicrophonesFormsU.h"
#include "ProgramStart.h"
#include "RecordsFormsU.h"
#include "SettingsFormsU.h"
#include "SigninFormsU.h"
#include "VotingFormsU.h"
#include "TFRM_AllReportU.h"
#include "TFRM_CalendarU.h"
#include "TFRM_ConferenceInfoU.h"
#include "TFRM_ConnHostU.h"
#include "TFRM_DoorInfoU.h"
#include "TFRM_FieldArrangeU.h"
#include "TFRM_ImportU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_MemberGupU.h"
#include "TFRM_MembersU.h"
#include "TFRM_MicControlU.h"
#include "TFRM_ProjectFileU.h"
#include "TRichTextAreaU.h"
#include "TFRM_ProposalU.h"
#include "TFRM_SeatByMemU.h"
#include "TFRM_SignByMemSetU.h"
#include "TFRM_SignControlU.h"
#include "TFRM_SaveCardU.h"
#include "TFRM_SignSetU.h"
#include "TFRM_SystermSetU.h"
#include "TFRM_UserU.h"
#include "TFRM_VoteControlU.h"
#include "DoorsFormsU.h"
#include "LiveFormsU.h"
#include "ProjectionFormsU.h"
#include "TFRM_FullViewU.h"
#include "TFRM_OnlyOutPutU.h"
#include "TMsgBoxU.h"

#include "BoxClicker.h"
#include "ListWindowHands.h"
#include "UnitOnTheLine.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "TestSupport.h"
#include "VaruU.h"
#include "XInput.h"
#include "XSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {
// Shows a window of the program and makes it the active one.
bool ShowActive(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
    if (!plxtest::WaitUntil([w] { return QApplication::activeWindow() == w; }, std::chrono::seconds(5)))
        QApplication::setActiveWindow(w);
    return plxtest::WaitUntil([w] { return w->isVisible() && QApplication::activeWindow() == w; });
}

// Esc as the operator presses it: delivered to the control with the focus.
void PressEsc(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    plxtest::PressKey(focus && focus->window() == window ? focus : window, Qt::Key_Escape);
}

void StopProgram()
{
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
}

TEST(WindowKeys, EscPressesEachWindowsBackButtonOrClosesAWindowWithoutOne)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();

    const struct {
        const char* Name;
        QWidget* Window;
        QPushButton* Back;   // pressed by Esc; null: the window just closes
    } cases[] = {
        {"delegates", FRM_Members, FRM_Members->m_bsBtnBack},
        {"delegate groups", FRM_MemberGup, FRM_MemberGup->m_BtnBack},
        {"conference information", FRM_ConferenceInfo, FRM_ConferenceInfo->m_BtnBack},
        {"agenda", FRM_Calendar, FRM_Calendar->m_BtnBack},
        {"proposals", FRM_Proposal, FRM_Proposal->m_btnBack},
        {"projection material", FRM_ProjectFile, FRM_ProjectFile->m_BtnBack},
        {"key sign-in settings", FRM_SignSet, FRM_SignSet->m_btnBack},
        {"door terminals", FRM_DoorInfo, FRM_DoorInfo->m_BtnBack},
        {"hall plan", FRM_FieldArrange, FRM_FieldArrange->m_btnBack},
        {"seat assignment", FRM_SeatByMem, FRM_SeatByMem->m_BtnBack},
        {"connect to central unit", FRM_ConnHost, FRM_ConnHost->bsSkinSpeedBtnCancel},
        {"remote sign-in settings", FRM_SignByMemSet, nullptr},
        {"sign-in control", FRM_SignControl, nullptr},
        {"vote control", FRM_VoteControl, nullptr},
        {"microphone control", FRM_MicControl, nullptr},
        {"reports", FRM_AllReport, nullptr},
        {"import", FRM_Import, nullptr},
        {"card issuing", FRM_SaveCard, nullptr},
        {"system settings", FRM_SystermSet, nullptr},
        {"full-screen view of projection material", FRM_FullView, nullptr},
        {"output screen", FRM_OnlyOutPut, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        int backs = 0;
        QMetaObject::Connection seen;
        if (c.Back)
            seen = QObject::connect(c.Back, &QPushButton::clicked, [&backs] { ++backs; });
        ASSERT_TRUE(ShowActive(c.Window));
        // One rule in every window: Esc with Shift or Ctrl is no Esc.
        for (Qt::KeyboardModifiers mods : {Qt::ShiftModifier, Qt::ControlModifier}) {
            QWidget* focus = QApplication::focusWidget();
            plxtest::PressKey(focus && focus->window() == c.Window ? focus : c.Window, Qt::Key_Escape, mods);
            EXPECT_TRUE(c.Window->isVisible()) << "closed by Esc with modifiers " << int(mods);
        }
        PressEsc(c.Window);
        EXPECT_TRUE(plxtest::WaitUntil([&] { return !c.Window->isVisible(); }));
        if (c.Back)
            EXPECT_EQ(backs, 1) << "Esc closed the window without its Back button";
        QObject::disconnect(seen);
        c.Window->hide();
    }
    StopProgram();
}

TEST(WindowKeys, EscInAnOpenDropDownListClosesTheListOnly)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();

    TFRM_SignControl* w = FRM_SignControl;
    ASSERT_TRUE(ShowActive(w));
    QComboBox* tasks = w->m_cbKeyTask;
    if (tasks->count() == 0)
        tasks->addItem("1-Roll call");
    tasks->setEnabled(true);
    tasks->setFocus(Qt::TabFocusReason);
    tasks->showPopup();
    QWidget* popup = tasks->view()->window();
    ASSERT_TRUE(plxtest::WaitUntil([popup] { return popup->isVisible(); }));
    PressEsc(QApplication::focusWidget() ? QApplication::focusWidget()->window() : popup);
    EXPECT_TRUE(plxtest::WaitUntil([popup] { return !popup->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible()) << "Esc meant for the drop-down list closed the window";
    w->hide();
    StopProgram();
}

TEST(WindowKeys, ConnectToCentralUnitOpensWithTheFocusOnItsFirstChoiceAndEnterAnswersOk)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();

    TFRM_ConnHost* w = FRM_ConnHost;
    int oks = 0;
    QObject::connect(w->bsSkinSpeedBtnOK, &QPushButton::clicked, [&oks] { ++oks; });
    ASSERT_TRUE(plxui::ShowForm(W_ConnHost));
    ASSERT_TRUE(ShowActive(w));
    EXPECT_TRUE(plxtest::WaitUntil([w] { return QApplication::focusWidget() == w->RadioBtnPort; }))
        << "nothing has the focus as the window opens";
    plxtest::PressKey(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return);
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(plxtest::WaitUntil([w] { return !w->isVisible(); }));
    StopProgram();
}

TEST(WindowKeys, TabInTheDelegateEditorGoesFromTheLanguageToEditPickLists)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();

    TFRM_Members* w = FRM_Members;
    ASSERT_TRUE(ShowActive(w));
    ASSERT_EQ(w->BeginNew(), 1);
    w->m_bsCBLanguage->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(plxtest::WaitUntil([w] { return w->m_bsCBLanguage->hasFocus(); }));
    plxtest::PressKey(w->m_bsCBLanguage, Qt::Key_Tab);
    EXPECT_TRUE(w->m_bsBtnEditList->hasFocus());
    plxtest::PressKey(w->m_bsBtnEditList, Qt::Key_Tab);
    EXPECT_TRUE(w->m_bsEdtSeatNo->hasFocus());
    plxtest::PressKey(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(w->m_bsBtnEditList->hasFocus());
    EXPECT_EQ(w->CancelPending(), 1);
    w->hide();
    StopProgram();
}

// Tab through the lists with real keys on a desktop.
namespace {
namespace xi = plxtest::xinput;

int SelectedRow(const QTableWidget* list)
{
    const auto rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// At least three rows, so that there is a row to move on to.
void GiveRows(QTableWidget* list)
{
    while (list->rowCount() < 3) {
        const int r = list->rowCount();
        list->insertRow(r);
        for (int c = 0; c < list->columnCount(); ++c)
            list->setItem(r, c, new QTableWidgetItem(QString("%1-%2").arg(r + 1).arg(c + 1)));
    }
}

void TabThroughTheLists()
{
    plxtest::TTempDir dir;
    plxtest::TUnitOnTheLine unit;
    ASSERT_TRUE(unit.Ok());
    plxtest::StartInDesktopLanguage(dir);
    if (::testing::Test::HasFatalFailure())
        return;
    plxtest::TBoxClicker clicker;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();

    const struct {
        const char* Name;
        TWndId Window;
        QTableWidget* List;
    } cases[] = {
        {"delegates", W_Members, FRM_Members->m_bsLVMember},
        {"delegate groups", W_MemberGup, FRM_MemberGup->m_LstGroups},
        {"agenda", W_Calendar, FRM_Calendar->m_LstCaldr},
        {"proposals", W_Proposal, FRM_Proposal->m_lvProposals},
        {"vote control's proposals", W_VoteControl, FRM_VoteControl->m_lvProposals},
        {"key sign-in tasks", W_SignSet, FRM_SignSet->m_lvTasks},
        {"key sign-in seat details", W_SignSet, FRM_SignSet->m_lvDetails},
        {"remote sign-in tasks", W_SignByMemSet, FRM_SignByMemSet->m_lvTasks},
        {"door terminals", W_DoorInfo, FRM_DoorInfo->m_LstDoors},
        {"projection material", W_ProjectFile, FRM_ProjectFile->m_LstItems},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget* w = plxui::FormOf(c.Window);
        ASSERT_TRUE(plxui::ShowForm(c.Window));
        ASSERT_TRUE(xi::WaitUntil([w] { return w->isVisible() && QApplication::activeWindow() == w; }));
        QTableWidget* list = c.List;
        GiveRows(list);
        list->selectRow(1);
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(xi::WaitUntil([list] { return list->hasFocus(); }));

        xi::Key("Tab");
        EXPECT_TRUE(xi::WaitUntil([list] { return !list->hasFocus(); })) << "Tab stayed in the list";
        EXPECT_EQ(SelectedRow(list), 1);
        xi::Key("Tab", {"Shift_L"});
        EXPECT_TRUE(xi::WaitUntil([list] { return list->hasFocus(); })) << "Shift+Tab did not come back";
        EXPECT_EQ(SelectedRow(list), 1);
        xi::Key("Down");
        EXPECT_TRUE(xi::WaitUntil([list] { return SelectedRow(list) == 2; })) << "Down did not move in the list";
        EXPECT_TRUE(list->hasFocus());
        w->hide();
    }
    for (const plxtest::TBoxClicker::TSeen& seen : clicker.Seen)
        ADD_FAILURE() << "a box said: " << seen.Text;
    StopProgram();
}
}

TEST(WindowKeys, OnADesktopTabLeavesEachListAndKeepsItsSelectedEntry)
{
    plxtest::RunOnDesktop(TabThroughTheLists, {plxtest::DesktopEnv("Chinese"), plxtest::DesktopEnv("English")});
}

// Esc with real keys in the two windows that cover the whole screen, as the
// operator opens them from the projection editor: the output screen (F5) and
// the full-screen view (its Full screen button; a modal window). Shift+Esc
// and Ctrl+Esc leave each open; Esc closes it, and the projection editor is
// the active window again.
namespace {
// In w, up and active: Shift+Esc and Ctrl+Esc, then Esc.
void EscWithShiftOrCtrlThenEsc(QWidget* w)
{
    for (const char* modifier : {"Shift_L", "Control_L"}) {
        xi::Key("Escape", {modifier});
        xi::Settle();
        if (!w->isVisible()) {
            ADD_FAILURE() << "closed by Esc with " << modifier;
            return;
        }
    }
    xi::Key("Escape");
    EXPECT_TRUE(xi::WaitUntil([w] { return !w->isVisible(); })) << "Esc did not close it";
}

using plxtest::hands::ClickButton;
using plxtest::hands::ShowWindow;

void FullViewByHand()
{
    SCOPED_TRACE("full-screen view");
    TFRM_ProjectFile* editor = FRM_ProjectFile;
    TFRM_FullView* view = FRM_FullView;
    ASSERT_TRUE(ShowWindow(W_ProjectFile));
    editor->m_RichText->setPlainText("on the whole screen");
    // The view is modal: its keys are typed in its own event loop, which
    // the click on Full screen runs.
    bool typed = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!view->isVisible() || QApplication::activeWindow() != view)
            return;
        watch.stop();
        typed = true;
        EscWithShiftOrCtrlThenEsc(view);
        view->hide();   // the modal loop ends whatever the keys did
    });
    watch.start();
    ClickButton(editor->m_BtnFull);
    EXPECT_TRUE(xi::WaitUntil([&] { return typed && !view->isVisible(); }, 60000)) << "the view never came up";
    watch.stop();
    view->hide();
    EXPECT_TRUE(xi::WaitUntil([editor] { return QApplication::activeWindow() == editor; }));
}

void OutputScreenByHand()
{
    SCOPED_TRACE("output screen");
    TFRM_ProjectFile* editor = FRM_ProjectFile;
    TFRM_OnlyOutPut* screen = FRM_OnlyOutPut;
    ASSERT_TRUE(ShowWindow(W_ProjectFile));
    editor->m_RichText->setPlainText("on the projector");
    // On the operator's only monitor the screen takes the keys.
    xi::Key("F5");
    ASSERT_TRUE(xi::WaitUntil([screen] {
        return screen->isVisible() && QApplication::activeWindow() == screen &&
               screen->m_RichText->toPlainText() == "on the projector";
    })) << "F5 did not bring the output screen up: it is " << (screen->isVisible() ? "shown" : "hidden")
        << ", the active window is "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    EscWithShiftOrCtrlThenEsc(screen);
    screen->hide();
    EXPECT_TRUE(xi::WaitUntil([editor] { return QApplication::activeWindow() == editor; }));
}

void EscInTheFullScreenWindows()
{
    plxtest::TTempDir dir;
    plxtest::TUnitOnTheLine unit;
    ASSERT_TRUE(unit.Ok());
    plxtest::StartInDesktopLanguage(dir);
    if (::testing::Test::HasFatalFailure())
        return;
    plxtest::TBoxClicker clicker;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();

    OutputScreenByHand();
    if (!::testing::Test::HasFatalFailure())
        FullViewByHand();
    FRM_ProjectFile->hide();
    for (const plxtest::TBoxClicker::TSeen& seen : clicker.Seen)
        ADD_FAILURE() << "a box said: " << seen.Text;
    StopProgram();
}
}

TEST(WindowKeys, OnADesktopEscClosesTheFullScreenViewAndTheOutputScreenAndEscWithShiftOrCtrlDoesNot)
{
    plxtest::RunOnDesktop(EscInTheFullScreenWindows,
                          {plxtest::DesktopEnv("English", "1024x768"), plxtest::DesktopEnv("Chinese", "1366x768")});
}

// Every window walked with Tab: the focus goes round all the controls and
// comes back where it started, each once, and Shift+Tab goes the same way
// back; no list or box holds it.
namespace {
std::string Describe(const QWidget* w)
{
    std::string s = w->metaObject()->className();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        s += " '" + b->text().toStdString() + "'";
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return s + " @" + std::to_string(at.x()) + "," + std::to_string(at.y());
}

// The controls Tab goes through from start, until it comes back (or the
// limit, when it never does: a control that keeps Tab).
std::vector<QWidget*> TabChain(QWidget* start, Qt::Key key)
{
    std::vector<QWidget*> chain{start};
    for (int i = 0; i < 300; ++i) {
        plxtest::PressKey(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* f = QApplication::focusWidget();
        if (!f || f == start)
            break;
        // A date box takes Tab from one of its parts to the next first.
        if (f != chain.back())
            chain.push_back(f);
    }
    return chain;
}
}

TEST(WindowKeys, TabGoesRoundEveryWindowOnceAndShiftTabBack)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();

    const struct {
        const char* Name;
        TWndId Window;
        std::function<void()> Prepare;   // an entry opened, so that its fields are on
    } cases[] = {
        {"delegates", W_Members, [] { FRM_Members->BeginNew(); }},
        {"delegate groups", W_MemberGup, [] { FRM_MemberGup->NewGroup(); }},
        {"agenda", W_Calendar, [] { FRM_Calendar->NewEntry(); }},
        {"conference information", W_ConferenceInfo, {}},
        {"proposals", W_Proposal, [] { FRM_Proposal->NewProposal(); }},
        {"projection material", W_ProjectFile, [] { FRM_ProjectFile->NewItem(); }},
        {"key sign-in settings", W_SignSet, [] { FRM_SignSet->NewTask(); }},
        {"remote sign-in settings", W_SignByMemSet, [] { FRM_SignByMemSet->NewTask(); }},
        {"door terminals", W_DoorInfo, [] { FRM_DoorInfo->NewDoor(); }},
        {"seat assignment", W_SeatByMem, {}},
        {"sign-in control", W_SignControl, {}},
        {"vote control", W_VoteControl, {}},
        {"microphone control", W_MicControl, {}},
        {"reports", W_AllReport, {}},
        {"import", W_Import, {}},
        {"users", W_User, {}},
        {"connect to central unit", W_ConnHost, {}},
    };
    const bool dump = std::getenv("PLX_DUMP_TAB_CHAINS") != nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget* w = plxui::FormOf(c.Window);
        ASSERT_TRUE(ShowActive(w));
        if (c.Prepare)
            c.Prepare();
        QWidget* start = QApplication::focusWidget();
        if (!start || start->window() != w) {
            plxtest::PressKey(w, Qt::Key_Tab);
            start = QApplication::focusWidget();
        }
        ASSERT_TRUE(start && start->window() == w) << "nothing in the window takes the focus";
        const std::vector<QWidget*> forth = TabChain(start, Qt::Key_Tab);
        if (dump) {
            std::string all;
            for (QWidget* f : forth)
                all += "  " + Describe(f) + "\n";
            std::printf("== %s\n%s", c.Name, all.c_str());
        }
        EXPECT_EQ(QApplication::focusWidget(), start) << "Tab never came back; it stopped in "
                                                     << Describe(QApplication::focusWidget());
        const std::set<QWidget*> distinct(forth.begin(), forth.end());
        EXPECT_EQ(distinct.size(), forth.size()) << "a control took the focus twice in one round";
        for (QWidget* f : forth)
            EXPECT_EQ(f->window(), w) << Describe(f) << " is in another window";
        std::vector<QWidget*> back = TabChain(start, Qt::Key_Backtab);
        std::reverse(back.begin() + 1, back.end());
        EXPECT_EQ(back, forth) << "Shift+Tab does not go back the way Tab came";
        w->hide();
    }
    StopProgram();
}
