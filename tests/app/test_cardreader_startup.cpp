// The card reader and the door terminals in the running program: their
// objects and windows made at start-up, the door terminals loaded by the
// login's ninth step, the card reader's port left closed by the main window
// and opened by the card-issuing window (never on the central unit's port),
// the door editor opened from the menu, and a card laid on the
// simulated reader issued to a delegate through the program's own timers,
// workers and stores.
#include "AppWindowsU.h"
#include "CardReaderFormsU.h"
#include "CoreFormsU.h"
#include "DoorsFormsU.h"
#include "TComControlU.h"
#include "TConfigU.h"
#include "TDoorInfoOptU.h"
#include "TFRM_DoorInfoU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_SaveCardU.h"
#include "TMemberVectorOptU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TRFComConOptU.h"
#include "TRFComControlU.h"
#include "TRecordsCodesU.h"
#include "TRfSimU.h"
#include "TSerialPortU.h"
#include "TSqlQueryU.h"
#include "TWndRegistryU.h"
#include "VaruInitU.h"
#include "VaruU.h"

#include "TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(StartUp, DoorTerminalsAndTheCardReaderAreReadyAfterLogin)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    TRfSim sim;
    ASSERT_TRUE(sim.Start());
    setenv("PLENVOX_COM15", sim.SlavePath().c_str(), 1);
    setenv("PLENVOX_KEY_FILE", dir.File("key").c_str(), 1);
    fs::copy(plxtest::AssetsDir(), dir.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(dir.File("Photo"));
    std::ofstream(dir.File("config.ini")) << "[LastLogin]\r\nLastUser=Admin\r\nLastAutoLogin=1\r\n"
                                             "[RFCOM_Setup]\r\nRFComPortNo=15\r\nRFBaud=9600\r\n";
    VaruInit(dir.Path().c_str());
    ASSERT_NE(g_RFComControl, nullptr);
    ASSERT_NE(g_RFComConOpt, nullptr);
    ASSERT_NE(g_RFReaderOpt, nullptr);
    ASSERT_NE(g_DoorInfoOpt, nullptr);
    EXPECT_EQ(g_RFComControl->Device().Port(), 15);
    EXPECT_FALSE(g_RFComControl->IsOpen());
    CreateAppWindows();
    plxmsg::TRecorder boxes;
    ASSERT_NE(FRM_SaveCard, nullptr);
    ASSERT_NE(FRM_DoorInfo, nullptr);
    EXPECT_TRUE(plxwnd::Exists(W_SaveCard));
    EXPECT_TRUE(plxwnd::Exists(W_DoorInfo));
    QTimer::singleShot(60000, FRM_Login, [] { if (FRM_Login) FRM_Login->close(); });
    ASSERT_TRUE(RunLogin());

    // The doors of the project, loaded again as the editor's own reload does.
    const std::string project = g_Config->GetLastProjectFileName();
    {
        TSqlQuery q;
        q.SetConnectionString(project);
        q.SetSQL("insert into H08 values ('1', '东门', '127.0.0.1', '0', '', 'Arial', 46, 'a', 'b', 'c', '2')");
        q.ExecSQL();
    }
    ShowMainWindow();
    EXPECT_FALSE(g_RFComControl->IsOpen()) << "the port waits for the card-issuing window";
    FRM_MainForm->N7->trigger();
    EXPECT_TRUE(FRM_DoorInfo->isVisible());
    g_MsgCon->PutMsg(0x819F);
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_DoorInfo->m_Doors.size() == 1; }));
    EXPECT_TRUE(g_DoorInfoOpt->IsRegisteredAddress("127.0.0.1"));
    FRM_DoorInfo->close();

    // A card laid on the reader while the issuing window is shown.
    TOneMember m;
    m.D001 = "A1";
    m.D002 = "代表";
    ASSERT_TRUE(g_MemberVectorOpt->AddList.Append(m));
    g_MsgCon->PutMsg(plxrec::kMemberInsert);
    auto cardOfA1 = [&] {
        TSqlQuery q;
        q.SetConnectionString(project);
        q.SetSQL("select D018 from D04 where D001 = 'A1'");
        q.Open();
        return q.RecordCount() ? q.Fields(0).AsString() : std::string("-");
    };
    ASSERT_TRUE(plxtest::WaitUntil([&] { return cardOfA1() == ""; }));
    FRM_SaveCard->SetStartMode(0);
    FRM_SaveCard->SetMember(m);
    FRM_SaveCard->ShowIssueLayout();
    sim.LayCard("00000000C0DE0001");
    FRM_SaveCard->show();
    EXPECT_TRUE(g_RFComControl->IsOpen());
    ASSERT_TRUE(plxtest::WaitUntil([&] { return cardOfA1() == "00000000C0DE0001"; }));
    // The reader was answered with both feedbacks.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return sim.CountOf(TRfSim::FeedbackCommand(0x03)) == 1; }));
    FRM_SaveCard->close();
    EXPECT_EQ(g_RFComConOpt->GetState(), 0);
    EXPECT_FALSE(g_RFComControl->IsOpen());

    // The reader set to the central unit's port (the default settings give
    // both port 1): the window says so, no box, the port is not touched.
    boxes.Boxes.clear();
    g_RFComControl->SetComParam(g_ComControl->Device().Port(), 9600, 8, "None", 1.0f);
    FRM_SaveCard->show();
    EXPECT_EQ(g_RFComControl->State(), TRFComControl::psCentralUnit);
    EXPECT_NE(FRM_SaveCard->m_LabReader->text().toStdString().find(std::to_string(g_ComControl->Device().Port())),
              std::string::npos);
    FRM_SaveCard->close();
    EXPECT_TRUE(boxes.Boxes.empty());

    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
    g_RFComControl->CloseCom();
    unsetenv("PLENVOX_COM15");
}
