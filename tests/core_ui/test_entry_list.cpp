// The list-and-form behaviour every list window is made of, on a small
// window of its own: a list of five entries, a form field, Edit and Delete.
#include "TEntryListU.h"
#include "TPickListU.h"
#include "TestSupport.h"

#include "TMsgBoxU.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

using plxui::TEntryList;

namespace {
// Entries are known by a key the store gives (k1..k5); the list shows
// numbers that a renumbering may change.
struct TEntry {
    QString Key;
    QString Number;
};

class TListWindow : public QWidget, public plxui::TEntryListOwner {
public:
    TListWindow()
    {
        auto* lay = new QVBoxLayout(this);
        List = new QTableWidget(0, 2, this);
        List->setSelectionBehavior(QAbstractItemView::SelectRows);
        List->setSelectionMode(QAbstractItemView::SingleSelection);
        List->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Form = new QLineEdit(this);
        Edit = new QPushButton("Edit", this);
        Delete = new QPushButton("Delete", this);
        for (QWidget* w : {static_cast<QWidget*>(List), static_cast<QWidget*>(Form), static_cast<QWidget*>(Edit),
                           static_cast<QWidget*>(Delete)})
            lay->addWidget(w);
        Entries = new TEntryList(List, *this,
                                 {plxui::noun::Doors, 1, nullptr, "New", Form, Edit, Delete});
        for (int i = 1; i <= 5; ++i)
            Stored.push_back({QString("k%1").arg(i), QString::number(i)});
        Reload();
        resize(400, 400);
    }

    void Reload()
    {
        Entries->Refresh(int(Stored.size()), [this](int i, bool add) {
            if (add) {
                List->insertRow(i);
                auto* first = new QTableWidgetItem();
                first->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                first->setCheckState(Qt::Unchecked);
                List->setItem(i, 0, first);
                List->setItem(i, 1, new QTableWidgetItem());
            }
            List->item(i, 0)->setText(Stored[size_t(i)].Number);
            List->item(i, 1)->setText("Name " + Stored[size_t(i)].Key);
            return Stored[size_t(i)].Key;
        });
    }
    int RowOf(const QString& key) const { return plxui::TKeyedRows::FindRow(List, key); }
    void Tick(const QString& key)
    {
        const QRect box = plxtest::TickBoxRect(List, RowOf(key));
        plxtest::LeftClickAt(List->viewport(), box.center());
    }
    void Click(const QString& key)
    {
        plxtest::LeftClickAt(List->viewport(), List->visualItemRect(List->item(RowOf(key), 1)).center());
    }

    void ShowEntry(const QString& key) override
    {
        Form->setText(key);
        ++Shows;
    }
    QString OpenEntry() const override { return Open; }
    bool DropOpenEntry() override
    {
        ++Asked;
        if (!DropAnswer)
            return false;
        Open.clear();
        return true;
    }
    bool RemoveEntries(QStringList& keys) override
    {
        Removed = keys;
        return true;
    }

    QTableWidget* List;
    QLineEdit* Form;
    QPushButton* Edit;
    QPushButton* Delete;
    TEntryList* Entries;
    std::vector<TEntry> Stored;
    QString Open;
    bool DropAnswer = true;
    int Asked = 0;
    int Shows = 0;
    QStringList Removed;
};

class EntryList : public ::testing::Test {
protected:
    void SetUp() override
    {
        plxtest::EnsureApp();
        w = std::make_unique<TListWindow>();
        w->show();
        ASSERT_TRUE(plxtest::WaitUntil([this] { return w->isVisible(); }));
    }
    std::unique_ptr<TListWindow> w;
    plxmsg::TRecorder boxes;
};
}

// The keys coming to a list with nothing highlighted highlight nothing and
// show nothing; the first arrow goes to the first entry.
TEST_F(EntryList, TheKeysComingToTheListChooseNoEntry)
{
    QWidget* before = w->Form;
    before->setFocus(Qt::TabFocusReason);
    w->List->setFocus(Qt::TabFocusReason);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w->List, &in);
    EXPECT_EQ(w->List->currentRow(), -1);
    EXPECT_TRUE(w->Form->text().isEmpty());
    EXPECT_EQ(w->Shows, 1);   // the first load's empty form only
    plxtest::PressKey(w->List, Qt::Key_Down);
    EXPECT_EQ(w->Form->text(), "k1");
    EXPECT_EQ(w->Entries->HighlightedKey(), "k1");
}

TEST_F(EntryList, EveryMoveOfTheHighlightShowsItsEntryAndATickMovesNothing)
{
    w->Click("k1");
    EXPECT_EQ(w->Form->text(), "k1");
    w->List->setFocus();
    struct TStep {
        int Key;
        const char* Shown;
    };
    for (const TStep& s : {TStep{Qt::Key_Down, "k2"}, TStep{Qt::Key_Down, "k3"}, TStep{Qt::Key_End, "k5"},
                           TStep{Qt::Key_Home, "k1"}, TStep{Qt::Key_PageDown, "k5"}, TStep{Qt::Key_Up, "k4"}}) {
        plxtest::PressKey(w->List, s.Key);
        EXPECT_EQ(w->Form->text().toStdString(), s.Shown);
        EXPECT_EQ(w->Entries->HighlightedKey().toStdString(), s.Shown);
    }
    // Type-ahead goes to the entry whose number is typed.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    QApplication::sendEvent(w->List, &typed);
    EXPECT_EQ(w->Form->text(), "k2");
    // A tick leaves the highlight and the form as they were.
    const int shows = w->Shows;
    w->Tick("k4");
    EXPECT_EQ(w->List->item(w->RowOf("k4"), 0)->checkState(), Qt::Checked);
    EXPECT_EQ(w->Entries->HighlightedKey(), "k2");
    EXPECT_EQ(w->Shows, shows);
    w->Tick("k4");
    EXPECT_EQ(w->List->item(w->RowOf("k4"), 0)->checkState(), Qt::Unchecked);
}

TEST_F(EntryList, EditAndDeleteFollowOneRule)
{
    EXPECT_FALSE(w->Edit->isEnabled());
    EXPECT_FALSE(w->Delete->isEnabled());
    w->Tick("k3");
    EXPECT_FALSE(w->Delete->isEnabled()) << "a tick on another row than the highlighted one";
    w->Click("k3");
    EXPECT_TRUE(w->Edit->isEnabled());
    EXPECT_TRUE(w->Delete->isEnabled());
    w->Click("k1");
    EXPECT_TRUE(w->Edit->isEnabled());
    EXPECT_FALSE(w->Delete->isEnabled());
    w->Open = "k1";
    w->Entries->UpdateActions();
    EXPECT_FALSE(w->Edit->isEnabled());
    EXPECT_FALSE(w->Delete->isEnabled());
}

TEST_F(EntryList, DeleteKeepsTheShownEntryOrEmptiesTheFormAndGivesTheKeysToTheList)
{
    struct TCase {
        const char* Name;
        std::vector<QString> Ticks;
        QString Shown;
        QString After;
    };
    const TCase cases[] = {
        {"another entry deleted", {"k2", "k4"}, "k3", "k3"},
        {"the shown entry deleted", {"k3"}, "k3", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        for (const QString& k : c.Ticks)
            w->Tick(k);
        w->Click(c.Shown);
        w->Delete->setFocus();
        boxes.Answers = {plxmsg::mrOK};
        ASSERT_EQ(w->Entries->DeleteTicked(), 1);
        QStringList want;
        for (const QString& k : c.Ticks)
            want << k;
        EXPECT_EQ(w->Removed, want);
        EXPECT_EQ(w->Entries->HighlightedKey(), c.After);
        EXPECT_EQ(w->Form->text(), c.After);
        EXPECT_EQ(w->focusWidget(), w->List);
        for (const QString& k : c.Ticks)
            EXPECT_LT(w->RowOf(k), 0);
    }
}

TEST_F(EntryList, TheDeleteQuestionResolvesTheTicksWhenItIsAnswered)
{
    w->Tick("k2");
    // A reload while the question is open puts other entries under the rows.
    plxmsg::SetResponder([this](const plxmsg::TBox&) {
        w->Stored.erase(w->Stored.begin());
        w->Reload();
        return int(plxmsg::mrOK);
    });
    ASSERT_EQ(w->Entries->DeleteTicked(), 1);
    EXPECT_EQ(w->Removed, QStringList{"k2"});
}

TEST_F(EntryList, AnOpenEntryKeepsItsRowThroughARefreshAndLeavingItAsksFirst)
{
    w->Click("k2");
    ASSERT_TRUE(w->Entries->AddNewRow());
    w->Open = TEntryList::NewKey();
    w->Form->setText("typed");
    // A reload (another window saved) keeps the placeholder last and highlighted.
    w->Stored.push_back({"k6", "6"});
    w->Reload();
    EXPECT_EQ(w->Entries->HighlightedKey(), TEntryList::NewKey());
    EXPECT_EQ(w->List->rowCount(), 7);
    EXPECT_EQ(w->Form->text(), "typed");
    // A tick on another row asks nothing and opens nothing.
    w->Tick("k4");
    EXPECT_EQ(w->Asked, 0);
    EXPECT_EQ(w->Open, TEntryList::NewKey());
    EXPECT_EQ(w->Form->text(), "typed");
    // Moving away asks; kept, the highlight returns to the new entry.
    w->DropAnswer = false;
    w->Click("k3");
    ASSERT_TRUE(plxtest::WaitUntil([&] { return w->Asked == 1; }));
    EXPECT_EQ(w->Entries->HighlightedKey(), TEntryList::NewKey());
    EXPECT_EQ(w->Form->text(), "typed");
    // Dropped, the placeholder goes and the entry moved to is shown.
    w->DropAnswer = true;
    w->List->setFocus();
    plxtest::PressKey(w->List, Qt::Key_Up);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return w->Asked == 2; }));
    EXPECT_EQ(w->Form->text(), "k6");
    EXPECT_EQ(w->Entries->HighlightedKey(), "k6");
    EXPECT_FALSE(w->Entries->HasNewRow());
}

// Cancel asks the window's question; kept, nothing changes; dropped, a new
// entry's row goes and the form shows the highlighted entry as stored.
TEST_F(EntryList, CancelShowsTheHighlightedEntryAsStored)
{
    EXPECT_EQ(w->Entries->CancelOpen(), 1);   // nothing open: nothing asked
    EXPECT_EQ(w->Asked, 0);
    struct TCase {
        const char* Name;
        bool New;
        const char* Shown;   // after Cancel
    };
    for (const TCase& c : {TCase{"edit", false, "k2"}, TCase{"new", true, ""}}) {
        SCOPED_TRACE(c.Name);
        w->Click("k2");
        if (c.New)
            ASSERT_TRUE(w->Entries->AddNewRow());
        w->Open = c.New ? TEntryList::NewKey() : QString("k2");
        w->Form->setText("typed");
        w->DropAnswer = false;
        EXPECT_EQ(w->Entries->CancelOpen(), 0);
        EXPECT_EQ(w->Form->text(), "typed");
        EXPECT_EQ(w->Entries->HasNewRow(), c.New);
        w->DropAnswer = true;
        EXPECT_EQ(w->Entries->CancelOpen(), 1);
        EXPECT_EQ(w->Form->text().toStdString(), c.Shown);
        EXPECT_FALSE(w->Entries->HasNewRow());
        EXPECT_EQ(w->Edit->isEnabled(), !c.New);
    }
}

TEST_F(EntryList, AReloadShowsTheHighlightedEntryAsStoredOrNothingWhenItLeft)
{
    w->Click("k3");
    w->Tick("k5");
    // Renumbered: the entries move under the rows, highlight and tick go with them.
    std::reverse(w->Stored.begin(), w->Stored.end());
    w->Reload();
    EXPECT_EQ(w->Entries->HighlightedKey(), "k3");
    EXPECT_EQ(w->Entries->TickedKeys(), QStringList{"k5"});
    w->Stored.erase(w->Stored.begin() + 2);   // k3
    w->Reload();
    EXPECT_EQ(w->Entries->HighlightedKey(), "");
    EXPECT_EQ(w->Form->text(), "");
    // The entry just saved is highlighted and shown by the reload that holds it.
    w->Entries->ExpectSaved("k7");
    w->Stored.push_back({"k7", "7"});
    w->Reload();
    EXPECT_EQ(w->Entries->HighlightedKey(), "k7");
    EXPECT_EQ(w->Form->text(), "k7");
}

TEST(PickList, ARefillKeepsTheChosenEntryWhileItIsListed)
{
    plxtest::EnsureApp();
    QComboBox box;
    plxui::TPickList::Refill(&box, {{"a1", "Item1"}, {"a2", "Item2"}, {"a3", "Item3"}});
    plxui::TPickList::Choose(&box, "a3");
    int changes = 0;
    QObject::connect(&box, &QComboBox::currentIndexChanged, [&] { ++changes; });
    // Another agenda item renamed and one added before the chosen one.
    plxui::TPickList::Refill(&box, {{"a0", "Item0"}, {"a1", "Renamed"}, {"a2", "Item2"}, {"a3", "Item3"}});
    EXPECT_EQ(plxui::TPickList::ChosenKey(&box), "a3");
    EXPECT_EQ(box.currentText(), "Item3");
    EXPECT_EQ(changes, 0);
    // The chosen one deleted: nothing chosen, and the box says so.
    plxui::TPickList::Refill(&box, {{"a1", "Renamed"}});
    EXPECT_EQ(plxui::TPickList::ChosenKey(&box), "");
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(changes, 1);
}
