// What the main window asks of key sign-in when it closes, on the real task
// store: a running task is found, ending it queues the unit's end command
// and keeps the accepted presses as unsaved details, which are then found.
#include "SignSetFixture.h"
#include "TCodeUnitU.h"
#include "TComConOptU.h"
#include "TCoreUiLinksU.h"
#include "TMicImpactU.h"
#include "TSigninUiLinksU.h"

using namespace signui;

namespace {
class CloseLinks : public TSignSetTest {
protected:
    void TearDown() override
    {
        g_CoreUiLinks = TCoreUiLinks{};
        g_ComConOpt = nullptr;
        TSignSetTest::TearDown();
    }
};

TEST_F(CloseLinks, ARunningTaskIsEndedWithItsPressesKept)
{
    AddSeats(1, 3);
    AddTaskRow("T1", "one");
    Exec("insert into G07 select 'T1', L001, '2000-01-01 00:00:01', '' from L12");
    Reopen();
    TCodeUnit codec;
    TMicImpact mic;
    TMsgCon queue;
    TComConOpt link(codec, mic, queue, nullptr, false);
    g_ComConOpt = &link;
    plxsignui::LinkCoreUi();

    EXPECT_FALSE(g_CoreUiLinks.FindRunningSignTask());
    EXPECT_FALSE(g_CoreUiLinks.FindSignTaskWithDetails());
    TSignBySeatOpt& s = *g_SignBySeatOpt;
    ASSERT_EQ(s.SetTaskState(0, 2), 1);
    s.StartSign();
    s.OpenTaskUnits();
    int n = 0;
    s.GetExpectedCount(n);
    ASSERT_EQ(s.SeatSigned(2), 1);
    EXPECT_TRUE(g_CoreUiLinks.FindRunningSignTask());

    g_CoreUiLinks.EndRunningSignTask();
    EXPECT_FALSE(g_CoreUiLinks.FindRunningSignTask());
    EXPECT_TRUE(g_CoreUiLinks.FindSignTaskWithDetails());
    auto cells = link.QueuedCells();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].Frame, (std::vector<unsigned char>{0xFE, 0x03, 0x01, 0x00, 0xFC}));
    EXPECT_EQ(Rows("select F003, F024 from F06")[0]["F003"], "3");
    EXPECT_EQ(Rows("select F003, F024 from F06")[0]["F024"], "1");
}
}
