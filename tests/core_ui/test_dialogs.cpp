// The program's own font dialog (the subtitle font): the colour button
// beside the fonts has its caption and tool tip in the interface language
// and opens the colour dialog under the colour dialog's own title; the
// dialog starts on the family a stored name is drawn with, so that OK keeps
// what it showed.
#include "CoreUiFixture.h"
#include "TDialogServiceU.h"
#include "TFormTextU.h"
#include "TUiUtilU.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {
class FontDialog : public coreui::TCoreUiTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(FontDialog, TheColourButtonSpeaksTheLanguageAndTheFamilyShownIsKept)
{
    plxmsg::TRecorder keep;   // puts the test answerers back afterwards
    plxui::InstallDialogs();
    std::vector<std::string> colourTitles;
    plxmsg::SetColorResponder([&](const std::string& title, unsigned& rgb) {
        colourTitles.push_back(title);
        rgb = 0x00FF00;
        return true;
    });
    QString caption, hint, shown;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;   // the choice below then fails the test
        auto* colour = dlg->findChild<QPushButton*>("plxFontColour");
        auto* fonts = dlg->findChild<QFontDialog*>();
        if (!colour || !fonts) {
            dlg->reject();
            return;
        }
        plxtest::Shot(dlg, std::string("font_dialog_") + GetParam());
        caption = colour->text();
        hint = colour->toolTip();
        colour->click();
        shown = fonts->currentFont().family();
        dlg->accept();
    });
    plxmsg::TFontChoice c;
    c.Name = "宋体";   // the stored seat and subtitle default; no such family here
    c.Size = 12;
    ASSERT_TRUE(plxmsg::ChooseFont(plxui::Lang(&TLanguage::FRM_FieldArrangeNew_Text2), c));
    EXPECT_EQ(caption.toStdString(), plxui::Lang(&TLanguage::FRM_FieldArrange_text60));
    EXPECT_EQ(hint.toStdString(), plxui::Lang(&TLanguage::FRM_FieldArrangeNew_Text3));
    EXPECT_FALSE(hint.isEmpty());
    EXPECT_EQ(colourTitles, std::vector<std::string>{plxui::Lang(&TLanguage::FRM_FieldArrangeNew_Text3)});
    EXPECT_NE(colourTitles.at(0), plxui::Lang(&TLanguage::FRM_FieldArrangeNew_Text2));
    EXPECT_EQ(c.Color, 0x00FF00u);
    EXPECT_EQ(c.Name, shown.toStdString());
    EXPECT_NE(c.Name, "Sans Serif");
    EXPECT_TRUE(QFontDatabase::families().contains(QString::fromStdString(c.Name))) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Languages, FontDialog, ::testing::Values("Chinese", "English"));

// A family the machine has is the family the dialog starts on; a stored
// family it lacks starts on the family its Chinese text is drawn with.
TEST(FontDialogFamily, AStoredFamilyStartsOnTheFamilyItIsDrawnWith)
{
    plxtest::EnsureApp();
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    EXPECT_EQ(plxmsg::ShownFontFamily(families.front()), families.front());
    EXPECT_EQ(plxmsg::ShownFontFamily(families.front().toUpper()), families.front());
    for (const char* stored : {"宋体", "SimSun", "No Such Family"}) {
        const QString shown = plxmsg::ShownFontFamily(QString::fromUtf8(stored));
        EXPECT_TRUE(families.contains(shown)) << stored << " -> " << shown.toStdString();
        EXPECT_NE(shown, QStringLiteral("Sans Serif")) << stored;
    }
    EXPECT_EQ(plxmsg::ShownFontFamily(""), "");
}
}

namespace {
// A box with a short text is as wide as its own title needs, so that the
// title bar never cuts the title.
class MessageBoxTitle : public coreui::TCoreUiTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(MessageBoxTitle, ANarrowBoxShowsItsWholeTitle)
{
    plxmsg::TRecorder keep;
    plxui::InstallDialogs();
    const std::vector<std::pair<std::string, std::string>> boxes = {
        {plxui::Lang(&TLanguage::Msg4), "OK"},
        {"Card reader: cannot open serial port 2", "!"},
        {"读卡器：无法打开串口 2，请检查端口设置", "好"},
    };
    for (const auto& [caption, text] : boxes) {
        SCOPED_TRACE(caption);
        int width = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            plxtest::WaitUntil([box] { return box->isVisible(); });
            width = box->width();
            box->accept();
        });
        plxmsg::Show(plxmsg::TKind::Information, caption, text);
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(QString::fromStdString(caption)) + 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MessageBoxTitle, ::testing::Values("Chinese", "English"));
}

namespace {
// Enter presses the box's default button: OK unless the box names another,
// as the warnings whose OK starts what the operator may not mean name
// Cancel.
class MessageBoxEnter : public coreui::TCoreUiTest {};

TEST_F(MessageBoxEnter, EnterAnswersTheDefaultButton)
{
    plxmsg::TRecorder keep;
    plxui::InstallDialogs();
    const struct {
        int DefaultButton;
        int Answer;
    } cases[] = {{0, plxmsg::mrOK}, {plxmsg::mbCancel, plxmsg::mrCancel}, {plxmsg::mbOK, plxmsg::mrOK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.DefaultButton);
        bool closedByEnter = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            plxtest::WaitUntil([box] { return box->isVisible(); });
            QWidget* focus = QApplication::focusWidget();
            QWidget* to = focus && box->isAncestorOf(focus) ? focus : box;
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(to, &enter);
            closedByEnter = !box->isVisible();
            if (!closedByEnter)
                box->reject();
        });
        plxmsg::TBox b{plxmsg::TKind::Warning, "Plenvox", "Start anyway?", plxmsg::mbOK | plxmsg::mbCancel};
        b.DefaultButton = c.DefaultButton;
        EXPECT_EQ(plxmsg::Show(b), c.Answer);
        EXPECT_TRUE(closedByEnter);
    }
}
}
