// The projection material editor on a real project with real workers: ten
// items of every kind kept byte for byte and with their formatting across a
// restart; the checks of a save; deletion of the checked rows; moves by the
// buttons and by dragging; the questions that guard an open entry; the form
// and the keys that follow the highlight, and items known by their key in
// the store when it refuses a move or a delete.
#include "ProjectFileFixture.h"
#include "ProjectionUiFixture.h"
#include "TRichTextAreaU.h"
#include "TProjectPictureU.h"
#include "TRtfCodecU.h"
#include "TextFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QKeyEvent>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QStackedWidget>
#include <QTextCursor>

#include <cstdlib>

namespace {
using namespace projui;

class Editor : public TProjectionWindowTest {
protected:
    // Opens a new entry, fills it with f, saves and waits for the reload.
    void AddItem(const std::string& title, bool play, const std::function<void()>& fill)
    {
        const int before = L()->RowCount();
        const int boxes = BoxCount(Text(&TLanguage::Msg78));
        ASSERT_EQ(W()->NewItem(), 1);
        W()->m_EdtTitle->setText(QString::fromStdString(title));
        W()->m_ChkPlay->setChecked(play);
        fill();
        ASSERT_EQ(W()->SaveItem(), 1);
        ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg78), boxes + 1));
        ASSERT_TRUE(WaitForRows(before + 1));
    }

    void TypeSubtitle()
    {
        TRichTextArea* t = W()->m_RichText;
        W()->m_CmbType->setCurrentIndex(0);
        t->clear();
        QTextCursor c = t->textCursor();
        c.insertText(QStringLiteral("开幕式"));
        c.insertBlock();
        c.insertText(QStringLiteral("Welcome"));
        t->setTextCursor(c);
        // The second line: a font and colour from the font dialog, centred.
        c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        t->setTextCursor(c);
        plxmsg::TFontChoice f;
        f.Name = "DejaVu Serif";
        f.Size = 26;
        f.Bold = true;
        f.Underline = true;
        f.Color = 0x00AA00;
        m_Boxes.Fonts.push_back(f);
        ASSERT_EQ(W()->SetTextFont(), 1);
        t->AlignSelection(Qt::AlignHCenter);
        m_Boxes.Colors.push_back(0x000080);   // navy background
        ASSERT_EQ(W()->SetBackgroundColor(), 1);
    }
};

TEST_F(Editor, TenItemsKeepTheirContentAndFormattingAcrossARestart)
{
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i)
        files.push_back(Picture("p" + std::to_string(i) + ".bmp", QColor(40 * i, 90, 200)));
    for (int i = 0; i < 3; ++i)
        files.push_back(Picture("j" + std::to_string(i) + ".jpg", QColor(200, 30 * i, 60)));
    const std::string data = PLX_PROJECTION_DATA;

    for (int i = 0; i < 6; ++i)
        AddItem("图片 " + std::to_string(i), i % 2 == 0, [&] {
            W()->m_CmbType->setCurrentIndex(1);
            m_Boxes.Files.push_back(files[size_t(i)]);
            ASSERT_EQ(W()->LoadFile(), 1);
            EXPECT_EQ(W()->m_Pages->currentWidget(), W()->m_Picture);
        });
    for (const char* f : {"chinese.rtf", "english.rtf"})
        AddItem(std::string("字幕 ") + f, true, [&] {
            W()->m_CmbType->setCurrentIndex(0);
            m_Boxes.Files.push_back(data + f);
            ASSERT_EQ(W()->LoadFile(), 1);
            EXPECT_FALSE(W()->m_RichText->toPlainText().isEmpty());
        });
    AddItem("typed", false, [&] { TypeSubtitle(); });
    AddItem("It's the last one", true, [&] {
        W()->m_CmbType->setCurrentIndex(0);
        W()->m_RichText->setPlainText(QStringLiteral("闭幕"));
        m_Boxes.Colors.push_back(0xFFFF00);
        ASSERT_EQ(W()->SetBackgroundColor(), 1);
    });
    ASSERT_EQ(L()->RowCount(), 10);
    EXPECT_TRUE(m_Boxes.FontsShown.size() == 1);

    const auto stored = Rows();
    ASSERT_EQ(stored.size(), 10u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[size_t(i)].at("C001"), std::to_string(i + 1));
        EXPECT_EQ(stored[size_t(i)].at("C003"), ReadFile(files[size_t(i)]));   // the file, byte for byte
        EXPECT_EQ(stored[size_t(i)].at("C004"), std::to_string(0xFFFFFF));
        EXPECT_EQ(stored[size_t(i)].at("C005"), "1");
        EXPECT_EQ(stored[size_t(i)].at("C006"), i % 2 == 0 ? "1" : "0");
    }
    EXPECT_EQ(stored[8].at("C004"), std::to_string(0x800000));   // navy as 0x00BBGGRR
    EXPECT_EQ(stored[8].at("C005"), "0");
    EXPECT_EQ(L()->SubItem(0, 1), Text(&TLanguage::TFRM_ProjectFileU_text38));
    EXPECT_EQ(L()->SubItem(8, 1), Text(&TLanguage::TFRM_ProjectFileU_text37));
    EXPECT_EQ(L()->SubItem(0, 2), "√");
    EXPECT_EQ(L()->SubItem(1, 2), "");

    // Each item previewed full screen.
    for (int r = 0; r < 10; ++r) {
        Click(r);
        WhenFullViewShows([&] {
            EXPECT_TRUE(FRM_FullView->isVisible());
            EXPECT_EQ(FRM_FullView->ShowsText(), r >= 6);
            if (r < 6)
                EXPECT_FALSE(FRM_FullView->m_Picture->Image().isNull());
            else
                EXPECT_EQ(FRM_FullView->PlainText(), W()->m_RichText->toPlainText());
        });
        ASSERT_EQ(W()->PreviewFullScreen(), 1);
        EXPECT_FALSE(FRM_FullView->isVisible());
    }

    Reopen();
    ASSERT_TRUE(WaitForRows(10));
    EXPECT_EQ(Rows(), stored);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(W()->m_Items[size_t(i)].C003, stored[size_t(i)].at("C003"));
    }
    // The typed subtitle shows with its formatting.
    Click(8);
    EXPECT_EQ(W()->m_EdtTitle->text(), "typed");
    EXPECT_FALSE(W()->m_ChkPlay->isChecked());
    EXPECT_EQ(W()->m_CmbType->currentIndex(), 0);
    EXPECT_EQ(W()->m_RichText->BackgroundColor(), 0x800000);
    QTextDocument* doc = W()->m_RichText->document();
    ASSERT_EQ(doc->blockCount(), 2);
    const QTextBlock second = doc->findBlockByNumber(1);
    EXPECT_EQ(second.text(), "Welcome");
    EXPECT_TRUE(second.blockFormat().alignment() & Qt::AlignHCenter);
    const QTextCharFormat fmt = second.begin().fragment().charFormat();
    EXPECT_EQ(fmt.fontFamilies().toStringList().value(0), "DejaVu Serif");
    EXPECT_EQ(fmt.fontPointSize(), 26);
    EXPECT_EQ(fmt.fontWeight(), QFont::Bold);
    EXPECT_TRUE(fmt.fontUnderline());
    EXPECT_EQ(fmt.foreground().color(), QColor(0, 0xAA, 0));
    // A loaded subtitle shows as the word processor wrote it.
    Click(6);
    EXPECT_TRUE(W()->m_RichText->toPlainText().startsWith(QStringLiteral("第十届代表大会第一次会议")));
    Click(0);
    EXPECT_EQ(W()->m_Pages->currentWidget(), W()->m_Picture);
    EXPECT_EQ(W()->m_Picture->Image().pixelColor(10, 10), QColor(0, 90, 200));
}

TEST_F(Editor, SaveChecksAndFailedStoreRequests)
{
    ASSERT_EQ(W()->NewItem(), 1);
    EXPECT_EQ(L()->Caption(0), Text(&TLanguage::FRM_ProposalNew_Text6));
    W()->m_EdtTitle->setText("   ");
    EXPECT_EQ(W()->SaveItem(), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg90));
    EXPECT_EQ(W()->NewRow(), 0);
    EXPECT_EQ(L()->RowCount(), 1);
    W()->m_EdtTitle->setText("title");
    W()->m_CmbType->setCurrentIndex(0);
    W()->m_RichText->clear();
    EXPECT_EQ(W()->SaveItem(), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg91));
    // Enter in the title box saves.
    W()->m_RichText->setPlainText("text");
    W()->m_EdtTitle->setFocus();
    QMetaObject::invokeMethod(W()->m_EdtTitle, "returnPressed");
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg78)));
    ASSERT_TRUE(WaitForRows(1));
    EXPECT_EQ(L()->Caption(0), "1");
    EXPECT_EQ(W()->NewRow(), -1);

    // The table cannot be written: one failure box, nothing listed.
    auto exec = [this](const char* sql) { plxtest::ExecSql(m_ProjectFile, sql); };
    exec("alter table C03 rename to C03_away");
    ASSERT_EQ(W()->NewItem(), 1);
    W()->m_EdtTitle->setText("second");
    ASSERT_EQ(W()->SaveItem(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg79)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return L()->RowCount() == 1; }));
    EXPECT_EQ(BoxCount(Text(&TLanguage::Msg79)), 1);
    EXPECT_EQ(BoxCount(Text(&TLanguage::Msg78)), 1);
    exec("alter table C03_away rename to C03");
    ASSERT_EQ(W()->NewItem(), 1);
    W()->m_EdtTitle->setText("third");
    ASSERT_EQ(W()->SaveItem(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg78), 2));
    ASSERT_TRUE(WaitForRows(2));
    EXPECT_EQ(L()->SubItem(1, 0), "third");

    // An edit keeps the number and changes the title and the content; the
    // item shows its new content from the reloaded list.
    Click(0);
    ASSERT_EQ(W()->EditItem(), 1);
    EXPECT_EQ(W()->NewItem(), 0);   // never both
    W()->m_EdtTitle->setText("first, changed");
    W()->m_RichText->setPlainText("text, changed");
    ASSERT_EQ(W()->SaveItem(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg82)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return L()->SubItem(0, 0) == "first, changed"; }));
    Click(1);
    EXPECT_EQ(W()->m_RichText->toPlainText(), "text");
    Click(0);
    EXPECT_EQ(W()->m_RichText->toPlainText(), "text, changed");

    // Edit with nothing selected.
    L()->Select(-1);
    EXPECT_EQ(W()->EditItem(), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg89));
}

TEST_F(Editor, AReloadDuringANewEntryKeepsTheNewRowLast)
{
    ASSERT_TRUE(g_ProjectFileOpt->AddList.Append(TOneProjectFile(0, "stored", "{\\rtf1 a}", 0, 0, 1)));
    ASSERT_EQ(g_ProjectFileOpt->Insert(), 1);
    ASSERT_EQ(W()->NewItem(), 1);
    EXPECT_EQ(W()->NewRow(), 0);
    // The reply of an earlier save arrives: the stored item is listed and
    // the new row is still the last one.
    g_MsgCon->PutMsg(plxproj::kLoad);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_Items.size() == 1; }));
    ASSERT_EQ(L()->RowCount(), 2);
    EXPECT_EQ(L()->Caption(0), "1");
    EXPECT_EQ(L()->Caption(1), Text(&TLanguage::FRM_ProposalNew_Text6));
    EXPECT_EQ(W()->NewRow(), 1);
    EXPECT_EQ(L()->Selected(), 1);
    // Saving adds an item; the stored one is untouched.
    W()->m_EdtTitle->setText("added");
    W()->m_CmbType->setCurrentIndex(0);
    W()->m_RichText->setPlainText("new words");
    ASSERT_EQ(W()->SaveItem(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg78)));
    ASSERT_TRUE(WaitForRows(2));
    const auto rows = Rows();
    EXPECT_EQ(rows[0].at("C002"), "stored");
    EXPECT_EQ(rows[0].at("C003"), "{\\rtf1 a}");
    EXPECT_EQ(rows[1].at("C002"), "added");
}

// New on a window whose type box says subtitle (as it starts, while the
// banner picture shows) opens the subtitle page for typing: the words typed
// there are the item's content. After a picture item New keeps its picture.
TEST_F(Editor, ANewSubtitleItemOpensAnEditablePage)
{
    W()->show();
    ASSERT_EQ(W()->m_CmbType->currentIndex(), 0);
    ASSERT_EQ(W()->NewItem(), 1);
    EXPECT_EQ(W()->m_Pages->currentWidget(), W()->m_RichText);
    EXPECT_TRUE(W()->m_RichText->isVisible());
    EXPECT_FALSE(W()->m_RichText->isReadOnly());
    W()->m_EdtTitle->setText("title");
    W()->m_RichText->setFocus();
    for (QChar ch : QStringLiteral("Hi")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(W()->m_RichText, &key);
    }
    EXPECT_EQ(W()->m_EdtTitle->text(), "title");
    EXPECT_EQ(W()->m_RichText->toPlainText(), "Hi");
    ASSERT_EQ(W()->SaveItem(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg78)));
    ASSERT_TRUE(WaitForRows(1));
    EXPECT_EQ(Rows()[0].at("C005"), "0");
    EXPECT_NE(Rows()[0].at("C003").find("Hi"), std::string::npos);

    ASSERT_TRUE(g_ProjectFileOpt->AddList.Append(
        TOneProjectFile(0, "picture", ReadFile(Picture("red.bmp", Qt::red)), 0xFFFFFF, 1, 1)));
    ASSERT_EQ(g_ProjectFileOpt->Insert(), 1);
    g_MsgCon->PutMsg(plxproj::kLoad);
    ASSERT_TRUE(WaitForRows(2));
    Click(1);
    ASSERT_EQ(W()->NewItem(), 1);
    EXPECT_EQ(W()->m_CmbType->currentIndex(), 1);
    EXPECT_EQ(W()->m_Pages->currentWidget(), W()->m_Picture);
}

// Every show opens maximized, taking the screen before it shows (no window
// manager does it here); on a large screen the list grows downwards and the
// pages to the right and downwards, with the field row and the buttons
// under them, all inside the window.
TEST_F(Editor, OpensMaximizedAndTheListAndPagesGrowWithTheWindow)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    W()->show();
    EXPECT_TRUE(W()->windowState() & Qt::WindowMaximized);
    // Within the frame the platform may draw.
    EXPECT_LE(std::abs(W()->width() - screen.width()), 4) << "maximized before it shows";
    EXPECT_LE(std::abs(W()->height() - screen.height()), 4);
    W()->hide();
    W()->showNormal();
    W()->hide();
    W()->show();
    EXPECT_TRUE(W()->windowState() & Qt::WindowMaximized) << "every show";

    W()->setWindowState(Qt::WindowNoState);
    W()->resize(1024, 768);
    QCoreApplication::processEvents();
    const QSize list = L()->size(), pages = W()->m_Pages->size();
    W()->resize(1600, 1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(L()->height(), list.height() + 232);
    EXPECT_EQ(W()->m_Pages->width(), pages.width() + 576);
    EXPECT_EQ(W()->m_Pages->height(), pages.height() + 232);
    EXPECT_GT(W()->m_BtnNew->y(), L()->geometry().bottom());
    EXPECT_GT(W()->m_GrpPreview->y(), W()->m_GrpPages->geometry().bottom());
    EXPECT_LE(W()->m_GrpPreview->geometry().right(), 1600);
    EXPECT_LE(W()->m_BtnBack->geometry().bottom(), 1000);
    EXPECT_GT(W()->m_BtnBack->y(), W()->m_GrpList->geometry().bottom());
    plxtest::ExpectTextsFit(W(), "project_file_grown");
    plxtest::Shot(W(), "project_file_grown");
}

TEST_F(Editor, CheckedRowsAreDeletedAndButtonsFollowTheTicks)
{
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(g_ProjectFileOpt->AddList.Append(TOneProjectFile(0, "item" + std::to_string(i), "{\\rtf1 x}", 0, 0, 1)));
    }
    ASSERT_EQ(g_ProjectFileOpt->Insert(), 1);
    g_MsgCon->PutMsg(plxproj::kLoad);
    ASSERT_TRUE(WaitForRows(4));

    // Delete follows the tick of the highlighted row; Edit is on while an
    // item is shown, ticked or not.
    L()->SetChecked(1, true);
    Click(1);
    EXPECT_TRUE(W()->m_BtnEdit->isEnabled());
    EXPECT_TRUE(W()->m_BtnDelete->isEnabled());
    Click(2);
    EXPECT_TRUE(W()->m_BtnEdit->isEnabled());
    EXPECT_FALSE(W()->m_BtnDelete->isEnabled());
    W()->CheckAll();
    EXPECT_TRUE(W()->m_BtnDelete->isEnabled());
    W()->UncheckAll();
    EXPECT_FALSE(W()->m_BtnDelete->isEnabled());

    // Nothing ticked: nothing asked, only said. Cancel: nothing deleted.
    const size_t boxes = m_Boxes.Boxes.size();
    EXPECT_EQ(W()->DeleteChecked(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), boxes + 1);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::TFRM_ProjectFileU_text40));
    L()->SetChecked(0, true);
    L()->SetChecked(2, true);
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(W()->DeleteChecked(), 0);
    EXPECT_EQ(L()->RowCount(), 4);
    // While an entry is open Delete (the key) first asks to drop it: kept,
    // nothing is deleted and the entry stays open on its item.
    Click(3);
    ASSERT_EQ(W()->EditItem(), 1);
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_EQ(W()->DeleteChecked(), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg94));
    EXPECT_EQ(L()->RowCount(), 4);
    EXPECT_EQ(W()->EditRow(), 3);
    EXPECT_EQ(W()->LeaveEntry(), 1);
    // OK: the ticked rows go, whichever row is selected.
    Click(3);
    EXPECT_EQ(W()->DeleteChecked(), 1);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, "确定要删除 2 个投影资料：1 item0、3 item2？");
    EXPECT_EQ(L()->RowCount(), 2);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg80)));
    ASSERT_TRUE(plxtest::WaitUntil([&] {
        return L()->RowCount() == 2 && L()->Caption(0) == "1" && L()->SubItem(0, 0) == "item1"
            && L()->Caption(1) == "2" && L()->SubItem(1, 0) == "item3";
    }));
}

TEST_F(Editor, MovesByButtonsAndByDraggingARowOntoAnother)
{
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(g_ProjectFileOpt->AddList.Append(TOneProjectFile(0, "t" + std::to_string(i), "c" + std::to_string(i), 0, 0, 1)));
    ASSERT_EQ(g_ProjectFileOpt->Insert(), 1);
    g_MsgCon->PutMsg(plxproj::kLoad);
    ASSERT_TRUE(WaitForRows(5));
    auto titles = [&] {
        std::vector<std::string> t;
        for (int r = 0; r < L()->RowCount(); ++r)
            t.push_back(L()->SubItem(r, 0));
        return t;
    };

    // No selection: the question, and nothing moves.
    L()->Select(-1);
    EXPECT_EQ(W()->MoveUp(), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg95));
    Click(0);
    EXPECT_FALSE(W()->m_BtnUp->isEnabled());
    EXPECT_TRUE(W()->m_BtnDown->isEnabled());
    EXPECT_EQ(W()->MoveUp(), 0);
    Click(4);
    EXPECT_EQ(W()->MoveDown(), 0);
    EXPECT_TRUE(W()->m_BtnUp->isEnabled());
    EXPECT_FALSE(W()->m_BtnDown->isEnabled());

    // The last of five dragged onto the second row with the mouse.
    W()->resize(1000, 700);
    W()->show();
    QWidget* vp = L()->viewport();
    const QPoint from = L()->visualRect(L()->model()->index(4, 1)).center();
    const QPoint to = L()->visualRect(L()->model()->index(1, 1)).center();
    auto mouse = [&](QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(type, QPointF(p), QPointF(vp->mapToGlobal(p)), b, bs, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, from + QPoint(0, -3), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(L()->Selected(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return titles() == std::vector<std::string>{"t1", "t5", "t2", "t3", "t4"}; }));
    // The list takes the new order at once; the store has it once it answered.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_RenumberingWrites == 0; }));
    EXPECT_EQ(g_ProjectFileOpt->MoveList.Count(), 0u);
    const auto rows = Rows();
    EXPECT_EQ(rows[1].at("C003"), "c5");
    EXPECT_EQ(rows[4].at("C003"), "c4");

    // Down by the button, then up again.
    Click(1);
    ASSERT_EQ(W()->MoveDown(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return titles() == std::vector<std::string>{"t1", "t2", "t5", "t3", "t4"}; }));
    Click(2);
    ASSERT_EQ(W()->MoveUp(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return titles() == std::vector<std::string>{"t1", "t5", "t2", "t3", "t4"}; }));
    // A move onto the new row of an entry moves nothing, nor any move while
    // an entry is open.
    ASSERT_EQ(W()->NewItem(), 1);
    EXPECT_EQ(W()->MoveItem(0, 5), 0);
    EXPECT_EQ(W()->MoveItem(0, 1), 0);
    EXPECT_EQ(W()->LeaveEntry(), 1);
    Click(3);
    ASSERT_EQ(W()->EditItem(), 1);
    EXPECT_EQ(W()->MoveItem(3, 0), 0);
    EXPECT_EQ(L()->Selected(), 3);
    W()->hide();
}

// A tick and the highlight belong to their item, not to the row's number:
// Move up and down renumber the items, and Delete takes the item ticked.
TEST_F(Editor, TicksAndTheHighlightGoWithTheirItemsThroughMoves)
{
    for (const char* t : {"T1", "T2", "T3"})
        ASSERT_TRUE(g_ProjectFileOpt->AddList.Append(TOneProjectFile(0, t, std::string("c") + t, 0, 0, 1)));
    ASSERT_EQ(g_ProjectFileOpt->Insert(), 1);
    g_MsgCon->PutMsg(plxproj::kLoad);
    ASSERT_TRUE(WaitForRows(3));
    auto rowOf = [&](const std::string& title) {
        for (int r = 0; r < L()->RowCount(); ++r)
            if (L()->SubItem(r, 0) == title)
                return r;
        return -1;
    };
    auto ticked = [&] {
        std::vector<std::string> t;
        for (int r = 0; r < L()->RowCount(); ++r)
            if (L()->Checked(r))
                t.push_back(L()->SubItem(r, 0));
        return t;
    };
    L()->SetChecked(0, true);   // T1
    Click(2);                   // T3
    const struct {
        int (TFRM_ProjectFile::*Move)();
        std::vector<std::string> Order;
    } steps[] = {
        {&TFRM_ProjectFile::MoveUp, {"T1", "T3", "T2"}},
        {&TFRM_ProjectFile::MoveUp, {"T3", "T1", "T2"}},
        {&TFRM_ProjectFile::MoveDown, {"T1", "T3", "T2"}},
        {&TFRM_ProjectFile::MoveUp, {"T3", "T1", "T2"}},
    };
    for (const auto& step : steps) {
        ASSERT_EQ((W()->*step.Move)(), 1);
        // At once and after the store's reload alike.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                ASSERT_TRUE(plxtest::WaitUntil([&] {
                    const auto rows = Rows();
                    return W()->m_RenumberingWrites == 0 && rows.size() == 3 && rows[0].at("C002") == step.Order[0]
                        && rows[1].at("C002") == step.Order[1];
                }));
            for (int r = 0; r < 3; ++r) {
                EXPECT_EQ(L()->SubItem(r, 0), step.Order[size_t(r)]);
                EXPECT_EQ(L()->Caption(r), std::to_string(r + 1));
            }
            EXPECT_EQ(ticked(), std::vector<std::string>{"T1"});
            EXPECT_EQ(L()->Selected(), rowOf("T3"));
        }
    }
    // Delete names and takes T1, the item ticked.
    EXPECT_EQ(W()->DeleteChecked(), 1);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, "确定要删除 1 个投影资料：2 T1？");
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg80)));
    ASSERT_TRUE(plxtest::WaitUntil([&] {
        const auto rows = Rows();
        return rows.size() == 2 && rows[0].at("C002") == "T3" && rows[1].at("C002") == "T2";
    })) << [&] {
        std::string all = "rows " + std::to_string(Rows().size()) + ": ";
        for (const auto& r : Rows())
            all += r.at("C001") + ":" + r.at("C002") + " ";
        return all;
    }();
    ASSERT_TRUE(plxtest::WaitUntil([&] { return L()->RowCount() == 2 && L()->SubItem(0, 0) == "T3"; }));
    EXPECT_TRUE(ticked().empty());
    EXPECT_EQ(L()->Selected(), 0) << "the highlight left T3";
}

TEST_F(Editor, AnOpenEntryIsGuardedByItsQuestions)
{
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(g_ProjectFileOpt->AddList.Append(TOneProjectFile(0, "t" + std::to_string(i), "{\\rtf1 s}", 0xFF, 0, 1)));
    ASSERT_EQ(g_ProjectFileOpt->Insert(), 1);
    g_MsgCon->PutMsg(plxproj::kLoad);
    ASSERT_TRUE(WaitForRows(2));

    // New while a picture is shown starts from that picture and play flag,
    // with an empty title.
    const std::string pic = Picture("a.bmp", Qt::red);
    Click(0);
    ASSERT_EQ(W()->EditItem(), 1);
    W()->m_CmbType->setCurrentIndex(1);
    ASSERT_EQ(W()->LoadPictureFile(pic), 1);
    ASSERT_EQ(W()->SaveItem(), 1);
    ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg82)));
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_Items.size() == 2 && W()->m_Items[0].C005 == 1; }));
    Click(0);
    ASSERT_EQ(W()->NewItem(), 1);
    EXPECT_TRUE(W()->m_EdtTitle->text().isEmpty());   // the title is typed anew
    EXPECT_EQ(W()->m_CmbType->currentIndex(), 1);
    EXPECT_EQ(W()->PageContent(), ReadFile(pic));
    EXPECT_EQ(W()->EditItem(), 0);   // never both

    // Another row during a new entry: Cancel keeps it and selects the new row again.
    m_Boxes.Answers = {plxmsg::mrCancel};
    Click(1);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg93));
    EXPECT_EQ(W()->NewRow(), 2);
    EXPECT_EQ(L()->Selected(), 2);
    // OK drops the new row and shows the clicked item.
    Click(1);
    EXPECT_EQ(W()->NewRow(), -1);
    EXPECT_EQ(L()->RowCount(), 2);
    EXPECT_EQ(W()->m_EdtTitle->text(), "t2");
    EXPECT_FALSE(W()->m_BtnSave->isEnabled());

    // Closing during an edit asks; Cancel keeps the window and the entry.
    W()->show();
    ASSERT_EQ(W()->EditItem(), 1);
    m_Boxes.Answers = {plxmsg::mrCancel};
    EXPECT_FALSE(W()->close());
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg94));
    EXPECT_TRUE(W()->isVisible());
    EXPECT_EQ(W()->EditRow(), 1);
    EXPECT_TRUE(W()->close());
    EXPECT_EQ(W()->EditRow(), -1);
}

// The list of five items P1..P5 the cases below start from, on a window on
// the screen with the keys in its list; a case before leaves no tick, no
// highlight and no trigger behind.
class ListFaults : public Editor {
protected:
    void SetUp() override
    {
        Editor::SetUp();
        W()->resize(1024, 768);
        W()->show();
        QApplication::setActiveWindow(W());
        ASSERT_TRUE(plxtest::WaitUntil([&] { return QApplication::activeWindow() == W(); }));
    }

    void Seed()
    {
        W()->UncheckAll();
        L()->Select(-1);
        plxtest::ExecSql(m_ProjectFile, "drop trigger if exists refuse");
        plxtest::ExecSql(m_ProjectFile, "delete from C03");
        // The content names the seeding, so that the list is known to show
        // this one and not a reload of the one before.
        const std::string seed = " #" + std::to_string(++m_Seeds);
        for (const char* t : {"P1", "P2", "P3", "P4", "P5"})
            ASSERT_TRUE(g_ProjectFileOpt->AddList.Append(
                TOneProjectFile(0, t, std::string("{\\rtf1 text ") + t + seed + "}", 0xFFFFFF, 0, 1)));
        ASSERT_EQ(g_ProjectFileOpt->Insert(), 1);
        g_MsgCon->PutMsg(plxproj::kLoad);
        ASSERT_TRUE(plxtest::WaitUntil([&] {
            if (Titles() != kFive || W()->m_Items.size() != 5)
                return false;
            for (const TOneProjectFile& f : W()->m_Items)
                if (f.C003.Get().find(seed) == std::string::npos)
                    return false;
            return true;
        }));
        L()->setFocus();
        ASSERT_TRUE(plxtest::WaitUntil([&] { return L()->hasFocus(); }));
    }
    std::vector<std::string> Titles()
    {
        std::vector<std::string> t;
        for (int r = 0; r < L()->RowCount(); ++r)
            t.push_back(L()->SubItem(r, 0));
        return t;
    }
    std::vector<std::string> Stored()
    {
        std::vector<std::string> t;
        for (const auto& row : Rows())
            t.push_back(row.at("C002"));
        return t;
    }
    int RowOf(const std::string& title)
    {
        for (int r = 0; r < L()->RowCount(); ++r)
            if (L()->SubItem(r, 0) == title)
                return r;
        return -1;
    }
    std::vector<std::string> Ticked()
    {
        std::vector<std::string> t;
        for (int r = 0; r < L()->RowCount(); ++r)
            if (L()->Checked(r))
                t.push_back(L()->SubItem(r, 0));
        return t;
    }
    std::string Highlighted() { return L()->Selected() < 0 ? std::string() : L()->SubItem(L()->Selected(), 0); }
    std::string Shown() { return W()->m_EdtTitle->text().toStdString(); }

    const std::vector<std::string> kFive{"P1", "P2", "P3", "P4", "P5"};
    int m_Seeds = 0;
};

// The arrows move the highlight and the form with it; Move up and down then
// move the item the form shows, and the form stays on it.
TEST_F(ListFaults, MoveActsOnTheItemTheArrowsHighlightAndTheFormShows)
{
    const struct {
        const char* Name;
        std::vector<int> Keys;   // pressed in the list after a click on P1
        int (TFRM_ProjectFile::*Move)();
        std::string Item;
        std::vector<std::string> Order;
    } cases[] = {
        {"Down twice, Move down", {Qt::Key_Down, Qt::Key_Down}, &TFRM_ProjectFile::MoveDown, "P3",
         {"P1", "P2", "P4", "P3", "P5"}},
        {"End, Move up", {Qt::Key_End}, &TFRM_ProjectFile::MoveUp, "P5", {"P1", "P2", "P3", "P5", "P4"}},
        {"Down three times and Up, Move up", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up},
         &TFRM_ProjectFile::MoveUp, "P3", {"P1", "P3", "P2", "P4", "P5"}},
        {"End and Home, Move down", {Qt::Key_End, Qt::Key_Home}, &TFRM_ProjectFile::MoveDown, "P1",
         {"P2", "P1", "P3", "P4", "P5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Seed();
        Click(0);
        ASSERT_EQ(Shown(), "P1");
        for (int key : c.Keys)
            plxtest::PressKey(L(), key);
        EXPECT_EQ(Highlighted(), c.Item);
        EXPECT_EQ(Shown(), c.Item) << "the form stayed behind the highlight";
        EXPECT_TRUE(W()->m_RichText->toPlainText().contains(QString::fromStdString(c.Item)));
        ASSERT_EQ((W()->*c.Move)(), 1);
        EXPECT_EQ(Titles(), c.Order);
        EXPECT_EQ(Highlighted(), c.Item);
        EXPECT_EQ(Shown(), c.Item);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_RenumberingWrites == 0 && Stored() == c.Order; }))
            << "stored " << ::testing::PrintToString(Stored());
        ASSERT_TRUE(plxtest::WaitUntil([&] { return Titles() == c.Order && Highlighted() == c.Item; }));
        EXPECT_EQ(Shown(), c.Item);
    }
}

// After Delete the form shows the item it showed when that item stays, and
// nothing (with nothing highlighted) when it went; the keys are back in the
// list, so that Down walks the list again.
TEST_F(ListFaults, DeleteLeavesTheShownItemOrAnEmptyFormAndTheKeysInTheList)
{
    const struct {
        const char* Name;
        std::vector<std::string> Tick;
        std::string Show;
        bool ByKey;   // the Delete key in the list, else the Delete button
        std::string Left;   // shown and highlighted afterwards ("": none)
        std::vector<std::string> Stays;
    } cases[] = {
        {"the shown item, by the button", {"P3"}, "P3", false, "", {"P1", "P2", "P4", "P5"}},
        {"the shown item, by the key", {"P3"}, "P3", true, "", {"P1", "P2", "P4", "P5"}},
        {"the shown item and another", {"P2", "P3"}, "P3", false, "", {"P1", "P4", "P5"}},
        {"another item", {"P1"}, "P3", true, "P3", {"P2", "P3", "P4", "P5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Seed();
        for (const std::string& t : c.Tick)
            L()->SetChecked(RowOf(t), true);
        Click(RowOf(c.Show));
        ASSERT_EQ(Shown(), c.Show);
        if (c.ByKey) {
            L()->setFocus();
            plxtest::PressKey(L(), Qt::Key_Delete);
        } else {
            ASSERT_TRUE(W()->m_BtnDelete->isEnabled());
            W()->m_BtnDelete->setFocus();
            W()->m_BtnDelete->click();
        }
        EXPECT_EQ(Titles(), c.Stays);
        EXPECT_EQ(Highlighted(), c.Left);
        EXPECT_EQ(Shown(), c.Left) << "the form shows an item that is not highlighted";
        EXPECT_EQ(W()->m_BtnEdit->isEnabled(), !c.Left.empty());
        EXPECT_EQ(QApplication::focusWidget(), L()) << "the keys are not in the list";
        ASSERT_TRUE(WaitForBox(Text(&TLanguage::Msg80), int(&c - cases) + 1));
        ASSERT_TRUE(plxtest::WaitUntil([&] { return Stored() == c.Stays && W()->m_RenumberingWrites == 0; }));
        ASSERT_TRUE(plxtest::WaitUntil([&] { return Titles() == c.Stays && L()->Caption(0) == "1"; }));
        EXPECT_EQ(Highlighted(), c.Left);
        EXPECT_EQ(Shown(), c.Left);
        // Down from nothing highlighted goes to the first item, else to the next.
        plxtest::PressKey(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_FALSE(Highlighted().empty()) << "Down moved nothing in the list";
        EXPECT_EQ(Shown(), Highlighted());
    }
}

// An item is known by its key in the store, not by its number: when the
// store refuses a Move or a Delete the list is reloaded as the store has
// it, and every tick, the highlight and the form are on the items they were
// on (an item refused deletion with its tick).
TEST_F(ListFaults, ARefusedMoveOrDeleteLeavesTicksAndHighlightOnTheirItems)
{
    const struct {
        const char* Name;
        const char* Refuse;   // the statements of the store's write that fail
        std::vector<std::string> Tick;
        std::string Show;   // highlighted and shown, not ticked
        std::function<int(TFRM_ProjectFile*)> Act;
        std::vector<std::string> Ticked;   // after the reload
    } cases[] = {
        {"Move up", "before update of C001 on C03", {"P2", "P4"}, "P3", [](TFRM_ProjectFile* w) { return w->MoveUp(); },
         {"P2", "P4"}},
        {"Move down", "before update of C001 on C03", {"P1", "P5"}, "P2",
         [](TFRM_ProjectFile* w) { return w->MoveDown(); }, {"P1", "P5"}},
        {"Delete", "before delete on C03", {"P2"}, "P4", [](TFRM_ProjectFile* w) { return w->DeleteChecked(); },
         {"P2"}},
        {"Delete of the first two", "before delete on C03", {"P1", "P2"}, "P3",
         [](TFRM_ProjectFile* w) { return w->DeleteChecked(); }, {"P1", "P2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Seed();
        plxtest::ExecSql(m_ProjectFile,
                         std::string("create trigger refuse ") + c.Refuse + " begin select raise(abort, 'refused'); end");
        for (const std::string& t : c.Tick)
            L()->SetChecked(RowOf(t), true);
        Click(RowOf(c.Show));
        const int failures = BoxCount(Text(&TLanguage::Msg81));
        ASSERT_EQ(c.Act(W()), 1);
        EXPECT_NE(Titles(), kFive) << "the list shows the change before the store answers";
        ASSERT_TRUE(plxtest::WaitUntil([&] { return W()->m_RenumberingWrites == 0; }));
        ASSERT_TRUE(plxtest::WaitUntil([&] { return Titles() == kFive; })) << "the store's order is shown again";
        EXPECT_EQ(Stored(), kFive);
        if (std::string(c.Name).rfind("Delete", 0) == 0)
            EXPECT_EQ(BoxCount(Text(&TLanguage::Msg81)), failures + 1);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return Ticked() == c.Ticked; }))
            << "ticked " << ::testing::PrintToString(Ticked());
        EXPECT_EQ(Highlighted(), c.Show);
        EXPECT_EQ(Shown(), c.Show);
    }
}
}
