// The pick-list editor: the three lists shown from config.ini, OK writing
// them all back, Cancel leaving them, and the delegate editor's drop-downs
// refilled after OK.
#include "test_members_fixture.h"

#include "TIniFileU.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QTextCursor>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace memtest;

namespace {
std::vector<std::string> Items(const QComboBox* c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i)
        out.push_back(c->itemText(i).toStdString());
    return out;
}
}

TEST(SelectListText, ItemsAndTextRoundTrip)
{
    struct TCase {
        std::string Text;
        std::vector<std::string> Items;
        std::string Written;   // the text the items are written back as
    };
    const TCase cases[] = {
        {"", {}, ""},
        {"A,", {"A"}, "A,"},
        {"A,,B,", {"A", "", "B"}, "A,,B,"},
        {"A,B", {"A", "B"}, "A,B,"},
        {",", {""}, ","},
        {" A ,B", {" A ", "B"}, " A ,B,"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TFRM_SelectList::SplitItems(c.Text), c.Items);
        EXPECT_EQ(TFRM_SelectList::JoinItems(c.Items), c.Written);
    }
}

TEST_F(MembersTest, SelectListShowsTheListsAndOkWritesThemAll)
{
    TFRM_SelectList& d = *FRM_SelectList;
    EXPECT_EQ(d.windowTitle().toStdString(), "列表编辑器");
    EXPECT_EQ(d.size(), QSize(332, 342));
    ASSERT_EQ(d.bsSkinListBox1->count(), 3);
    EXPECT_EQ(d.bsSkinListBox1->item(1)->text().toStdString(), "民族");
    EXPECT_EQ(d.bsSkinListBox1->currentRow(), -1);
    EXPECT_EQ(d.m_btnOk->text().toStdString(), "确认");
    EXPECT_EQ(d.Cancelled, 0);

    g_Config->DeputationPath = "北京,上海,";
    g_Config->NationPath = "汉族,,回族,";
    g_Config->LanguagePath = "";
    d.show();
    // Until a list is picked the blank box covers the others.
    EXPECT_TRUE(d.Memo0->isVisible());
    EXPECT_FALSE(d.Memo0->isEnabled());
    EXPECT_FALSE(d.Memo1->isVisible());
    EXPECT_EQ(d.Memo1->toPlainText().toStdString(), "北京\n上海");
    EXPECT_EQ(d.Memo2->toPlainText().toStdString(), "汉族\n\n回族");
    EXPECT_TRUE(d.Memo3->toPlainText().isEmpty());
    d.bsSkinListBox1->setCurrentRow(1);
    EXPECT_TRUE(d.Memo2->isVisible());
    EXPECT_FALSE(d.Memo0->isVisible());
    EXPECT_FALSE(d.Memo1->isVisible());

    d.Memo1->setPlainText("北京\n 天津 ,河北\n");
    d.Memo3->setPlainText("A\n\nB");
    d.m_btnOk->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.Cancelled, 0);
    EXPECT_EQ(g_Config->DeputationPath, "北京, 天津 ,河北,");
    EXPECT_EQ(g_Config->NationPath, "汉族,,回族,");
    EXPECT_EQ(g_Config->LanguagePath, "A,,B,");
    // What the program reads at its next start.
    TConfig again(g_AppPath);
    EXPECT_EQ(again.DeputationPath, "北京, 天津 ,河北,");
    EXPECT_EQ(again.NationPath, "汉族,,回族,");
    EXPECT_EQ(again.LanguagePath, "A,,B,");

    // Shown again: the list picked stays picked, the comma split the line.
    d.show();
    EXPECT_EQ(d.bsSkinListBox1->currentRow(), 1);
    EXPECT_TRUE(d.Memo2->isVisible());
    EXPECT_EQ(d.Memo1->toPlainText().toStdString(), "北京\n 天津 \n河北");
    EXPECT_EQ(d.Memo3->toPlainText().toStdString(), "A\n\nB");
    d.hide();
}

TEST_F(MembersTest, SelectListOkWithEmptyListsWritesThreeEmptySettings)
{
    TFRM_SelectList& d = *FRM_SelectList;
    g_Config->DeputationPath = g_Config->NationPath = g_Config->LanguagePath = "";
    d.show();
    d.m_btnOk->click();
    TIniFile ini(g_AppPath + "config.ini");
    for (const char* key : {"DeputationPath", "NationPath", "LanguagePath"})
        EXPECT_EQ(ini.ReadString("EditList", key, "<none>"), "") << key;
}

TEST_F(MembersTest, PickListButtonRefillsTheDropDownsAfterOkOnly)
{
    TFRM_Members& w = W();
    TFRM_SelectList& d = *FRM_SelectList;
    g_Config->DeputationPath = "北京,";
    w.show();
    ASSERT_EQ(Items(w.m_bsCBDeputation), std::vector<std::string>{"北京"});

    // Cancel after editing: settings and drop-downs unchanged.
    QTimer::singleShot(0, [&] {
        d.Memo1->setPlainText("北京\n上海");
        d.m_btnCancel->click();
    });
    w.m_bsBtnEditList->click();
    EXPECT_EQ(d.Cancelled, 1);
    EXPECT_EQ(g_Config->DeputationPath, "北京,");
    EXPECT_EQ(Items(w.m_bsCBDeputation), std::vector<std::string>{"北京"});

    // OK: the three drop-downs hold the new lists; a line with a comma
    // becomes two items.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(d.Memo1->toPlainText().toStdString(), "北京");   // the cancelled edit is gone
        d.Memo1->setPlainText("北京\n上海,广州");
        d.Memo2->setPlainText("汉族");
        d.Memo3->setPlainText(" 英语 ");
        d.m_btnOk->click();
    });
    w.m_bsBtnEditList->click();
    EXPECT_EQ(d.Cancelled, 0);
    EXPECT_EQ(Items(w.m_bsCBDeputation), (std::vector<std::string>{"北京", "上海", "广州"}));
    EXPECT_EQ(Items(w.m_bsCBNation), std::vector<std::string>{"汉族"});
    EXPECT_EQ(Items(w.m_bsCBLanguage), std::vector<std::string>{" 英语 "});
}

// The keys of the editor, delivered to the control with the focus as the
// keyboard does: Enter in a list's text box is a new line, Enter in the list
// of lists is OK, Esc in the text box is Cancel; in both languages.
class SelectListKeys : public MembersTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(SelectListKeys, EnterIsOkUnlessInTheTextBoxAndEscIsCancel)
{
    TFRM_SelectList& d = *FRM_SelectList;
    g_Config->DeputationPath = "北京,";
    auto key = [](QWidget* to, int k) {
        to->setFocus();
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? "\r" : QString());
        QApplication::sendEvent(to, &press);
    };
    bool stillOpen = false, escClosed = false, enterClosed = false;
    QTimer::singleShot(0, [&] {
        d.bsSkinListBox1->setCurrentRow(0);
        d.Memo1->moveCursor(QTextCursor::End);
        key(d.Memo1, Qt::Key_Return);
        stillOpen = d.isVisible();
        key(d.Memo1, Qt::Key_Escape);
        escClosed = !d.isVisible();
        if (!escClosed)
            d.m_btnCancel->click();
    });
    d.ShowModal();
    EXPECT_TRUE(stillOpen) << "Enter in the text box closed the editor";
    EXPECT_TRUE(escClosed);
    EXPECT_EQ(d.Cancelled, 1);
    EXPECT_EQ(g_Config->DeputationPath, "北京,");

    QTimer::singleShot(0, [&] {
        d.Memo1->setPlainText("北京\n上海");
        key(d.bsSkinListBox1, Qt::Key_Return);
        enterClosed = !d.isVisible();
        if (!enterClosed)
            d.m_btnCancel->click();
    });
    d.ShowModal();
    EXPECT_TRUE(enterClosed);
    EXPECT_EQ(d.Cancelled, 0);
    EXPECT_EQ(g_Config->DeputationPath, "北京,上海,");
}

INSTANTIATE_TEST_SUITE_P(Languages, SelectListKeys, ::testing::Values("Chinese", "English"));
