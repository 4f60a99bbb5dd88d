// Opening another project in the running program: what runs in the project
// being left is ended with the questions of closing, and nothing of it (a
// running vote, unsaved vote or sign-in details) reaches the next project.
#include "AppWindowsU.h"
#include "CentralUnitTypesU.h"
#include "CoreFormsU.h"
#include "ProgramStart.h"
#include "ProjectFileFixture.h"
#include "TConfigU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TProposalOptU.h"
#include "TSignBySeatOptU.h"
#include "VaruInitU.h"
#include "VaruU.h"

#include "TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
// A proposal with an expected total of 10 and a key task that does not
// sign by seat and expects 5: the same numbers in both projects, as the
// stores match unsaved details by number.
void AddProposalsAndTask(const std::string& file)
{
    plxtest::ExecSql(file, "insert into E05 (E001, E002, E003, E005, E024, E025) values "
                           "('P1', 'budget', 1, 0, 0, 10), ('P2', 'rules', 1, 0, 0, 10)");
    plxtest::ExecSql(file, "insert into F06 (F001, F002, F003, F019, F020) values ('K1', 'roll call', 1, 1, 5)");
}

std::string Value(const std::string& file, const std::string& sql)
{
    auto rows = plxtest::QueryRows(file, sql);
    return rows.empty() || rows[0].empty() ? "<none>" : rows[0].begin()->second;
}

int Press(int unit, int key)
{
    std::uint32_t t[5] = {};
    return g_ProposalOpt->RecordKey(tagVoteKeyRec{unit, key}, t);
}

// A vote on the proposal at position p as the window and the start worker
// run it, up to the presses.
void OpenVote(int p)
{
    std::uint32_t n = 0;
    ASSERT_EQ(g_ProposalOpt->SetProposalState(p, 2), 1);
    ASSERT_EQ(g_ProposalOpt->ClearVoteDetails(), 1);
    ASSERT_EQ(g_ProposalOpt->ExpectedTotal(n), 1);
}
}

TEST(ProjectSwitch, OpeningAnotherProjectEndsWhatRunsAndCarriesNothingOver)
{
    plxtest::TTempDir dir;
    plxtest::StartProgram(dir);
    plxmsg::TRecorder boxes;
    ASSERT_TRUE(plxtest::LogIn());
    const std::string a = dir.File("a.plx"), b = dir.File("b.plx");
    fs::copy_file(g_Config->GetLastProjectFileName(), a);
    fs::copy_file(g_Config->GetLastProjectFileName(), b);
    AddProposalsAndTask(a);
    AddProposalsAndTask(b);
    ShowMainWindow();
    boxes.Files = {a};
    ASSERT_EQ(FRM_MainForm->OpenProject(), 1);
    ASSERT_EQ(g_Config->GetLastProjectFileName(), a);
    ASSERT_EQ(g_ProposalOpt->Items.Count(), 2u);

    // In A: K1 ran (units 3 and 4 signed, not saved), P1 was voted (not
    // saved), P2 is being voted.
    ASSERT_EQ(g_SignBySeatOpt->SetTaskState(0, 2), 1);
    ASSERT_EQ(g_SignBySeatOpt->StartSign(), 1);
    int expected = 0;
    ASSERT_EQ(g_SignBySeatOpt->GetExpectedCount(expected), 1);
    ASSERT_EQ(g_SignBySeatOpt->SeatSigned(3), 1);
    ASSERT_EQ(g_SignBySeatOpt->SeatSigned(4), 1);
    ASSERT_EQ(g_SignBySeatOpt->EndRunningTask(), 1);
    OpenVote(0);
    ASSERT_EQ(Press(1, 1), 1);
    ASSERT_EQ(g_ProposalOpt->EndRunningProposal(), 1);
    OpenVote(1);
    ASSERT_EQ(Press(2, 2), 1);

    // Declining to end the vote keeps the program in A, the vote running.
    boxes.Boxes.clear();
    boxes.Files = {b};
    boxes.Answers = {plxmsg::mrCancel, plxmsg::mrCancel, plxmsg::mrCancel};
    EXPECT_EQ(FRM_MainForm->OpenProject(), 0);
    ASSERT_EQ(boxes.Boxes.size(), 3u);
    EXPECT_EQ(boxes.Boxes[0].Text, g_Language->FRM_MainForm_Msg2);   // save the sign-in details?
    EXPECT_EQ(boxes.Boxes[1].Text, g_Language->FRM_MainForm_Msg3);   // end the running vote?
    EXPECT_EQ(boxes.Boxes[2].Text, g_Language->FRM_MainForm_Msg4);   // save the vote details?
    EXPECT_EQ(g_Config->GetLastProjectFileName(), a);
    EXPECT_EQ(Press(3, 1), 1);

    // Ending it: the vote ends as End ends it and its details, with P1's,
    // are saved into A without a confirmation of their own (the operator
    // was asked to end the vote, not to save); the sign-in details are
    // given up.
    boxes.Boxes.clear();
    boxes.Files = {b};
    boxes.Answers = {plxmsg::mrCancel, plxmsg::mrOK};
    ASSERT_EQ(FRM_MainForm->OpenProject(), 1);
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_EQ(boxes.Boxes[1].Text, g_Language->FRM_MainForm_Msg3);   // end the running vote?
    ASSERT_EQ(g_Config->GetLastProjectFileName(), b);
    EXPECT_EQ(Value(a, "select E003 from E05 where E001 = 'P2'"), "3");
    EXPECT_EQ(Value(a, "select group_concat(N001 || ':' || N002) from (select * from N14 order by N001, N002)"),
              "P1:1,P2:2,P2:3");

    // In B nothing of A is counted or written.
    EXPECT_EQ(Press(5, 1), -1) << "no vote runs in B";
    std::string number;
    EXPECT_EQ(g_ProposalOpt->FindProposalWithDetails(number), -1);
    EXPECT_EQ(g_SignBySeatOpt->FindTaskWithDetails(number), -1);
    EXPECT_EQ(g_SignBySeatOpt->SeatSigned(6), 0) << "no key sign-in runs in B";
    ASSERT_EQ(g_ProposalOpt->SaveVoteDetails(), 1);
    ASSERT_EQ(g_SignBySeatOpt->WriteSignDetails(), 1);
    EXPECT_EQ(Value(b, "select count(*) from N14"), "0");
    EXPECT_EQ(Value(b, "select count(*) from G07"), "0");
    EXPECT_EQ(Value(b, "select group_concat(E003) from E05"), "1,1");

    FRM_MainForm->hide();
    EXPECT_EQ(ReleaseThreads(), 1);
    DestroyAppWindows();
}
