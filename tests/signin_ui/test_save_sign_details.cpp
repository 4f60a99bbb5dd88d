// The sign-in detail save window on the real task store and workers: a save
// that fails still closes the window and keeps the presses for the next
// save, which then writes them all; a save with nothing to write, or with
// presses it cannot write, says so.
#include "SignSetFixture.h"
#include "TFRM_SaveSignDetailProcU.h"
#include "TCoreUiLinksU.h"
#include "TRemoteSignHandlersU.h"
#include "TSigninUiLinksU.h"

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
    // The first task runs: the units first and second are signed, then it ends.
    void RunTaskSigning(int first, int second)
    {
        TSignBySeatOpt& s = *g_SignBySeatOpt;
        ASSERT_EQ(s.SetTaskState(0, 2), 1);
        s.StartSign();
        s.OpenTaskUnits();
        int n = 0;
        s.GetExpectedCount(n);
        ASSERT_EQ(s.SeatSigned(first), 1);
        ASSERT_EQ(s.SeatSigned(second), 1);
        ASSERT_EQ(s.EndRunningTask(), 1);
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
    ASSERT_NO_FATAL_FAILURE(RunTaskSigning(1, 3));
    TSignBySeatOpt& s = *g_SignBySeatOpt;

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

// What the save tells once it has closed: that there was nothing to save
// (key sign-in not run, or remote sign-in, whose sign-ins are stored as they
// come), or which units' sign-ins found no seat of their task any more (its
// seat's unit ID changed after the run), beside what it did write.
TEST_F(SaveDetails, ASaveSaysWhenThereWasNothingToSaveOrWhatItCouldNotWrite)
{
    struct TRestore {
        TCoreUiLinks Old = g_CoreUiLinks;
        ~TRestore() { g_CoreUiLinks = Old; }
    } restore;
    plxsignui::LinkCoreUi();
    AddSeats(1, 3);
    AddTaskRow("T1", "one");
    Exec("insert into G07 select 'T1', L001, '2000-01-01 00:00:01', '' from L12");
    Reopen();
    RegisterRemoteSignHandlers();
    TFRM_SaveSignDetailProc w;
    FRM_SaveSignDetailProc = &w;

    m_Boxes.Boxes.clear();
    EXPECT_TRUE(SaveClosesByItself(w));
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, Text(&TLanguage::TFRM_SignSetU_New_Text7));
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Information);

    ASSERT_NO_FATAL_FAILURE(RunTaskSigning(1, 2));
    Exec("update L12 set L002 = 'S02' where L001 = '0002'");
    m_Boxes.Boxes.clear();
    EXPECT_TRUE(SaveClosesByItself(w));
    EXPECT_EQ(SignedRows(), 1);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    const std::string unwritten =
        QString::fromStdString(Text(&TLanguage::TFRM_SignSetU_New_Text8)).arg("one", "2").toStdString();
    EXPECT_EQ(m_Boxes.Boxes[0].Text, Text(&TLanguage::Msg139) + "\n" + unwritten);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
}
}
