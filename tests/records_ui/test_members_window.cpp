// The delegate editor on its own: the list kept in step with the store, the
// editor states, every check of a save, the pick-list drop-downs, the keys,
// the card buttons and the screenshots. Requests are read off the queue.
#include "TExcelFileU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TXlsxWriterU.h"
#include "TextFit.h"
#include "test_members_fixture.h"

#include <cstdio>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

using namespace memtest;

namespace {
std::string T(const QString& s)
{
    return s.toStdString();
}
}

TEST_F(MembersTest, BuiltLockedWithItsCaptionsAndEmptyList)
{
    TFRM_Members& w = W();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(T(w.windowTitle()), "代表资料");
    EXPECT_EQ(T(w.m_bsGBMemberList->title()), " 与会人员资料列表");
    EXPECT_EQ(T(w.m_LabID->text()), "编    号：");
    EXPECT_EQ(T(w.m_bsBtnEditList->text()), "定义选择列表");
    EXPECT_EQ(T(w.m_bsBtnBatchCard->text()), "成批发卡");
    EXPECT_EQ(T(w.m_LabCardNo->text()), "卡号");
    EXPECT_EQ(w.RowCount(), 0);
    EXPECT_EQ(w.m_bsLVMember->columnCount(), 6);
    EXPECT_EQ(T(w.m_bsLVMember->horizontalHeaderItem(0)->text()), "代表编号");
    EXPECT_EQ(w.m_bsLVMember->columnWidth(4), 150);
    ASSERT_EQ(w.m_bsCBSex->count(), 2);
    EXPECT_EQ(T(w.m_bsCBSex->itemText(0)), "男");
    EXPECT_EQ(w.m_bsCBSex->currentIndex(), 0);
    EXPECT_FALSE(w.m_bsCBBackground->isVisibleTo(&w));
    for (QWidget* off : std::initializer_list<QWidget*>{w.m_bsEdtID, w.m_bsEdtName, w.m_bsCBDeputation, w.m_ImgPhoto,
                                                        w.m_bsBtnEdit, w.m_bsBtnDelete, w.m_bsBtnCancel,
                                                        w.m_bsBtnSave, w.m_bsBtnAddPhoto, w.m_bsBtnDelPhoto})
        EXPECT_FALSE(off->isEnabled()) << T(off->objectName());
    for (QWidget* on : std::initializer_list<QWidget*>{w.m_bsBtnNew, w.m_bsBtnBackground, w.m_bsBtnEditList,
                                                       w.m_bsBtnImport, w.m_bsBtnExport, w.m_bsBtnIssueCard})
        EXPECT_TRUE(on->isEnabled());
    EXPECT_EQ(plxwnd::Get(W_Members), &w);
    EXPECT_FALSE(w.m_ImgCardPhoto->Empty());   // the men's picture
}

TEST_F(MembersTest, ListFollowsTheStoreInPlaceKeepingTicksAndCardIcons)
{
    TFRM_Members& w = W();
    Load({});
    EXPECT_EQ(w.RowCount(), 0);

    Load({Member("1"), Member("2", "代表", "C2"), Member("3"), Member("4"), Member("5")});
    ASSERT_EQ(w.RowCount(), 5);
    EXPECT_EQ(w.RowText(1, 0), "2");
    EXPECT_EQ(w.RowText(1, 1), "代表2");
    EXPECT_EQ(w.RowText(1, 2), "代表团2");
    EXPECT_EQ(w.RowText(1, 3), "S2");
    EXPECT_EQ(w.RowText(1, 4), "单位2");
    EXPECT_EQ(w.RowText(1, 5), "职务2");
    EXPECT_EQ(w.RowIcon(0), 0);
    EXPECT_EQ(w.RowIcon(1), 1);
    w.SetRowChecked(0, true);
    w.SetRowChecked(2, true);

    // Shrinks to three, the card of 2 cleared and 3 given one.
    Load({Member("1"), Member("2"), Member("3", "代表", "C3")});
    ASSERT_EQ(w.RowCount(), 3);
    EXPECT_TRUE(w.RowChecked(0));
    EXPECT_FALSE(w.RowChecked(1));
    EXPECT_TRUE(w.RowChecked(2));
    EXPECT_EQ(w.RowIcon(1), 0);
    EXPECT_EQ(w.RowIcon(2), 1);
    EXPECT_EQ(w.m_Members.size(), 3u);
}

TEST_F(MembersTest, NeverShownWindowMakesItsRowsWhenShownOrAskedFor)
{
    TFRM_Members& w = W();
    // A load while the window was never shown keeps the rows back.
    Load({Member("1"), Member("2", "代表", "C2"), Member("3")});
    EXPECT_EQ(w.m_bsLVMember->rowCount(), 0);
    EXPECT_EQ(w.SelectedRow(), -1);
    Load({Member("1"), Member("2", "代表", "C2")});
    EXPECT_EQ(w.m_bsLVMember->rowCount(), 0);

    // Asking for a row makes them all, as a shown window has them.
    EXPECT_EQ(w.RowText(1, 0), "2");
    EXPECT_EQ(w.RowIcon(1), 1);
    EXPECT_EQ(w.m_bsLVMember->rowCount(), 2);

    // Once made, they follow the store as before, hidden or not.
    Load({Member("1"), Member("2"), Member("3"), Member("4")});
    EXPECT_EQ(w.m_bsLVMember->rowCount(), 4);
}

TEST_F(MembersTest, RowsKeptBackAreMadeWhenTheWindowIsShown)
{
    TFRM_Members& w = W();
    Load({Member("1"), Member("2"), Member("3")});
    EXPECT_EQ(w.m_bsLVMember->rowCount(), 0);
    w.show();
    EXPECT_EQ(w.m_bsLVMember->rowCount(), 3);
    EXPECT_EQ(w.RowText(2, 1), "代表3");
    EXPECT_FALSE(w.m_bsBtnPrev->isEnabled());
    EXPECT_FALSE(w.m_bsBtnNext->isEnabled());
}

TEST_F(MembersTest, LoadReplyShowsTheSelectedDelegateAndAsksForTheGroupMembers)
{
    TFRM_Members& w = W();
    Load({Member("1"), Member("2")});
    w.SelectRow(1);
    g_MemberVectorOpt->Items.ReplaceAll({Member("1"), Member("2")});
    SendMessage(&w, plxrec::kStepMemberDone);
    EXPECT_EQ(T(w.m_bsEdtID->text()), "2");
    EXPECT_EQ(T(w.m_LabCardName->text()), "代表2");
    EXPECT_EQ(TakeQueued(), std::vector<int>{plxrec::kGupLoadDetails});
}

// A reload without the delegate shown, or with none highlighted, highlights
// no row and empties the form: the rows the reload takes away do not pass
// the highlight on to a neighbour the operator never picked.
TEST_F(MembersTest, AReloadHighlightsNoRowThatWasNotPicked)
{
    TFRM_Members& w = W();
    for (const bool picked : {true, false}) {
        SCOPED_TRACE(picked ? "the delegate shown leaves" : "none highlighted");
        Load({Member("1"), Member("2"), Member("3"), Member("4")});
        w.RowClicked(3);
        ASSERT_EQ(T(w.m_bsEdtID->text()), "4");
        if (!picked)
            w.SelectRow(-1);
        Load({Member("1"), Member("2")});
        EXPECT_EQ(w.SelectedRow(), -1);
        EXPECT_EQ(T(w.m_bsEdtID->text()), "");
    }
}

TEST_F(MembersTest, ShowMemberFillsEveryFieldAndTheCard)
{
    TFRM_Members& w = W();
    g_Config->DeputationPath = "代表团7,北京,";
    w.FillPickListCombos();
    TOneMember m = Member("7");
    m.D003 = "";   // an empty sex shows blank
    m.D005 = "汉族";   // not in the (empty) ethnic-group list
    m.D008 = "A";
    m.D009 = "3";
    m.D010 = "4";
    m.D013 = "地址";
    m.D014 = "100000";
    m.D015 = "010-1";
    m.D016 = "a@b.c";
    m.D018 = "CARD7";
    m.D019 = "1";
    TOneMember unitOnly = Member("8");
    unitOnly.D004 = "";
    Load({m, unitOnly});
    w.RowClicked(0);
    EXPECT_EQ(T(w.m_bsEdtID->text()), "7");
    EXPECT_EQ(T(w.m_bsEdtName->text()), "代表7");
    EXPECT_EQ(w.m_bsCBSex->currentIndex(), -1);
    EXPECT_EQ(T(w.m_bsCBDeputation->currentText()), "代表团7");
    EXPECT_EQ(w.m_bsCBDeputation->count(), 2);
    EXPECT_EQ(T(w.m_bsCBNation->currentText()), "汉族");
    EXPECT_EQ(w.m_bsCBLanguage->currentIndex(), -1);
    EXPECT_EQ(T(w.m_bsEdtSeatNo->text()), "S7");
    EXPECT_EQ(T(w.m_bsEdtArea->text()), "A");
    EXPECT_EQ(T(w.m_bsEdtRow->text()), "3");
    EXPECT_EQ(T(w.m_bsEdtCol->text()), "4");
    EXPECT_EQ(T(w.m_bsEdtUnit->text()), "单位7");
    EXPECT_EQ(T(w.m_bsEdtPosition->text()), "职务7");
    EXPECT_EQ(T(w.m_bsEdtAddress->text()), "地址");
    EXPECT_EQ(T(w.m_bsEdtPostCode->text()), "100000");
    EXPECT_EQ(T(w.m_bsEdtPhone->text()), "010-1");
    EXPECT_EQ(T(w.m_bsEdtEMail->text()), "a@b.c");
    EXPECT_EQ(T(w.m_LabCardNo->text()), "CARD7");
    EXPECT_EQ(T(w.m_LabCardDeputation->text()), "代表团7");
    EXPECT_EQ(w.m_bsCBBackground->currentIndex(), 1);
    // The women's default picture for the empty sex.
    QImage women = QImage(QString::fromStdString(g_AppPath + "Images/Pic_Women.bmp"));
    EXPECT_EQ(w.m_ImgPhoto->Image().convertToFormat(QImage::Format_RGB32), women.convertToFormat(QImage::Format_RGB32));

    w.RowClicked(1);
    EXPECT_EQ(T(w.m_LabCardDeputation->text()), "单位8");   // the unit when the delegation is empty
    // The extra item of the delegate shown before is gone.
    EXPECT_EQ(w.m_bsCBNation->count(), 0);
    EXPECT_EQ(w.m_bsCBDeputation->currentIndex(), -1);
    EXPECT_EQ(w.m_bsCBDeputation->count(), 2);
}

// Edit changes the delegate shown, ticked or not; Delete is on once the row
// shown is ticked (one click on its box, as on the list), and unticking
// greys it again; a double-click edits at once.
TEST_F(MembersTest, EditIsOnForTheDelegateShownAndDeleteOnceHisRowIsTicked)
{
    TFRM_Members& w = W();
    Load({Member("1"), Member("2"), Member("3")});
    w.resize(1024, 700);
    w.show();
    QTableWidget* list = w.m_bsLVMember;
    QWidget* vp = list->viewport();
    auto mouse = [vp](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(p), QPointF(vp->mapToGlobal(p)), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    };
    auto click = [&](QPoint p) {
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, p, Qt::NoButton);
    };
    auto cell = [&](int row) { return list->visualRect(list->model()->index(row, 2)).center(); };
    auto clickTick = [&](int row) {
        click(plxtest::TickBoxRect(list, row).center());
    };
    click(cell(1));
    EXPECT_EQ(w.SelectedRow(), 1);
    EXPECT_EQ(T(w.m_bsEdtID->text()), "2");
    EXPECT_TRUE(w.m_bsBtnEdit->isEnabled());
    EXPECT_FALSE(w.m_bsBtnDelete->isEnabled());   // not ticked yet

    clickTick(1);
    ASSERT_TRUE(w.RowChecked(1));
    EXPECT_TRUE(w.m_bsBtnEdit->isEnabled());
    EXPECT_TRUE(w.m_bsBtnDelete->isEnabled());
    w.m_bsBtnEdit->click();
    EXPECT_EQ(w.m_EditIndex, 1);
    EXPECT_EQ(T(w.m_bsEdtID->text()), "2");
    m_Boxes.Answers = {plxmsg::mrOK};
    ASSERT_EQ(w.CancelPending(), 1);

    clickTick(1);   // unticked
    EXPECT_FALSE(w.RowChecked(1));
    EXPECT_TRUE(w.m_bsBtnEdit->isEnabled());
    EXPECT_FALSE(w.m_bsBtnDelete->isEnabled());

    click(cell(2));
    mouse(QEvent::MouseButtonDblClick, cell(2), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, cell(2), Qt::NoButton);
    EXPECT_EQ(w.m_EditIndex, 2);
    EXPECT_EQ(T(w.m_bsEdtID->text()), "3");
    m_Boxes.Answers = {plxmsg::mrOK};
    w.CancelPending();
    w.hide();
}

TEST_F(MembersTest, EditorStatesFollowNewEditAndCancel)
{
    TFRM_Members& w = W();
    Load({Member("1"), Member("2"), Member("3")});
    w.RowClicked(1);
    EXPECT_TRUE(w.m_bsBtnPrev->isEnabled());
    EXPECT_TRUE(w.m_bsBtnNext->isEnabled());
    EXPECT_TRUE(w.m_bsBtnEdit->isEnabled());      // a delegate is shown
    EXPECT_FALSE(w.m_bsBtnDelete->isEnabled());   // his row is not ticked
    w.SetRowChecked(1, true);
    w.RowClicked(1);
    w.RowClicked(0);
    EXPECT_FALSE(w.m_bsBtnPrev->isEnabled());
    EXPECT_TRUE(w.m_bsBtnNext->isEnabled());
    w.RowClicked(1);
    EXPECT_TRUE(w.m_bsBtnEdit->isEnabled());
    EXPECT_TRUE(w.m_bsBtnDelete->isEnabled());

    // New: the previous delegate's values stay but for his number, name,
    // telephone and e-mail; the seat becomes the row count.
    const QString unit = w.m_bsEdtUnit->text();
    ASSERT_EQ(w.BeginNew(), 1);
    EXPECT_EQ(w.m_NewIndex, 3);
    EXPECT_EQ(w.RowCount(), 4);
    EXPECT_EQ(w.RowText(3, 0), "新建");
    EXPECT_EQ(w.SelectedRow(), 3);
    EXPECT_EQ(T(w.m_bsEdtSeatNo->text()), "4");
    EXPECT_TRUE(w.m_bsEdtName->text().isEmpty());
    EXPECT_TRUE(w.m_bsEdtID->text().isEmpty());
    EXPECT_EQ(w.m_bsEdtUnit->text(), unit);
    EXPECT_TRUE(w.m_bsEdtID->isEnabled());
    EXPECT_TRUE(w.m_bsBtnSave->isEnabled());
    EXPECT_FALSE(w.m_bsBtnNew->isEnabled());
    EXPECT_FALSE(w.m_bsBtnImport->isEnabled());
    EXPECT_FALSE(w.m_bsBtnPrev->isEnabled());
    EXPECT_TRUE(w.m_PhotoFile.empty());
    EXPECT_EQ(w.BeginEdit(), 0);   // never both
    EXPECT_EQ(w.BeginNew(), 0);

    // Clicking another row asks; Cancel keeps the entry and its row.
    m_Boxes.Answers = {plxmsg::mrCancel};
    w.RowClicked(0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, g_Language->Msg65);
    EXPECT_EQ(m_Boxes.Boxes.back().Kind, plxmsg::TKind::Confirmation);
    EXPECT_EQ(w.m_NewIndex, 3);
    EXPECT_EQ(w.SelectedRow(), 3);
    // OK drops it.
    w.RowClicked(0);
    EXPECT_EQ(w.m_NewIndex, -1);
    EXPECT_EQ(w.RowCount(), 3);
    EXPECT_EQ(T(w.m_bsEdtID->text()), "1");

    // Edit: the number stays locked.
    w.RowClicked(2);
    ASSERT_EQ(w.BeginEdit(), 1);
    EXPECT_EQ(w.m_EditIndex, 2);
    EXPECT_FALSE(w.m_bsEdtID->isEnabled());
    EXPECT_TRUE(w.m_bsEdtName->isEnabled());
    EXPECT_EQ(w.BeginNew(), 0);
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(w.CancelPending(), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, g_Language->Msg66);
    EXPECT_EQ(w.m_EditIndex, 2);
    EXPECT_EQ(w.CancelPending(), 1);
    EXPECT_EQ(w.m_EditIndex, -1);
    EXPECT_FALSE(w.m_bsEdtName->isEnabled());

    // Edit with nothing highlighted (nothing shown) is refused with its warning.
    w.SelectRow(-1);
    EXPECT_EQ(w.BeginEdit(), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, g_Language->Msg64);
    EXPECT_EQ(m_Boxes.Boxes.back().Kind, plxmsg::TKind::Warning);
}

TEST_F(MembersTest, NewEntryInAnEmptyListIsNeverEditedByADoubleClick)
{
    TFRM_Members& w = W();
    Load({});
    ASSERT_EQ(w.BeginNew(), 1);
    EXPECT_EQ(w.m_NewIndex, 0);
    w.RowDoubleClicked();
    EXPECT_EQ(w.m_EditIndex, -1);
    EXPECT_EQ(w.m_NewIndex, 0);
}

// Every check of a save, in its order, shows its message and keeps the
// entry open with nothing queued.
TEST_F(MembersTest, EverySaveCheckShowsItsMessage)
{
    TFRM_Members& w = W();
    Load({Member("1"), Member("A7")});
    struct TCase {
        const char* What;
        TEntry Entry;
        std::string TLanguage::*Msg;   // null: the duplicate-number text
        const char* Text;
    };
    const TCase cases[] = {
        {"empty number", {"  ", "n", "d", "u", "p"}, &TLanguage::Msg67, nullptr},
        {"duplicate number", {"1", "n", "d", "u", "p"}, nullptr, "已存在相同编号,请使用另外的编号"},
        {"duplicate with blanks", {"  A7 ", "n", "d", "u", "p"}, nullptr, "已存在相同编号,请使用另外的编号"},
        // The delegate table tells numbers apart without case, as the import does.
        {"duplicate in other letters' case", {"a7", "n", "d", "u", "p"}, nullptr, "已存在相同编号,请使用另外的编号"},
        {"the new-entry caption", {"新建", "n", "d", "u", "p"}, nullptr, "已存在相同编号,请使用另外的编号"},
        {"empty name", {"2", " ", "d", "u", "p"}, &TLanguage::Msg68, nullptr},
        {"no delegation nor unit", {"2", "n", "", " ", "p"}, &TLanguage::Msg69, nullptr},
        {"empty position", {"2", "n", "d", "u", ""}, &TLanguage::Msg70, nullptr},
        {"empty position, unit only", {"2", "n", "", "u", " "}, &TLanguage::Msg70, nullptr},
        {"empty position, delegation only", {"2", "n", "d", "", " "}, &TLanguage::Msg70, nullptr},
    };
    ASSERT_EQ(w.BeginNew(), 1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Type(c.Entry);
        const size_t before = m_Boxes.Boxes.size();
        EXPECT_EQ(w.SaveMember(), 0);
        ASSERT_EQ(m_Boxes.Boxes.size(), before + 1);
        const auto& box = m_Boxes.Boxes.back();
        EXPECT_EQ(box.Text, c.Msg ? g_Language->*c.Msg : std::string(c.Text));
        EXPECT_FALSE(box.Text.empty());
        EXPECT_EQ(box.Kind, plxmsg::TKind::Warning);
        EXPECT_EQ(box.Caption, g_Language->Msg0);
        EXPECT_EQ(box.Buttons, plxmsg::mbOK);
        EXPECT_EQ(w.m_NewIndex, 2);
        EXPECT_EQ(w.RowText(2, 0), "新建");
        EXPECT_TRUE(TakeQueued().empty());
        EXPECT_EQ(g_MemberVectorOpt->AddList.Count(), 0u);
    }
    Type({"a8", "n", "d", "", "p"});
    EXPECT_EQ(w.SaveMember(), 1) << LastBoxText();
    EXPECT_EQ(TakeQueued(), std::vector<int>{plxrec::kMemberInsert});

    // An edit runs the same checks, except the duplicate test (its own
    // number is in the list).
    w.RowClicked(1);
    ASSERT_EQ(w.BeginEdit(), 1);
    const TCase editCases[] = {
        {"edit: empty name", {"A7", "", "d", "u", "p"}, &TLanguage::Msg68, nullptr},
        {"edit: no delegation nor unit", {"A7", "n", "", "", "p"}, &TLanguage::Msg69, nullptr},
        {"edit: empty position", {"A7", "n", "d", "u", ""}, &TLanguage::Msg70, nullptr},
    };
    for (const TCase& c : editCases) {
        SCOPED_TRACE(c.What);
        Type(c.Entry);
        EXPECT_EQ(w.SaveMember(), 0);
        EXPECT_EQ(LastBoxText(), g_Language->*c.Msg);
        EXPECT_EQ(w.m_EditIndex, 1);
        EXPECT_TRUE(TakeQueued().empty());
    }
    Type({"A7", "n", "d", "u", "p"});
    EXPECT_EQ(w.SaveMember(), 1);
    EXPECT_EQ(TakeQueued(), std::vector<int>{plxrec::kMemberUpdate});
}

// The delegate window and the delegate import take and refuse the same
// delegates: each entry is typed in and saved, and read as the last row of a
// sheet that holds the delegates of the list before it.
TEST_F(MembersTest, TheWindowAndTheImportRefuseTheSameDelegates)
{
    TFRM_Members& w = W();
    Load({Member("1"), Member("A7")});
    const struct {
        const char* What;
        TEntry Entry;
        bool Taken;
    } cases[] = {
        {"complete", {"2", "n", "d", "u", "p"}, true},
        {"a unit only", {"2", "n", "", "u", "p"}, true},
        {"a delegation only", {"2", "n", "d", "", "p"}, true},
        {"no number", {" ", "n", "d", "u", "p"}, false},
        {"no name", {"2", "", "d", "u", "p"}, false},
        {"neither a delegation nor a unit", {"2", "n", "", " ", "p"}, false},
        {"no position", {"2", "n", "d", "u", ""}, false},
        {"a number held, in other letters' case", {"a7", "n", "d", "u", "p"}, false},
        {"a number held, with blanks", {" 1 ", "n", "d", "u", "p"}, false},
    };
    const std::vector<std::string> headers = TExcelFile::MemberHeaders();
    auto sheetRow = [](const TEntry& e) {
        std::vector<std::string> r(17);
        r[0] = e.Number;
        r[1] = e.Name;
        r[3] = e.Deputation;
        r[10] = e.Unit;
        r[11] = e.Position;
        return r;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        if (w.m_NewIndex < 0)
            ASSERT_EQ(w.BeginNew(), 1);
        Type(c.Entry);
        const bool saved = w.SaveMember() == 1;
        TakeQueued();

        const std::string book = m_Dir.File("rule.xlsx");
        {
            TXlsxWriter x(book);
            ASSERT_TRUE(x.AddSheet("sheet1"));
            std::vector<std::vector<std::string>> rows = {headers, sheetRow({"1", "n", "d", "u", "p"}),
                                                          sheetRow({"A7", "n", "d", "u", "p"}), sheetRow(c.Entry)};
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t k = 0; k < rows[r].size(); ++k)
                    x.WriteText(int(r), int(k), rows[r][k]);
            ASSERT_TRUE(x.Close()) << x.Error();
        }
        TMemberVector read;
        std::string why;
        const bool imported = TOPT_ExcelImportToDB::ReadDelegates(book, 2, read, why);
        EXPECT_EQ(saved, c.Taken) << LastBoxText();
        EXPECT_EQ(imported, c.Taken) << why;
    }
}

TEST_F(MembersTest, SaveQueuesTheTrimmedValuesAsAnInsertOrAnUpdate)
{
    TFRM_Members& w = W();
    TOneMember stored = Member("5", "代表", "CARD5", "5.bmp");
    stored.D019 = "1";
    Load({stored});

    ASSERT_EQ(w.BeginNew(), 1);
    Type({" 9 ", " 张三 ", " 代表团甲 ", " 单位甲 ", " 主任 ", "女", " 地址 ", " 123 ", " e@x ", " 100 ", " A ",
          " 2 ", " 3 ", " 12 "});
    ASSERT_EQ(w.SaveMember(), 1);
    EXPECT_EQ(TakeQueued(), std::vector<int>{plxrec::kMemberInsert});
    EXPECT_EQ(w.m_NewIndex, -1);
    EXPECT_EQ(w.RowCount(), 1);   // the new-entry row is gone
    EXPECT_FALSE(w.m_bsBtnSave->isEnabled());
    TMemberVector added;
    g_MemberVectorOpt->AddList.TakeAll(added);
    ASSERT_EQ(added.size(), 1u);
    const TOneMember& a = added[0];
    EXPECT_EQ(a.D001, "9");
    EXPECT_EQ(a.D002, "张三");
    EXPECT_EQ(a.D003, "女");
    EXPECT_EQ(a.D004, "代表团甲");
    EXPECT_EQ(a.D007, "12");
    EXPECT_EQ(a.D008, "A");
    EXPECT_EQ(a.D009, "2");
    EXPECT_EQ(a.D010, "3");
    EXPECT_EQ(a.D011, "单位甲");
    EXPECT_EQ(a.D012, "主任");
    EXPECT_EQ(a.D013, "地址");
    EXPECT_EQ(a.D014, "100");
    EXPECT_EQ(a.D015, "123");
    EXPECT_EQ(a.D016, "e@x");
    EXPECT_TRUE(a.D017.empty());
    EXPECT_TRUE(a.D018.empty());
    EXPECT_EQ(a.D019, "0");   // the first delegate's kind was still shown
    EXPECT_TRUE(a.D020.empty());

    // An edit keeps the number, the background kind and the photo name.
    w.RowClicked(0);
    ASSERT_EQ(w.BeginEdit(), 1);
    w.m_bsEdtPosition->setText("新职务");
    ASSERT_EQ(w.SaveMember(), 1);
    EXPECT_EQ(TakeQueued(), std::vector<int>{plxrec::kMemberUpdate});
    TMemberVector edited;
    g_MemberVectorOpt->EditList.TakeAll(edited);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].D001, "5");
    EXPECT_EQ(edited[0].D012, "新职务");
    EXPECT_EQ(edited[0].D019, "1");
    EXPECT_EQ(edited[0].D020, "5.bmp");
    EXPECT_EQ(w.m_EditIndex, -1);
}

TEST_F(MembersTest, EditKeepsAPickValueOrSexThatTheListDoesNotHold)
{
    TFRM_Members& w = W();
    g_Config->DeputationPath = "北京,上海,";
    w.FillPickListCombos();
    TOneMember m = Member("1");
    m.D004 = "天津";
    m.D005 = "回族";
    m.D006 = "汉语";
    // A sex stored in the other language (a project made in English) is
    // not the other sex: it is shown and kept as it is.
    m.D003 = "Male";
    Load({m});
    w.RowClicked(0);
    EXPECT_EQ(T(w.m_bsCBSex->currentText()), "Male");
    // The men's default picture for it.
    QImage men = QImage(QString::fromStdString(g_AppPath + "Images/Pic_Men.bmp"));
    EXPECT_EQ(w.m_ImgPhoto->Image().convertToFormat(QImage::Format_RGB32), men.convertToFormat(QImage::Format_RGB32));
    ASSERT_EQ(w.BeginEdit(), 1);
    ASSERT_EQ(w.SaveMember(), 1);
    TMemberVector edited;
    g_MemberVectorOpt->EditList.TakeAll(edited);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].D003, "Male");
    EXPECT_EQ(edited[0].D004, "天津");
    EXPECT_EQ(edited[0].D005, "回族");
    EXPECT_EQ(edited[0].D006, "汉语");
}

TEST_F(MembersTest, SaveReplies)
{
    TFRM_Members& w = W();
    struct TCase {
        int Reply;
        std::string TLanguage::*Msg;
        plxmsg::TKind Kind;
        bool Reloads;
    };
    const TCase cases[] = {
        {plxrec::Done(plxrec::kMemberInsert), &TLanguage::Msg57, plxmsg::TKind::Information, true},
        {plxrec::Failed(plxrec::kMemberInsert), &TLanguage::Msg58, plxmsg::TKind::Error, false},
        {plxrec::Done(plxrec::kMemberUpdate), &TLanguage::Msg59, plxmsg::TKind::Information, true},
        {plxrec::Failed(plxrec::kMemberUpdate), &TLanguage::Msg60, plxmsg::TKind::Error, false},
        {plxrec::Failed(plxrec::kMemberLoad), &TLanguage::Msg56, plxmsg::TKind::Error, false},
        {plxrec::Done(plxrec::kMemberRemove), nullptr, plxmsg::TKind::Information, true},
        {plxrec::Failed(plxrec::kMemberRemove), &TLanguage::Msg62, plxmsg::TKind::Error, true},
        {plxrec::Done(plxrec::kMemberSaveCards), nullptr, plxmsg::TKind::Information, true},
        {plxrec::Failed(plxrec::kMemberSaveCards), nullptr, plxmsg::TKind::Information, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reply);
        m_Boxes.Boxes.clear();
        SendMessage(&w, c.Reply);
        if (c.Msg) {
            ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
            EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->*c.Msg);
            EXPECT_EQ(m_Boxes.Boxes[0].Kind, c.Kind);
            EXPECT_EQ(m_Boxes.Boxes[0].Caption, g_Language->Msg0);
        } else {
            EXPECT_TRUE(m_Boxes.Boxes.empty());
        }
        EXPECT_EQ(TakeQueued(), c.Reloads ? std::vector<int>{plxrec::kMemberLoad} : std::vector<int>{});
    }
    // A change to a delegate that was deleted meanwhile: said, and the list
    // shows what is stored.
    m_Boxes.Boxes.clear();
    SendMessage(&w, plxrec::Failed(plxrec::kMemberUpdate), 1);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->FRM_MembersNew_Msg3);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
    EXPECT_EQ(TakeQueued(), std::vector<int>{plxrec::kMemberLoad});
}

// What the store refused is said: a number another delegate has, and the
// card pairs that were not written (a card its delegate already held is no
// failure to report).
TEST_F(MembersTest, RefusedDelegatesAndCardsAreShown)
{
    TFRM_Members& w = W();
    SendMessage(&w, plxrec::Failed(plxrec::kMemberInsert), 1);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, "已存在相同编号,请使用另外的编号");
    EXPECT_EQ(TakeQueued(), std::vector<int>{plxrec::kMemberLoad});

    struct TCase {
        const char* Name;
        std::vector<TCardResult> Results;
        WPARAM Written;
        std::vector<std::string> Says;   // texts the box holds; none: no box
        plxmsg::TKind Kind;
    } cases[] = {
        {"already held", {{"1", "AA", coUnchanged}}, 0, {}, plxmsg::TKind::Warning},
        {"held by another", {{"1", "AA", coWritten}, {"2", "BB", coCardTaken}}, 1,
         {g_Language->FRM_SaveCard_New_Text2, "BB (2)"}, plxmsg::TKind::Warning},
        {"no such delegate", {{"9", "CC", coNoDelegate}}, 0, {g_Language->FRM_SaveCard_New_Text3, "9"},
         plxmsg::TKind::Warning},
        {"a failed statement", {{"3", "DD", coFailed}}, 0, {g_Language->FRM_SaveCard_New_Text1},
         plxmsg::TKind::Error},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        m_Boxes.Boxes.clear();
        g_MemberVectorOpt->CardResults.ReplaceAll(c.Results);
        SendMessage(&w, plxrec::Failed(plxrec::kMemberSaveCards), c.Written, LPARAM(c.Results.size() - c.Written));
        if (c.Says.empty()) {
            EXPECT_TRUE(m_Boxes.Boxes.empty());
        } else {
            ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
            for (const auto& text : c.Says)
                EXPECT_NE(m_Boxes.Boxes[0].Text.find(text), std::string::npos) << text;
            EXPECT_EQ(m_Boxes.Boxes[0].Kind, c.Kind);
        }
        // The cards that were written show.
        EXPECT_EQ(TakeQueued(), c.Written ? std::vector<int>{plxrec::kMemberLoad} : std::vector<int>{});
    }
}

TEST_F(MembersTest, ReloadWhileAnEntryIsOpenKeepsTheEntry)
{
    TFRM_Members& w = W();
    Load({Member("1"), Member("2")});
    w.RowClicked(0);
    ASSERT_EQ(w.BeginNew(), 1);
    Type({"9", "新代表", "d", "u", "p"});
    // Someone else added two delegates meanwhile.
    Load({Member("1"), Member("2"), Member("3"), Member("4")});
    EXPECT_EQ(w.RowCount(), 5);
    EXPECT_EQ(w.RowText(2, 0), "3");
    EXPECT_EQ(w.RowText(4, 0), "新建");
    EXPECT_EQ(w.m_NewIndex, 4);
    EXPECT_EQ(T(w.m_bsEdtName->text()), "新代表");
    ASSERT_EQ(w.SaveMember(), 1);
    EXPECT_EQ(TakeQueued(), std::vector<int>{plxrec::kMemberInsert});
    EXPECT_EQ(w.RowCount(), 4);

    // An open edit keeps its typed values and follows its delegate's row.
    w.RowClicked(1);
    ASSERT_EQ(w.BeginEdit(), 1);
    w.m_bsEdtName->setText("改过");
    Load({Member("0"), Member("1"), Member("2"), Member("3"), Member("4")});
    EXPECT_EQ(w.m_EditIndex, 2);
    EXPECT_EQ(w.SelectedRow(), 2);
    EXPECT_EQ(T(w.m_bsEdtName->text()), "改过");
}

TEST_F(MembersTest, DeleteRemovesTheTickedRowsAndQueuesTheirNumbers)
{
    TFRM_Members& w = W();
    Load({Member("1"), Member("2"), Member("3"), Member("4")});
    w.RowClicked(1);
    w.SetRowChecked(1, true);
    w.SetRowChecked(3, true);

    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(w.DeleteChecked(), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, "确定要删除 2 个代表：2 代表2、4 代表4？");
    EXPECT_EQ(w.RowCount(), 4);

    // Without workers the progress window is left through its way out.
    QTimer::singleShot(0, [this] { m_DelMember->close(); });
    EXPECT_EQ(w.DeleteChecked(), 1);
    EXPECT_EQ(TakeQueued(), std::vector<int>{plxrec::kMemberRemove});
    TMemberVector doomed;
    g_MemberVectorOpt->DelList.TakeAll(doomed);
    ASSERT_EQ(doomed.size(), 2u);
    EXPECT_EQ(doomed[0].D001, "2");
    EXPECT_EQ(doomed[1].D001, "4");
    ASSERT_EQ(w.RowCount(), 2);
    EXPECT_EQ(w.RowText(0, 0), "1");
    EXPECT_EQ(w.RowText(1, 0), "3");
    EXPECT_EQ(w.m_Members.size(), 2u);
    EXPECT_TRUE(w.m_bsEdtID->text().isEmpty());
    EXPECT_EQ(w.m_bsCBSex->currentIndex(), -1);
}

// After a delete the list, the form and the buttons agree: the delegate
// shown stays shown when he was not ticked; when he went, or none was shown,
// no row is highlighted and the form is empty. Nothing is ticked any more,
// so Delete is off; Edit is on while a delegate is shown. The reload that
// follows keeps it so.
TEST_F(MembersTest, AfterADeleteTheRowHighlightedIsTheDelegateShown)
{
    TFRM_Members& w = W();
    struct TCase {
        const char* Name;
        int Clicked;          // -1: no row clicked
        const char* Shown;    // the delegate shown after the delete, "" none
    };
    for (const TCase c : {TCase{"the delegate shown goes", 1, ""}, TCase{"another delegate is shown", 2, "3"},
                          TCase{"none shown", -1, ""}}) {
        SCOPED_TRACE(c.Name);
        Load({Member("1"), Member("2"), Member("3"), Member("4")});
        w.SelectRow(-1);
        if (c.Clicked >= 0)
            w.RowClicked(c.Clicked);
        w.SetRowChecked(1, true);
        w.SetRowChecked(3, true);
        m_Boxes.Answers = {plxmsg::mrOK};
        QTimer::singleShot(0, [this] { m_DelMember->close(); });
        ASSERT_EQ(w.DeleteChecked(), 1);
        TakeQueued();
        TMemberVector doomed;
        g_MemberVectorOpt->DelList.TakeAll(doomed);
        for (const bool reloaded : {false, true}) {
            SCOPED_TRACE(reloaded ? "after the reload" : "at once");
            if (reloaded)
                Load({Member("1"), Member("3")});
            const int sel = w.SelectedRow();
            EXPECT_EQ(sel >= 0 ? w.RowText(sel, 0) : std::string(), c.Shown);
            EXPECT_EQ(T(w.m_bsEdtID->text()), c.Shown);
            EXPECT_EQ(w.m_bsBtnEdit->isEnabled(), *c.Shown != 0);
            EXPECT_FALSE(w.m_bsBtnDelete->isEnabled());
        }
    }
}

// A tick belongs to its delegate, not to the row it stands in: a reload that
// adds a delegate before the ticked ones (a save of 03 among 01-10) leaves
// the ticks on 05 and 06, and Delete and Report lost ask about and act on
// those two, naming them. After an import that replaced every delegate
// nothing is ticked, even where a new delegate has an old one's number.
TEST_F(MembersTest, TicksStayWithTheirDelegatesAndQuestionsNameThem)
{
    TFRM_Members& w = W();
    TMemberVector ten;
    for (const char* n : {"01", "02", "04", "05", "06", "07", "08", "09", "10"})
        ten.push_back(Member(n, "代表", std::string("C") + n));
    Load(ten);
    auto tickedNumbers = [&w] {
        std::vector<std::string> numbers;
        for (int r = 0; r < w.RowCount(); ++r)
            if (w.RowChecked(r))
                numbers.push_back(w.RowText(r, 0));
        return numbers;
    };
    const std::vector<std::string> meant{"05", "06"};
    w.SetRowChecked(3, true);
    w.SetRowChecked(4, true);
    ASSERT_EQ(tickedNumbers(), meant);
    w.RowClicked(6);   // 08 shown
    TMemberVector more = ten;
    more.insert(more.begin() + 2, Member("03"));
    more.insert(more.begin(), Member("00"));
    Load(more);
    EXPECT_EQ(tickedNumbers(), meant);
    EXPECT_EQ(w.RowText(w.SelectedRow(), 0), "08") << "the selection stays on the delegate shown";
    more.erase(more.begin() + 1);   // 01 goes
    Load(more);
    EXPECT_EQ(tickedNumbers(), meant);

    // Report lost asks first, naming whose cards go; Cancel clears none.
    m_Boxes.Answers = {plxmsg::mrCancel};
    w.m_bsBtnLoseCard->click();
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    for (const char* part : {"05 代表05", "06 代表06", "2"})
        EXPECT_NE(m_Boxes.Boxes.back().Text.find(part), std::string::npos) << m_Boxes.Boxes.back().Text;
    EXPECT_TRUE(TakeQueued().empty());
    w.m_bsBtnLoseCard->click();
    EXPECT_EQ(TakeQueued(), (std::vector<int>{plxrec::kMemberSaveCards, plxrec::kMemberSaveCards}));
    TMemberVector pairs;
    g_MemberVectorOpt->CardList.TakeAll(pairs);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].D001, "05");
    EXPECT_EQ(pairs[1].D001, "06");

    // Delete names what goes and takes exactly those.
    m_Boxes.Boxes.clear();
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(w.DeleteChecked(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, "确定要删除 2 个代表：05 代表05、06 代表06？");
    // The store's reload may come while the progress window is up: the
    // rows that go are still those of 05 and 06, not the rows at their old
    // places.
    TMemberVector afterDelete;
    for (const TOneMember& m : more)
        if (m.D001 != "05" && m.D001 != "06")
            afterDelete.push_back(m);
    QTimer::singleShot(0, [this, &afterDelete] {
        Load(afterDelete);
        m_DelMember->close();
    });
    EXPECT_EQ(w.DeleteChecked(), 1);
    TMemberVector doomed;
    g_MemberVectorOpt->DelList.TakeAll(doomed);
    ASSERT_EQ(doomed.size(), 2u);
    EXPECT_EQ(doomed[0].D001, "05");
    EXPECT_EQ(doomed[1].D001, "06");
    TakeQueued();
    std::vector<std::string> listed;
    for (int r = 0; r < w.RowCount(); ++r)
        listed.push_back(w.RowText(r, 0));
    EXPECT_EQ(listed, (std::vector<std::string>{"00", "02", "03", "04", "07", "08", "09", "10"}));

    // An import replaced the delegates: no tick passes to the new ones.
    Load(more);
    w.SetRowChecked(1, true);
    SendMessage(&w, plxrec::kMembersReplaced);
    Load(ten);
    EXPECT_TRUE(tickedNumbers().empty());
}

// A save locks the editor under the operator's hands and the focus goes on
// to a button beside it (a way out of the window, as often as not): once the
// reload shows the delegate saved, the focus is on his row in the list, so
// that the next Space or Enter stays in the window.
TEST_F(MembersTest, AfterASaveTheFocusIsOnTheDelegateSaved)
{
    TFRM_Members& w = W();
    Load({Member("1")});
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(plxtest::WaitUntil([&w] { return QApplication::activeWindow() == &w; }));
    ASSERT_EQ(w.BeginNew(), 1);
    Type({"2", "张三", "代表团甲", "单位甲", "主任", "男", "", "", "", "", "", "", "", ""});
    w.m_bsBtnSave->setFocus();
    ASSERT_EQ(w.SaveMember(), 1);
    // Where the focus went when Save was locked: some button of the window.
    w.m_bsBtnImport->setFocus();
    Load({Member("1"), Member("2")});
    EXPECT_EQ(w.RowText(w.SelectedRow(), 0), "2");
    EXPECT_EQ(QApplication::focusWidget(), w.m_bsLVMember);
    EXPECT_TRUE(w.m_bsBtnEdit->isEnabled());
    EXPECT_FALSE(w.RowChecked(1));
}

TEST_F(MembersTest, DeleteKeyOnTheListDropsAnOpenEntryFirst)
{
    TFRM_Members& w = W();
    Load({Member("1"), Member("2")});
    w.RowClicked(0);
    ASSERT_EQ(w.BeginNew(), 1);
    w.SetRowChecked(2, true);   // the new-entry row itself
    // The operator keeps the entry: nothing is deleted.
    m_Boxes.Answers = {plxmsg::mrCancel};
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(w.m_bsLVMember, &del);
    EXPECT_EQ(w.m_NewIndex, 2);
    EXPECT_EQ(w.RowCount(), 3);
    EXPECT_TRUE(TakeQueued().empty());
}

TEST_F(MembersTest, LeftControlAndSSavesTheRightControlDoesNot)
{
    TFRM_Members& w = W();
    Load({Member("1")});
    ASSERT_EQ(w.BeginNew(), 1);
    Type({"2", "n", "d", "u", "p"});
    auto key = [&](QEvent::Type t, int k, Qt::KeyboardModifiers mods, quint32 vk) {
        QKeyEvent e(t, k, mods, 0, vk, 0);
        QApplication::sendEvent(w.m_bsEdtName, &e);
    };
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 0xFFE4);   // right Ctrl
    key(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, 's');
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 0xFFE4);
    EXPECT_EQ(w.m_NewIndex, 1);
    EXPECT_TRUE(TakeQueued().empty());

    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 0xFFE3);   // left Ctrl
    key(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, 's');
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 0xFFE3);
    EXPECT_EQ(w.m_NewIndex, -1);
    EXPECT_EQ(TakeQueued(), std::vector<int>{plxrec::kMemberInsert});

    // Locked: nothing is open, so nothing is saved.
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 0xFFE3);
    key(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, 's');
    EXPECT_TRUE(TakeQueued().empty());
}

TEST_F(MembersTest, ClosingAsksAboutAnOpenEntry)
{
    TFRM_Members& w = W();
    Load({Member("1")});
    w.show();
    w.RowClicked(0);
    ASSERT_EQ(w.BeginEdit(), 1);
    m_Boxes.Answers = {plxmsg::mrCancel};
    w.m_bsBtnBack->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.m_EditIndex, 0);
    w.m_bsBtnBack->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.m_EditIndex, -1);
}

TEST_F(MembersTest, PickListsFillTheDropDownsAtEachShow)
{
    TFRM_Members& w = W();
    struct TCase {
        const char* Setting;
        std::vector<std::string> Items;
    };
    const TCase cases[] = {
        {"", {}},
        {"A,B,", {"A", "B"}},
        {"A,,B,", {"A", "", "B"}},
        {"A,B", {"A", "B"}},
        {",A,", {"", "A"}},
        {" A , B ,", {" A ", " B "}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Setting);
        g_Config->NationPath = c.Setting;
        g_Config->DeputationPath = c.Setting;
        g_Config->LanguagePath = c.Setting;
        w.show();
        for (QComboBox* combo : {w.m_bsCBNation, w.m_bsCBDeputation, w.m_bsCBLanguage}) {
            std::vector<std::string> items;
            for (int i = 0; i < combo->count(); ++i)
                items.push_back(T(combo->itemText(i)));
            EXPECT_EQ(items, c.Items);
        }
        w.hide();
    }
}

TEST_F(MembersTest, CardButtonsHandDelegatesToTheCardWindow)
{
    TFRM_Members& w = W();
    std::vector<std::string> handed;
    std::vector<int> modes;
    std::vector<std::string> cleared;
    g_MembersCardLinks.SetMember = [&](const TOneMember& m) {
        handed.push_back(m.D001);
        return 1;
    };
    g_MembersCardLinks.SetStartMode = [&](unsigned char mode) {
        modes.push_back(mode);
        return 1;
    };

    // Empty list: the window opens with no delegate handed over.
    Load({});
    w.m_bsBtnIssueCard->click();
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(modes, std::vector<int>{0});

    Load({Member("1", "代表", "C1"), Member("2"), Member("3", "代表", "C3")});
    w.m_bsLVMember->clearSelection();
    w.m_bsBtnIssueCard->click();   // none selected: the first
    EXPECT_EQ(handed, std::vector<std::string>{"1"});
    EXPECT_EQ(w.SelectedRow(), 0);
    EXPECT_EQ(T(w.m_bsEdtID->text()), "1");

    SendMessage(&w, 0x816D);
    SendMessage(&w, 0x816D);
    SendMessage(&w, 0x816D);   // at the last: nothing
    EXPECT_EQ(handed, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(w.SelectedRow(), 2);
    SendMessage(&w, 0x816E);
    EXPECT_EQ(handed.back(), "2");
    EXPECT_EQ(T(w.m_bsEdtID->text()), "2");

    w.RowClicked(2);
    w.m_bsBtnBatchCard->click();
    EXPECT_EQ(handed.back(), "3");
    EXPECT_EQ(modes.back(), 1);

    // Report lost: one card-clear request per ticked delegate who holds a
    // card, and only those are named; 2 holds none.
    TakeQueued();
    w.m_bsBtnLoseCard->click();
    EXPECT_TRUE(TakeQueued().empty());
    m_Boxes.Boxes.clear();
    for (int r = 0; r < 3; ++r)
        w.SetRowChecked(r, true);
    w.m_bsBtnLoseCard->click();
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, "确定要将 2 个代表的卡挂失：1 代表1、3 代表3？其卡号将被清除，无法恢复。");
    EXPECT_EQ(TakeQueued(), (std::vector<int>{plxrec::kMemberSaveCards, plxrec::kMemberSaveCards}));
    TMemberVector pairs;
    g_MemberVectorOpt->CardList.TakeAll(pairs);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].D001, "1");
    EXPECT_EQ(pairs[1].D001, "3");
    EXPECT_TRUE(pairs[0].D018.empty());

    g_MembersCardLinks.ClearMemberCard = [&](const TOneMember& m) {
        cleared.push_back(m.D001);
        return 1;
    };
    w.m_bsBtnLoseCard->click();
    EXPECT_EQ(cleared, (std::vector<std::string>{"1", "3"}));

    // None of the ticked holds a card: the operator is told so, and asked
    // nothing.
    w.SetRowChecked(0, false);
    w.SetRowChecked(2, false);
    m_Boxes.Boxes.clear();
    w.m_bsBtnLoseCard->click();
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, g_Language->FRM_DeleteAsk_Text21);
    EXPECT_EQ(m_Boxes.Boxes.back().Kind, plxmsg::TKind::Information);
    EXPECT_EQ(cleared.size(), 2u);
    EXPECT_TRUE(TakeQueued().empty());
}

TEST_F(MembersTest, ConferenceTitleOnTheCard)
{
    TFRM_Members& w = W();
    TOneConferenceInfo info;
    info.Title = "第一次全体会议";
    g_ConferenceInfoOpt->Items.ReplaceAll({info});
    SendMessage(&w, plxrec::kStepConfInfoDone);
    ASSERT_TRUE(w.m_ConfInfo);
    EXPECT_EQ(T(w.m_LabCardTitle->text()), "第一次全体会议");
    info.Title = "第二次";
    g_ConferenceInfoOpt->Items.ReplaceAll({info});
    SendMessage(&w, plxrec::Done(plxrec::kConfInfoLoad));
    EXPECT_EQ(T(w.m_LabCardTitle->text()), "第二次");
}

// The card preview: a title the card window shows whole is shown whole in
// a smaller font; only a title too long for that is cut at its end (the
// whole of it in the tool tip). The title is kept clear of the emblem in the
// picture's upper left corner, under which the photo frame stays too.
// Another project without a title or delegates leaves nothing of the
// previous one on the card or in the fields.
TEST_F(MembersTest, CardPreviewFitsAndForgetsThePreviousProject)
{
    TFRM_Members& w = W();
    TOneConferenceInfo info;
    for (const char* whole : {"第十四届人民代表大会 第一次会议", "全体会议"}) {
        SCOPED_TRACE(whole);
        info.Title = whole;
        g_ConferenceInfoOpt->Items.ReplaceAll({info});
        SendMessage(&w, plxrec::kStepConfInfoDone);
        EXPECT_EQ(T(w.m_LabCardTitle->text()), info.Title);
        EXPECT_LE(w.m_LabCardTitle->fontMetrics().horizontalAdvance(w.m_LabCardTitle->text()),
                  w.m_LabCardTitle->width());
        EXPECT_GE(w.m_LabCardTitle->font().pointSize(), 8);
    }
    info.Title = "中华人民共和国第十四届全国代表大会第二次会议暨全体代表联席会议开幕式";
    g_ConferenceInfoOpt->Items.ReplaceAll({info});
    SendMessage(&w, plxrec::kStepConfInfoDone);
    const QString shown = w.m_LabCardTitle->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(QString::fromStdString(info.Title).startsWith(shown.left(shown.size() - 1)));
    EXPECT_EQ(T(w.m_LabCardTitle->toolTip()), info.Title);
    EXPECT_LE(w.m_LabCardTitle->fontMetrics().horizontalAdvance(shown), w.m_LabCardTitle->width());
    // The emblem covers x 12..38, y 16..44 of the 250 x 158 preview.
    const QRect emblem(12, 16, 27, 29);
    EXPECT_FALSE(w.m_LabCardTitle->geometry().intersects(emblem));
    EXPECT_FALSE(w.m_bsPanelCardPhoto->geometry().intersects(emblem));
    EXPECT_GE(w.m_bsPanelCardPhoto->y(), 60);   // under the band's rule
    EXPECT_GE(w.m_LabCardName->y(), 60);

    TOneMember m = Member("7", "代表", "CARD7");
    Load({m});
    w.RowClicked(0);
    EXPECT_EQ(T(w.m_LabCardName->text()), "代表7");

    // Another project: no conference information, no delegates.
    g_ConferenceInfoOpt->Items.ReplaceAll({});
    SendMessage(&w, plxrec::Done(plxrec::kConfInfoLoad));
    Load({});
    EXPECT_TRUE(w.m_LabCardTitle->text().isEmpty());
    EXPECT_EQ(T(w.m_LabCardName->text()), "姓名");
    EXPECT_EQ(T(w.m_LabCardNo->text()), "卡号");
    EXPECT_TRUE(w.m_bsEdtID->text().isEmpty());
    EXPECT_TRUE(w.m_bsEdtName->text().isEmpty());
}

TEST_F(MembersTest, ScreenshotChinese)
{
    TFRM_Members& w = W();
    g_Config->DeputationPath = "代表团1,代表团2,";
    TOneConferenceInfo info;
    info.Title = "第十四届代表大会";
    g_ConferenceInfoOpt->Items.ReplaceAll({info});
    SendMessage(&w, plxrec::kStepConfInfoDone);
    w.show();
    w.setWindowState(Qt::WindowNoState);
    w.resize(1180, 720);
    // A full hall: 3,000 delegates numbered as an operator numbers them.
    TMemberVector many;
    for (int k = 1; k <= 3000; ++k) {
        char number[8];
        std::snprintf(number, sizeof number, "D%04d", k);
        many.push_back(Member(number, "代表", k == 1 ? "C1" : ""));
    }
    Load(many);
    w.SetRowChecked(1, true);
    w.RowClicked(1);
    plxtest::Shot(&w, "members_zh");
    plxtest::ExpectTextsFit(&w, "members_zh");
    // The smallest screen the window is meant for.
    w.resize(1024, 768);
    plxtest::Shot(&w, "members_zh_small");
    plxtest::ExpectTextsFit(&w, "members_zh_small");
    FRM_SelectList->show();
    FRM_SelectList->bsSkinListBox1->setCurrentRow(0);
    plxtest::Shot(FRM_SelectList, "selectlist_zh");
    plxtest::ExpectTextsFit(FRM_SelectList, "selectlist_zh");
}

TEST_F(MembersTestEnglish, ScreenshotEnglish)
{
    TFRM_Members& w = W();
    EXPECT_EQ(T(w.windowTitle()), "Delegate data");
    EXPECT_EQ(T(w.m_bsBtnBatchCard->text()), "Issue cards in batch");
    EXPECT_EQ(T(w.m_bsCBSex->itemText(0)), "Male");
    w.show();
    w.setWindowState(Qt::WindowNoState);
    w.resize(1180, 720);
    TOneMember m = Member("D0001", "Delegate ", "C1");
    m.D002 = "Margaret Johnson-Whitfield";
    m.D003 = "Male";
    TMemberVector many{m};
    for (int k = 2; k <= 3000; ++k) {
        char number[8];
        std::snprintf(number, sizeof number, "D%04d", k);
        many.push_back(Member(number, "Delegate "));
    }
    Load(many);
    w.RowClicked(0);
    plxtest::Shot(&w, "members_en");
    plxtest::ExpectTextsFit(&w, "members_en");
    // The smallest screen the window is meant for.
    w.resize(1024, 768);
    plxtest::Shot(&w, "members_en_small");
    plxtest::ExpectTextsFit(&w, "members_en_small");
    FRM_SelectList->show();
    plxtest::Shot(FRM_SelectList, "selectlist_en");
    plxtest::ExpectTextsFit(FRM_SelectList, "selectlist_en");
    EXPECT_EQ(T(FRM_SelectList->bsSkinListBox1->item(0)->text()), "Delegations");
}
