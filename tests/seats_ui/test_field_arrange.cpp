// The hall-plan editor: quick setup, the press on the plan, drags with
// their outlines (move, rubber band, resize, seat tools), Esc, undo and
// redo, the property panel's checks, saving and reloading, seat export and
// import from the editor, and the window's look.
#include "FieldArrangeFixture.h"

#include "TFieldArrangeToolU.h"
#include "TOneUndoU.h"
#include "TRollupGroupU.h"
#include "TSeatCodesU.h"
#include "TSeatSheetU.h"
#include "TSeatsLoadStepsU.h"
#include "TextFit.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QWindow>

#include <climits>
#include <fstream>

namespace {
// The centre of seat j of a quick setup with gaps of 1 and 10 per row.
QPoint Centre(const TOneSeat& s)
{
    return QPoint(s.L014 + s.L015 / 2, s.L013 + s.L016 / 2);
}

std::vector<std::pair<int, int>> Positions(const TSeatVector& seats)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& s : seats)
        out.emplace_back(s.L014, s.L013);
    return out;
}

void SendKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}
}

// The keys of Quick hall setup, delivered to the control with the focus as
// the keyboard does: Enter in a number box presses OK with the number
// typed; Esc, wherever the focus is, cancels.
TEST_F(FieldArrangeTest, QuickSetupTakesEnterAsOkAndEscAsCancel)
{
    struct TCase {
        const char* Name;
        int Key;
        bool FocusOnRadio;
        size_t Seats;
    };
    const TCase cases[] = {
        {"Esc in a number box", Qt::Key_Escape, false, 0},
        {"Esc on a kind", Qt::Key_Escape, true, 0},
        {"Enter in a number box", Qt::Key_Return, false, 3},
        {"keypad Enter", Qt::Key_Enter, false, 6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto* d = FRM_SeatFastSet;
            d->m_seSeatCount->setValue(3);
            QWidget* to = c.FocusOnRadio ? static_cast<QWidget*>(d->m_rbDelegate) : d->m_seSeatCount;
            to->setFocus();
            SendKey(to, c.Key);
            closed = !d->isVisible();
            if (!closed)
                d->CancelClick();
        });
        Wnd().QuickSetupClick();
        EXPECT_TRUE(closed);
        EXPECT_EQ(Seats().size(), c.Seats);
    }
}

// First use: the defaults add nothing; 25 delegates, 10 a row, are three
// rows; a cancel lays out nothing; the hall-size boxes show the hall the
// plan got, so that a save writes it.
TEST_F(FieldArrangeTest, QuickSetupLaysOutRowsAndShowsTheHallSize)
{
    EXPECT_EQ(FRM_SeatFastSet->m_sePerRow->value(), 10);
    EXPECT_EQ(FRM_SeatFastSet->m_seSeatCount->value(), 0);
    EXPECT_TRUE(FRM_SeatFastSet->m_rbChairman->isChecked());
    QTimer::singleShot(0, [] { FRM_SeatFastSet->OkClick(); });
    Wnd().QuickSetupClick();
    EXPECT_TRUE(Seats().empty());

    QuickSetup(5, 5, 0, 1, 1, true);
    EXPECT_TRUE(Seats().empty());
    EXPECT_EQ(FRM_SeatFastSet->m_seSeatCount->value(), 5);   // kept for next time

    QuickSetup(25, 10, 1);
    TSeatVector s = Seats();
    ASSERT_EQ(s.size(), 25u);
    EXPECT_EQ(s[0].L003, 1);
    EXPECT_EQ(s[0].L001, "0001");
    EXPECT_EQ(s[10].L013, s[0].L013 + 61);
    EXPECT_EQ(s[20].L013, s[0].L013 + 122);
    EXPECT_EQ(s[24].L014, s[4].L014);
    EXPECT_EQ(Wnd().m_neHallWidth->value(), Map().HallWidth());
    EXPECT_EQ(Wnd().m_neHallHeight->value(), Map().HallHeight());
    EXPECT_EQ(Wnd().m_pbPlan->size(), QSize(Map().HallWidth(), Map().HallHeight()));
    EXPECT_TRUE(Wnd().m_btnUndo->isEnabled());

    // A quick setup asking for a larger hall gets it.
    QTimer::singleShot(0, [] {
        FRM_SeatFastSet->m_seHallWidth->setValue(2000);
        FRM_SeatFastSet->m_seHallHeight->setValue(1500);
        FRM_SeatFastSet->m_seSeatCount->setValue(0);
        FRM_SeatFastSet->OkClick();
    });
    Wnd().QuickSetupClick();
    EXPECT_EQ(Wnd().m_neHallWidth->value(), 2000);
    EXPECT_EQ(Wnd().m_neHallHeight->value(), 1500);
}

// What a left press starts: a rubber band on empty ground (selection and
// panel cleared), a move on a seat (selected alone, panel filled), a
// resize on a handle (selection kept); Ctrl toggles; a right press selects
// the seat under it for the pop-up menu.
TEST_F(FieldArrangeTest, APressOnThePlanChoosesWhatTheDragWillDo)
{
    QuickSetup(4, 4, 0);
    TSeatVector s = Seats();
    Press(Centre(s[1]));
    Release(Centre(s[1]));
    EXPECT_EQ(Wnd().m_DragMode, 1);
    EXPECT_EQ(SelectedCount(), 1u);
    EXPECT_TRUE(Wnd().m_neUnitId->isEnabled());
    EXPECT_EQ(Wnd().m_neSeatNumber->value(), 2);

    Press(QPoint(s[1].L014 + s[1].L015 + 2, s[1].L013 + s[1].L016 + 2));   // bottom-right handle, outside
    Release(QPoint(0, 0));
    EXPECT_EQ(Wnd().m_DragMode, 3);
    EXPECT_EQ(Wnd().m_ResizeHandle, 8);
    EXPECT_EQ(Wnd().m_ResizeSeatNo, s[1].L001);
    EXPECT_EQ(SelectedCount(), 1u);

    Press(Centre(s[2]), Qt::ControlModifier);
    Release(Centre(s[2]));
    EXPECT_EQ(SelectedCount(), 2u);
    Press(Centre(s[1]));   // on a selected seat: the whole selection moves
    Release(Centre(s[1]));
    EXPECT_EQ(SelectedCount(), 2u);
    EXPECT_EQ(Wnd().m_DragMode, 1);

    Press(QPoint(600, 600));
    Release(QPoint(600, 600));
    EXPECT_EQ(Wnd().m_DragMode, 2);
    EXPECT_EQ(SelectedCount(), 0u);
    EXPECT_FALSE(Wnd().m_neUnitId->isEnabled());
    EXPECT_TRUE(Wnd().m_ResizeSeatNo.empty());

    Wnd().PlanMousePress(Qt::RightButton, Qt::NoModifier, Centre(s[3]));
    EXPECT_EQ(SelectedCount(), 1u);
    EXPECT_TRUE(Wnd().m_miDeleteSeats->isEnabled());
    Wnd().m_pmPlan->hide();
    Wnd().PlanMousePress(Qt::RightButton, Qt::NoModifier, QPoint(600, 600));
    EXPECT_FALSE(Wnd().m_miDeleteSeats->isEnabled());
    EXPECT_EQ(SelectedCount(), 1u);
    Wnd().m_pmPlan->hide();
}

// While the selection is dragged only outlines show (drawn over the plan,
// the map's picture untouched); the release moves the seats by exactly the
// pointer's way, as one undo step that undo and redo take back and forth.
TEST_F(FieldArrangeTest, MovingShowsOutlinesAndMovesOnceAtTheEnd)
{
    QuickSetup(20, 10, 1);
    const TSeatVector before = Seats();
    Wnd().SelectAllClick();
    const QPoint from = Centre(before[0]);
    const QImage picture = Map().Bitmap().copy();
    const size_t undoBefore = g_UndoOpt->History().size();

    Press(from);
    MoveTo(from + QPoint(1, 0));
    MoveTo(from + QPoint(37, 21));
    ASSERT_EQ(Wnd().m_pbPlan->DottedOutlines().size(), 20u);
    EXPECT_EQ(Wnd().m_pbPlan->DottedOutlines()[0].topLeft(), QPoint(before[0].L014 + 37, before[0].L013 + 21));
    EXPECT_EQ(Positions(Seats()), Positions(before));
    EXPECT_EQ(Map().Bitmap(), picture);
    // The outline is on the screen: the plan as shown differs from the
    // map's picture where an outline runs.
    const QImage shown = Wnd().m_pbPlan->grab(QRect(0, 0, 300, 200)).toImage().convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int x = before[0].L014 + 37; x < before[0].L014 + 37 + 60; ++x)
        changed += (shown.pixel(x, before[0].L013 + 21) & 0xFFFFFF) != (picture.pixel(x, before[0].L013 + 21) & 0xFFFFFF);
    EXPECT_GT(changed, 10);
    plxtest::Shot(Wnd().m_pbPlan, "field_arrange_drag");

    Release(from + QPoint(37, 21));
    EXPECT_FALSE(Wnd().m_pbPlan->HasOutlines());
    TSeatVector after = Seats();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].L014, before[i].L014 + 37);
        EXPECT_EQ(after[i].L013, before[i].L013 + 21);
    }
    EXPECT_EQ(g_UndoOpt->History().size(), undoBefore + 1);

    Wnd().UndoClick();
    EXPECT_EQ(Positions(Seats()), Positions(before));
    EXPECT_TRUE(Wnd().m_btnRedo->isEnabled());
    Wnd().RedoClick();
    EXPECT_EQ(Positions(Seats()), Positions(after));
}

// Esc during a drag cancels it: nothing moves, nothing is recorded, the
// outlines go, and the rest of the drag does nothing.
TEST_F(FieldArrangeTest, EscCancelsADrag)
{
    QuickSetup(3, 3, 0);
    const TSeatVector before = Seats();
    const size_t undo = g_UndoOpt->History().size();
    struct TCase {
        const char* Name;
        QPoint From;
    } cases[] = {{"move", Centre(before[1])}, {"rubber band", QPoint(400, 400)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Press(c.From);
        MoveTo(c.From + QPoint(1, 1));
        MoveTo(c.From + QPoint(40, 40));
        ASSERT_TRUE(Wnd().m_pbPlan->HasOutlines());
        SendKey(Wnd().m_pbPlan, Qt::Key_Escape);
        EXPECT_FALSE(Wnd().Dragging());
        EXPECT_FALSE(Wnd().m_pbPlan->HasOutlines());
        MoveTo(c.From + QPoint(60, 60));
        EXPECT_FALSE(Wnd().m_pbPlan->HasOutlines());
        Release(c.From + QPoint(60, 60));
        EXPECT_EQ(Positions(Seats()), Positions(before));
        EXPECT_EQ(g_UndoOpt->History().size(), undo);
    }
    EXPECT_TRUE(Wnd().isVisible());   // Esc went to the drag, not to the window
}

// A rubber band selects the seats it touches whichever way it is drawn;
// with Ctrl it toggles them.
TEST_F(FieldArrangeTest, RubberBandSelectsTheSeatsItTouches)
{
    QuickSetup(10, 10, 0, 1, 40);
    TSeatVector s = Seats();
    const QPoint a(s[2].L014 + 10, s[2].L013 + s[2].L016 + 20);   // below seats 2..4
    const QPoint b(s[4].L014 + 10, s[4].L013 - 20);               // above them
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        Press(QPoint(700, 600));
        Release(QPoint(700, 600));
        ASSERT_EQ(SelectedCount(), 0u);
        Press(from);
        MoveTo(from + QPoint(0, -1));
        MoveTo(to);
        EXPECT_FALSE(Wnd().m_pbPlan->SolidOutline().isNull());
        Release(to);
        EXPECT_EQ(SelectedCount(), 3u);
        EXPECT_EQ(Wnd().m_neSeatNumber->value(), 3);   // the panel shows the first selected
    }
    Drag(QPoint(s[3].L014 + 5, s[3].L013 + s[3].L016 + 30), QPoint(s[5].L014 + 5, s[5].L013 + 5),
         Qt::ControlModifier);
    EXPECT_EQ(SelectedCount(), 2u);   // 3 and 4 left, 5 joined
}

// A resize drags the handle that was pressed and changes the seat that
// handle belongs to, even right after another seat was resized.
TEST_F(FieldArrangeTest, ResizeChangesTheSeatWhoseHandleWasPressed)
{
    QuickSetup(3, 3, 0, 20, 20);
    TSeatVector s = Seats();
    Press(Centre(s[0]));
    Release(Centre(s[0]));
    const QPoint br(s[0].L014 + 60, s[0].L013 + 60);
    Press(br);
    MoveTo(br + QPoint(1, 1));
    MoveTo(br + QPoint(15, 25));
    EXPECT_EQ(Wnd().m_pbPlan->SolidOutline(), QRect(QPoint(s[0].L014, s[0].L013), br + QPoint(15, 25)));
    Release(br + QPoint(15, 25));
    EXPECT_EQ(SeatAt(0)->L015, 75);
    EXPECT_EQ(SeatAt(0)->L016, 85);

    // Seat 2 chosen, its right edge handle pulled: only its width changes.
    Press(Centre(s[2]));
    Release(Centre(s[2]));
    const QPoint right(s[2].L014 + 60, s[2].L013 + 30);
    Press(right);
    MoveTo(right + QPoint(1, 0));
    MoveTo(right + QPoint(-20, 40));
    Release(right + QPoint(-20, 40));
    EXPECT_EQ(SeatAt(2)->L015, 40);
    EXPECT_EQ(SeatAt(2)->L016, 60);
    EXPECT_EQ(SeatAt(0)->L015, 75);
    Wnd().UndoClick();
    EXPECT_EQ(SeatAt(2)->L015, 60);
}

// A seat tool dragged over the plan shows the seat's outline under the
// pointer and leaves nothing when it goes back out; dropped, it adds a
// seat centred on the pointer, one undo step.
TEST_F(FieldArrangeTest, ASeatToolDroppedOnThePlanAddsASeat)
{
    auto* tool = Wnd().m_imgDelegateTool;
    Wnd().m_sbxPlan->horizontalScrollBar()->setValue(0);
    const QPoint at(200, 150);
    Wnd().ToolDragMove(tool, tool->mapToGlobal(QPoint(30, 30)));
    EXPECT_FALSE(Wnd().m_pbPlan->HasOutlines());
    Wnd().ToolDragMove(tool, Global(at));
    ASSERT_EQ(Wnd().m_pbPlan->DottedOutlines().size(), 1u);
    EXPECT_EQ(Wnd().m_pbPlan->DottedOutlines()[0], QRect(QPoint(170, 120), QPoint(230, 180)));
    Wnd().ToolDragMove(tool, tool->mapToGlobal(QPoint(30, 30)));
    EXPECT_FALSE(Wnd().m_pbPlan->HasOutlines());
    Wnd().ToolDragMove(tool, Global(at));
    Wnd().ToolDragEnd(tool, Global(at));
    EXPECT_FALSE(Wnd().m_pbPlan->HasOutlines());
    TSeatVector s = Seats();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].L003, 1);
    EXPECT_EQ(s[0].L014, 170);
    EXPECT_EQ(s[0].L013, 120);
    EXPECT_EQ(s[0].L001, "0001");
    EXPECT_EQ(g_UndoOpt->History().size(), 1u);

    // Near the corner the seat starts above and left of the plan.
    Wnd().ToolDragMove(Wnd().m_imgChairmanTool, Global(QPoint(10, 10)));
    Wnd().ToolDragEnd(Wnd().m_imgChairmanTool, Global(QPoint(10, 10)));
    ASSERT_EQ(Seats().size(), 2u);
    EXPECT_EQ(Seats()[1].L014, -20);
    EXPECT_EQ(Seats()[1].L003, 0);
    // A drop outside the plan adds nothing.
    Wnd().ToolDragMove(tool, Global(at));
    Wnd().ToolDragEnd(tool, tool->mapToGlobal(QPoint(30, 30)));
    EXPECT_EQ(Seats().size(), 2u);
    Wnd().UndoClick();
    ASSERT_EQ(Seats().size(), 1u);
    EXPECT_EQ(Seats()[0].L014, 170);
    Wnd().RedoClick();
    EXPECT_EQ(Seats().size(), 2u);
}

// The panel refuses a unit ID outside 1..3999, one another seat has, and
// one given to several seats at once; what it applies is one undo step.
TEST_F(FieldArrangeTest, ThePanelChecksUnitIdsAndRecordsItsEdits)
{
    QuickSetup(3, 3, 0);
    Press(Centre(Seats()[0]));
    Release(Centre(Seats()[0]));
    struct TCase {
        int Value;
        bool Accepted;
    } cases[] = {{0, false}, {4000, false}, {2, false}, {3999, true}, {7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        m_Boxes.Boxes.clear();
        Wnd().m_neUnitId->setValue(c.Value);
        SendKey(Wnd().m_neUnitId, Qt::Key_Return);
        EXPECT_EQ(SeatAt(0)->L002, c.Accepted ? std::to_string(c.Value) : std::string(SeatAt(0)->L002));
        EXPECT_EQ(m_Boxes.Boxes.size(), c.Accepted ? 0u : 1u);
        if (!c.Accepted)
            EXPECT_EQ(Wnd().m_neUnitId->value(), std::stoi(SeatAt(0)->L002));
    }
    EXPECT_EQ(SeatAt(0)->L002, "7");
    Wnd().SelectAllClick();
    EXPECT_EQ(Wnd().m_neSeatNumber->value(), 1);   // the panel shows the seat it changes
    m_Boxes.Boxes.clear();
    Wnd().m_neUnitId->setValue(100);
    SendKey(Wnd().m_neUnitId, Qt::Key_Return);
    EXPECT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(SeatAt(1)->L002, "2");

    // Width 12000 typed: 10000 for every selected seat, one undo step.
    const size_t undo = g_UndoOpt->History().size();
    Wnd().m_neWidth->findChild<QLineEdit*>()->setText("12000");
    SendKey(Wnd().m_neWidth, Qt::Key_Return);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(SeatAt(i)->L015, 10000);
    EXPECT_EQ(g_UndoOpt->History().size(), undo + 1);
    Wnd().m_edZone->setText("B");
    SendKey(Wnd().m_edZone, Qt::Key_Return);
    Wnd().m_cbState->setCurrentIndex(3);
    emit Wnd().m_cbState->activated(3);
    EXPECT_EQ(SeatAt(2)->L010, "B");
    EXPECT_EQ(SeatAt(2)->L008, 3);
    Wnd().UndoClick();
    Wnd().UndoClick();
    EXPECT_EQ(SeatAt(2)->L008, 1);
    EXPECT_EQ(SeatAt(2)->L010, "");
    Wnd().UndoClick();
    EXPECT_EQ(SeatAt(2)->L015, 60);
    // After undo nothing is selected: the panel shows that.
    EXPECT_EQ(Wnd().m_neSeatNumber->value(), 0);
}

// The distribute buttons' hints name the direction their glyph and their
// operation go, in both languages.
TEST_F(FieldArrangeTest, DistributeHintsAreTheRightWayRound)
{
    EXPECT_EQ(Wnd().m_btnDistributeVert->toolTip().toStdString(), "垂直均分");
    EXPECT_EQ(Wnd().m_btnDistributeHorz->toolTip().toStdString(), "水平均分");
    TLanguage english(g_AppPath, "English");
    EXPECT_EQ(english.FRM_FieldArrange_text15, "Distribute vertically");
    EXPECT_EQ(english.FRM_FieldArrange_text19, "Distribute horizontally");
}

namespace {
struct TPlan {
    std::vector<std::vector<std::string>> Seats;
    std::string Background;
    bool operator==(const TPlan& o) const { return Seats == o.Seats && Background == o.Background; }
};
}

class FieldArrangeFlow : public FieldArrangeTest {
protected:
    TPlan Plan(TEditArrange& m)
    {
        TPlan p;
        TEditArrange::TScopedLock lock(m);
        for (const auto& s : m.Seats())
            p.Seats.push_back(plxreports::TSeatSheet::CellsOf(*s));
        p.Background = m.Background();
        return p;
    }
    // Runs a step; undo gives back the plan before it, redo the plan after.
    void Step(const char* name, const std::function<void()>& step)
    {
        SCOPED_TRACE(name);
        const TPlan before = Plan(Map());
        step();
        const TPlan after = Plan(Map());
        ASSERT_FALSE(after == before);
        Wnd().UndoClick();
        EXPECT_TRUE(Plan(Map()) == before);
        Wnd().RedoClick();
        EXPECT_TRUE(Plan(Map()) == after);
    }
    void SelectBand(QPoint a, QPoint b)
    {
        Press(QPoint(Map().HallWidth() - 5, Map().HallHeight() - 5));
        Release(QPoint(Map().HallWidth() - 5, Map().HallHeight() - 5));
        Reveal(a);
        Drag(a, b);
    }
    bool Save()
    {
        Wnd().SaveClick();
        return plxtest::WaitUntil([] { return !FRM_SeatSaveProc->isVisible(); });
    }
};

// An operator lays out 300 seats, moves a block, resizes one, aligns a row,
// sets a unit ID and a background picture, saves, and a fresh start finds
// the plan as saved. Every step undoes and redoes exactly.
TEST_F(FieldArrangeFlow, APlanLaidOutAndSavedComesBackAfterARestart)
{
    Step("quick setup", [&] { QuickSetup(300, 20, 1, 4, 10); });
    ASSERT_EQ(Seats().size(), 300u);
    const TSeatVector s = Seats();
    Step("move a block", [&] {
        SelectBand(QPoint(0, s[0].L013 + 5), QPoint(s[4].L014 + 5, s[20].L013 + 5));   // seats 0-4, 20-24
        ASSERT_EQ(SelectedCount(), 10u);
        Reveal(Centre(s[0]));
        Drag(Centre(s[0]), Centre(s[0]) + QPoint(500, 300));
    });
    EXPECT_EQ(SeatAt(0)->L013, s[0].L013 + 300);
    EXPECT_EQ(SeatAt(21)->L014, s[21].L014 + 500);
    Step("resize one", [&] {
        Reveal(Centre(s[45]));
        Press(Centre(s[45]));
        Release(Centre(s[45]));
        const QPoint h(s[45].L014 + 30, s[45].L013 + 60);   // bottom middle
        Drag(h, h + QPoint(0, 25));
    });
    EXPECT_EQ(SeatAt(45)->L016, 85);
    Step("align a row", [&] {
        SelectBand(QPoint(s[44].L014 + 5, s[40].L013 - 5), QPoint(s[48].L014 + 5, s[40].L013 + 10));
        ASSERT_EQ(SelectedCount(), 5u);
        Wnd().AlignClick(6);   // bottoms
    });
    Step("unit ID", [&] {
        Reveal(Centre(s[60]));
        Press(Centre(s[60]));
        Release(Centre(s[60]));
        Wnd().m_neUnitId->setValue(3001);
        SendKey(Wnd().m_neUnitId, Qt::Key_Return);
    });
    EXPECT_EQ(SeatAt(60)->L002, "3001");
    const std::string bmp = m_Dir.File("hall.bmp");
    QImage hall(1500, 1400, QImage::Format_RGB32);
    hall.fill(QColor(200, 220, 240));
    ASSERT_TRUE(hall.save(QString::fromStdString(bmp), "BMP"));
    Step("background", [&] {
        m_Boxes.Files = {bmp};
        Wnd().BackgroundClick();
    });
    EXPECT_GE(Wnd().m_neHallWidth->value(), 1500);

    const TPlan saved = Plan(Map());
    const int width = Wnd().m_neHallWidth->value(), height = Wnd().m_neHallHeight->value();
    m_Boxes.Boxes.clear();
    ASSERT_TRUE(Save());
    // Confirmed as every save is, and nothing else said.
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Information);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg151);
    EXPECT_EQ(StoredSeats().size(), 300u);

    TEditArrange restarted(g_AppPath + "Images/");
    ASSERT_EQ(restarted.LoadBackground(), 1);
    ASSERT_EQ(restarted.LoadSeats(), 1);
    EXPECT_TRUE(Plan(restarted) == saved);
    EXPECT_EQ(restarted.HallWidth(), width);
    EXPECT_EQ(restarted.HallHeight(), height);
}

// A save that fails is told to the operator; the plan stays in the editor
// and the seat table as it was.
TEST_F(FieldArrangeFlow, AFailedSaveIsShownAndThePlanKept)
{
    QuickSetup(4, 4, 0);
    ASSERT_TRUE(Save());
    ASSERT_EQ(StoredSeats().size(), 4u);
    m_Boxes.Boxes.clear();
    QuickSetup(2, 2, 1);
    SeatAt(5)->L004 = std::string(101, 'x');   // too long for its column
    ASSERT_TRUE(Save());
    ASSERT_TRUE(plxtest::WaitUntil([this] { return !m_Boxes.Boxes.empty(); }));
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Error);
    EXPECT_NE(m_Boxes.Boxes[0].Text.find("L004"), std::string::npos) << m_Boxes.Boxes[0].Text;
    EXPECT_EQ(Seats().size(), 6u);
    EXPECT_EQ(StoredSeats().size(), 4u);
    for (const auto& b : m_Boxes.Boxes)
        EXPECT_NE(b.Text, g_Language->Msg151) << "a failed save is not confirmed";
}

// Export from the editor writes the saved seats to the chosen file; import
// of that sheet gives back the same plan, which the editor shows.
TEST_F(FieldArrangeFlow, ExportAndImportFromTheEditorRoundTrip)
{
    QuickSetup(30, 10, 1);
    Wnd().SelectAllClick();
    Wnd().AlignClick(0);
    ASSERT_TRUE(Save());
    ASSERT_FALSE(m_Boxes.Boxes.empty());
    EXPECT_EQ(m_Boxes.Boxes.back().Text, g_Language->Msg151);   // the save is confirmed
    const TPlan saved = Plan(Map());

    const std::string file = m_Dir.File("seats");
    m_Boxes.Files = {file};
    m_Boxes.Boxes.clear();
    Wnd().ExportClick();
    ASSERT_TRUE(plxfile::FileExists(file + ".xlsx"));
    EXPECT_FALSE(plxfile::FileExists(file));
    // Confirmed as every save is.
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Information);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg75);
    m_Boxes.Boxes.clear();

    // Asked before replacing; No leaves the file alone.
    const auto size = std::filesystem::file_size(file + ".xlsx");
    m_Boxes.Files = {file + ".xlsx"};
    m_Boxes.Answers = {plxmsg::mrNo};
    Wnd().ExportClick();
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
    EXPECT_EQ(std::filesystem::file_size(file + ".xlsx"), size);

    Wnd().SelectAllClick();
    Wnd().DeleteSeatsClick();
    ASSERT_TRUE(Save());
    ASSERT_TRUE(StoredSeats().empty());
    m_Boxes.Files = {file + ".xlsx"};
    Wnd().ImportClick();
    ASSERT_TRUE(plxtest::WaitUntil([this] { return Seats().size() == 30u; }));
    EXPECT_TRUE(Plan(Map()) == saved);
    EXPECT_EQ(StoredSeats().size(), 30u);
    EXPECT_EQ(g_UndoOpt->History().size(), 0u);   // the import starts a new history
}

// The plan-loaded code empties the undo history and shows the loaded plan.
TEST_F(FieldArrangeFlow, APlanLoadRefreshesTheEditor)
{
    QuickSetup(6, 3, 0);
    ASSERT_TRUE(Save());
    Wnd().SelectAllClick();
    Wnd().DeleteSeatsClick();
    ASSERT_TRUE(Seats().empty());
    ASSERT_EQ(Map().LoadSeats(), 1);
    PostMessage(Wnd().Handle(), plxseats::kStepPlanDone, 0, 0);
    ASSERT_TRUE(plxtest::WaitUntil([this] { return g_UndoOpt->History().empty(); }));
    EXPECT_EQ(Seats().size(), 6u);
    EXPECT_FALSE(Wnd().m_btnUndo->isEnabled());
    EXPECT_FALSE(Wnd().m_btnRedo->isEnabled());
}

// A plan changed and not saved is marked as desktop editors mark a changed
// document ("*" after the title, a label under the commands) until it is
// saved or loaded again; Back keeps the change and its mark. Before the
// program ends or the project is left the operator is asked about it:
// Cancel goes back, No leaves it unsaved, Yes saves it as Save does.
class FieldArrangeUnsaved : public FieldArrangeFlow {
protected:
    // Whether the plan is marked: the window-modified mark (the title bar
    // shows "*" after the title) and the label, which must agree.
    bool Marked()
    {
        const bool starred = Wnd().isWindowModified();
        EXPECT_EQ(Wnd().windowTitle().toStdString(), g_Language->FRM_FieldArrange_text1 + "[*]");
        if (QWindow* h = Wnd().windowHandle())
            EXPECT_EQ(h->title().toStdString(), g_Language->FRM_FieldArrange_text1 + (starred ? "*" : ""));
        EXPECT_EQ(starred, !Wnd().m_lblUnsaved->isHidden()) << "the title and the label disagree";
        EXPECT_EQ(Wnd().m_lblUnsaved->text().toStdString(), g_Language->FRM_FieldArrange_text83);
        return starred;
    }
    int StoredTop(size_t i)
    {
        const TSeatVector stored = StoredSeats();
        return i < stored.size() ? stored[i].L013 : -1;
    }
    void MarkedUntilSavedAndAskedAbout()
    {
        ASSERT_FALSE(g_Language->FRM_FieldArrange_text83.empty());
        ASSERT_FALSE(g_Language->FRM_FieldArrange_text84.empty());
        EXPECT_FALSE(Marked());
        QuickSetup(6, 3, 1);
        EXPECT_TRUE(Marked());
        ASSERT_TRUE(Save());
        EXPECT_FALSE(Marked());
        const TOneSeat s = Seats()[0];
        Reveal(Centre(s));
        Drag(Centre(s), Centre(s) + QPoint(0, 200));
        ASSERT_EQ(SeatAt(0)->L013, s.L013 + 200);
        EXPECT_TRUE(Marked());
        Wnd().BackClick();
        ASSERT_FALSE(Wnd().isVisible());
        Wnd().show();
        QApplication::processEvents();
        EXPECT_EQ(SeatAt(0)->L013, s.L013 + 200);
        EXPECT_TRUE(Marked()) << "Back keeps the change and its mark";

        m_Boxes.Boxes.clear();
        m_Boxes.Answers = {plxmsg::mrCancel};
        EXPECT_FALSE(Wnd().SettleUnsavedPlan()) << "Cancel goes back";
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->FRM_FieldArrange_text84);
        EXPECT_EQ(m_Boxes.Boxes[0].Buttons, plxmsg::mbYes | plxmsg::mbNo | plxmsg::mbCancel);
        m_Boxes.Answers = {plxmsg::mrNo};
        EXPECT_TRUE(Wnd().SettleUnsavedPlan()) << "No leaves the plan unsaved and goes on";
        EXPECT_EQ(StoredTop(0), s.L013);
        EXPECT_TRUE(Marked());
        m_Boxes.Boxes.clear();
        m_Boxes.Answers = {plxmsg::mrYes};
        EXPECT_TRUE(Wnd().SettleUnsavedPlan());
        EXPECT_EQ(StoredTop(0), s.L013 + 200) << "Yes saves the plan";
        EXPECT_FALSE(Marked());
        ASSERT_FALSE(m_Boxes.Boxes.empty());
        EXPECT_EQ(m_Boxes.Boxes.back().Text, g_Language->Msg151);   // confirmed as Save confirms
        m_Boxes.Boxes.clear();
        EXPECT_TRUE(Wnd().SettleUnsavedPlan());
        EXPECT_TRUE(m_Boxes.Boxes.empty()) << "a saved plan asks nothing";

        // Every kind of change marks the plan, also an undo and the hall
        // size (which the history does not hold); a load of the plan from
        // the project file clears the mark.
        const std::pair<const char*, std::function<void()>> changes[] = {
            {"undo", [&] { Wnd().UndoClick(); }},
            {"redo", [&] { Wnd().RedoClick(); }},
            {"hall size", [&] {
                 Wnd().HallEditClick();
                 Wnd().m_neHallWidth->setValue(Map().HallWidth() + 100);
                 Wnd().ApplyHallSize();
             }},
            {"delete", [&] {
                 Wnd().SelectAllClick();
                 Wnd().DeleteSeatsClick();
             }},
        };
        for (const auto& [name, change] : changes) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(Save());
            ASSERT_FALSE(Marked());
            change();
            EXPECT_TRUE(Marked());
        }
        ASSERT_EQ(plxseatload::LoadEditArrange(), 1);
        PostMessage(Wnd().Handle(), plxseats::kStepPlanDone, 0, 0);
        EXPECT_TRUE(plxtest::WaitUntil([this] { return !Wnd().isWindowModified(); }));
        EXPECT_FALSE(Marked());

        // A save that fails leaves the plan marked, and Yes to the question
        // then keeps the program and the project open.
        QuickSetup(1, 1, 1);
        ASSERT_EQ(Seats().size(), 7u);
        SeatAt(6)->L004 = std::string(101, 'x');   // too long for its column
        m_Boxes.Boxes.clear();
        m_Boxes.Answers = {plxmsg::mrYes};
        EXPECT_FALSE(Wnd().SettleUnsavedPlan());
        EXPECT_TRUE(Marked());
        EXPECT_EQ(StoredSeats().size(), 6u);
    }

    // The mark follows whether the plan differs from the project file: an
    // undo back to the saved plan clears it, as does an import (the plan is
    // then the file's); an undo past the save, or back to a state the save
    // came after, keeps it. Nothing is asked then about a plan that equals
    // the file.
    void MarkFollowsTheFile()
    {
        QuickSetup(6, 3, 1);
        ASSERT_TRUE(Save());
        ASSERT_FALSE(Marked());
        auto move = [&] {
            const TOneSeat s = *SeatAt(0);
            Reveal(Centre(s));
            Drag(Centre(s), Centre(s) + QPoint(0, 40));
            ASSERT_EQ(SeatAt(0)->L013, s.L013 + 40);
        };
        auto asksNothing = [&] {
            m_Boxes.Boxes.clear();
            EXPECT_TRUE(Wnd().SettleUnsavedPlan());
            EXPECT_TRUE(m_Boxes.Boxes.empty()) << "asked about a plan that equals the file";
        };
        const struct {
            const char* Name;
            std::function<void()> Step;
            bool Marked;
        } steps[] = {
            {"a move", move, true},
            {"undone back to the saved plan", [&] { Wnd().UndoClick(); }, false},
            {"redone", [&] { Wnd().RedoClick(); }, true},
            {"undone again", [&] { Wnd().UndoClick(); }, false},
            {"another move in place of the undone one", move, true},
            {"that undone", [&] { Wnd().UndoClick(); }, false},
            {"moved and saved", [&] { move(); ASSERT_TRUE(Save()); }, false},
            {"undone past the save", [&] { Wnd().UndoClick(); }, true},
            {"a move where the saved state was undone", move, true},
            {"undone: the state before the save, not the file", [&] { Wnd().UndoClick(); }, true},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.Name);
            step.Step();
            EXPECT_EQ(Marked(), step.Marked);
            if (!step.Marked)
                asksNothing();
        }

        // Import seats: the plan is then the project file's.
        ASSERT_TRUE(Save());
        const std::string file = m_Dir.File("seats");
        m_Boxes.Files = {file};
        Wnd().ExportClick();
        ASSERT_TRUE(plxfile::FileExists(file + ".xlsx"));
        move();
        QuickSetup(2, 2, 0);
        Wnd().HallEditClick();   // a change beside the undo history
        Wnd().m_neHallWidth->setValue(Map().HallWidth() + 100);
        Wnd().ApplyHallSize();
        ASSERT_TRUE(Marked());
        m_Boxes.Boxes.clear();
        m_Boxes.Files = {file + ".xlsx"};
        m_Boxes.Answers = {plxmsg::mrYes};
        Wnd().ImportClick();
        ASSERT_TRUE(plxtest::WaitUntil([this] { return Seats().size() == 6u && !FRM_SeatImportProc->isVisible(); }));
        QApplication::processEvents();
        EXPECT_FALSE(Marked()) << "the imported plan is the file's";
        asksNothing();
    }
};

class FieldArrangeUnsavedEnglish : public FieldArrangeUnsaved {
protected:
    std::string Language() const override { return "English"; }
};

TEST_F(FieldArrangeUnsaved, AChangedPlanIsMarkedUntilSavedAndAskedAboutBeforeLeaving)
{
    MarkedUntilSavedAndAskedAbout();
}

TEST_F(FieldArrangeUnsavedEnglish, AChangedPlanIsMarkedUntilSavedAndAskedAboutBeforeLeaving)
{
    MarkedUntilSavedAndAskedAbout();
}

TEST_F(FieldArrangeUnsaved, TheMarkFollowsWhetherThePlanDiffersFromTheFile)
{
    MarkFollowsTheFile();
}

TEST_F(FieldArrangeUnsavedEnglish, TheMarkFollowsWhetherThePlanDiffersFromTheFile)
{
    MarkFollowsTheFile();
}

// The label of a plan not saved is seen without scrolling, on the screens
// the program is used on, however the tool panel is scrolled.
TEST_F(FieldArrangeUnsaved, TheLabelIsSeenWithoutScrolling)
{
    QuickSetup(6, 3, 1);
    ASSERT_TRUE(Marked());
    QLabel* label = Wnd().m_lblUnsaved;
    for (const QSize screen : {QSize(1024, 768), QSize(1366, 768)}) {
        Wnd().resize(screen);
        for (auto* g : Wnd().m_gbState)
            g->SetRolledUp(false);   // a panel far taller than the window
        for (const int scrolled : {0, INT_MAX}) {
            Wnd().m_sbxTools->verticalScrollBar()->setValue(scrolled);
            QApplication::processEvents();
            SCOPED_TRACE(std::to_string(screen.width()) + (scrolled ? " scrolled to the end" : " at the top"));
            EXPECT_EQ(label->visibleRegion().boundingRect(), label->rect());
            const QRect inWindow(label->mapTo(&Wnd(), QPoint(0, 0)), label->size());
            EXPECT_TRUE(Wnd().rect().contains(inWindow)) << inWindow.y() << " of " << Wnd().height();
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
        }
        plxtest::Shot(&Wnd(), "field_arrange_unsaved_" + std::to_string(screen.width()));
    }
}

// Import seats writes the project file at once and cannot be undone: it
// asks first, naming the seats of the plan that go; No changes nothing. A
// plan without seats is imported without a question.
TEST_F(FieldArrangeFlow, ImportAsksBeforeItReplacesThePlansSeats)
{
    QuickSetup(30, 10, 1);
    ASSERT_TRUE(Save());
    const std::string file = m_Dir.File("seats");
    m_Boxes.Files = {file};
    Wnd().ExportClick();
    ASSERT_TRUE(plxfile::FileExists(file + ".xlsx"));
    QuickSetup(5, 5, 0);   // not saved: 35 seats in the plan, 30 in the file
    ASSERT_EQ(Seats().size(), 35u);
    const size_t undoable = g_UndoOpt->History().size();

    m_Boxes.Boxes.clear();
    m_Boxes.Files = {file + ".xlsx"};
    m_Boxes.Answers = {plxmsg::mrNo};
    Wnd().ImportClick();
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Confirmation);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, QString::fromStdString(g_Language->FRM_FieldArrange_text85).arg(35).toStdString());
    EXPECT_NE(m_Boxes.Boxes[0].Text.find("35"), std::string::npos);
    EXPECT_FALSE(FRM_SeatImportProc->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(Seats().size(), 35u);
    EXPECT_EQ(StoredSeats().size(), 30u);
    EXPECT_EQ(g_UndoOpt->History().size(), undoable);

    m_Boxes.Boxes.clear();
    m_Boxes.Files = {file + ".xlsx"};
    m_Boxes.Answers = {plxmsg::mrYes};
    Wnd().ImportClick();
    ASSERT_TRUE(plxtest::WaitUntil([this] { return Seats().size() == 30u && !FRM_SeatImportProc->isVisible(); }));
    EXPECT_EQ(StoredSeats().size(), 30u);

    Wnd().SelectAllClick();
    Wnd().DeleteSeatsClick();
    ASSERT_TRUE(Save());
    m_Boxes.Boxes.clear();
    m_Boxes.Files = {file + ".xlsx"};
    Wnd().ImportClick();
    ASSERT_TRUE(plxtest::WaitUntil([this] { return Seats().size() == 30u; }));
    for (const auto& b : m_Boxes.Boxes)
        EXPECT_NE(b.Kind, plxmsg::TKind::Confirmation) << b.Text;
}

// The window as its operator sees it: a plan of a few hundred seats, one
// selected, the hall and seat groups open.
class FieldArrangeLook : public FieldArrangeTest {
protected:
    void Look(const std::string& name)
    {
        QuickSetup(360, 24, 1, 4, 4);
        const TOneSeat first = Seats()[0];
        Press(Centre(first));
        Release(Centre(first));
        Wnd().m_gbHall->SetRolledUp(false);
        Wnd().m_gbState[1]->SetRolledUp(false);
        QApplication::processEvents();
        plxtest::ExpectTextsFit(&Wnd(), name);
        plxtest::Shot(&Wnd(), name);
        // Every label shows its whole text.
        for (QLabel* l : Wnd().m_SeatLabels)
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width() + 2) << l->text().toStdString();
        for (QPushButton* b : {Wnd().m_btnUndo, Wnd().m_btnQuickSetup, Wnd().m_btnImport, Wnd().m_btnExport,
                               Wnd().m_btnSeatAssign, Wnd().m_btnBack, Wnd().m_btnBackground, Wnd().m_btnFont})
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width() - 8) << b->text().toStdString();
        // A large screen.
        Wnd().resize(1600, 1000);
        QApplication::processEvents();
        plxtest::ExpectTextsFit(&Wnd(), name + "_large");
        plxtest::Shot(&Wnd(), name + "_large");
        FRM_SeatFastSet->show();
        QApplication::processEvents();
        plxtest::ExpectTextsFit(FRM_SeatFastSet, name + "_quick_setup");
        plxtest::Shot(FRM_SeatFastSet, name + "_quick_setup");
        // Its labels take the gap before their fields rather than a smaller
        // font, and end before them.
        const TFRM_SeatFastSet& q = *FRM_SeatFastSet;
        const QSpinBox* fields[6] = {q.m_seHallWidth, q.m_seHallHeight, q.m_seSeatCount,
                                     q.m_sePerRow,    q.m_seHorzGap,    q.m_seVertGap};
        for (int i = 0; i < 6; ++i) {
            const QLabel* l = q.m_Labels[i];
            SCOPED_TRACE(l->text().toStdString());
            EXPECT_EQ(l->font().pointSize(), QApplication::font(l).pointSize());
            EXPECT_LT(l->geometry().right(), fields[i]->x());
        }
        FRM_SeatFastSet->CancelClick();
    }
};

TEST_F(FieldArrangeLook, Chinese)
{
    Look("field_arrange_zh");
}

class FieldArrangeLookEnglish : public FieldArrangeLook {
protected:
    std::string Language() const override { return "English"; }
};

TEST_F(FieldArrangeLookEnglish, English)
{
    Look("field_arrange_en");
}

// Every entry of the seat panel's lists shows whole in its box beside the
// arrow (the state list's "Disabled" was cut to "Disablec").
TEST_F(FieldArrangeLookEnglish, TheSeatPanelListsShowTheirEntriesWhole)
{
    QuickSetup(1, 1, 0);
    Press(Centre(Seats()[0]));
    Release(Centre(Seats()[0]));
    QApplication::processEvents();
    for (QComboBox* c : {Wnd().m_cbState, Wnd().m_cbPictureBack, Wnd().m_cbShowUnitId, Wnd().m_cbCaptionAlign,
                         Wnd().m_cbDisplay}) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        for (int i = 0; i < c->count(); ++i)
            EXPECT_LE(QFontMetrics(c->font()).horizontalAdvance(c->itemText(i)), field.width())
                << c->itemText(i).toStdString();
    }
}

// Esc during a seat tool's drag: no outline stays, no seat is added, and
// the release that follows drops nothing.
TEST_F(FieldArrangeTest, EscCancelsASeatToolDrag)
{
    auto* tool = Wnd().m_imgChairmanTool;
    Wnd().ToolDragMove(tool, Global(QPoint(200, 200)));
    ASSERT_TRUE(Wnd().m_pbPlan->HasOutlines());
    SendKey(Wnd().m_pbPlan, Qt::Key_Escape);
    EXPECT_FALSE(Wnd().m_pbPlan->HasOutlines());
    Wnd().ToolDragEnd(tool, Global(QPoint(200, 200)));
    EXPECT_TRUE(Seats().empty());
    EXPECT_TRUE(Wnd().isVisible());
}

// Delete deletes the selected seats when the plan has the focus, not while
// an edit field of the panel does; the tool panel hides and shows again.
TEST_F(FieldArrangeTest, DeleteKeyAndToolPanelToggle)
{
    QuickSetup(3, 3, 0);
    Press(Centre(Seats()[0]));
    Release(Centre(Seats()[0]));
    Wnd().m_edTitle->setFocus();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(Wnd().m_edTitle, &del);
    EXPECT_EQ(Seats().size(), 3u);
    Wnd().m_pbPlan->setFocus();
    QApplication::sendEvent(Wnd().m_pbPlan, &del);
    EXPECT_EQ(Seats().size(), 2u);
    Wnd().UndoClick();
    EXPECT_EQ(Seats().size(), 3u);

    Wnd().ToggleToolsClick();
    EXPECT_FALSE(Wnd().m_pnlTools->isVisible());
    EXPECT_TRUE(Wnd().m_pnlToggle->isVisible());
    Wnd().ToggleToolsClick();
    EXPECT_TRUE(Wnd().m_pnlTools->isVisible());
}

// The controls of the tool panel that do not take the Delete key (combo
// boxes, buttons) hand it on to the window: it deletes nothing while one of
// them has the focus, and still deletes once the plan has it again.
TEST_F(FieldArrangeTest, DeleteWhileThePanelHasTheFocusDeletesNothing)
{
    QuickSetup(3, 3, 0);
    Press(Centre(Seats()[0]));
    Release(Centre(Seats()[0]));
    ASSERT_EQ(SelectedCount(), 1u);
    QWidget* panel[] = {Wnd().m_cbState, Wnd().m_cbDisplay, Wnd().m_btnSave, Wnd().m_btnFont,
                        Wnd().m_btnQuickSetup};
    for (QWidget* w : panel) {
        SCOPED_TRACE(w->metaObject()->className());
        ASSERT_TRUE(w->isEnabled());
        w->setFocus();
        SendKey(w, Qt::Key_Delete);
        EXPECT_EQ(Seats().size(), 3u);
        EXPECT_EQ(SelectedCount(), 1u);
    }
    Wnd().m_pbPlan->setFocus();
    SendKey(Wnd().m_pbPlan, Qt::Key_Delete);
    EXPECT_EQ(Seats().size(), 2u);
}

// The seat font dialog starts on the family the seat's caption is drawn
// with (its stored "宋体" is not on this machine), and OK stores that family,
// not the alias "Sans Serif".
TEST_F(FieldArrangeTest, TheSeatFontDialogStoresTheFamilyItShowed)
{
    QuickSetup(1, 1, 0);
    ASSERT_EQ(SeatAt(0)->L022, "宋体");
    Press(Centre(Seats()[0]));
    Release(Centre(Seats()[0]));
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
            shown = d->currentFont().family();
            d->accept();
        }
    });
    Wnd().FontClick();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(SeatAt(0)->L022, shown.toStdString());
    EXPECT_NE(SeatAt(0)->L022, "Sans Serif");
    EXPECT_TRUE(QFontDatabase::families().contains(QString::fromStdString(SeatAt(0)->L022))) << SeatAt(0)->L022;
}

// Opened again, the editor offers Undo and Redo only when they have
// something to do: a history kept from before the window closed still
// undoes; one left from a seat list that has since been loaded again
// (without the plan's own refresh) has nothing to undo.
TEST_F(FieldArrangeTest, UndoOnReopeningOnlyWhenThereIsSomethingToUndo)
{
    Wnd().BackClick();
    Wnd().show();
    EXPECT_FALSE(Wnd().m_btnUndo->isEnabled());
    QuickSetup(3, 3, 0);
    Wnd().BackClick();
    Wnd().show();
    EXPECT_TRUE(Wnd().m_btnUndo->isEnabled());
    EXPECT_FALSE(Wnd().m_btnRedo->isEnabled());

    Wnd().BackClick();
    ASSERT_EQ(Map().LoadSeats(), 1);   // the plan reloaded from L12 (empty)
    Wnd().show();
    EXPECT_FALSE(Wnd().m_btnUndo->isEnabled());
    EXPECT_FALSE(Wnd().m_btnRedo->isEnabled());
    Wnd().UndoClick();
    EXPECT_TRUE(Seats().empty());
}

// The quick setup dialog opens in the middle of the screen, also where no
// window manager places it.
TEST_F(FieldArrangeTest, TheQuickSetupDialogOpensCentred)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QPoint centre;
    QTimer::singleShot(0, [&] {
        centre = FRM_SeatFastSet->frameGeometry().center();
        FRM_SeatFastSet->CancelClick();
    });
    Wnd().QuickSetupClick();
    EXPECT_LE((centre - screen.center()).manhattanLength(), 4)
        << centre.x() << "," << centre.y() << " on " << screen.width() << "x" << screen.height();
}

// Font, caption colour and state pictures go to every selected seat as one
// undo step each; with nothing selected the font and colour dialogs do not
// open.
TEST_F(FieldArrangeTest, FontColourAndPicturesApplyToTheSelection)
{
    int fontDialogs = 0, colourDialogs = 0;
    auto oldFont = TFRM_FieldArrange::FontChooser;
    auto oldColour = TFRM_FieldArrange::ColourChooser;
    TFRM_FieldArrange::FontChooser = [&](QWidget*, const std::string&, std::string& name, int& size, bool& bold,
                                         bool& italic, bool& underline, bool& strike) {
        ++fontDialogs;
        name = "黑体";
        size = 14;
        bold = true;
        italic = false;
        underline = true;
        strike = false;
        return true;
    };
    TFRM_FieldArrange::ColourChooser = [&](QWidget*, const std::string&, int& colour) {
        ++colourDialogs;
        colour = 0x0000FF;   // red
        return true;
    };
    QuickSetup(3, 3, 0);
    Wnd().FontClick();
    Wnd().ColourClick(1);
    EXPECT_EQ(fontDialogs + colourDialogs, 0);

    Press(Centre(Seats()[0]));
    Release(Centre(Seats()[0]));
    Press(Centre(Seats()[2]), Qt::ControlModifier);
    Release(Centre(Seats()[2]));
    Wnd().FontClick();
    Wnd().ColourClick(1);
    for (size_t i : {size_t(0), size_t(2)}) {
        EXPECT_EQ(SeatAt(i)->L022, "黑体");
        EXPECT_EQ(SeatAt(i)->L023, 14);
        EXPECT_EQ(SeatAt(i)->L024, 1);
        EXPECT_EQ(SeatAt(i)->L026, 1);
        EXPECT_EQ(SeatAt(i)->L029, 0x0000FF);
    }
    EXPECT_EQ(SeatAt(1)->L029, 0xFFFFFF);
    EXPECT_EQ(Wnd().m_imgSwatch[1]->pixmap().toImage().pixelColor(50, 10), QColor(255, 0, 0));

    const std::string jpeg = m_Dir.File("speak.jpg");
    QImage pic(40, 30, QImage::Format_RGB32);
    pic.fill(Qt::green);
    ASSERT_TRUE(pic.save(QString::fromStdString(jpeg), "JPEG"));
    m_Boxes.Files = {jpeg};
    Wnd().LoadPictureClick(4);
    EXPECT_EQ(SeatAt(0)->L021.substr(0, 2), "BM");
    EXPECT_EQ(SeatAt(2)->L021, SeatAt(0)->L021);
    EXPECT_TRUE(SeatAt(1)->L021.empty());
    m_Boxes.Files = {m_Dir.File("missing.jpg")};
    Wnd().LoadPictureClick(3);
    EXPECT_TRUE(SeatAt(0)->L020.empty());
    Wnd().ClearPictureClick(4);
    EXPECT_TRUE(SeatAt(0)->L021.empty());
    Wnd().UndoClick();
    EXPECT_EQ(SeatAt(0)->L021.substr(0, 2), "BM");
    Wnd().UndoClick();
    Wnd().UndoClick();
    EXPECT_EQ(SeatAt(0)->L029, 0xFFFFFF);
    EXPECT_EQ(SeatAt(0)->L022, "黑体");
    TFRM_FieldArrange::FontChooser = oldFont;
    TFRM_FieldArrange::ColourChooser = oldColour;
}

// The plan's own mouse events drive the same drag: outlines while the
// button is held, the move when it is released.
TEST_F(FieldArrangeTest, MouseEventsOnThePlanDriveTheDrag)
{
    QuickSetup(2, 2, 0);
    const TOneSeat first = Seats()[0];
    QWidget* plan = Wnd().m_pbPlan;
    auto send = [&](QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(p), QPointF(plan->mapToGlobal(p)), b, held, Qt::NoModifier);
        QApplication::sendEvent(plan, &e);
    };
    const QPoint from = Centre(first);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(2, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(50, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Wnd().m_pbPlan->DottedOutlines().size(), 1u);
    send(QEvent::MouseButtonRelease, from + QPoint(50, 40), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Seats()[0].L014, first.L014 + 50);
    EXPECT_EQ(Seats()[0].L013, first.L013 + 40);
    // Without a button the pointer shows the handle under it.
    send(QEvent::MouseMove, QPoint(Seats()[0].L014 + 60, Seats()[0].L013 + 60), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(plan->cursor().shape(), Qt::SizeFDiagCursor);
}
