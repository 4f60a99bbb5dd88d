// The report window in the running program: created in the window order,
// opened by its menu entry, its pick lists refilled when a store is loaded
// again, and a query and an export served by the program's own workers.
#include "AppWindowsU.h"
#include "StartedProgramU.h"
#include "CoreFormsU.h"
#include "TFRM_AllReportU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TProposalOptU.h"
#include "TReportListViewU.h"
#include "TVotingCodesU.h"
#include "TWndRegistryU.h"
#include "TXlsSheetU.h"
#include "TXlsxReaderU.h"
#include "VaruInitU.h"
#include "VaruU.h"

#include "TestSupport.h"

#include <QAction>
#include <QComboBox>

#include <gtest/gtest.h>

TEST(StartUp, TheReportWindowOpensFromTheMenuAndItsQueriesAndExportsAreServed)
{
    plxtest::TTempDir dir;
    plxtest::MakeProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    ASSERT_NE(FRM_AllReport, nullptr);
    EXPECT_EQ(plxwnd::Get(W_AllReport), FRM_AllReport->Handle());

    // A proposal stored and the proposals loaded again: the pick list follows.
    TOneProposal p;
    p.E001 = "A1";
    p.E002 = "预算";
    ASSERT_TRUE(g_ProposalOpt->AddList.Append(p));
    g_MsgCon->PutMsg(plxvote::kInsert);
    ASSERT_TRUE(plxtest::WaitUntil([] { return g_ProposalOpt->Items.Count() == 1; }));
    g_MsgCon->PutMsg(plxvote::kLoad);
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_AllReport->m_bsCBVoteID->count() == 1; }));
    EXPECT_EQ(FRM_AllReport->m_bsCBVoteID->itemText(0).toStdString(), "A1-预算");

    ShowMainWindow();
    FRM_MainForm->N32->trigger();
    EXPECT_TRUE(FRM_AllReport->isVisible());
    FRM_AllReport->m_bsCBVoteID->setCurrentIndex(0);
    ASSERT_EQ(FRM_AllReport->Query(TReportCon::rlProposals), 1);
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_AllReport->List(TReportCon::rlProposals)->RowCount() == 1; }));
    EXPECT_EQ(FRM_AllReport->List(TReportCon::rlProposals)->Cell(0, 3), g_Language->TFRM_ProposalU_text90);

    boxes.Files = {dir.File("proposals")};
    EXPECT_EQ(FRM_AllReport->Export(TReportCon::rlProposals), 1);
    TXlsxReader book;
    TXlsSheet sheet;
    ASSERT_TRUE(book.Open(dir.File("proposals.xlsx")) && book.ReadSheet(0, sheet)) << book.Error();
    EXPECT_EQ(sheet.RowCount(), 2u);
    EXPECT_EQ(sheet.Cell(1, 0), "A1");

    FRM_AllReport->close();
    EXPECT_FALSE(FRM_AllReport->isVisible());
    EXPECT_EQ(FRM_AllReport->List(TReportCon::rlProposals)->RowCount(), 1) << "closing keeps the rows";
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
