// The key sign-in settings window on a real project with real workers and
// the real progress windows: tasks created, edited and deleted with every
// check and question, the editors, the seats of a task given by dragging
// ticked seats and saved, ticked seats removed, and the layout in both
// languages with a hall of 3,999 seats.
#include "SignSetFixture.h"
#include "TSeatCodesU.h"
#include "TRollGroupU.h"
#include "TextFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>

using namespace signui;

namespace {
// Fixture for the behaviour tests, which run in the language TSignSetTest supplies. The layout
// tests have a fixture of their own, because they take the language as a parameter.
class SignSetWindow : public TSignSetTest {
protected:
    void NewTask(const std::string& id, const std::string& name)
    {
        const int saved = BoxCount(Text(&TLanguage::Msg133));
        ASSERT_EQ(W()->NewTask(), 1);
        W()->m_edNumber->setText(QString::fromStdString(id));
        W()->m_edName->setText(QString::fromStdString(name));
        W()->m_btnSave->click();
        ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg133), saved + 1));
        ASSERT_TRUE(plxtest::WaitUntil([&] { return RowOf(Tasks(), id) >= 0; }));
    }
};

// Follows one task from the editors through the worker into F06 and back again. Each editor gets a
// value that differs from its neighbours', so a value stored in the wrong column shows up in the
// row check.
TEST_F(SignSetWindow, ANewTaskIsStoredWithWhatTheEditorsShow)
{
    AddAgenda("A1", "第一次会议");
    AddAgenda("A2", "第二次会议");
    Reopen();
    W()->show();
    // One entry for each agenda added above. Index 1, chosen further down, is therefore the second
    // agenda, and F004 must hold A2.
    ASSERT_EQ(W()->m_cbSeatSource->count(), 2);
    EXPECT_TRUE(W()->m_btnNew->isEnabled());
    EXPECT_FALSE(W()->m_btnSave->isEnabled());
    EXPECT_FALSE(W()->m_edNumber->isEnabled());

    ASSERT_EQ(W()->NewTask(), 1);
    EXPECT_EQ(Tasks()->Caption(0), Text(&TLanguage::FRM_ProposalNew_Text6));
    EXPECT_TRUE(W()->m_edNumber->isEnabled());
    // The blanks around the number are there on purpose: the list and F001 must both show plain
    // S1. The title further down keeps its blanks, so trimming is not applied to every text.
    W()->m_edNumber->setText(" S1 ");
    W()->m_edName->setText("上午签到");
    W()->m_cbSeatSource->setCurrentIndex(1);
    W()->m_rbBar->setChecked(true);
    // Replaces the colour question with a fixed answer, so no dialog waits for a user. Returning
    // true means a colour was taken. The member is static, so the replacement is not tied to this
    // one window.
    TFRM_SignSet::ChooseColour = [](QColor& c) {
        c = QColor(1, 2, 3);
        return true;
    };
    // Buttons 0 and 4 are pressed to check that a swatch is stored in its own column: the first
    // must reach F006 and the fifth F012.
    W()->m_btnColour[0]->click();
    W()->m_btnColour[4]->click();
    W()->m_neTitleSize->setValue(33);
    W()->m_ckNotBySeat->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is called by hand and runs whichever
    // signal it is connected to. The expected count is filled in afterwards, once the handler has
    // set up its box for a task not by seat.
    W()->OnNotBySeatChange(true);
    W()->m_neExpected->setValue(120);
    W()->m_meTitle->setPlainText("  大会签到 ");
    W()->m_btnSave->click();
    // The click only starts the save. The message and the list row arrive later, so both are
    // waited for before F06 is read.
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg133)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Captions(Tasks()) == std::vector<std::string>{"S1"}; }));
    EXPECT_EQ(Tasks()->SubItem(0, 1), Text(&TLanguage::FRM_SignSetNew_Text2));
    auto r = Rows("select * from F06").at(0);
    EXPECT_EQ(r["F001"], "S1");
    EXPECT_EQ(r["F003"], "1");
    EXPECT_EQ(r["F004"], "A2");
    EXPECT_EQ(r["F005"], "3");
    // Colours are stored as one number with red in the low byte, then green, then blue: 1 + 2 *
    // 256 + 3 * 65536 = 197121. SwatchColour() returns the same form after the reopen.
    EXPECT_EQ(r["F006"], std::to_string(1 | (2 << 8) | (3 << 16)));
    EXPECT_EQ(r["F012"], std::to_string(1 | (2 << 8) | (3 << 16)));
    EXPECT_EQ(r["F016"], "33");
    EXPECT_EQ(r["F019"], "1");
    EXPECT_EQ(r["F020"], "120");
    EXPECT_EQ(r["F021"], "  大会签到 ");
    // A new task starts with state 1 in F003 and a count of 0 in F024. Neither comes from an
    // editor, which is why the edit test checks that both survive.
    EXPECT_EQ(r["F024"], "0");
    EXPECT_EQ(r["F009"], Text(&TLanguage::FRM_MiniCtrl_text22));
    EXPECT_FALSE(W()->m_btnSave->isEnabled());

    // Shown again after a reopen.
    Reopen();
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Tasks()->RowCount() == 1; }));
    ClickTask("S1");
    EXPECT_EQ(W()->m_edName->text().toStdString(), "上午签到");
    EXPECT_EQ(W()->m_cbSeatSource->currentIndex(), 1);
    EXPECT_TRUE(W()->m_rbBar->isChecked());
    EXPECT_EQ(W()->SwatchColour(0), 1 | (2 << 8) | (3 << 16));
    EXPECT_EQ(W()->m_neExpected->value(), 120);
}

// Calls SaveTask() directly, so its return value and its message can be checked at once without
// waiting for a worker. The new-task row must outlive every refusal, so that the same entry can be
// corrected and saved at the end.
TEST_F(SignSetWindow, EveryCheckShowsItsMessageAndQueuesNothing)
{
    AddTaskRow("T1", "one");
    Reopen();
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Tasks()->RowCount() == 1; }));
    ASSERT_EQ(W()->NewTask(), 1);
    // Each row breaks one rule and leaves the others satisfied, so the message shows which check
    // fired. Blanks alone count as empty, and " T1 " counts as the stored T1 because the number is
    // compared after trimming.
    struct TCase {
        const char* Id;
        const char* Name;
        const char* Expected;
        std::string Message;
    } cases[] = {
        {"  ", "x", "E", Text(&TLanguage::Msg143)},
        {" T1 ", "x", "E", Text(&TLanguage::Msg144)},
        {"T2", " ", "E", Text(&TLanguage::Msg145)},
        {"T2", "x", " ", Text(&TLanguage::Msg147)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        W()->m_edNumber->setText(QString::fromUtf8(c.Id));
        W()->m_edName->setText(QString::fromUtf8(c.Name));
        W()->m_edExpectedCap->setText(QString::fromUtf8(c.Expected));
        // Emptied for each case, so that exactly one box proves the save stopped at its first
        // failed check.
        m_Boxes.Boxes.clear();
        EXPECT_EQ(W()->SaveTask(), 0);
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
        EXPECT_EQ(m_Boxes.Boxes[0].Text, c.Message);
        EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
    }
    // The caption broken by the previous case is repaired before the next one is broken. Otherwise
    // the earlier check would answer first and the later one would go untested.
    W()->m_edExpectedCap->setText("E");
    W()->m_edArrivedCap->setText("");
    EXPECT_EQ(W()->SaveTask(), 0);
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::Msg148));
    W()->m_edArrivedCap->setText("P");
    W()->m_edAbsentCap->setText(" ");
    EXPECT_EQ(W()->SaveTask(), 0);
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::Msg149));
    EXPECT_EQ(g_SignBySeatOpt->m_PendingInserts.Count(), 0u);
    // The stored task T1 is row 0 and the entry is still row 1, so the refused saves did not end
    // it.
    EXPECT_EQ(W()->NewRow(), 1);

    // A task may be numbered as the new-task row's caption: new versus edit
    // follows the window's state.
    W()->m_edAbsentCap->setText("A");
    W()->m_edNumber->setText(QString::fromStdString(Text(&TLanguage::FRM_ProposalNew_Text6)));
    W()->m_btnSave->click();
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg133)));
    // Two rows, T1 and the one named like the caption: the save inserted a task and did not take
    // the caption for a mark of its own.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Rows("select * from F06").size() == 2; }));

    // Edit with nothing selected.
    Tasks()->Select(-1);
    // With no row selected there is nothing to edit, so the call returns 0 and gives a message.
    EXPECT_EQ(W()->EditTask(), 0);
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::Msg142));
}

// State and count are not shown in an editor, so an edit that wrote defaults for them would reset
// a running or ended task. The last two arguments of AddTaskRow() are the values that F003 and
// F024 must still hold after the renaming.
TEST_F(SignSetWindow, AnEditedTaskKeepsItsStateAndCount)
{
    AddTaskRow("RUN", "running", 2, 17);
    AddTaskRow("END", "ended", 3, 40);
    Reopen();
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Tasks()->RowCount() == 2; }));
    for (const char* id : {"END", "RUN"}) {
        SCOPED_TRACE(id);
        ClickTask(id);
        ASSERT_EQ(W()->EditTask(), 1);
        EXPECT_FALSE(W()->m_edNumber->isEnabled()) << "an edit never changes the id";
        W()->m_edName->setText("renamed");
        // Both passes end with the same message. Counting the boxes before the click makes the
        // second pass wait for its own box, where the first pass's box would otherwise satisfy it
        // at once.
        const int saved = BoxCount(Text(&TLanguage::Msg135));
        W()->m_btnSave->click();
        ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg135), saved + 1));
    }
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Tasks()->SubItem(RowOf(Tasks(), "RUN"), 0) == "renamed"; }));
    // Sorted by id, END comes before RUN, so rows[0] is the ended task and rows[1] the running
    // one, whatever order they were saved in.
    auto rows = Rows("select F001, F002, F003, F024 from F06 order by F001");
    EXPECT_EQ(rows[0]["F003"], "3");
    EXPECT_EQ(rows[0]["F024"], "40");
    EXPECT_EQ(rows[1]["F003"], "2");
    EXPECT_EQ(rows[1]["F024"], "17");
    EXPECT_EQ(Tasks()->SubItem(RowOf(Tasks(), "RUN"), 1), Text(&TLanguage::FRM_SignSetNew_Text3));
}

// An unfinished entry can be lost by selecting another task, by closing the window or by Cancel.
// In each case the answer has to be set before the action, because the question is asked and
// answered inside that call.
TEST_F(SignSetWindow, PendingEntriesAreDroppedOnlyWhenTheOperatorAgrees)
{
    AddTaskRow("T1", "one");
    AddTaskRow("T2", "two");
    Reopen();
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Tasks()->RowCount() == 2; }));
    ASSERT_EQ(W()->NewTask(), 1);
    // An edit cannot start while a new task is being entered: the call returns 0.
    EXPECT_EQ(W()->EditTask(), 0);
    m_Boxes.Answers = {plxmsg::mrCancel};
    ClickTask("T1");
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::Msg111));
    // The stored tasks are rows 0 and 1, so 2 is the new-task row: after Cancel the selection goes
    // back to the entry.
    EXPECT_EQ(Tasks()->Selected(), 2);
    // A reload of the list keeps the new-task row being entered.
    plxwnd::Post(W_SignSet, 0x81D0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Tasks()->RowCount(), 3);
    EXPECT_EQ(W()->NewRow(), 2);
    // Closing asks; Cancel keeps the window and the entry.
    m_Boxes.Answers = {plxmsg::mrCancel};
    W()->close();
    EXPECT_TRUE(W()->isVisible());
    EXPECT_EQ(W()->NewRow(), 2);
    m_Boxes.Answers = {plxmsg::mrOK};
    W()->m_btnCancel->click();
    // -1 means that no new task is being entered. Its row has gone from the list too, which is
    // back to the two stored tasks.
    EXPECT_EQ(W()->NewRow(), -1);
    EXPECT_EQ(Tasks()->RowCount(), 2);

    ClickTask("T2");
    ASSERT_EQ(W()->EditTask(), 1);
    m_Boxes.Answers = {plxmsg::mrOK};
    ClickTask("T1");
    // Leaving an edit asks with a different message from leaving a new task, Msg112 where that was
    // Msg111. After OK the edit is over and the clicked task fills the editors.
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::Msg112));
    EXPECT_EQ(W()->EditRow(), -1);
    EXPECT_EQ(W()->m_edName->text().toStdString(), "one");
}

// A new task signs in by seat, also after a task not by seat was shown; the
// expected count follows the not-by-seat box.
TEST_F(SignSetWindow, ANewTaskSignsInBySeatAndTheExpectedCountFollowsTheBox)
{
    AddTaskRow("FREE", "free");
    // Turns the stored task into one not by seat with an expected count of 30, so that the editors
    // hold values a new task must not inherit.
    Exec("update F06 set F019 = 1, F020 = 30");
    Reopen();
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Tasks()->RowCount() == 1; }));
    ClickTask("FREE");
    ASSERT_TRUE(W()->m_ckNotBySeat->isChecked());

    ASSERT_EQ(W()->NewTask(), 1);
    EXPECT_FALSE(W()->m_ckNotBySeat->isChecked());
    EXPECT_FALSE(W()->m_neExpected->isEnabled());
    EXPECT_EQ(W()->m_neExpected->value(), 0);
    // click() acts as the operator would and so runs the window's own connection, not a direct
    // call of the handler. Ticking opens the count box; unticking closes it and sets the 30 back
    // to 0.
    W()->m_ckNotBySeat->click();
    EXPECT_TRUE(W()->m_neExpected->isEnabled());
    W()->m_neExpected->setValue(30);
    W()->m_ckNotBySeat->click();
    EXPECT_FALSE(W()->m_neExpected->isEnabled());
    EXPECT_EQ(W()->m_neExpected->value(), 0);

    W()->m_edNumber->setText("SEATS");
    W()->m_edName->setText("by seat");
    W()->m_btnSave->click();
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg133)));
    // The count typed in between must not reach the table: a task by seat is stored with 0 in both
    // columns.
    EXPECT_EQ(Rows("select F019, F020 from F06 where F001 = 'SEATS'").at(0),
              (std::map<std::string, std::string>{{"F019", "0"}, {"F020", "0"}}));
}

// Both tasks get a seat in G07, so the test can tell that a deletion takes the seats of the
// deleted task and leaves those of the other.
TEST_F(SignSetWindow, DeletingTasksAsksAndNeedsATick)
{
    AddSeats(1, 3);
    AddTaskRow("T1", "one");
    AddTaskRow("T2", "two");
    Exec("insert into G07 values ('T1', '0001', '2000-01-01 00:00:01', '')");
    Exec("insert into G07 values ('T2', '0002', '2000-01-01 00:00:01', '')");
    Reopen();
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Tasks()->RowCount() == 2; }));
    m_Boxes.Boxes.clear();
    // Nothing is ticked yet, so the call only shows a message and queues no deletion.
    EXPECT_EQ(W()->DeleteTask(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, Text(&TLanguage::Msg50));
    EXPECT_EQ(g_SignBySeatOpt->m_PendingDeletes.Count(), 0u);

    // T2 is highlighted while T1 is ticked. The question must name T1, since deletion goes by the
    // ticks and not by the selection.
    ClickTask("T2");
    Tasks()->SetChecked(RowOf(Tasks(), "T1"), true);
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(W()->DeleteTask(), 0);
    EXPECT_EQ(LastBox()->Text, "确定要删除 1 个签到任务：T1 one？");
    EXPECT_EQ(Tasks()->RowCount(), 2);
    // The Cancel above answered one question only; this second call goes through. The row leaves
    // the list at once, while the database follows later and has to be waited for.
    EXPECT_EQ(W()->DeleteTask(), 1);
    EXPECT_EQ(Captions(Tasks()), std::vector<std::string>{"T2"});
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg137)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Rows("select * from F06").size() == 1; }));
    EXPECT_TRUE(Rows("select * from G07 where G001 = 'T1'").empty());
    // The task that stays keeps its seats.
    ClickTask("T2");
    // The seat list is filled again on every poll, so the wait ends as soon as the window can show
    // T2's seat, whenever its data arrives.
    ASSERT_TRUE(plxtest::WaitUntil([&] {
        W()->ShowTaskSeats();
        return Captions(Details()) == std::vector<std::string>{"0002"};
    }));
}

// Making a row for every seat is put off while the window has never been shown. AllSeatsWaiting()
// tells that a load has arrived whose rows are not made yet; the first reading of the list makes
// them.
TEST_F(SignSetWindow, NeverShownWindowMakesItsSeatRowsWhenTheyAreRead)
{
    AddSeats(1, 5);
    Reopen();
    // The seat load has reached the hidden window: its rows wait.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->AllSeatsWaiting(); }));
    // rowCount() reports the rows that exist now and does not make the waiting ones. Reading
    // through Captions() here would end the state under test.
    EXPECT_EQ(AllSeats()->rowCount(), 0);
    // A reload while they wait keeps them waiting.
    plxwnd::Post(W_SignSet, plxseats::kSeatsReloaded);
    // Delivers what is posted to this window straight away, so the next checks see the state after
    // the reload without polling.
    QCoreApplication::sendPostedEvents(W());
    EXPECT_TRUE(W()->AllSeatsWaiting());
    EXPECT_EQ(AllSeats()->rowCount(), 0);

    // Reading the list makes every row, as the load would have.
    EXPECT_EQ(Captions(AllSeats()), (std::vector<std::string>{"0001", "0002", "0003", "0004", "0005"}));
    EXPECT_FALSE(W()->AllSeatsWaiting());
    EXPECT_EQ(AllSeats()->SubItem(2, 0), "3");
    EXPECT_EQ(AllSeats()->SubItem(2, 1), "代表3");
    EXPECT_EQ(AllSeats()->SubItem(2, 2), "A-3");

    // Once made, the rows follow the store while the window stays hidden.
    ASSERT_EQ(g_SeatOpt->LockItems(), 0);
    // The store is changed between LockItems() and UnlockItems(), and the reload is announced only
    // after the lock is released. Dropping the last seat leaves 4 of 5 rows, and the changed L009
    // must appear in the third sub-item of row 0.
    g_SeatOpt->Items.Raw().pop_back();
    g_SeatOpt->Items.Raw()[0].L009 = "B-1";
    g_SeatOpt->UnlockItems();
    plxwnd::Post(W_SignSet, plxseats::kSeatsReloaded);
    QCoreApplication::sendPostedEvents(W());
    EXPECT_FALSE(W()->AllSeatsWaiting());
    EXPECT_EQ(AllSeats()->rowCount(), 4);
    EXPECT_EQ(AllSeats()->SubItem(0, 2), "B-1");
}

// Covers the two other ways to the waiting rows: a drop onto a task, which has to read the ticks,
// and the first show of the window.
TEST_F(SignSetWindow, SeatRowsKeptBackAreMadeWhenTheWindowIsShownOrATaskTakesSeats)
{
    AddSeats(1, 3);
    AddTaskRow("T1", "one");
    Reopen();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->AllSeatsWaiting() && Tasks()->RowCount() == 1; }));
    // A drop onto the task while the rows wait adds what the list holds: none ticked.
    ClickTask("T1");
    // Returns 1 although no seat was added: a drop with nothing ticked counts as handled, unlike
    // one without a selected task, which gives a message.
    EXPECT_EQ(W()->OnDetailDragDrop(), 1);
    EXPECT_FALSE(W()->AllSeatsWaiting());
    EXPECT_EQ(AllSeats()->rowCount(), 3);
    EXPECT_EQ(Details()->RowCount(), 0);

    Reopen();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->AllSeatsWaiting(); }));
    W()->show();
    // Checked without waiting, because the rows must be there as soon as show() returns.
    EXPECT_FALSE(W()->AllSeatsWaiting());
    EXPECT_EQ(Captions(AllSeats()), (std::vector<std::string>{"0001", "0002", "0003"}));
    // After the first show a reload works at once, also while hidden.
    W()->hide();
    ASSERT_EQ(g_SeatOpt->LockItems(), 0);
    g_SeatOpt->Items.Raw().pop_back();
    g_SeatOpt->UnlockItems();
    plxwnd::Post(W_SignSet, plxseats::kSeatsReloaded);
    QCoreApplication::sendPostedEvents(W());
    EXPECT_EQ(AllSeats()->rowCount(), 2);
}

// Follows seats through three places: the list of all seats, the task's own list and G07. Drops
// and removals change the task's list only, and each save then brings G07 into line with it.
TEST_F(SignSetWindow, SeatsDraggedOntoATaskAreSavedAndTickedOnesRemoved)
{
    AddSeats(1, 6);
    AddTaskRow("T1", "one");
    Reopen();
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Tasks()->RowCount() == 1 && AllSeats()->RowCount() == 6; }));
    EXPECT_EQ(AllSeats()->SubItem(2, 0), "3");
    EXPECT_EQ(AllSeats()->SubItem(2, 2), "A-3");

    // No task selected: only the message.
    AllSeats()->SetChecked(0, true);
    DragSeats(0);
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::TFRM_SignSetU_New_Text1));
    EXPECT_EQ(Details()->RowCount(), 0);

    ClickTask("T1");
    for (int r : {1, 3})
        AllSeats()->SetChecked(r, true);
    // Row 0 is still ticked from the refused drop, so the drag carries rows 0, 1 and 3, which are
    // seats 0001, 0002 and 0004. The row being dragged is one of the ticked ones.
    DragSeats(3);
    EXPECT_EQ(Captions(Details()), (std::vector<std::string>{"0001", "0002", "0004"}));
    AllSeats()->TickAll(true);
    DragSeats(5);
    // All six seats are dropped while the task holds three of them, so only 0003, 0005 and 0006
    // are new: 3 + 3 = 6, where adding blindly would give 9.
    EXPECT_EQ(Details()->RowCount(), 6) << "seats the task holds are not added twice";
    EXPECT_TRUE(Rows("select * from G07").empty()) << "nothing stored before Save details";

    Modal([&] { W()->m_btnSaveDetails->click(); });
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Rows("select * from G07").size() == 6; }));
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg139))) << "the save says it saved";
    // Every seat given to a task starts with this fixed time and an empty G004, the same values
    // the other tests insert by hand.
    for (auto& r : Rows("select G003, G004 from G07")) {
        EXPECT_EQ(r["G003"], "2000-01-01 00:00:01");
        EXPECT_EQ(r["G004"], "");
    }

    // Removing: checks first, then the ticked seats through the progress window.
    Details()->Select(-1);
    // The checks come in order: with no seat selected there is a message, and with one selected
    // but none ticked the call still returns 0. A highlighted seat alone is never removed by the
    // button.
    EXPECT_EQ(W()->DeleteDetailsClick(), 0);
    EXPECT_EQ(LastBox()->Text, Text(&TLanguage::TFRM_SignSetU_New_Text3));
    Details()->Select(0);
    Details()->TickAll(false);
    EXPECT_EQ(W()->DeleteDetailsClick(), 0);
    Details()->SetChecked(0, true);
    Details()->SetChecked(4, true);
    Modal([&] { W()->m_btnDeleteDetails->click(); });
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Details()->RowCount() == 4; }));
    // The list is in seat order, not in the order of the drops, so rows 0 and 4 were 0001 and
    // 0005, and the other four stay.
    EXPECT_EQ(Captions(Details()), (std::vector<std::string>{"0002", "0003", "0004", "0006"}));
    EXPECT_EQ(Rows("select * from G07").size(), 6u) << "removals reach G07 with the next save";
    Modal([&] { W()->SaveDetailsClick(); });
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Rows("select * from G07").size() == 4; }));

    // The Delete key with nothing ticked still runs the job, with a count of 0.
    Details()->TickAll(false);
    Details()->Select(0);
    // The key goes through its own handler, which does not stop at the missing tick as the button
    // does. The job runs over no seats and leaves all four.
    Modal([&] { W()->OnDetailKeyDown(); });
    EXPECT_EQ(Details()->RowCount(), 4);

    Reopen();
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Tasks()->RowCount() == 1; }));
    ClickTask("T1");
    // Read after a reopen, so these seats come from G07 and not from what the window still held.
    EXPECT_EQ(Captions(Details()), (std::vector<std::string>{"0002", "0003", "0004", "0006"}));
}

// Forces a database error by means of a seat code too long for its column. The seat goes straight
// into the task's store, because the lists offer only seats that exist.
TEST_F(SignSetWindow, AFailedDetailSaveIsShown)
{
    AddSeats(1, 2);
    AddTaskRow("T1", "one");
    Reopen();
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return Tasks()->RowCount() == 1; }));
    ClickTask("T1");
    TOneSeat bad(1);
    bad.L001 = std::string(31, '7');   // longer than G002 takes
    g_SignBySeatOpt->AddTaskSeat("T1", &bad, "2000-01-01 00:00:01");
    W()->ShowTaskSeats();
    // The progress window offers its close once the failure reaches it; the
    // operator takes it.
    QTimer operatorCloses;
    QObject::connect(&operatorCloses, &QTimer::timeout, [&] {
        // SaveDetailsClick() does not return while the progress window is open, so the closing has
        // to come from a timer running in that window's event loop. Waiting for CloseOffered()
        // keeps the timer from pressing the button before the failure has been reported.
        if (FRM_MakeSeatSignDetail->isVisible() && FRM_MakeSeatSignDetail->CloseOffered())
            FRM_MakeSeatSignDetail->m_BtnClose->click();
    });
    operatorCloses.start(10);
    Modal([&] { W()->SaveDetailsClick(); });
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg140)));
    EXPECT_EQ(LastBox()->Kind, plxmsg::TKind::Error);
    // The failed save must leave no part of the task's seats behind.
    EXPECT_TRUE(Rows("select * from G07").empty());
}

// What the task list highlights when the window opens again is what it
// shows and acts on: a task left selected is shown with its seats and takes
// the seats dropped onto them, and Save details is on to store them; with no
// task selected the detail buttons are off and a drop adds nothing.
TEST_F(SignSetWindow, TheTaskHighlightedWhenTheWindowOpensIsShownAndTakesTheDroppedSeats)
{
    AddSeats(1, 3);
    AddTaskRow("T1", "one");
    AddTaskRow("T2", "two");
    Reopen();
    struct TCase {
        const char* Name;
        const char* Selected;   // nullptr: none
    };
    // The pass without a selection comes first, while no task has been clicked yet. The second
    // pass then leaves T2 highlighted.
    for (const TCase c : {TCase{"nothing selected", nullptr}, TCase{"T2 selected", "T2"}}) {
        SCOPED_TRACE(c.Name);
        W()->show();
        ASSERT_TRUE(plxtest::WaitUntil([&] { return Tasks()->RowCount() == 2 && AllSeats()->RowCount() == 3; }));
        // Going to T1 and back makes T2 the result of a change of selection and not just of the
        // first click.
        if (c.Selected) {
            ClickTask(c.Selected);
            ClickTask("T1");
            ClickTask(c.Selected);
        }
        W()->hide();
        // The editors lose what they showed while the window is away.
        W()->m_edNumber->clear();
        W()->m_edName->clear();
        Details()->ClearRows();
        W()->show();
        QCoreApplication::processEvents();

        const bool shown = c.Selected != nullptr;
        // -1 is the list's value for no selection. The editors were emptied while the window was
        // hidden, so T2 in the number box can only have been filled in by the second show().
        EXPECT_EQ(Tasks()->Selected(), shown ? RowOf(Tasks(), c.Selected) : -1);
        EXPECT_EQ(W()->m_edNumber->text().toStdString(), shown ? c.Selected : "");
        EXPECT_EQ(W()->m_btnSaveDetails->isEnabled(), shown);
        EXPECT_EQ(W()->m_btnDeleteDetails->isEnabled(), shown);
        // Ticks may remain from the pass before. They are cleared so that the drag carries row 1
        // alone, which is seat 0002.
        AllSeats()->TickAll(false);
        AllSeats()->SetChecked(1, true);
        m_Boxes.Boxes.clear();
        DragSeats(1);
        EXPECT_EQ(Captions(Details()), shown ? std::vector<std::string>{"0002"} : std::vector<std::string>{});
        if (!shown) {
            ASSERT_NE(LastBox(), nullptr);
            EXPECT_EQ(LastBox()->Text, Text(&TLanguage::TFRM_SignSetU_New_Text1));
            // Hidden again so that the next pass begins with a real show(), as this one did.
            W()->hide();
            continue;
        }
        Modal([&] { W()->m_btnSaveDetails->click(); });
        ASSERT_TRUE(plxtest::WaitUntil([&] { return Rows("select G001, G002 from G07").size() == 1; }));
        const auto stored = Rows("select G001, G002 from G07");
        EXPECT_EQ(stored[0].at("G001"), c.Selected);
        EXPECT_EQ(stored[0].at("G002"), "0002");
    }
}

// The layout in both languages at 1024 x 768 with every seat of a full hall.
class SignSetLayout : public TSignSetTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Takes the language from the test parameter, so each layout test runs once per language
    // listed at the end.
    std::string Language() const override { return GetParam(); }
};

// Measures the controls with the lists full, since scroll bars and long lists take room that an
// empty window would still have. Everything is checked at the small size first, then at a large
// one, then with a new task being entered.
TEST_P(SignSetLayout, EveryCaptionFitsWithAFullHall)
{
    AddSeats(1, 3999);
    AddAgenda("A1", "全体会议");
    // 1 + i % 3 spreads the tasks over the states 1 to 3, so all three state texts appear in the
    // list: i = 1 gives 2, i = 2 gives 3 and i = 3 gives 1.
    for (int i = 1; i <= 40; ++i)
        AddTaskRow("S" + std::to_string(100 + i), "签到任务 " + std::to_string(i), 1 + i % 3, i);
    // Gives S101 the first 300 seats. Adding 0 makes the comparison numeric; compared as text,
    // 1000 would come before 300 and be taken as well.
    Exec("insert into G07 select 'S101', L001, '2000-01-01 00:00:01', '' from L12 where L002 + 0 <= 300");
    Reopen();
    // The window opens maximised, so that state is taken off before a fixed size is set.
    W()->setWindowState(Qt::WindowNoState);
    W()->resize(1024, 768);
    W()->show();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return AllSeats()->RowCount() == 3999 && Tasks()->RowCount() == 40; }));
    ClickTask("S101");
    EXPECT_EQ(Details()->RowCount(), 300);
    // A rolled-up group hides its controls, and the loops below skip what is hidden. It is opened
    // so that its captions are measured too.
    W()->m_grpCaptions->SetRolledUp(false);
    QCoreApplication::processEvents();

    for (QPushButton* b : W()->findChildren<QPushButton*>()) {
        // isVisibleTo() leaves out controls that are hidden inside the window; a hidden one has no
        // layout worth measuring.
        if (!b->isVisibleTo(W()))
            continue;
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_GE(b->width(), b->sizeHint().width());
        // Position is translated to window coordinates, because a button's own geometry is
        // relative to its parent group.
        const QRect r(b->mapTo(W(), QPoint(0, 0)), b->size());
        EXPECT_LE(r.right(), 1024);
        EXPECT_LE(r.bottom(), 768);
    }
    for (QLabel* l : W()->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(W()))
            continue;
        SCOPED_TRACE(l->text().toStdString());
        EXPECT_GE(l->width(), l->sizeHint().width());
    }
    // QPushButton is also a QAbstractButton and was measured above, so it is skipped here. That
    // leaves the check boxes and radio buttons.
    for (QAbstractButton* b : W()->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QPushButton*>(b) || !b->isVisibleTo(W()))
            continue;
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_GE(b->width(), b->sizeHint().width());
    }
    // The left column's groups fit beside its scroll bar: none is cut at its right edge.
    EXPECT_LE(W()->m_LeftPanel->widget()->width(), W()->m_LeftPanel->viewport()->width());
    plxtest::ExpectTextsFit(W(), std::string("signset_") + GetParam());
    plxtest::Shot(W(), std::string("signset_") + GetParam());
    // A large screen.
    W()->resize(1600, 1000);
    QCoreApplication::processEvents();
    plxtest::ExpectTextsFit(W(), std::string("signset_large_") + GetParam());
    plxtest::Shot(W(), std::string("signset_large_") + GetParam());
    W()->resize(1024, 768);
    ASSERT_EQ(W()->NewTask(), 1);
    W()->m_grpTitleFont->SetRolledUp(false);
    // Scrolls the opened font group into view, so that the picture taken at the end shows it.
    W()->m_LeftPanel->ensureWidgetVisible(W()->m_ckTitleBold);
    QCoreApplication::processEvents();
    plxtest::ExpectTextsFit(W(), std::string("signset_new_") + GetParam());
    // The font boxes show their family's name from its start.
    for (QFontComboBox* f : {W()->m_cbTitleFont, W()->m_cbTextFont}) {
        SCOPED_TRACE(f->currentText().toStdString());
        // The box needs room for the name plus 40 pixels, but never more than 200: a name 100 wide
        // asks for 140, one 180 wide for 200 and not 220.
        EXPECT_GE(f->width(), std::min(200, f->fontMetrics().horizontalAdvance(f->currentText()) + 40));
        EXPECT_EQ(f->lineEdit()->cursorPosition(), 0);
    }
    plxtest::Shot(W(), std::string("signset_new_") + GetParam());
}

// On a large screen the two seat lists grow in height and width, the left
// column takes the whole height and needs no scrolling, and the bottom row
// stays under the lists, inside the window.
TEST_P(SignSetLayout, TheSeatListsGrowWithALargeWindow)
{
    W()->setWindowState(Qt::WindowNoState);
    W()->resize(1024, 768);
    W()->show();
    QCoreApplication::processEvents();
    // Sizes at 1024 x 768 are kept as the base, so the test checks growth and does not fix the
    // absolute sizes.
    const QSize details = Details()->size(), all = AllSeats()->size();
    W()->resize(1600, 1000);
    QCoreApplication::processEvents();
    // The window gains 1600 - 1024 = 576 in width, which the two lists share as 288 each, and 1000
    // - 768 = 232 in height, which each list gets in full because they stand side by side.
    EXPECT_EQ(Details()->width(), details.width() + 288);
    EXPECT_EQ(Details()->height(), details.height() + 232);
    EXPECT_EQ(AllSeats()->width(), all.width() + 288);
    EXPECT_EQ(AllSeats()->height(), all.height() + 232);
    // A scroll bar whose maximum is 0 has nothing to scroll.
    EXPECT_EQ(W()->m_LeftPanel->verticalScrollBar()->maximum(), 0) << "the left column shows whole";
    EXPECT_LE(W()->m_grpAllSeats->geometry().right(), 1600);
    for (QPushButton* b : {W()->m_btnSave, W()->m_btnBack}) {
        EXPECT_GT(b->y(), W()->m_grpDetails->geometry().bottom());
        EXPECT_LE(b->geometry().bottom(), 1000);
    }
    plxtest::ExpectTextsFit(W(), std::string("signset_grown_") + GetParam());
    plxtest::Shot(W(), std::string("signset_grown_") + GetParam());
}

// New, Edit, Delete and Cancel sit below the task list, wholly inside its
// group, so that none of them covers the list's last rows: the window
// maximised on a screen of 1024 x 768 and on a large one, with more tasks
// than the list shows.
TEST_P(SignSetLayout, TheTaskButtonsSitBelowTheTaskList)
{
    // Runs the body for each screen size given at the end. The body adds its own tasks and waits
    // for exactly 40, so one run must not see the rows of another.
    plxtest::RunOnScreens(
        [&] {
            for (int i = 1; i <= 40; ++i)
                AddTaskRow("S" + std::to_string(100 + i), "签到任务 " + std::to_string(i), 1 + i % 3, i);
            Reopen();
            W()->show();
            ASSERT_TRUE(plxtest::WaitUntil([&] { return Tasks()->RowCount() == 40; }));
            QCoreApplication::processEvents();
            // The window is not resized here, so this confirms that it opened maximised and that
            // the positions below really depend on the screen.
            ASSERT_TRUE(W()->isMaximized());
            QWidget* content = W()->m_LeftPanel->widget();
            // All rectangles are taken relative to the content of the left scroll panel, so they
            // can be compared with each other wherever the panel is scrolled to.
            auto inContent = [content](const QWidget* w) { return QRect(w->mapTo(content, QPoint(0, 0)), w->size()); };
            // The viewport is the area where rows are drawn, and the list's own rectangle adds its
            // frame. Checking both tells a covered row from a touched border.
            const QRect rows = inContent(Tasks()->viewport());
            const QRect list = inContent(Tasks());
            const QRect group = inContent(W()->m_grpTasks);
            for (QPushButton* b : {W()->m_btnNew, W()->m_btnEdit, W()->m_btnDelete, W()->m_btnCancel}) {
                SCOPED_TRACE(b->text().toStdString());
                const QRect r = inContent(b);
                EXPECT_GT(r.top(), rows.bottom()) << "the button covers the list's rows";
                EXPECT_GT(r.top(), list.bottom()) << "the button covers the list's frame";
                EXPECT_TRUE(group.contains(r)) << "the button is cut by its group";
            }
            // The screen size goes into the picture's name, so the runs do not overwrite each
            // other's pictures.
            const auto [w, h] = plxtest::ScreenOfRun();
            plxtest::Shot(W(), "signset_tasks_" + std::to_string(w) + "x" + std::to_string(h) + "_" + GetParam());
        },
        {{1024, 768}, {1920, 1080}});
}

INSTANTIATE_TEST_SUITE_P(Languages, SignSetLayout, ::testing::Values("Chinese", "English"));
}
