// What every window does on the screen without a window manager (the
// offscreen platform has none): a maximized window covers the available
// area, a centred one sits in its middle with the size it has when shown;
// closing the main window ends the program with its other windows; Qt's
// own dialogs speak the interface language.
#include "CoreUiFixture.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TImageBtnU.h"
#include "TPlxFormU.h"
#include "TUiUtilU.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

namespace {
using coreui::TCoreUiTest;

QRect Available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Without a window manager nobody else makes a maximized window large: it
// takes the available area itself before it shows, and keeps its state for
// a window manager that does it.
TEST(Placement, MaximizedWindowsTakeTheAvailableAreaBeforeTheyShow)
{
    plxtest::EnsureApp();
    TPlxForm w;
    w.resize(686, 446);
    w.setWindowState(Qt::WindowMaximized);
    TPlxForm::PlaceOnScreen(&w);
    EXPECT_EQ(w.geometry(), Available());
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    w.show();
    QApplication::processEvents();
    EXPECT_GE(w.width(), Available().width() - 4);
    EXPECT_GE(w.height(), Available().height() - 4);
    w.hide();
    w.show();
    EXPECT_GE(w.width(), Available().width() - 4);
}

TEST(Placement, CentredWindowsAreCentredWithTheirSizeWhenShown)
{
    plxtest::EnsureApp();
    TPlxForm w;
    w.resize(200, 100);
    plxui::CentreOnScreen(&w);
    w.resize(400, 300);   // built further after it was centred
    w.show();
    // Within the frame the platform may draw.
    EXPECT_LE((w.frameGeometry().center() - Available().center()).manhattanLength(), 4);
    EXPECT_GT(w.x(), 100);
    // A window larger than the screen keeps its top-left corner on it.
    w.hide();
    w.resize(Available().width() + 100, 300);
    w.show();
    EXPECT_LE(std::abs(w.frameGeometry().x() - Available().x()), 4);
}

// Any other window opens wholly on its screen: one left where a larger
// screen had it, or grown since it was placed, comes back onto the screen
// as it is shown; one that is on the screen stays where it is; a frameless
// window keeps the place its own rules give it.
TEST(Placement, EveryFramedWindowOpensWhollyOnItsScreen)
{
    plxtest::EnsureApp();
    const QRect a = Available();
    struct TCase {
        QRect Before;
        QPoint After;
    };
    const QSize half(a.width() / 2 + 100, a.height() / 2 + 50);
    for (const TCase& c : {TCase{QRect(a.center(), half), QPoint(a.right() + 1 - half.width(), a.bottom() + 1 - half.height())},
                           TCase{QRect(a.x() - 50, a.y() - 20, 300, 200), a.topLeft()},
                           TCase{QRect(a.right() - 100, a.y() + 10, 300, 200), QPoint(a.right() + 1 - 300, a.y() + 10)},
                           TCase{QRect(a.x() + 10, a.y() + 20, 300, 200), QPoint(a.x() + 10, a.y() + 20)},
                           TCase{QRect(a.x() + 10, a.y() + 20, a.width() + 40, 200), QPoint(a.x(), a.y() + 20)}}) {
        SCOPED_TRACE(std::to_string(c.Before.x()) + "," + std::to_string(c.Before.y()));
        TPlxForm w;
        w.setGeometry(c.Before);
        w.show();
        QApplication::processEvents();
        // Within the frame the platform may draw.
        EXPECT_LE((w.frameGeometry().topLeft() - c.After).manhattanLength(), 8)
            << w.frameGeometry().x() << "," << w.frameGeometry().y();
        if (c.Before.width() <= a.width())
            EXPECT_TRUE(a.contains(w.frameGeometry().adjusted(2, 2, -2, -2)));
        // Shown again after it was moved off: back on the screen.
        w.hide();
        w.move(a.right() - 10, a.bottom() - 10);
        w.show();
        if (c.Before.width() <= a.width())
            EXPECT_LE(w.frameGeometry().right(), a.right() + 4);
        EXPECT_LE(w.frameGeometry().bottom(), a.bottom() + 4);
        EXPECT_GE(w.frameGeometry().left(), a.left());
    }
    TPlxForm frameless(nullptr, Qt::Window | Qt::FramelessWindowHint);
    frameless.setGeometry(a.right() - 7, a.y() + 40, 200, 100);
    frameless.show();
    EXPECT_EQ(frameless.pos(), QPoint(a.right() - 7, a.y() + 40));
}

class MainWindowPlacement : public TCoreUiTest {
protected:
    void SetUp() override
    {
        TCoreUiTest::SetUp();
        FRM_MainForm = new TFRM_MainForm();
        FRM_Login = new TFRM_Login();
    }
    void TearDown() override
    {
        delete FRM_Login;
        FRM_Login = nullptr;
        delete FRM_MainForm;
        FRM_MainForm = nullptr;
        TCoreUiTest::TearDown();
    }
};

// The main window opens on the whole available area, so that its whole
// menu shows (and on a screen of 1,024 x 768 its twelve buttons).
TEST_F(MainWindowPlacement, TheMainWindowTakesTheScreenAndShowsItsWholeMenu)
{
    FRM_MainForm->show();
    QApplication::processEvents();
    EXPECT_GE(FRM_MainForm->width(), Available().width() - 4);
    EXPECT_GE(FRM_MainForm->height(), Available().height() - 4);
    QMenuBar* bar = FRM_MainForm->m_SknMainMenuBar;
    for (QAction* a : bar->actions())
        if (a->isVisible())
            EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(a))) << a->text().toStdString();
    m_Boxes.Answers = {plxmsg::mrOK};
    FRM_MainForm->close();
}

// Exit with a modeless window open: the main window closes, every other
// window goes and the event loop ends.
TEST_F(MainWindowPlacement, ClosingTheMainWindowEndsTheProgram)
{
    TPlxForm other;
    other.resize(300, 200);
    FRM_MainForm->show();
    other.show();
    m_Boxes.Answers = {plxmsg::mrOK};
    QTimer::singleShot(0, FRM_MainForm, [] { FRM_MainForm->N20->trigger(); });
    // Never wait for ever: a loop that did not end returns 1.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    guard.stop();
    EXPECT_FALSE(FRM_MainForm->isVisible());
    EXPECT_FALSE(other.isVisible());
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->Msg1);
}

// Qt's own texts (message-box buttons, the calendar's month and day names)
// follow the interface language.
TEST(InterfaceLanguage, QtsOwnTextsFollowIt)
{
    plxtest::EnsureApp();
    ASSERT_TRUE(plxui::UseInterfaceLanguage("Chinese"));
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("取消")))
            << box.button(QMessageBox::Cancel)->text().toStdString();
        QCalendarWidget cal;
        EXPECT_EQ(cal.locale().language(), QLocale::Chinese);
        EXPECT_EQ(cal.locale().monthName(1), QStringLiteral("一月"));
    }
    ASSERT_TRUE(plxui::UseInterfaceLanguage("English"));
    EXPECT_EQ(QLocale().language(), QLocale::English);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), QStringLiteral("Cancel"));
}

// The type column of the file dialog names a folder in the interface
// language (Qt's catalogue has the text under the dialog, not under the
// icon provider that asks for it).
TEST(InterfaceLanguage, TheFileDialogsTypeColumnSpeaksIt)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    ASSERT_TRUE(QDir(QString::fromStdString(dir.Path())).mkdir("sub"));
    auto typeOfSub = [&] {
        QFileDialog dlg(nullptr, QString(), QString::fromStdString(dir.Path()));
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        auto* model = dlg.findChild<QFileSystemModel*>();
        EXPECT_NE(model, nullptr);
        if (!model)
            return QString();
        const QString sub = QString::fromStdString(dir.Path()) + "sub";
        QString type;
        plxtest::WaitUntil([&] {
            const QModelIndex i = model->index(sub, 2);
            type = i.isValid() ? i.data().toString() : QString();
            return !type.isEmpty();
        });
        return type;
    };
    ASSERT_TRUE(plxui::UseInterfaceLanguage("Chinese"));
    EXPECT_EQ(typeOfSub(), QStringLiteral("文件夹"));
    ASSERT_TRUE(plxui::UseInterfaceLanguage("English"));
    EXPECT_EQ(typeOfSub(), QStringLiteral("Folder"));
}
}
