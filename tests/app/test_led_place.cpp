// Where the status window (LED) goes when the operator opens it, in the
// running program on a desktop (Xvfb with openbox) with the operator's
// clicks: English on a screen of 1024 x 768, Chinese on one of 1366 x 768,
// and a large screen of 1920 x 1080. Opened from the menu, it covers none of
// the main window's buttons, menus and title-bar buttons; then the delegate
// window and its import window are opened over the main window, and it
// covers none of their controls either, the import window's bar among them.
// Where the main window's buttons leave it no place (the two smaller
// screens), it is docked at the left edge: the mouse on its strip opens it,
// and it docks again once the mouse has left.
#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "LiveFormsU.h"
#include "ProgramStart.h"
#include "RecordsFormsU.h"
#include "TFRM_ImportU.h"
#include "TFRM_LEDU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_MembersU.h"
#include "TImageBtnU.h"
#include "TMsgBoxU.h"
#include "TPlxGaugeU.h"
#include "TScreenPlaceU.h"
#include "TUiUtilU.h"
#include "UnitOnTheLine.h"
#include "VaruInitU.h"
#include "XInput.h"
#include "XSession.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
namespace xi = plxtest::xinput;

// The controls of a window that the status window covers, named for the
// failure's message.
std::string Covering(const QRect& led, QWidget* window, const char* name)
{
    std::string out;
    for (const QRect& c : plxui::ControlPlaces(window))
        if (led.intersects(c))
            out += std::string(name) + " control at " + std::to_string(c.x()) + "," + std::to_string(c.y()) + " " +
                   std::to_string(c.width()) + "x" + std::to_string(c.height()) + "; ";
    return out;
}

std::string Where(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// A menu entry chosen with two clicks: its title in the menu bar, then the entry.
void ClickMenuItem(QMenuBar* bar, QAction* item)
{
    auto* menu = qobject_cast<QMenu*>(item->parent());
    ASSERT_NE(menu, nullptr);
    xi::MoveTo(bar, bar->actionGeometry(menu->menuAction()).center());
    xi::Click();
    ASSERT_TRUE(xi::WaitUntil([menu] { return menu->isVisible(); }));
    xi::MoveTo(menu, menu->actionGeometry(item).center());
    xi::Click();
    ASSERT_TRUE(xi::WaitUntil([menu] { return !menu->isVisible(); }));
}

void StatusWindowByHand()
{
    plxtest::TTempDir dir;
    plxtest::TUnitOnTheLine unit;
    ASSERT_TRUE(unit.Ok());
    plxtest::StartInDesktopLanguage(dir);
    if (::testing::Test::HasFatalFailure())
        return;
    const std::string language = std::getenv(plxtest::kDesktopLanguage);
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ShowMainWindow();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TFRM_MainForm* main = FRM_MainForm;
    ASSERT_TRUE(xi::WaitUntil([&] { return main->isActiveWindow() && main->width() == area.width(); }));
    // The main window leaves a place as large as the status window only
    // right of its buttons, on a screen wide enough.
    const bool small = area.width() < 1600;

    ClickMenuItem(main->m_SknMainMenuBar, main->LED2);
    TFRM_LED* led = FRM_LED;
    ASSERT_TRUE(xi::WaitUntil([&] { return led->isVisible(); }));
    xi::Settle();
    const QRect titleButtons(area.right() - 140, area.top(), 141, 32);
    auto clear = [&](const char* when) {
        SCOPED_TRACE(when);
        const QRect f = led->frameGeometry();
        EXPECT_TRUE(area.contains(f)) << Where(f);
        EXPECT_FALSE(f.intersects(titleButtons)) << Where(f);
        std::string covered = Covering(f, main, "main window");
        for (QWidget* w : {static_cast<QWidget*>(FRM_Members), static_cast<QWidget*>(FRM_Import)})
            if (w && w->isVisible())
                covered += Covering(f, w, w->metaObject()->className());
        EXPECT_EQ(covered, "") << "status window at " << Where(f);
    };
    clear("opened from the menu");
    EXPECT_EQ(led->Docked(), small) << Where(led->frameGeometry());
    if (small) {
        EXPECT_EQ(led->x(), area.left());
        // The mouse on the strip opens it there; off it, it docks again.
        xi::MoveTo(led);
        EXPECT_TRUE(xi::WaitUntil([&] { return !led->Docked(); }));
        EXPECT_EQ(led->size(), TFRM_LED::WholeSize());
        EXPECT_EQ(led->x(), area.left());
        plxtest::Shot(led, std::string("led_opened_") + language);
        xi::MoveTo(area.center());
        EXPECT_TRUE(xi::WaitUntil([&] { return led->Docked(); }));
        clear("docked again");
    }

    // The delegate window, then its import window, with the mouse.
    xi::ClickOn(main->m_Btns[2]);
    ASSERT_TRUE(xi::WaitUntil([] { return FRM_Members && FRM_Members->isVisible() && FRM_Members->isActiveWindow(); }));
    xi::Settle();
    clear("over the delegate window");
    xi::ClickOn(FRM_Members->m_bsBtnImport);
    ASSERT_TRUE(xi::WaitUntil([] { return FRM_Import && FRM_Import->isVisible(); }));
    xi::Settle();
    // Looked at once the window manager has placed it.
    ASSERT_TRUE(xi::WaitUntil([] { return FRM_Import->isActiveWindow(); }));
    xi::Settle();
    clear("over the import window");
    EXPECT_FALSE(led->frameGeometry().intersects(
        QRect(FRM_Import->m_Gauge->mapToGlobal(QPoint(0, 0)), FRM_Import->m_Gauge->size())))
        << "the import window's bar under the status window at " << Where(led->frameGeometry());
    plxtest::Shot(FRM_Import, std::string("led_and_import_") + language);

    FRM_Import->hide();
    FRM_Members->hide();
    led->hide();
    main->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
}

TEST(StatusWindowPlace, OnADesktopItCoversNoControlOfTheMainOrTheImportWindow)
{
    plxtest::RunOnDesktop(StatusWindowByHand, {plxtest::DesktopEnv("English", "1024x768"), plxtest::DesktopEnv("Chinese", "1366x768"),
                                               plxtest::DesktopEnv("English", "1920x1080")});
}
