// What the sign-in control window asks of the workers on its own: the
// controlled sign-in command (refused for a unit a frame cannot carry) and
// the projection codes relayed to the output screen; the signed seats drawn
// once each however often they are posted; the popup's own sign item.
#include "SignControlFixture.h"
#include "TSignControlCodesU.h"

#include <QAction>

using namespace signctl;

class SignControlLinks : public TSignControlTest {};

TEST_F(SignControlLinks, TheWorkersSendOnlyUnitsAFrameCanCarryAndRelayTheProjection)
{
    plxtest::TMsgSink& screen = m_Screen;
    for (std::uintptr_t unit : {std::uintptr_t(0), std::uintptr_t(4096), std::uintptr_t(5000), std::uintptr_t(4095)})
        g_MsgCon->PutMsg(plxsignctl::kCtrlSign, unit);
    ASSERT_TRUE(Flush([&] { return m_Rig->Sim.CountOf(TCuSim::UnitFrame(0x03, 4095, 5)) > 0; }));
    EXPECT_EQ(m_Rig->Sim.CountOf(TCuSim::UnitFrame(0x03, 0, 5)), 0) << "4096 is not cut to unit 0";
    EXPECT_EQ(m_Rig->Sim.CountOf(TCuSim::UnitFrame(0x03, 5000 & 0xFFF, 5)), 0);

    ASSERT_EQ(W()->ProjectSignIn(), 1);
    ASSERT_EQ(W()->ProjectRemoteSign(), 1);
    // Two workers relay the two codes, in either order.
    EXPECT_TRUE(screen.WaitFor(plxsignctl::kProjectRemoteSign));
    EXPECT_TRUE(screen.WaitFor(plxsignctl::kProjectKeySign));
}

TEST_F(SignControlLinks, ASignedSeatIsDrawnOnceHoweverOftenItIsPosted)
{
    for (int i = 0; i < 3; ++i)
        W()->QueueSeat(4);
    W()->QueueSeat(7);
    EXPECT_EQ(W()->FlushSeats(), 2);
    EXPECT_EQ(W()->FlushSeats(), 0);
}

TEST_F(SignControlLinks, ThePopupsThirdItemSignsTheSelectedRowAlone)
{
    StartKey("T1");
    ASSERT_EQ(FRM_HandleSeatSign->LoadList("T1", 0), 1);
    TFRM_MemberGupListView* l = FRM_HandleSeatSign->List();
    l->SetChecked(0, true);   // ticked but not selected: not signed
    l->Select(5);
    FRM_HandleSeatSign->ActSelectedItem()->trigger();
    ASSERT_TRUE(Until([&] { return SeatState(6) == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(LiveSigned(), 1);
    EXPECT_EQ(SeatState(1), 1);
    l->Select(-1);
    EXPECT_EQ(FRM_HandleSeatSign->SignSelected(), 0);
    // Check all and clear all through the popup's first two items.
    l->TickAllAction()->trigger();
    EXPECT_EQ(l->CheckedCount(), l->RowCount());
    l->UntickAllAction()->trigger();
    EXPECT_EQ(l->CheckedCount(), 0);
}
