// Every list window of the program follows one rule, by an operator's hands
// on a desktop (Xvfb with openbox, real mouse and keys through XTest), in
// English at 1024x768 and in Chinese on a large screen, with what was stored
// read back from the project file:
// - the form shows the highlighted entry however the highlight moves (a
//   click, the arrow keys, Home and End), and a tick moves neither;
// - Delete is on only while the highlighted entry is ticked; Delete of the
//   shown entry leaves nothing highlighted and the form empty, Delete of
//   another ticked entry (the Delete key) keeps the shown entry shown, and
//   either way the keys are back in the list;
// - a new entry being typed survives a reload of the list and of the
//   agenda, and a tick on another entry neither asks nor turns it into an
//   edit of that entry, which stays as stored.
#include "ListWindowHands.h"

#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "ProgramStart.h"
#include "TFRM_MainFormU.h"
#include "TMsgConU.h"
#include "XSession.h"

#include <QAbstractItemModel>

#include <cstdlib>

using namespace plxtest::hands;

namespace {
// The list's placeholder row of a new entry is the highlighted one.
bool NewEntryHighlighted(const TListCase& c)
{
    const auto* entries = c.List->findChild<plxui::TEntryList*>();
    return entries && entries->HighlightedKey() == plxui::TEntryList::NewKey();
}

void ExpectShows(const TListCase& c, const std::string& key, const char* after)
{
    EXPECT_TRUE(xi::WaitUntil([&] { return HighlightedText(c) == key && c.Key->text().trimmed().toStdString() == key; }))
        << after << ": highlighted " << HighlightedText(c) << ", the form shows " << c.Key->text().toStdString()
        << ", expected " << key;
}

void ExpectKeysInTheList(const TListCase& c, const char* after)
{
    EXPECT_TRUE(xi::WaitUntil([&] { return QApplication::focusWidget() == c.List; }))
        << after << ": the keys are on " << FocusName();
}

// The questions and warnings among the boxes since from (a store's word
// that a step before was done may come at any time).
size_t AskedSince(const plxmsg::TRecorder& boxes, size_t from)
{
    size_t n = 0;
    for (size_t i = from; i < boxes.Boxes.size(); ++i)
        n += boxes.Boxes[i].Kind != plxmsg::TKind::Information;
    return n;
}

void WalkOneWindow(const TListCase& c, plxmsg::TRecorder& boxes)
{
    SCOPED_TRACE(c.Name);
    ASSERT_NE(c.List->findChild<plxui::TEntryList*>(), nullptr) << "the window's list is not an entry list";
    ASSERT_TRUE(ShowWindow(c.Window));
    ASSERT_TRUE(xi::WaitUntil([&c] { return ListKeys(c.List, c.KeyColumn) == StoredKeys(c); }));
    // Entries the project holds from the start (the administrator's account).
    const std::set<std::string> already = StoredKeys(c);
    for (int n = 1; n <= 4; ++n) {
        SaveByHand(c, boxes, n);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    const auto key = c.KeyOf;
    auto row = [&c](const std::string& k) { return RowOf(c.List, k, c.KeyColumn); };

    // The arrows, Home and End: the form follows the highlight.
    ClickRow(c.List, row(key(1)));
    ExpectShows(c, key(1), "a click");
    const std::string first = Cell(c.List, 0, c.KeyColumn), last = Cell(c.List, c.List->rowCount() - 1, c.KeyColumn);
    for (const auto& [keyName, shown] : {std::pair<const char*, std::string>{"Down", key(2)}, {"Down", key(3)},
                                         {"End", last}, {"Home", first}}) {
        xi::Key(keyName);
        ExpectShows(c, shown, keyName);
    }

    // Delete of the shown entry: its tick moves nothing, Delete comes on,
    // and after it nothing is highlighted, the form is empty, Edit is off
    // and the keys are in the list.
    ClickRow(c.List, row(key(3)));
    EXPECT_FALSE(c.Delete->isEnabled()) << "Delete is on for an entry that is not ticked";
    ClickTick(c.List, row(key(3)), c.KeyColumn);
    ExpectShows(c, key(3), "a tick");
    EXPECT_TRUE(c.Delete->isEnabled()) << "Delete is off for the ticked entry highlighted";
    ClickButton(c.Delete);
    ASSERT_TRUE(xi::WaitUntil([&] { return !StoredKeys(c).count(key(3)) && row(key(3)) < 0; }, 60000))
        << "Delete did not take " << key(3);
    EXPECT_TRUE(xi::WaitUntil([&] { return c.List->currentRow() < 0 && c.Key->text().trimmed().isEmpty(); }))
        << "after Delete of the shown entry: highlighted " << HighlightedText(c) << ", the form shows "
        << c.Key->text().toStdString();
    EXPECT_FALSE(c.Edit->isEnabled());
    ExpectKeysInTheList(c, "Delete of the shown entry");
    xi::Key("Down");
    ExpectShows(c, Cell(c.List, 0, c.KeyColumn), "Down after Delete");

    // Delete of another ticked entry with the Delete key: the shown one stays.
    ClickRow(c.List, row(key(1)));
    ClickTick(c.List, row(key(2)), c.KeyColumn);
    ExpectShows(c, key(1), "a tick on another entry");
    EXPECT_FALSE(c.Delete->isEnabled()) << "Delete is on while the highlighted entry is not ticked";
    xi::Key("Delete");
    ASSERT_TRUE(xi::WaitUntil([&] { return !StoredKeys(c).count(key(2)) && row(key(2)) < 0; }, 60000))
        << "the Delete key did not take " << key(2);
    ExpectShows(c, key(1), "Delete of another entry");
    ExpectKeysInTheList(c, "Delete of another entry");
    std::set<std::string> left = already;
    left.insert(key(1));
    left.insert(key(4));
    EXPECT_EQ(StoredKeys(c), left);

    // A new entry survives a reload of its list and of the agenda, asked
    // nothing; then it is saved.
    const size_t asked = boxes.Boxes.size();
    NewByHand(c, key(7));
    if (::testing::Test::HasFatalFailure())
        return;
    int inserted = 0;
    const auto counter = QObject::connect(c.List->model(), &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    g_MsgCon->PutMsg(c.ReloadCode);
    g_MsgCon->PutMsg(plxrec::kCaldrLoad);
    EXPECT_TRUE(xi::WaitUntil([&] { return inserted > 0; }, 30000)) << "the list was not reloaded";
    QObject::disconnect(counter);
    xi::Settle();
    EXPECT_TRUE(NewEntryHighlighted(c)) << "the reload took the new entry's row; highlighted " << HighlightedText(c);
    EXPECT_EQ(c.Key->text().toStdString(), key(7));
    EXPECT_EQ(AskedSince(boxes, asked), 0u) << BoxesSince(boxes, asked);
    // A tick on a stored entry while the new one is typed.
    const plxtest::TRow stored = StoredEntry(c, key(4));
    ClickTick(c.List, row(key(4)), c.KeyColumn);
    EXPECT_TRUE(NewEntryHighlighted(c)) << "a tick moved the highlight to " << HighlightedText(c);
    EXPECT_EQ(c.Key->text().toStdString(), key(7)) << "a tick changed the form";
    EXPECT_EQ(AskedSince(boxes, asked), 0u) << BoxesSince(boxes, asked);
    c.Fill(7);
    ClickButton(c.Save);
    ASSERT_TRUE(xi::WaitUntil([&] { return StoredKeys(c).count(key(7)) > 0; }, 60000))
        << "the new entry was not stored; boxes: " << BoxesSince(boxes, asked);
    EXPECT_TRUE(xi::WaitUntil([&] { return HighlightedText(c) == key(7); }));
    EXPECT_EQ(StoredEntry(c, key(4)), stored) << key(4) << " was changed by a save of " << key(7);
    EXPECT_EQ(Ticked(c.List, c.KeyColumn), std::vector<std::string>{key(4)});
    plxui::FormOf(c.Window)->hide();
}

void ListWindowsByHand()
{
    plxtest::TTempDir dir;
    plxtest::StartInDesktopLanguage(dir);
    if (::testing::Test::HasFatalFailure())
        return;
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();
    // PLX_LIST_ONLY names the windows to walk, for a run by hand ("agenda,users").
    const QStringList only = QString::fromLocal8Bit(std::getenv("PLX_LIST_ONLY")).split(',', Qt::SkipEmptyParts);
    for (const TListCase& c : ListWindowCases()) {
        if (!only.isEmpty() && !only.contains(QString::fromUtf8(c.Name)))
            continue;
        WalkOneWindow(c, boxes);
        if (::testing::Test::HasFatalFailure())
            break;
    }
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
}

TEST(ListWindows, OnADesktopEveryListWindowKeepsTheFormTheTicksAndTheKeysWithTheirEntries)
{
    plxtest::RunOnDesktop(ListWindowsByHand, {plxtest::DesktopEnv("English", "1024x768"), plxtest::DesktopEnv("Chinese", "1920x1080")});
}
