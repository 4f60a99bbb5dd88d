// The live-meeting windows in the running program: the output screen, the
// quick control panel and the status window created in the window order;
// the panel docked by the main window's first showing, shown by F2 and the
// menu; F9 and F11 switching its vote panels through the workers; the
// status window from the menu; F5 in the projection editor putting the page
// on the output screen.
#include "CoreFormsU.h"
#include "ProjectionFormsU.h"
#include "LiveFormsU.h"
#include "TFRM_LEDU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_MiniCtrlU.h"
#include "TFRM_OnlyOutPutU.h"
#include "TFRM_ProjectFileU.h"
#include "TMsgBoxU.h"
#include "TRichTextAreaU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruInitU.h"
#include "VaruU.h"
#include "ProgramStart.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTabBar>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(StartUp, TheLiveWindowsAreCreatedAndReachedByTheMenuAndTheHotKeys)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_NE(FRM_OnlyOutPut, nullptr);
    ASSERT_NE(FRM_MiniCtrl, nullptr);
    ASSERT_NE(FRM_LED, nullptr);
    for (TWndId id : {W_OnlyOutPut, W_MiniCtrl, W_LED})
        EXPECT_TRUE(plxwnd::Exists(id)) << plxwnd::ClassName(id);
    ASSERT_TRUE(plxtest::LogIn());

    // The first showing docks the panel at the bottom left without showing it.
    ShowMainWindow();
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_MainForm->isVisible(); }));
    EXPECT_FALSE(FRM_MiniCtrl->isVisible());
    EXPECT_EQ(FRM_MiniCtrl->pos(),
              QPoint(0, FRM_MainForm->frameGeometry().height() - FRM_MiniCtrl->frameGeometry().height()));
    FRM_MainForm->HotKey(Qt::Key_F2);
    EXPECT_TRUE(FRM_MiniCtrl->isVisible());
    FRM_MiniCtrl->hide();
    FRM_MainForm->N19->trigger();
    EXPECT_TRUE(FRM_MiniCtrl->isVisible());
    EXPECT_EQ(FRM_MiniCtrl->pos(),
              QPoint(0, FRM_MainForm->frameGeometry().height() - FRM_MiniCtrl->frameGeometry().height()));
    FRM_MainForm->LED2->trigger();
    EXPECT_TRUE(FRM_LED->isVisible());

    // F11 and F9 reach the panel through the workers.
    FRM_MainForm->HotKey(Qt::Key_F11);
    ASSERT_TRUE(plxtest::WaitUntil([] { return !FRM_MiniCtrl->m_VotePanel->isHidden(); }));
    FRM_MainForm->HotKey(Qt::Key_F9);
    ASSERT_TRUE(plxtest::WaitUntil([] { return !FRM_MiniCtrl->m_KeyPanel->isHidden(); }));

    // F5 in the projection editor puts its page on the output screen.
    FRM_MainForm->N39->trigger();
    QApplication::setActiveWindow(FRM_ProjectFile);
    ASSERT_TRUE(plxtest::WaitUntil([] { return QApplication::activeWindow() == FRM_ProjectFile; }));
    FRM_ProjectFile->m_RichText->setPlainText("on the screen");
    FRM_MainForm->HotKey(Qt::Key_F5);
    ASSERT_TRUE(plxtest::WaitUntil([] {
        return FRM_OnlyOutPut->isVisible() && FRM_OnlyOutPut->CurrentPage() == FRM_OnlyOutPut->m_RichText;
    }));
    EXPECT_EQ(FRM_OnlyOutPut->m_RichText->toPlainText().toStdString(), "on the screen");

    FRM_ProjectFile->close();
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}

namespace {
// A control the operator uses, as the screen shows it.
struct TControl {
    std::string Name;
    QRect Place;
};

// The visible controls of a window, in screen pixels (the part in sight).
void ControlsOf(QWidget* window, const std::string& name, std::vector<TControl>& out)
{
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* c : all) {
        const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c) ||
                             qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
                             qobject_cast<QAbstractSlider*>(c) || qobject_cast<QAbstractItemView*>(c) ||
                             qobject_cast<QTabBar*>(c) || qobject_cast<QProgressBar*>(c);
        if (!control || !c->isVisible())
            continue;
        const QRect seen = c->visibleRegion().boundingRect();
        if (seen.isEmpty())
            continue;
        std::string text;
        if (auto* b = qobject_cast<QAbstractButton*>(c))
            text = b->text().toStdString();
        out.push_back({name + " " + c->metaObject()->className() + " '" + text + "'",
                       QRect(c->mapToGlobal(seen.topLeft()), seen.size())});
    }
    if (auto* bar = window->findChild<QMenuBar*>()) {
        for (QAction* a : bar->actions())
            if (bar->isVisible() && !bar->actionGeometry(a).isEmpty())
                out.push_back({name + " menu '" + a->text().toStdString() + "'",
                               QRect(bar->mapToGlobal(bar->actionGeometry(a).topLeft()), bar->actionGeometry(a).size())});
    }
}
}

// With no place stored, the status window opened from the menu covers none
// of the operator's controls: those of the main window and of the live
// control windows (sign-in control, vote control, microphone desk, all
// maximized), the title-bar buttons of a maximized window (the top right
// corner of the work area) and the quick panel where it docks (bottom
// left); on a screen of 1024 x 768 and of 1600 x 1000, in either language.
// At 1024 x 768 the main window's twelve picture buttons leave no gap as
// large as the status window (143 pixels between their columns, about 100
// between their rows): there it steps aside, docked at the left edge.
TEST(StartUp, TheStatusWindowFirstOpensClearOfTheOperatorsControls)
{
    const char* lang = std::getenv("PLX_LED_LANGUAGE");
    if (!lang) {
        plxtest::EnsureApp();
        for (const char* size : {"1024x768", "1600x1000"})
            for (const char* language : {"Chinese", "English"}) {
                SCOPED_TRACE(std::string(size) + " " + language);
                plxtest::TTempDir dir;
                const std::string w = std::string(size).substr(0, std::string(size).find('x'));
                const std::string h = std::string(size).substr(std::string(size).find('x') + 1);
                const std::string config = dir.File("screen.json");
                std::ofstream(config) << R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": )" << w
                                      << R"(, "height": )" << h << R"(, "logicalDpi": 96, "logicalBaseDpi": 96}]})";
                QProcess child;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + QString::fromStdString(config));
                env.insert("PLX_LED_LANGUAGE", language);
                child.setProcessEnvironment(env);
                child.setProcessChannelMode(QProcess::MergedChannels);
                child.start(QCoreApplication::applicationFilePath(),
                            {"--gtest_filter=StartUp.TheStatusWindowFirstOpensClearOfTheOperatorsControls"});
                ASSERT_TRUE(child.waitForFinished(180000));
                const std::string out = child.readAll().toStdString();
                EXPECT_EQ(child.exitCode(), 0) << out;
                EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
            }
        return;
    }
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir, std::string("[Language]\r\nLanguageFile=") + lang + "\r\n");
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_MainForm->isVisible(); }));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    std::vector<TControl> controls = {
        {"title-bar buttons", QRect(area.right() - 140, area.top(), 141, 32)},
        {"the docked quick panel", QRect(FRM_MiniCtrl->pos(), TFRM_MiniCtrl::WholeSize())},
    };
    ASSERT_TRUE(plxtest::WaitUntil([&] { return FRM_MainForm->width() == area.width(); }));
    ControlsOf(FRM_MainForm, "main window", controls);
    for (TWndId id : {W_SignControl, W_VoteControl, W_MicControl}) {
        ASSERT_TRUE(plxui::ShowForm(id)) << plxwnd::ClassName(id);
        QWidget* w = plxui::FormOf(id);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return w->isVisible() && w->width() == area.width(); }))
            << plxwnd::ClassName(id);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ControlsOf(w, plxwnd::ClassName(id), controls);
        w->hide();
    }
    FRM_MainForm->activateWindow();
    FRM_MainForm->LED2->trigger();
    ASSERT_TRUE(FRM_LED->isVisible());
    const QRect led = FRM_LED->frameGeometry();
    EXPECT_TRUE(area.contains(led)) << led.x() << "," << led.y();
    EXPECT_EQ(FRM_LED->Docked(), area.width() <= 1024);
    for (const TControl& c : controls)
        EXPECT_FALSE(led.intersects(c.Place)) << c.Name << " at " << c.Place.x() << "," << c.Place.y() << " "
                                              << c.Place.width() << "x" << c.Place.height() << "; status window at "
                                              << led.x() << "," << led.y() << " " << led.width() << "x"
                                              << led.height();
    FRM_LED->hide();
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
