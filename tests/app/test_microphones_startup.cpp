// The microphone windows in the running program, with the simulated central
// unit on the program's first port: created in the window order, the map
// loaded by the login's load steps; the main window's first show and the
// control window's show (while the unit has not reported) ask for the
// unit's settings, whose answer sets the window's radios and sliders; the
// menu item and the picture button open the window and Esc closes it.
#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "MicrophonesFormsU.h"
#include "TComConOptU.h"
#include "TCuSimU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_MicControlU.h"
#include "TImageBtnU.h"
#include "TMicCtrlArrangeU.h"
#include "TMsgBoxU.h"
#include "TSeatMapBoxU.h"
#include "TWndRegistryU.h"
#include "VaruInitU.h"
#include "VaruU.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(StartUp, TheMicrophoneDeskAsksTheUnitForItsSettingsAndOpensFromTheMenuAndItsButton)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    TCuSim sim;
    ASSERT_TRUE(sim.Start());
    sim.SetMicSettings(1, 2, 1, 3, 4);   // NORMAL, four microphones; bass 1, treble 3, master 4
    setenv("PLENVOX_COM1", sim.SlavePath().c_str(), 1);
    setenv("PLENVOX_KEY_FILE", dir.File("key").c_str(), 1);
    fs::copy(plxtest::AssetsDir(), dir.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(dir.File("Photo"));
    std::ofstream(dir.File("config.ini")) << "[LastLogin]\r\nLastUser=Admin\r\nLastAutoLogin=1\r\n";
    VaruInit(dir.Path().c_str());
    CreateAppWindows();
    plxmsg::TRecorder boxes;
    for (TWndId id : {W_MicControl, W_CtrlMic, W_ShowSeatMic})
        EXPECT_TRUE(plxwnd::Exists(id)) << plxwnd::ClassName(id);
    ASSERT_NE(g_MicCtrlArrange, nullptr);
    QTimer::singleShot(60000, FRM_Login, [] { if (FRM_Login) FRM_Login->close(); });
    ASSERT_TRUE(RunLogin());
    // The load step of the microphone map has sized the window's map.
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_MicControl->m_PaintBox->width() == 690; }));

    // The main window's first show queues the request; the control window,
    // opened from the menu before the unit has answered, asks once more.
    ShowMainWindow();
    FRM_MainForm->N11->trigger();
    ASSERT_TRUE(FRM_MicControl->isVisible());
    const TCuSim::TFrame request{0xFE, 0x00, 0x03, 0x00, 0xFC};
    // The send timer writes them, one a tick.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return sim.CountOf(request) == 2; }));
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_MicControl->m_MaxCount == 4; }));
    EXPECT_TRUE(FRM_MicControl->m_rbMode[1]->isChecked());
    EXPECT_TRUE(FRM_MicControl->m_rbMax[2]->isChecked());
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_MicControl->m_sldMaster->value() == 160; }));
    EXPECT_EQ(FRM_MicControl->m_sldBass->value(), 40);
    EXPECT_EQ(FRM_MicControl->m_sldTreble->value(), 120);

    // Esc closes the active control window; its picture button opens it
    // again, and now that the unit has reported nothing more is asked.
    QApplication::setActiveWindow(FRM_MicControl);
    ASSERT_TRUE(plxtest::WaitUntil([] { return QApplication::activeWindow() == FRM_MicControl; }));
    plxtest::PressKey(QApplication::focusWidget() && QApplication::focusWidget()->window() == FRM_MicControl
                        ? QApplication::focusWidget()
                        : FRM_MicControl,
                    Qt::Key_Escape);
    EXPECT_FALSE(FRM_MicControl->isVisible());
    FRM_MainForm->m_Btns[5]->click();
    EXPECT_TRUE(FRM_MicControl->isVisible());
    for (const auto& cell : g_ComConOpt->QueuedCells())
        EXPECT_NE(cell.Frame, request);

    FRM_MicControl->close();
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
    unsetenv("PLENVOX_COM1");
}
