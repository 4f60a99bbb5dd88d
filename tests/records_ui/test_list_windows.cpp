// The agenda and the delegate groups are list windows made of the one entry
// list, on a real project file with real workers: the form follows the
// highlight however it moves, numbers in the order of their values; Edit
// and Delete by one rule; after a Delete the entry shown stays shown or
// nothing is highlighted and the form is empty, and the keys are back in
// the list; an open entry, new or edited, keeps what is typed through a
// reload of the list and is stored as typed.
#include "test_conferenceinfo_fixture.h"

#include "RecordsFormsU.h"
#include "TEntryListU.h"
#include "TFRM_CalendarDateEditU.h"
#include "TFRM_CalendarU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_MemberGupU.h"
#include "TFormTextU.h"
#include "TRecordsCodesU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace {
using namespace recui;

// One list window as the cases drive it.
struct TWindow {
    const char* Name;
    TPlxForm* Window;
    TFRM_MemberGupListView* List;
    QLineEdit* Number;                       // the form's number: the entry it shows
    QLineEdit* Name_;                        // the form's name
    QPushButton* Edit;
    QPushButton* Delete;
    std::function<int()> New;
    std::function<int()> BeginEdit;
    std::function<int()> Save;
    std::function<int()> NewRow;             // the open new entry's row (-1 none)
    std::function<int()> EditRow;            // the open edited entry's row (-1 none)
    std::function<void(const std::string& number)> FillRest;   // what a save needs beyond number and name
    TWndId Id;
    int Load;                                // the store's request that reloads the list
    std::string Table, KeyColumn, NameColumn;
    std::function<std::string()> Shown;      // what the form's own lists show of the entry ("" none)
};

class ListWindows : public TRecordsWindowTest {
protected:
    void MakeWindows() override
    {
        FRM_Calendar = new TFRM_Calendar();
        FRM_MemberGup = new TFRM_MemberGup();
    }
    void DeleteWindows() override
    {
        delete FRM_MemberGup;
        delete FRM_Calendar;
        FRM_MemberGup = nullptr;
        FRM_Calendar = nullptr;
    }

    std::vector<TWindow> Windows()
    {
        TFRM_Calendar* a = FRM_Calendar;
        TFRM_MemberGup* g = FRM_MemberGup;
        return {
            {"agenda", a, a->m_LstCaldr, a->m_EdtNumber, a->m_EdtName, a->m_BtnEdit, a->m_BtnDelete,
             [a] { return a->NewEntry(); }, [a] { return a->EditSelected(); }, [a] { return a->SaveEntry(); },
             [a] { return a->NewIndex(); }, [a] { return a->EditIndex(); },
             [a](const std::string& n) {
                 a->m_MemTitle->setPlainText(QString::fromStdString("Title " + n));
                 a->m_EdtPlace->setText("Hall");
                 a->m_EdtAttendees->setText("All");
                 a->m_DtpStart->setDate(QDate(2024, 6, 1));
                 a->m_DtpEnd->setDate(QDate(2024, 6, 2));
                 a->m_MemDescription->setPlainText("Description");
             },
             W_Calendar, plxrec::kCaldrLoad, "I09", "I001", "I002",
             [a] { return a->m_MemTitle->toPlainText().toStdString(); }},
            {"delegate groups", g, g->m_LstGroups, g->m_EdtNumber, g->m_EdtName, g->m_BtnEdit, g->m_BtnDelete,
             [g] { return g->NewGroup(); }, [g] { return g->EditGroup(); }, [g] { return g->SaveGroup(); },
             [g] { return g->NewRow(); }, [g] { return g->EditRow(); }, [](const std::string&) {},
             W_MemberGup, plxrec::kGupLoad, "J10", "J001", "J002",
             [g] { return g->m_LstDetails->RowCount() > 0 ? g->m_LstDetails->Caption(0) : std::string(); }},
        };
    }

    // Five entries stored out of order; the agenda titles and the groups'
    // members tell the entries apart beyond the form's number.
    void StoreFive()
    {
        AddDelegate("D1", "Delegate", "男", "Delegation");
        for (const char* n : {"10", "2", "1", "11", "3"}) {
            Exec("insert into I09 (I001, I002, I004) values (:n, :name, :title)",
                 {{"n", n}, {"name", std::string("Name ") + n}, {"title", std::string("Title ") + n}});
            Exec("insert into J10 (J001, J002) values (:n, :name)", {{"n", n}, {"name", std::string("Name ") + n}});
        }
        Exec("insert into K11 (K001, K002) values ('3', 'D1')");
        Reopen();
        for (const TWindow& w : Windows()) {
            w.Window->show();
            ASSERT_TRUE(WaitForList(w, {"1", "2", "3", "10", "11"})) << w.Name;
        }
        ASSERT_TRUE(plxtest::WaitUntil([&] { return FRM_MemberGup->m_DetailCopy.size() == 1; }));
    }

    static std::vector<std::string> Numbers(const TWindow& w)
    {
        std::vector<std::string> out;
        for (int r = 0; r < w.List->RowCount(); ++r)
            out.push_back(w.List->Caption(r));
        return out;
    }
    bool WaitForList(const TWindow& w, const std::vector<std::string>& numbers)
    {
        return plxtest::WaitUntil([&] { return Numbers(w) == numbers; });
    }
    static int Row(const TWindow& w, const std::string& number)
    {
        for (int r = 0; r < w.List->RowCount(); ++r)
            if (w.List->Caption(r) == number)
                return r;
        return -1;
    }
    static std::string Highlighted(const TWindow& w)
    {
        const int row = w.List->Selected();
        return row >= 0 ? w.List->Caption(row) : std::string();
    }
    static std::string ShownNumber(const TWindow& w) { return w.Number->text().toStdString(); }

    // A click with the mouse on a row's name, and on its tick box.
    void ClickRow(const TWindow& w, const std::string& number)
    {
        const QPoint at = w.List->visualRect(w.List->model()->index(Row(w, number), 1)).center();
        Mouse(w.List->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Mouse(w.List->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    void ClickTick(const TWindow& w, const std::string& number)
    {
        const QPoint at = plxtest::TickBoxRect(w.List, Row(w, number)).center();
        Mouse(w.List->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Mouse(w.List->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    std::string StoredName(const TWindow& w, const std::string& number)
    {
        for (auto& r : Rows("select " + w.KeyColumn + ", " + w.NameColumn + " from " + w.Table))
            if (r[w.KeyColumn] == number)
                return r[w.NameColumn];
        return "(none)";
    }
    std::vector<std::string> StoredNumbers(const TWindow& w)
    {
        std::vector<std::string> out;
        for (auto& r : Rows("select " + w.KeyColumn + " from " + w.Table + " order by " + w.KeyColumn))
            out.push_back(r[w.KeyColumn]);
        return out;
    }
};

TEST_F(ListWindows, TheFormShowsTheHighlightedEntryHoweverTheHighlightMoves)
{
    ASSERT_NO_FATAL_FAILURE(StoreFive());
    for (const TWindow& w : Windows()) {
        SCOPED_TRACE(w.Name);
        ClickRow(w, "1");
        EXPECT_EQ(ShownNumber(w), "1");
        w.List->setFocus();
        struct TStep {
            int Key;
            const char* Shown;
        };
        for (const TStep& s : {TStep{Qt::Key_Down, "2"}, TStep{Qt::Key_Down, "3"}, TStep{Qt::Key_End, "11"},
                               TStep{Qt::Key_Up, "10"}, TStep{Qt::Key_Home, "1"}, TStep{Qt::Key_PageDown, "11"}}) {
            plxtest::PressKey(w.List, s.Key);
            EXPECT_EQ(Highlighted(w), s.Shown);
            EXPECT_EQ(ShownNumber(w), s.Shown) << "the list highlights " << Highlighted(w);
            EXPECT_EQ(w.Name_->text().toStdString(), std::string("Name ") + s.Shown);
        }
        // What the form lists of the entry follows too: the agenda item's
        // title, the group's members.
        plxtest::PressKey(w.List, Qt::Key_Home);
        plxtest::PressKey(w.List, Qt::Key_Down);
        plxtest::PressKey(w.List, Qt::Key_Down);
        EXPECT_EQ(w.Shown(), w.Id == W_Calendar ? "Title 3" : "D1");
        plxtest::PressKey(w.List, Qt::Key_Down);
        EXPECT_EQ(w.Shown(), w.Id == W_Calendar ? "Title 10" : "");
        // A tick moves nothing.
        ClickTick(w, "2");
        EXPECT_EQ(Highlighted(w), "10");
        EXPECT_EQ(ShownNumber(w), "10");
        EXPECT_TRUE(w.List->Checked(Row(w, "2")));
    }
}

TEST_F(ListWindows, EditWhileAnEntryIsShownDeleteWhileTheHighlightedEntryIsTicked)
{
    ASSERT_NO_FATAL_FAILURE(StoreFive());
    for (const TWindow& w : Windows()) {
        SCOPED_TRACE(w.Name);
        // A tick alone, nothing shown: neither.
        ClickTick(w, "2");
        EXPECT_FALSE(w.Edit->isEnabled());
        EXPECT_FALSE(w.Delete->isEnabled());
        // Another entry shown: Edit only.
        ClickRow(w, "3");
        EXPECT_TRUE(w.Edit->isEnabled());
        EXPECT_FALSE(w.Delete->isEnabled());
        // The ticked entry shown: both.
        ClickRow(w, "2");
        EXPECT_TRUE(w.Edit->isEnabled());
        EXPECT_TRUE(w.Delete->isEnabled());
        // An entry open: neither, until it is saved.
        ASSERT_EQ(w.BeginEdit(), 1);
        EXPECT_FALSE(w.Edit->isEnabled());
        EXPECT_FALSE(w.Delete->isEnabled());
        w.FillRest("2");
        ASSERT_EQ(w.Save(), 1);
        EXPECT_TRUE(w.Edit->isEnabled());
        EXPECT_TRUE(w.Delete->isEnabled());
        w.List->SetChecked(Row(w, "2"), false);
        EXPECT_FALSE(w.Delete->isEnabled());
    }
}

// One project, the cases one after the other: each starts from what the
// one before left.
TEST_F(ListWindows, DeleteKeepsTheShownEntryOrEmptiesTheFormAndGivesTheKeysToTheList)
{
    struct TCase {
        const char* Name;
        std::vector<std::string> Ticks;
        std::string Shown;
        bool ByKey;               // the Delete key in the list, else the Delete button
        std::string After;        // highlighted and shown after the Delete
        std::string Down;         // highlighted and shown after Down then
        std::vector<std::string> Left;
    };
    const TCase cases[] = {
        {"other entries ticked, the Delete key", {"2", "10"}, "3", true, "3", "11", {"1", "11", "3"}},
        {"the shown entry ticked, the Delete button", {"3"}, "3", false, "", "1", {"1", "11"}},
        {"the shown entry and another ticked, the Delete button", {"1", "11"}, "11", false, "", "", {}},
    };
    ASSERT_NO_FATAL_FAILURE(StoreFive());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const TWindow& w : Windows()) {
            SCOPED_TRACE(w.Name);
            for (const std::string& t : c.Ticks)
                ClickTick(w, t);
            ClickRow(w, c.Shown);
            const int removed = BoxCount(Text(&TLanguage::Msg80));
            if (c.ByKey) {
                w.List->setFocus();
                plxtest::PressKey(w.List, Qt::Key_Delete);
            } else {
                // The button has the keys, as after a click on it.
                ASSERT_TRUE(w.Delete->isEnabled());
                w.Delete->setFocus();
                w.Delete->click();
            }
            EXPECT_TRUE(WaitForBox(Text(&TLanguage::Msg80), removed + 1)) << "nothing was deleted";
            EXPECT_EQ(Highlighted(w), c.After);
            EXPECT_EQ(ShownNumber(w), c.After);
            EXPECT_EQ(w.Shown(), c.After.empty() ? "" : w.Id == W_Calendar ? "Title " + c.After : "D1");
            // The keys are back in the list (in the form's first field once
            // the list is empty, where it takes them), and the next key
            // walks the list.
            QWidget* keys = w.Window->focusWidget();
            const bool first = c.Left.empty() && w.Number->isEnabled();
            EXPECT_EQ(keys, first ? static_cast<QWidget*>(w.Number) : static_cast<QWidget*>(w.List))
                << "the keys are on " << (keys ? keys->metaObject()->className() : "nothing");
            if (!c.Left.empty()) {
                plxtest::PressKey(keys, Qt::Key_Down);
                EXPECT_EQ(Highlighted(w), c.Down);
                EXPECT_EQ(ShownNumber(w), c.Down);
            }
            EXPECT_TRUE(plxtest::WaitUntil([&] { return StoredNumbers(w) == c.Left; }));
            EXPECT_TRUE(plxtest::WaitUntil([&] { return int(Numbers(w).size()) == int(c.Left.size()); }));
        }
    }
}

TEST_F(ListWindows, AnOpenEntryKeepsWhatIsTypedThroughAReloadAndIsStoredAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(StoreFive());
    for (const TWindow& w : Windows()) {
        SCOPED_TRACE(w.Name);
        for (const bool isNew : {true, false}) {
            SCOPED_TRACE(isNew ? "new" : "edited");
            const std::string number = isNew ? "4" : "2";
            if (isNew) {
                ClickRow(w, "3");
                ASSERT_EQ(w.New(), 1);
                w.Number->setText(QString::fromStdString(number));
            } else {
                ClickRow(w, number);
                ASSERT_EQ(w.BeginEdit(), 1);
            }
            w.Name_->setText("Typed");
            w.FillRest(number);
            ClickTick(w, "10");
            // Another station adds an entry that comes before the open one,
            // and the list reloads.
            const std::string other = isNew ? "0" : "00";
            Exec("insert into " + w.Table + " (" + w.KeyColumn + ", " + w.NameColumn + ") values (:n, 'Other')",
                 {{"n", other}});
            plxui::Put(w.Load);
            ASSERT_TRUE(plxtest::WaitUntil([&] { return Row(w, other) >= 0; })) << "the reload did not come";
            EXPECT_EQ(ShownNumber(w), number);
            EXPECT_EQ(w.Name_->text().toStdString(), "Typed");
            EXPECT_TRUE(w.List->Checked(Row(w, "10")));
            const int open = isNew ? w.NewRow() : w.EditRow();
            EXPECT_EQ(open, isNew ? w.List->RowCount() - 1 : Row(w, number));
            EXPECT_GE(open, 0);
            EXPECT_EQ(w.List->Selected(), open) << "the open entry's row is not the highlighted one";
            const int notices = BoxCount(Text(isNew ? &TLanguage::Msg78 : &TLanguage::Msg82));
            ASSERT_EQ(w.Save(), 1);
            ASSERT_TRUE(WaitForBox(Text(isNew ? &TLanguage::Msg78 : &TLanguage::Msg82), notices + 1));
            EXPECT_TRUE(plxtest::WaitUntil([&] { return StoredName(w, number) == "Typed"; })) << StoredName(w, number);
            EXPECT_TRUE(plxtest::WaitUntil([&] { return ShownNumber(w) == number && Highlighted(w) == number; }));
            w.List->SetChecked(Row(w, "10"), false);
        }
    }
}
}
