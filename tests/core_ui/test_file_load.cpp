// The project-loading window with the real project-loading thread on real
// project files: a complete pass records the project in config.ini; a failed
// step leaves config.ini naming the previous project, says why and closes.
#include "TextFit.h"
#include "CoreUiFixture.h"
#include "TFRM_FileLoadProcU.h"
#include "TProcFormGuardU.h"
#include "TFileOpsU.h"
#include "TInitFileThreadU.h"
#include "TPlxGaugeU.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
using coreui::TCoreUiTest;

class FileLoadWindow : public TCoreUiTest {
protected:
    void SetUp() override
    {
        TCoreUiTest::SetUp();
        g_InitFileThread = new TInitFileThread(false);
        g_InitFileThread->Start();
        ASSERT_TRUE(plxtest::WaitUntil([] { return g_InitFileThread->IsSuspended(); }));
        FRM_FileLoadProc = new TFRM_FileLoadProc();
        m_Previous = g_Config->GetLastProjectFileName();
        m_Project = m_Dir.File("meeting.plx");
        ASSERT_TRUE(plxfile::CopyFileOverwrite(g_DBCon->TemplatePath(), m_Project));
        g_Config->SetLastProjectFileName(m_Project);
    }
    void TearDown() override
    {
        delete FRM_FileLoadProc;
        FRM_FileLoadProc = nullptr;
        delete g_InitFileThread;
        g_InitFileThread = nullptr;
        TCoreUiTest::TearDown();
    }
    std::string m_Previous;
    std::string m_Project;
};

TEST_F(FileLoadWindow, ACompletePassRecordsTheProjectEmptiesTheUndoHistoryAndCloses)
{
    int undoCleared = 0;
    g_CoreUiLinks.ClearUndo = [&] { ++undoCleared; };
    EXPECT_EQ(FRM_FileLoadProc->windowTitle().toStdString(), "正在载入");
    EXPECT_TRUE(FRM_FileLoadProc->ShowModal());
    EXPECT_FALSE(FRM_FileLoadProc->isVisible());
    EXPECT_EQ(ReadIni("SysConfig", "LastProjectFileName"), m_Project);
    EXPECT_EQ(undoCleared, 1);
    // 41 steps against a maximum of 35: full, showing the last step's text.
    EXPECT_EQ(FRM_FileLoadProc->m_Gauge->Value(), 35);
    EXPECT_EQ(FRM_FileLoadProc->m_Label->text().toStdString(), g_Language->FRM_Login_Text80);
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    // The thread parks again, ready for the next show.
    ASSERT_TRUE(plxtest::WaitUntil([] { return g_InitFileThread->IsSuspended(); }));
}

TEST_F(FileLoadWindow, AFailedStepKeepsThePreviousProjectInConfigAndOffersAWayOut)
{
    plxload::SetStepOperation(4, [] { return -1; });
    FRM_FileLoadProc->show();
    // The failure is told, and the window closes by itself after it.
    ASSERT_TRUE(plxtest::WaitUntil([] { return !FRM_FileLoadProc->isVisible(); }));
    EXPECT_FALSE(FRM_FileLoadProc->CloseOffered());
    EXPECT_EQ(FRM_FileLoadProc->m_Label->text().toStdString(), g_Language->FRM_Login_Text33);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Error);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->FRM_Login_Text33);
    EXPECT_EQ(ReadIni("SysConfig", "LastProjectFileName"), m_Previous);
    EXPECT_FALSE(FRM_FileLoadProc->Loaded());

    // A pass that goes quiet offers the way out instead.
    TInitFileThread* thread = g_InitFileThread;
    g_InitFileThread = nullptr;   // no pass: the window waits
    FRM_FileLoadProc->show();
    FRM_FileLoadProc->OnStallTimer();
    g_InitFileThread = thread;
    EXPECT_TRUE(FRM_FileLoadProc->m_BtnClose->isVisible());
    plxtest::Shot(FRM_FileLoadProc, "file_load_failed");
    plxtest::ExpectTextsFit(FRM_FileLoadProc, "file_load_failed");
    FRM_FileLoadProc->m_BtnClose->click();
    EXPECT_FALSE(FRM_FileLoadProc->isVisible());
    EXPECT_FALSE(FRM_FileLoadProc->Loaded());

    // The next show runs a new pass from the database check.
    plxload::ClearStepOperations();
    EXPECT_TRUE(FRM_FileLoadProc->ShowModal());
    EXPECT_EQ(ReadIni("SysConfig", "LastProjectFileName"), m_Project);
}

TEST_F(FileLoadWindow, ADatabaseThatCannotBeMadeReadyShowsTheErrorBoxOnly)
{
    TInitFileThread* thread = g_InitFileThread;
    g_InitFileThread = nullptr;   // the failure below is the pass's only code
    FRM_FileLoadProc->show();
    g_InitFileThread = thread;
    const QString label = FRM_FileLoadProc->m_Label->text();
    const int value = FRM_FileLoadProc->m_Gauge->Value();
    plxwnd::Post(W_FileLoadProc, plxload::kDbFail);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return !m_Boxes.Boxes.empty(); }));
    const TLanguage& l = *g_Language;
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Error);
    EXPECT_EQ(m_Boxes.Boxes[0].Caption, l.Msg0);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, l.Msg16 + l.Msg17 + l.Msg18 + g_Config->DBServerName + l.Msg20);
    EXPECT_EQ(FRM_FileLoadProc->m_Label->text(), label);
    EXPECT_EQ(FRM_FileLoadProc->m_Gauge->Value(), value);
    ASSERT_TRUE(plxtest::WaitUntil([] { return !FRM_FileLoadProc->isVisible(); }));
    EXPECT_FALSE(FRM_FileLoadProc->Loaded());
}

TEST_F(FileLoadWindow, APassThatGoesQuietIsGivenUp)
{
    // The progress windows' one guard, with the loading window's own quiet
    // time: a load reads the whole project between two of its steps.
    TProcFormGuard* guard = FRM_FileLoadProc->Guard();
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->QuietMs(), TFRM_FileLoadProc::kStallMs);
    EXPECT_GT(TFRM_FileLoadProc::kStallMs, TProcFormGuard::kStallMs);
    EXPECT_EQ(FRM_FileLoadProc->m_BtnClose, guard->Button());
    FRM_FileLoadProc->show();
    EXPECT_TRUE(guard->Waiting());
    FRM_FileLoadProc->OnStallTimer();
    EXPECT_TRUE(FRM_FileLoadProc->CloseOffered() || !FRM_FileLoadProc->isVisible());
    if (FRM_FileLoadProc->isVisible())
        FRM_FileLoadProc->m_BtnClose->click();
    EXPECT_FALSE(FRM_FileLoadProc->isVisible());
    // A late end of that pass changes nothing once the window is closed.
    ASSERT_TRUE(plxtest::WaitUntil([] { return g_InitFileThread->IsSuspended(); }));
    plxtest::WaitUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_EQ(ReadIni("SysConfig", "LastProjectFileName"), m_Previous);
}
}
