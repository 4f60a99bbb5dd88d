// The links of the main window's first show start independently of each
// other's boxes: with the central unit's port missing, or held by another
// program, the door server listens and a door signs a delegate in while the
// port's box is still open; the box says which of the two it is.
#include "AppWindowsU.h"
#include "CentralUnitTextsU.h"
#include "CoreFormsU.h"
#include "DoorInProject.h"
#include "HeldPort.h"
#include "ProgramStart.h"
#include "TDoorServerCodesU.h"
#include "TDoorSimU.h"
#include "TDoorTcpSvrConU.h"
#include "TFRM_MainFormU.h"
#include "TMsgBoxU.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
enum class TPortCase { Missing, HeldElsewhere };

class LinksStartUp : public ::testing::TestWithParam<TPortCase> {};

// What the door could do while the port's box was open.
struct TDuringBox {
    bool Seen = false;
    std::string Text;
    bool Listening = false;
    bool Connected = false;
    bool Online = false;
    bool SignedIn = false;
};

void ServeADoor(TDuringBox& during)
{
    during.Listening = g_DoorTcpSvrCon->IsListening();
    if (!during.Listening)
        return;
    TDoorSim sim;
    during.Connected = sim.Connect("127.0.0.1", g_DoorTcpSvrCon->Port(), plxtest::kDoorAddress);
    if (!during.Connected)
        return;
    during.Online = plxtest::WaitUntil([] { return g_DoorDisplay->Doors().at(0).Online == 1; });
    if (g_SignByMemOpt->SetTaskState(0, 2) != 1)
        return;
    g_MsgCon->PutMsg(plxdoorsvr::kStart);
    if (!plxtest::WaitUntil([&] { return sim.CountOf("ACK_STARTSIGN") == 1; }))
        return;
    plxtest::WaitUntil([] { return g_DoorTcpSvrConOpt->Doors().at(0).Replies.empty(); });
    sim.Sign("A1");
    during.SignedIn = plxtest::WaitUntil([] { return g_DoorDisplay->Doors().at(0).SignCount == 1; });
}
}

TEST_P(LinksStartUp, DoorsAreServedWhileTheCentralUnitsPortBoxIsOpen)
{
    plxtest::TTempDir dir;
    cutest::THeldPort held;
    const bool inUse = GetParam() == TPortCase::HeldElsewhere;
    ASSERT_FALSE(held.Path().empty());
    setenv("PLENVOX_COM1", inUse ? held.Path().c_str() : dir.File("no-serial-device").c_str(), 1);
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    plxtest::AddDoorWithOneDelegate();
    if (HasFatalFailure())
        return;

    const std::string portBox = inUse ? cutext::PortInUse(1) : cutext::OpenFailed(1);
    TDuringBox during;
    // The box is answered only once the door was served (as the operator
    // would leave it open meanwhile; events run, as under a modal box).
    auto previous = plxmsg::SetResponder([&](const plxmsg::TBox& b) {
        if (b.Caption == cutext::Caption() && !during.Seen &&
            (b.Text == cutext::PortInUse(1) || b.Text == cutext::OpenFailed(1))) {
            during.Seen = true;
            during.Text = b.Text;
            ServeADoor(during);
        }
        return int(plxmsg::mrOK);
    });
    ShowMainWindow();
    EXPECT_TRUE(plxtest::WaitUntil([&] { return during.Seen; }, std::chrono::seconds(60)));
    plxmsg::SetResponder(previous);
    EXPECT_EQ(during.Text, portBox);
    EXPECT_TRUE(during.Listening) << "the door server waited for the port's box";
    EXPECT_TRUE(during.Connected);
    EXPECT_TRUE(during.Online);
    EXPECT_TRUE(during.SignedIn);

    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
    unsetenv("PLENVOX_COM1");
}

INSTANTIATE_TEST_SUITE_P(, LinksStartUp, ::testing::Values(TPortCase::Missing, TPortCase::HeldElsewhere),
                         [](const ::testing::TestParamInfo<TPortCase>& info) {
                             return info.param == TPortCase::Missing ? std::string("PortMissing")
                                                                     : std::string("PortHeldByAnotherProgram");
                         });
