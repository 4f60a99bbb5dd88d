// The voting windows in the running program: created in the window order,
// filled by the login's load steps, opened by their menu entries, and F5 on
// the vote control window sending the selected proposal's page to the
// output screen.
#include "AppWindowsU.h"
#include "CoreFormsU.h"
#include "ProjectionContentU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_MemUnVoteU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_ProposalU.h"
#include "TFRM_VoteControlU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TProjectionCodesU.h"
#include "TProposalOptU.h"
#include "TVotingCodesU.h"
#include "TWndRegistryU.h"
#include "VaruInitU.h"
#include "VaruU.h"
#include "ProgramStart.h"
#include "VotingFormsU.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(StartUp, VotingWindowsAreLoadedAtLoginOpenFromTheMenuAndF5ProjectsTheProposal)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_NE(FRM_Proposal, nullptr);
    ASSERT_NE(FRM_VoteControl, nullptr);
    ASSERT_NE(FRM_MemUnVote, nullptr);
    EXPECT_TRUE(plxwnd::Exists(W_Proposal));
    EXPECT_TRUE(plxwnd::Exists(W_VoteControl));
    EXPECT_TRUE(plxwnd::Exists(W_MemUnVote));
    ASSERT_TRUE(plxtest::LogIn());

    TOneProposal p;
    p.E001 = "A1";
    p.E002 = "预算";
    p.E054 = "{\\rtf1\\ansi budget\\par}";
    ASSERT_TRUE(g_ProposalOpt->AddList.Append(p));
    g_MsgCon->PutMsg(plxvote::kInsert);
    // The editor's reply box, then its reload fills both windows' lists.
    ASSERT_TRUE(plxtest::WaitUntil([] { return FRM_VoteControl->m_lvProposals->RowCount() == 1 &&
                                              FRM_Proposal->m_lvProposals->RowCount() == 1; }));

    ShowMainWindow();
    FRM_MainForm->N40->trigger();
    EXPECT_TRUE(FRM_Proposal->isVisible());
    FRM_Proposal->close();
    FRM_MainForm->N10->trigger();
    EXPECT_TRUE(FRM_VoteControl->isVisible());
    QApplication::setActiveWindow(FRM_VoteControl);
    ASSERT_TRUE(plxtest::WaitUntil([] { return QApplication::activeWindow() == FRM_VoteControl; }));

    plxtest::TMsgSink output;
    plxwnd::Register(W_OnlyOutPut, &output);
    FRM_VoteControl->m_lvProposals->Select(0);
    FRM_MainForm->HotKey(Qt::Key_F5);
    ASSERT_TRUE(output.WaitFor(plxproj::kContent));
    auto* sent = reinterpret_cast<ProjectionContent*>(output.Received().back().WParam);
    EXPECT_EQ(sent->Content, p.E054);
    EXPECT_EQ(sent->Source, 1);
    delete sent;
    plxwnd::Unregister(W_OnlyOutPut, &output);

    FRM_VoteControl->close();
    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
