// The three list windows of proposals and sign-in tasks (the proposal
// editor, the key sign-in settings, the remote sign-in settings) on a real
// project file with real workers, driven as the operator drives them: rows
// clicked, ticks pressed, the arrow and Delete keys; what was stored is read
// back from the file. Each case runs in every window, since the windows are
// made of the same entry list:
// - Delete of the shown entry leaves nothing highlighted, an empty form and
//   Edit off; Delete of another, ticked entry keeps the shown one shown;
// - the form follows the arrow keys, and Edit opens the highlighted entry;
// - a new entry keeps its seat source through a reload of the agenda;
// - Delete with nothing ticked says the window's own text;
// - numbers come in natural order (1, 2, 10).
#include "VotingUiFixture.h"

#include "TFRM_SignByMemSetU.h"
#include "TFRM_SignSetU.h"
#include "TFormTextU.h"
#include "TRecordsCodesU.h"
#include "TRemoteSignHandlersU.h"
#include "SigninFormsU.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

namespace voteui {
namespace {
// One list window as the cases drive it.
struct TListWindow {
    const char* Name;
    QWidget* Window;
    TFRM_MemberGupListView* List;
    QLineEdit* Number;
    QLineEdit* EntryName;
    QComboBox* Source;
    QPushButton* Edit;
    QPushButton* Delete;
    QPushButton* Save;
    std::function<int()> New;
    std::function<int()> Open;        // Edit
    std::string Table, Key, Title, SourceColumn;
    // The notice of Delete with nothing ticked (none: "").
    std::function<std::string()> NothingTicked;
};

class ListWindows : public TVotingUiTest {
protected:
    void SetUp() override
    {
        TVotingUiTest::SetUp();
        RegisterRemoteSignHandlers();
        FRM_SignSet = new TFRM_SignSet();
        FRM_SignByMemSet = new TFRM_SignByMemSet();
        Tell();
    }
    void TearDown() override
    {
        delete FRM_SignByMemSet;
        delete FRM_SignSet;
        FRM_SignByMemSet = nullptr;
        FRM_SignSet = nullptr;
        TVotingUiTest::TearDown();
    }

    // The windows told that their stores are loaded, as the load steps tell
    // them: the agenda, the tasks, the proposals.
    void Tell()
    {
        for (TWndId w : {W_Proposal, W_SignSet, W_SignByMemSet})
            plxwnd::Post(w, plxrec::Done(plxrec::kCaldrLoad));
        plxwnd::Post(W_SignSet, 0x81CD);
        plxwnd::Post(W_SignByMemSet, 0x81DC);
        plxwnd::Post(W_Proposal, plxvote::kLoaded);
        QCoreApplication::processEvents();
    }

    std::vector<TListWindow> Windows()
    {
        using L = TLanguage;
        TFRM_Proposal* p = P();
        TFRM_SignSet* k = FRM_SignSet;
        TFRM_SignByMemSet* r = FRM_SignByMemSet;
        return {
            {"proposals", p, p->m_lvProposals, p->m_edNumber, p->m_edName, p->m_cbSeatSource, p->m_btnEdit,
             p->m_btnDelete, p->m_btnSave, [p] { return p->NewProposal(); }, [p] { return p->EditProposal(); },
             "E05", "E001", "E002", "E004", [] { return std::string(); }},
            {"key sign-in tasks", k, k->m_lvTasks, k->m_edNumber, k->m_edName, k->m_cbSeatSource, k->m_btnEdit,
             k->m_btnDelete, k->m_btnSave, [k] { return k->NewTask(); }, [k] { return k->EditTask(); },
             "F06", "F001", "F002", "F004", [] { return g_Language->Msg50; }},
            {"remote sign-in tasks", r, r->m_lvTasks, r->m_edNumber, r->m_edName, r->m_cbSource, r->m_btnEdit,
             r->m_btnDelete, r->m_btnSave, [r] { return r->NewTask(); }, [r] { return r->EditTask(); },
             "Q16", "Q001", "Q002", "Q004", [] { return g_Language->Msg51; }},
        };
    }

    // Entries with these numbers (named N<number>) in every window's store,
    // and the agenda items I1..I5 (Item1..Item5).
    void Fill(const std::vector<std::string>& numbers)
    {
        for (int i = 1; i <= 5; ++i)
            AddAgenda("I" + std::to_string(i), "Item" + std::to_string(i));
        ASSERT_EQ(g_ConfCaldrOpt->LoadAll(), 1);
        std::vector<TOneProposal> ps;
        for (const std::string& n : numbers) {
            TOneProposal pr = Proposal(n);
            pr.E002 = "N" + n;
            ps.push_back(pr);
            AddKeyTask(n, "N" + n);
            AddRemoteTask(n, "N" + n);
        }
        AddProposals(ps);
        ASSERT_EQ(g_SignBySeatOpt->LoadTasks(), 1);
        ASSERT_EQ(g_SignByMemOpt->LoadTasks(), 1);
        Tell();
        for (const TListWindow& w : Windows())
            ASSERT_TRUE(plxtest::WaitUntil([&] { return w.List->RowCount() == int(numbers.size()); })) << w.Name;
    }

    static void Click(const TListWindow& w, const std::string& number)
    {
        const int row = RowOfKey(w, number);
        ASSERT_GE(row, 0) << number;
        w.List->scrollToItem(w.List->item(row, 0));
        plxtest::LeftClickAt(w.List->viewport(), w.List->visualItemRect(w.List->item(row, 1)).center());
        QCoreApplication::processEvents();
    }
    static void Tick(const TListWindow& w, const std::string& number)
    {
        const int row = RowOfKey(w, number);
        ASSERT_GE(row, 0) << number;
        plxtest::LeftClickAt(w.List->viewport(), plxtest::TickBoxRect(w.List, row).center());
        ASSERT_TRUE(w.List->Checked(row)) << number;
    }
    static int RowOfKey(const TListWindow& w, const std::string& number)
    {
        for (int r = 0; r < w.List->RowCount(); ++r)
            if (w.List->Caption(r) == number)
                return r;
        return -1;
    }
    // The number of the highlighted row ("" none).
    static std::string Highlighted(const TListWindow& w)
    {
        const int row = w.List->currentRow();
        const bool selected = row >= 0 && w.List->item(row, 0) && w.List->item(row, 0)->isSelected();
        return selected ? w.List->Caption(row) : std::string();
    }
    std::vector<std::string> StoredNumbers(const TListWindow& w)
    {
        std::vector<std::string> out;
        for (const auto& row : Rows("select " + w.Key + " as k from " + w.Table + " order by rowid"))
            out.push_back(row.at("k"));
        return out;
    }
    // Whatever a save needs beyond the number and the name: the remote
    // window wants a seat source.
    static void FillRequired(const TListWindow& w)
    {
        if (w.Window == FRM_SignByMemSet && w.Source->currentIndex() < 0)
            w.Source->setCurrentIndex(0);
    }
};

// Delete of the entry the form shows (ticked, with the Delete button)
// leaves nothing highlighted and the form empty, Edit off and refusing; a
// Delete of another, ticked entry (with the Delete key in the list) keeps
// the shown entry highlighted and shown with Edit on. Both hold once the
// store's reply has reloaded the list.
TEST_F(ListWindows, DeleteLeavesTheShownEntryShownOrNothingAtAll)
{
    Fill({"1", "2", "3", "4", "5"});
    struct TCase {
        const char* Name;
        const char* Shown;
        const char* Ticked;
        bool ByKey;
    } cases[] = {
        {"the shown entry, Delete button", "2", "2", false},
        {"another entry, Delete key", "3", "4", true},
    };
    std::vector<std::string> left = {"1", "2", "3", "4", "5"};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const TListWindow& w : Windows()) {
            SCOPED_TRACE(w.Name);
            const std::string shown = c.Shown;
            const bool shownStays = shown != c.Ticked;
            w.Window->show();
            Click(w, "5");
            Click(w, shown);
            ASSERT_EQ(w.Number->text().toStdString(), shown);
            Tick(w, c.Ticked);
            ASSERT_EQ(Highlighted(w), shown) << "a tick moves nothing";
            ASSERT_EQ(w.Number->text().toStdString(), shown) << "a tick shows nothing";
            m_Boxes.Boxes.clear();
            if (c.ByKey) {
                w.List->setFocus();
                plxtest::PressKey(w.List, Qt::Key_Delete);
            } else {
                ASSERT_TRUE(w.Delete->isEnabled()) << "the highlighted entry is ticked";
                w.Delete->click();
            }
            ASSERT_FALSE(m_Boxes.Boxes.empty()) << "Delete asked nothing";
            EXPECT_NE(m_Boxes.Boxes[0].Text.find("N" + std::string(c.Ticked)), std::string::npos)
                << m_Boxes.Boxes[0].Text;
            const std::string gone = c.Ticked;
            auto expectShown = [&](const char* when) {
                SCOPED_TRACE(when);
                EXPECT_EQ(RowOfKey(w, gone), -1);
                if (shownStays) {
                    EXPECT_EQ(Highlighted(w), shown);
                    EXPECT_EQ(w.Number->text().toStdString(), shown);
                    EXPECT_EQ(w.EntryName->text().toStdString(), "N" + shown);
                    EXPECT_TRUE(w.Edit->isEnabled());
                } else {
                    EXPECT_EQ(Highlighted(w), "") << "nothing highlighted";
                    EXPECT_EQ(w.List->currentRow(), -1);
                    EXPECT_EQ(w.Number->text().toStdString(), "");
                    EXPECT_EQ(w.EntryName->text().toStdString(), "");
                    EXPECT_FALSE(w.Edit->isEnabled());
                }
                EXPECT_FALSE(w.Delete->isEnabled());
            };
            expectShown("at once");
            // The store's reply: the entry leaves the file, the list reloads.
            ASSERT_TRUE(plxtest::WaitUntil([&] {
                const auto stored = StoredNumbers(w);
                return std::find(stored.begin(), stored.end(), gone) == stored.end();
            }));
            Settle();
            expectShown("after the reload");
            if (!shownStays) {
                // Edit has nothing to open: no empty form that Save refuses.
                m_Boxes.Boxes.clear();
                EXPECT_EQ(w.Open(), 0);
                EXPECT_FALSE(w.Save->isEnabled());
                EXPECT_EQ(w.Number->text().toStdString(), "");
            }
            w.Window->hide();
        }
        left.erase(std::find(left.begin(), left.end(), std::string(c.Ticked)));
        for (const TListWindow& w : Windows())
            EXPECT_EQ(StoredNumbers(w), left) << w.Name;
    }
}

// The highlight moved with the arrow keys carries the form with it, and
// Edit opens the highlighted entry: the name typed is stored with it, the
// entry first clicked stays as it was.
TEST_F(ListWindows, TheFormFollowsTheArrowsAndEditOpensTheHighlightedEntry)
{
    Fill({"1", "2", "3", "4", "5"});
    for (const TListWindow& w : Windows()) {
        SCOPED_TRACE(w.Name);
        w.Window->show();
        Click(w, "1");
        w.List->setFocus();
        plxtest::PressKey(w.List, Qt::Key_Down);
        plxtest::PressKey(w.List, Qt::Key_Down);
        ASSERT_EQ(Highlighted(w), "3");
        EXPECT_EQ(w.Number->text().toStdString(), "3");
        EXPECT_EQ(w.EntryName->text().toStdString(), "N3");
        ASSERT_EQ(w.Open(), 1);
        EXPECT_EQ(Highlighted(w), "3");
        EXPECT_EQ(w.Number->text().toStdString(), "3");
        w.EntryName->setText("renamed");
        FillRequired(w);
        w.Save->click();
        ASSERT_TRUE(plxtest::WaitUntil([&] {
            return Value("select " + w.Title + " from " + w.Table + " where " + w.Key + " = '3'") == "renamed";
        })) << (m_Boxes.Boxes.empty() ? std::string() : m_Boxes.Boxes.back().Text);
        Settle();
        EXPECT_EQ(Value("select " + w.Title + " from " + w.Table + " where " + w.Key + " = '1'"), "N1");
        EXPECT_EQ(Highlighted(w), "3");
        EXPECT_EQ(w.EntryName->text().toStdString(), "renamed");
        w.Window->hide();
    }
}

// New, a number and a name, seat source Item3; then the agenda changes
// elsewhere (an item renamed, one added before Item3) and reloads: the
// source box still holds Item3, and the entry is stored with it.
TEST_F(ListWindows, ANewEntryKeepsItsSeatSourceThroughAnAgendaReload)
{
    Fill({"1", "2"});
    int round = 0;
    for (const TListWindow& w : Windows()) {
        SCOPED_TRACE(w.Name);
        ++round;
        w.Window->show();
        Click(w, "1");
        ASSERT_EQ(w.New(), 1);
        w.Number->setText("9");
        w.EntryName->setText("N9");
        const int item3 = w.Source->findText("Item3");
        ASSERT_GE(item3, 0);
        w.Source->setCurrentIndex(item3);

        // What a save in the agenda window does: the store writes, then reloads
        // and tells every window that lists the agenda.
        TOneConfCaldr renamed;
        ASSERT_EQ(g_ConfCaldrOpt->LockItems(), 0);
        for (const TOneConfCaldr& e : g_ConfCaldrOpt->Items)
            if (e.I001 == "I5")
                renamed = e;
        g_ConfCaldrOpt->UnlockItems();
        renamed.I002 = "Item5 " + std::to_string(round);
        ASSERT_TRUE(g_ConfCaldrOpt->EditList.Append(renamed));
        TOneConfCaldr added;
        added.I001 = "I0" + std::to_string(round);
        added.I002 = "Item0 " + std::to_string(round);
        ASSERT_TRUE(g_ConfCaldrOpt->AddList.Append(added));
        ASSERT_EQ(g_ConfCaldrOpt->Update(), 1);
        ASSERT_EQ(g_ConfCaldrOpt->Insert(), 1);
        plxui::Put(plxrec::kCaldrLoad);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return w.Source->findText(QString::fromStdString(renamed.I002)) >= 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(w.Source->currentText().toStdString(), "Item3");
        EXPECT_EQ(w.Number->text().toStdString(), "9") << "the entry is still open";

        m_Boxes.Boxes.clear();
        w.Save->click();
        ASSERT_TRUE(plxtest::WaitUntil([&] {
            return Value("select " + w.SourceColumn + " from " + w.Table + " where " + w.Key + " = '9'") != "<none>";
        })) << (m_Boxes.Boxes.empty() ? std::string() : m_Boxes.Boxes.back().Text);
        EXPECT_EQ(Value("select " + w.SourceColumn + " from " + w.Table + " where " + w.Key + " = '9'"), "I3");
        Settle();
        w.Window->hide();
    }
}

// Delete with nothing ticked: each window says its own text in either
// language (the proposal editor says nothing), and deletes nothing.
void ExpectOwnNothingTickedText(const std::vector<TListWindow>& windows, plxmsg::TRecorder& boxes)
{
    for (const TListWindow& w : windows) {
        SCOPED_TRACE(w.Name);
        boxes.Boxes.clear();
        w.List->setFocus();
        plxtest::PressKey(w.List, Qt::Key_Delete);
        const std::string text = w.NothingTicked();
        if (text.empty()) {
            EXPECT_TRUE(boxes.Boxes.empty());
        } else {
            ASSERT_EQ(boxes.Boxes.size(), 1u);
            EXPECT_EQ(boxes.Boxes[0].Text, text);
        }
        EXPECT_EQ(w.List->RowCount(), 2);
    }
}

TEST_F(ListWindows, DeleteWithNothingTickedSaysTheWindowsOwnText)
{
    Fill({"1", "2"});
    EXPECT_NE(g_Language->Msg51, g_Language->Msg50);
    ExpectOwnNothingTickedText(Windows(), m_Boxes);
}

class ListWindowsEnglish : public ListWindows {
protected:
    std::string Language() const override { return "English"; }
};

TEST_F(ListWindowsEnglish, DeleteWithNothingTickedSaysTheWindowsOwnText)
{
    Fill({"1", "2"});
    EXPECT_EQ(g_Language->Msg51, "Please choose a remote sign-in task!");
    ExpectOwnNothingTickedText(Windows(), m_Boxes);
}

// Numbers in the order people count them, in the stores and in every list.
TEST_F(ListWindows, NumbersComeInNaturalOrder)
{
    Fill({"10", "2", "19", "1", "11", "3"});
    const std::vector<std::string> order = {"1", "2", "3", "10", "11", "19"};
    for (const TListWindow& w : Windows()) {
        SCOPED_TRACE(w.Name);
        std::vector<std::string> shown;
        for (int r = 0; r < w.List->RowCount(); ++r)
            shown.push_back(w.List->Caption(r));
        EXPECT_EQ(shown, order);
    }
    // The vote control lists the proposals as the store holds them.
    std::vector<std::string> votes;
    for (int r = 0; r < VList()->RowCount(); ++r)
        votes.push_back(VList()->Caption(r));
    EXPECT_EQ(votes, order);
}
}
}
