// The sign-in detail save window on the real task store and workers: a save
// that fails still closes the window and keeps the presses for the next
// save, which then writes them all.
#include "SignSetFixture.h"
#include "TFRM_SaveSignDetailProcU.h"
#include "TRemoteSignHandlersU.h"

using namespace signui;

namespace {
class SaveDetails : public TSignSetTest {
protected:
    void TearDown() override
    {
        FRM_SaveSignDetailProc = nullptr;
        TSignSetTest::TearDown();
    }
    // Shows the window modally as the main window's close does; one that
    // never closes is closed after a while so that a fault cannot hang the run.
    bool SaveClosesByItself(TFRM_SaveSignDetailProc& w)
    {
        bool late = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            late = true;
            w.close();
        });
        guard.start(8000);
        w.ShowModal();
        return !late;
    }
    void SetMemberId(size_t event, const std::string& id)
    {
        g_SignBySeatOpt->LockTasks();
        g_SignBySeatOpt->m_Tasks[0].Details.at(event).MemberId = id;
        g_SignBySeatOpt->UnlockTasks();
    }
    int SignedRows()
    {
        return std::stoi(Rows("select count(*) as n from G07 where G003 <> '2000-01-01 00:00:01'")[0]["n"]);
    }
};

TEST_F(SaveDetails, AFailedSaveClosesTheWindowAndTheNextSaveWritesEverything)
{
    AddSeats(1, 3);
    AddTaskRow("T1", "one");
    Exec("insert into G07 select 'T1', L001, '2000-01-01 00:00:01', '' from L12");
    Reopen();
    RegisterRemoteSignHandlers();
    TSignBySeatOpt& s = *g_SignBySeatOpt;
    ASSERT_EQ(s.SetTaskState(0, 2), 1);
    s.StartSign();
    s.OpenTaskUnits();
    int n = 0;
    s.GetExpectedCount(n);
    ASSERT_EQ(s.SeatSigned(1), 1);
    ASSERT_EQ(s.SeatSigned(3), 1);
    ASSERT_EQ(s.EndRunningTask(), 1);

    TFRM_SaveSignDetailProc w;
    FRM_SaveSignDetailProc = &w;
    SetMemberId(1, std::string(31, 'x'));   // longer than its column: the save fails
    EXPECT_TRUE(SaveClosesByItself(w));
    EXPECT_EQ(SignedRows(), 0);
    std::string id;
    EXPECT_EQ(s.FindTaskWithDetails(id), 0) << "the presses wait for the next save";

    SetMemberId(1, "");
    EXPECT_TRUE(SaveClosesByItself(w));
    EXPECT_EQ(SignedRows(), 2);
    EXPECT_EQ(s.FindTaskWithDetails(id), -1);
}
}
