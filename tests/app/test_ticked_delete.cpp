// Ticks and Delete in the list windows, by an operator's hands on a desktop
// (Xvfb with openbox), in both languages. The operator ticks entries with
// the mouse, saves a new entry with the mouse and the keyboard, then presses
// Delete: the save ticks nothing, a tick stays on its entry when the saved
// entry's row pushes the rows below it down, the question names the ticked
// entries and no other, and exactly those leave the project file. The entry
// saved stays and is the selected row.
#include "ListWindowHands.h"

#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "ProgramStart.h"
#include "TFRM_MainFormU.h"
#include "XSession.h"

#include <cstdlib>

using namespace plxtest::hands;

namespace {
// Delete pressed with the mouse and its question answered OK: the question
// names the ticked entries and none of the others, and exactly those leave
// the list and the project file.
void DeleteByHand(const TListCase& c, plxmsg::TRecorder& boxes, const std::set<std::string>& gone,
                  const std::string& selected)
{
    const std::set<std::string> listed = ListKeys(c.List, c.KeyColumn);
    std::set<std::string> stay;
    for (const std::string& k : listed)
        if (!gone.count(k))
            stay.insert(k);
    const size_t before = boxes.Boxes.size();
    // The highlighted entry is not ticked, so the Delete button is off:
    // the operator clicks the row and presses the Delete key in the list.
    const int row = SelectedRow(c.List);
    ASSERT_GE(row, 0);
    EXPECT_FALSE(c.Delete->isEnabled());
    ClickRow(c.List, row);
    // The click's release is handled before the key comes: a release
    // handled after the Delete took rows away would change the selection.
    xi::Settle();
    xi::Key("Delete");
    ASSERT_TRUE(xi::WaitUntil([&] { return ListKeys(c.List, c.KeyColumn) == stay && StoredKeys(c) == stay; }, 60000))
        << "listed " << Join(ListKeys(c.List, c.KeyColumn)) << "; stored " << Join(StoredKeys(c)) << "; boxes: "
        << BoxesSince(boxes, before);
    ASSERT_GT(boxes.Boxes.size(), before) << "Delete asked nothing";
    const std::string question = boxes.Boxes[before].Text;
    for (const std::string& k : gone)
        EXPECT_NE(question.find(k), std::string::npos) << question;
    for (const std::string& k : stay)
        EXPECT_EQ(question.find(k), std::string::npos) << k << " is in: " << question;
    EXPECT_TRUE(Ticked(c.List).empty());
    EXPECT_TRUE(xi::WaitUntil([&] { return Cell(c.List, SelectedRow(c.List), c.KeyColumn) == selected; }))
        << "selected " << Cell(c.List, SelectedRow(c.List), c.KeyColumn) << ", expected " << selected;
}

void TickDeleteByHand()
{
    plxtest::TTempDir dir;
    plxtest::StartInDesktopLanguage(dir);
    if (::testing::Test::HasFatalFailure())
        return;
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();

    for (const TListCase& c : ListWindowCases()) {
        SCOPED_TRACE(c.Name);
        QWidget* w = plxui::FormOf(c.Window);
        ASSERT_TRUE(plxui::ShowForm(c.Window));
        ASSERT_TRUE(xi::WaitUntil([w] { return w->isVisible() && QApplication::activeWindow() == w; }));
        // A window that reads its list as it opens (the users window) shows
        // the stored entries once the reply came.
        ASSERT_TRUE(xi::WaitUntil([&c] { return ListKeys(c.List, c.KeyColumn) == StoredKeys(c); }));
        const std::set<std::string> already = ListKeys(c.List, c.KeyColumn);
        for (int n : {12, 15, 16}) {
            SaveByHand(c, boxes, n);
            if (::testing::Test::HasFatalFailure())
                return;
        }

        // Two entries ticked, then a new one saved whose row comes before
        // theirs: the ticks stay on the same two entries, and Delete takes
        // those two only.
        for (int n : {15, 16})
            ClickTick(c.List, RowOf(c.List, c.KeyOf(n), c.KeyColumn), c.KeyColumn);
        ASSERT_EQ(Ticked(c.List, c.KeyColumn), (std::vector<std::string>{c.KeyOf(15), c.KeyOf(16)}));
        SaveByHand(c, boxes, 13);
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_EQ(Ticked(c.List, c.KeyColumn), (std::vector<std::string>{c.KeyOf(15), c.KeyOf(16)}));
        DeleteByHand(c, boxes, {c.KeyOf(15), c.KeyOf(16)}, c.KeyOf(13));
        if (::testing::Test::HasFatalFailure())
            return;

        // One entry ticked, a new one saved: Delete takes the ticked entry,
        // the one just saved stays and is the selected row.
        ClickTick(c.List, RowOf(c.List, c.KeyOf(12), c.KeyColumn), c.KeyColumn);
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
}

TEST(TickedDelete, OnADesktopDeleteTakesTheTickedEntriesOnlyAfterASaveInEveryListWindow)
{
    plxtest::RunOnDesktop(TickDeleteByHand, {plxtest::DesktopEnv("English"), plxtest::DesktopEnv("Chinese")});
}
