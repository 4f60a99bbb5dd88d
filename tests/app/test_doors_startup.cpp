// The door server in the running program: made at start-up, given the doors
// when the door records are reloaded, listening from the main window's
// first show (on a free port in tests), and a door terminal served end to
// end: its lamp, the start token written by the program's own resend
// timer, a card signed in, and the counts the output screen sends back.
#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "DoorInProject.h"
#include "TDoorCodesU.h"
#include "TDoorDisplayU.h"
#include "TDoorServerCodesU.h"
#include "TDoorSimU.h"
#include "TDoorTcpSvrConOptU.h"
#include "TDoorTcpSvrConU.h"
#include "TFRM_MainFormU.h"
#include "TMsgBoxU.h"
#include "TSignByMemOptU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"
#include "TConfigU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "VaruInitU.h"
#include "VaruU.h"
#include "ProgramStart.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(StartUp, ADoorTerminalIsServedFromTheMainWindowsFirstShow)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_NE(g_DoorTcpSvrCon, nullptr);
    ASSERT_NE(g_DoorTcpSvrConOpt, nullptr);
    ASSERT_NE(g_DoorDisplay, nullptr);
    EXPECT_FALSE(g_DoorTcpSvrCon->IsListening());
    ASSERT_TRUE(plxtest::LogIn());

    // A door, a delegate and a remote task in the project.
    plxtest::AddDoorWithOneDelegate();
    if (HasFatalFailure())
        return;

    ShowMainWindow();
    ASSERT_TRUE(g_DoorTcpSvrCon->IsListening());
    TDoorSim sim;
    ASSERT_TRUE(sim.Connect("127.0.0.1", g_DoorTcpSvrCon->Port(), "127.0.0.21"));
    ASSERT_TRUE(plxtest::WaitUntil([] { return g_DoorDisplay->Doors().at(0).Online == 1; }));

    ASSERT_EQ(g_SignByMemOpt->SetTaskState(0, 2), 1);
    g_MsgCon->PutMsg(plxdoorsvr::kStart);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return sim.CountOf("ACK_STARTSIGN") == 1; }));
    ASSERT_TRUE(plxtest::WaitUntil([] { return g_DoorTcpSvrConOpt->Doors().at(0).Replies.empty(); }));
    sim.Sign("A1");
    ASSERT_TRUE(plxtest::WaitUntil([] { return g_DoorDisplay->Doors().at(0).SignCount == 1; }));
    // The output screen counted again and the counts went to the door.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return sim.LastCounts() == std::vector<int>{1, 0, 0}; },
                                   std::chrono::seconds(20)));
    // The server never complained (the serial ports may: no hardware here).
    for (const plxmsg::TBox& b : boxes.Boxes)
        EXPECT_NE(b.Text, g_Language->Msg154);

    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
