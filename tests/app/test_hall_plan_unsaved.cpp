// A hall plan changed in the editor and not saved, in the running program:
// marked with its label in sight, the mark gone when an undo brings back the
// saved plan and back with the redo; Back keeps it in the editor, marked; exiting the program or opening
// another project asks first whether to save it (Cancel keeps the program
// and the project open, Yes saves it into the project being left). Checked
// offscreen, and on a real X server with a window manager, where the seat is
// dragged and Back clicked with the real mouse through XTest.
#include "CoreFormsU.h"
#include "ProgramStart.h"
#include "ProjectFileFixture.h"
#include "TConfigU.h"
#include "UnitOnTheLine.h"
#include "TEditArrangeU.h"
#include "TFRM_FieldArrangeU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_SeatFastSetU.h"
#include "TFieldArrangePlanU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TUiUtilU.h"
#include "VaruU.h"
#include "XInput.h"
#include "XSession.h"

#include "BoxClicker.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// The top of the first seat of a project file.
std::string FirstSeatTop(const std::string& file)
{
    auto rows = plxtest::QueryRows(file, "select L013 from L12 order by L001 limit 1");
    return rows.empty() || rows[0].empty() ? "<none>" : rows[0].begin()->second;
}

int CountOf(const plxmsg::TRecorder& boxes, const std::string& text)
{
    return int(std::count_if(boxes.Boxes.begin(), boxes.Boxes.end(),
                             [&](const plxmsg::TBox& b) { return b.Text == text; }));
}

// The first seat of the editor's plan.
TOneSeat FirstSeat()
{
    TOneSeat s;
    TEditArrange::TScopedLock lock(*g_EditArrange);
    if (!g_EditArrange->Seats().empty())
        s.CopyFrom(g_EditArrange->Seats()[0].get());
    return s;
}

// Drags the plan from one point to another: with the real mouse on a
// display, else through the plan's mouse handlers.
void DragOnPlan(QPoint from, QPoint to)
{
    TFRM_FieldArrange& w = *FRM_FieldArrange;
    if (plxtest::OnXDisplay()) {
        namespace xi = plxtest::xinput;
        xi::MoveTo(w.m_pbPlan, from);
        xi::Press(1);
        xi::MoveTo(w.m_pbPlan, from + QPoint(2, 0));
        xi::MoveTo(w.m_pbPlan, (from + to) / 2);
        xi::MoveTo(w.m_pbPlan, to);
        xi::Release(1);
        xi::Settle();
        return;
    }
    w.PlanMousePress(Qt::LeftButton, Qt::NoModifier, from);
    w.PlanMouseMove(Qt::LeftButton, Qt::NoModifier, from + QPoint(2, 0));
    w.PlanMouseMove(Qt::LeftButton, Qt::NoModifier, (from + to) / 2);
    w.PlanMouseMove(Qt::LeftButton, Qt::NoModifier, to);
    w.PlanMouseRelease(Qt::LeftButton, to);
}

// Clicks a button of the editor's tool panel, scrolled into view: with the
// real mouse on a display.
void ClickOn(QPushButton* button)
{
    FRM_FieldArrange->m_sbxTools->ensureWidgetVisible(button);
    QApplication::processEvents();
    if (plxtest::OnXDisplay())
        plxtest::xinput::ClickOn(button);
    else
        plxtest::Click(button);
}

void ClickBack()
{
    ClickOn(FRM_FieldArrange->m_btnBack);
}

void UnsavedPlanIsAskedAboutAtExitAndOpen()
{
    const bool onX = plxtest::OnXDisplay();
    if (onX)
        ASSERT_TRUE(plxtest::xinput::Available()) << "the display has no XTest";
    plxtest::TTempDir dir;
    plxtest::TUnitOnTheLine unit;
    ASSERT_TRUE(unit.Ok());
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_MainForm->isVisible(); }));
    const std::string a = g_Config->GetLastProjectFileName();

    // Hall Layout with a saved plan of six seats.
    ASSERT_TRUE(plxui::ShowForm(W_FieldArrange));
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_FieldArrange->isVisible(); }, std::chrono::seconds(30)));
    QTimer::singleShot(0, [] {
        TFRM_SeatFastSet* d = FRM_SeatFastSet;
        d->m_seSeatCount->setValue(6);
        d->m_sePerRow->setValue(3);
        d->m_seHorzGap->setValue(20);
        d->m_seVertGap->setValue(20);
        d->m_rbDelegate->setChecked(true);
        d->OkClick();
    });
    FRM_FieldArrange->QuickSetupClick();
    ASSERT_EQ(g_EditArrange->SeatCount(), 6);
    ASSERT_TRUE(FRM_FieldArrange->SaveNow());
    const TOneSeat seat = FirstSeat();
    const std::string savedTop = std::to_string(seat.L013);
    ASSERT_EQ(FirstSeatTop(a), savedTop);
    // Another project holding the same plan.
    const std::string b = dir.File("b.plx");
    fs::copy_file(a, b);

    // A seat moved and the editor left with Back, without Save.
    // The save above was made in code, not by a click on the editor: the
    // editor is brought to the front as the operator's click would.
    if (onX) {
        FRM_FieldArrange->raise();
        FRM_FieldArrange->activateWindow();
        ASSERT_TRUE(plxtest::WaitUntil([] { return QApplication::activeWindow() == FRM_FieldArrange; },
                                       std::chrono::seconds(30)));
    }
    const QPoint centre(seat.L014 + seat.L015 / 2, seat.L013 + seat.L016 / 2);
    DragOnPlan(centre, centre + QPoint(150, 100));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return FirstSeat().L013 == seat.L013 + 100; })) << FirstSeat().L013;
    EXPECT_TRUE(FRM_FieldArrange->isWindowModified());
    // The label is seen without scrolling the tool panel.
    QLabel* label = FRM_FieldArrange->m_lblUnsaved;
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->visibleRegion().boundingRect(), label->rect());
    EXPECT_TRUE(FRM_FieldArrange->rect().contains(QRect(label->mapTo(FRM_FieldArrange, QPoint(0, 0)), label->size())));
    // Undone back to the saved plan, the mark goes; redone, it is back.
    ClickOn(FRM_FieldArrange->m_btnUndo);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return FirstSeat().L013 == seat.L013; }));
    EXPECT_FALSE(FRM_FieldArrange->isWindowModified());
    EXPECT_TRUE(label->isHidden());
    ClickOn(FRM_FieldArrange->m_btnRedo);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return FirstSeat().L013 == seat.L013 + 100; }));
    EXPECT_TRUE(FRM_FieldArrange->isWindowModified());
    EXPECT_TRUE(label->isVisible());
    ClickBack();
    ASSERT_TRUE(plxtest::WaitUntil([] { return !FRM_FieldArrange->isVisible(); }));
    EXPECT_EQ(FirstSeatTop(a), savedTop);

    // Exit asks about the plan first; Cancel keeps the program open and
    // asks nothing further.
    const std::string question = g_Language->FRM_FieldArrange_text84;
    boxes.Boxes.clear();
    boxes.Answers = {plxmsg::mrCancel};
    FRM_MainForm->close();
    EXPECT_TRUE(FRM_MainForm->isVisible()) << "the program ended";
    EXPECT_EQ(CountOf(boxes, question), 1);
    EXPECT_EQ(CountOf(boxes, g_Language->Msg1), 0) << "asked to exit after going back";
    EXPECT_EQ(FirstSeatTop(a), savedTop);

    // Opening another project asks too; Cancel stays in this one.
    boxes.Boxes.clear();
    boxes.Files = {b};
    boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(FRM_MainForm->OpenProject(), 0);
    EXPECT_EQ(CountOf(boxes, question), 1);
    EXPECT_EQ(g_Config->GetLastProjectFileName(), a);
    EXPECT_EQ(FirstSeat().L013, seat.L013 + 100) << "the plan is still in the editor";

    // Yes saves the plan into the project being left, then the other opens
    // with its own plan, not marked.
    boxes.Boxes.clear();
    boxes.Files = {b};
    boxes.Answers = {plxmsg::mrYes};
    EXPECT_EQ(FRM_MainForm->OpenProject(), 1);
    EXPECT_EQ(CountOf(boxes, question), 1);
    EXPECT_EQ(FirstSeatTop(a), std::to_string(seat.L013 + 100));
    EXPECT_EQ(g_Config->GetLastProjectFileName(), b);
    EXPECT_EQ(FirstSeat().L013, seat.L013);
    EXPECT_FALSE(FRM_FieldArrange->isWindowModified());

    // Nothing unsaved: exit asks only whether to exit.
    boxes.Boxes.clear();
    boxes.Answers = {plxmsg::mrCancel};
    FRM_MainForm->close();
    EXPECT_TRUE(FRM_MainForm->isVisible());
    EXPECT_EQ(CountOf(boxes, question), 0);
    EXPECT_EQ(CountOf(boxes, g_Language->Msg1), 1);

    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
}

TEST(HallPlanUnsaved, ExitAndOpenAskAboutAPlanChangedAndNotSaved)
{
    UnsavedPlanIsAskedAboutAtExitAndOpen();
}

// The same on a desktop: Xvfb with openbox at 1024 x 768, the seat dragged
// and Back clicked with the real mouse.
TEST(HallPlanUnsaved, OnADesktopARealDragThenBackThenExitAsks)
{
    plxtest::RunOnDesktop(UnsavedPlanIsAskedAboutAtExitAndOpen);
}
