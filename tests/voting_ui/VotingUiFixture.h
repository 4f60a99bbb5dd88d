#pragma once
// The voting windows on a real project file: a program folder with the
// shipped pictures, skins and language files; the proposal, agenda, key
// sign-in and vote-map stores; a small pool of real workers running their
// handlers; the full view, the save-details progress window and the three
// voting windows; the project loaded as opening it does. Message boxes and
// the colour dialog are answered by plxmsg::TRecorder.
#include "CoreFormsU.h"
#include "ProjectionFormsU.h"
#include "TConfCaldrOptU.h"
#include "TDBConU.h"
#include "TFRM_FullViewU.h"
#include "TFRM_MemUnVoteU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_ProposalU.h"
#include "TFRM_SaveVoteDetailProcU.h"
#include "TFRM_VoteControlU.h"
#include "TLanguageU.h"
#include "TLoadStepsU.h"
#include "TMsgBoxU.h"
#include "TProjectionHandlersU.h"
#include "TProposalOptU.h"
#include "TRecordsHandlersU.h"
#include "TRecordsLoadStepsU.h"
#include "TSeatMapBoxU.h"
#include "TSeatWithMemHandlersU.h"
#include "TSeatWithMemOptU.h"
#include "TRemoteSignLoadStepsU.h"
#include "TSignByMemOptU.h"
#include "TSignBySeatOptU.h"
#include "TSignHandlersU.h"
#include "TSignLoadStepsU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TVoteCtrlArrangeU.h"
#include "TVotingCodesU.h"
#include "TVotingHandlersU.h"
#include "HallRows.h"
#include "ProjectFileFixture.h"
#include "TestSupport.h"
#include "UiGlobals.h"
#include "VaruU.h"
#include "VotingFormsU.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace voteui {
class TVotingUiTest : public ::testing::Test {
protected:
    virtual std::string Language() const { return "Chinese"; }

    void SetUp() override
    {
        plxtest::EnsureApp();
        plxtest::PlaceProgramFolder(m_Dir.Path());
        plxtest::MakeUiGlobals(m_Dir.Path(), Language());
        m_ProjectFile = m_Dir.File("meeting.plx");
        g_DBCon = new TDBCon(g_AppPath, [this] { return m_ProjectFile; });
        ASSERT_GT(g_DBCon->EnsureDatabase(), 0);
        std::filesystem::copy_file(g_DBCon->TemplatePath(), m_ProjectFile);
        RegisterRecordsHandlers();
        RegisterSigninHandlers();
        RegisterProjectionHandlers();
        RegisterVotingHandlers();
        plxload::ClearStepOperations();
        plxload::SetStepOperation(7, plxvote::LoadProposals);
        plxload::SetStepOperation(8, plxrecload::LoadConfCaldr);
        plxload::SetStepOperation(14, plxvote::LoadVoteSeats);
        plxload::SetStepOperation(16, plxseatload::LoadSeatAssignments);
        plxload::SetStepOperation(17, plxsignload::LoadKeySignTasks);
        plxload::SetStepOperation(18, plxsignload::LoadRemoteSignTasks);
        FRM_FullView = new TFRM_FullView();
        FRM_SaveVoteDetailProc = new TFRM_SaveVoteDetailProc();
        FRM_Proposal = new TFRM_Proposal();
        FRM_VoteControl = new TFRM_VoteControl();
        FRM_MemUnVote = new TFRM_MemUnVote();
        Open();
    }

    void TearDown() override
    {
        Close();
        delete FRM_MemUnVote;
        delete FRM_VoteControl;
        delete FRM_Proposal;
        delete FRM_SaveVoteDetailProc;
        delete FRM_FullView;
        FRM_FullView = nullptr;
        FRM_SaveVoteDetailProc = nullptr;
        QCoreApplication::processEvents();
        plxload::ClearStepOperations();
        plxtest::FreeUiGlobals();
    }

    // The stores and the workers, loaded as opening the project loads them.
    void Open()
    {
        g_ProposalOpt = new TProposalOpt();
        g_ConfCaldrOpt = new TConfCaldrOpt();
        g_SignBySeatOpt = new TSignBySeatOpt();
        g_SignByMemOpt = new TSignByMemOpt();
        g_SeatWithMemOpt = new TSeatWithMemOpt();
        g_VoteCtrlArrange = new TVoteCtrlArrange(g_AppPath + "Images/");
        FRM_VoteControl->m_PaintBox->SetMap(g_VoteCtrlArrange);
        m_Pool = new TThreadCon(*g_MsgCon, false, 4);
        ASSERT_TRUE(plxload::RunLoadSteps(W_FileLoadProc, [] { return 1; }));
        QCoreApplication::processEvents();
    }

    void Close()
    {
        delete m_Pool;
        m_Pool = nullptr;
        QCoreApplication::processEvents();
        delete g_VoteCtrlArrange;
        delete g_SeatWithMemOpt;
        g_SeatWithMemOpt = nullptr;
        delete g_SignBySeatOpt;
        delete g_SignByMemOpt;
        g_SignByMemOpt = nullptr;
        delete g_ConfCaldrOpt;
        delete g_ProposalOpt;
        g_VoteCtrlArrange = nullptr;
        g_SignBySeatOpt = nullptr;
        g_ConfCaldrOpt = nullptr;
        g_ProposalOpt = nullptr;
    }

    // What a restart of the program finds: the stores made and loaded anew.
    void Reopen()
    {
        Close();
        Open();
    }

    TFRM_Proposal* P() { return FRM_Proposal; }
    TFRM_VoteControl* V() { return FRM_VoteControl; }
    TFRM_MemberGupListView* PList() { return P()->m_lvProposals; }
    TFRM_MemberGupListView* VList() { return V()->m_lvProposals; }

    std::vector<std::map<std::string, std::string>> Rows(const std::string& sql)
    {
        return plxtest::QueryRows(m_ProjectFile, sql);
    }
    std::string Value(const std::string& sql)
    {
        auto rows = Rows(sql);
        return rows.empty() || rows[0].empty() ? "<none>" : rows[0].begin()->second;
    }
    void Exec(const std::string& sql) { plxtest::ExecSql(m_ProjectFile, sql); }

    // Proposals written through the store, then the list reloaded as a
    // worker does.
    void AddProposals(const std::vector<TOneProposal>& ps)
    {
        for (const TOneProposal& p : ps)
            ASSERT_TRUE(g_ProposalOpt->AddList.Append(p));
        ASSERT_GE(g_ProposalOpt->Insert(), 0);
        ReloadProposals();
    }
    // The store loaded, then the windows told as the worker of a reload does.
    void ReloadProposals()
    {
        m_Boxes.Boxes.clear();
        ASSERT_EQ(g_ProposalOpt->LoadAll(), 1);
        const int n = int(g_ProposalOpt->Items.Count());
        plxwnd::Post(W_Proposal, plxvote::kLoaded);
        plxwnd::Post(W_VoteControl, plxvote::kLoaded);
        QCoreApplication::processEvents();
        ASSERT_TRUE(plxtest::WaitUntil([&] { return PList()->RowCount() == n && VList()->RowCount() == n; }));
    }
    static TOneProposal Proposal(const std::string& number, int type = 0)
    {
        TOneProposal p;
        p.E001 = number;
        p.E002 = "议案 " + number;
        p.E005 = type;
        p.E025 = 10;
        return p;
    }

    // Seats 0001..n with unit IDs 1..n in rows of 20; delegates D<n> at
    // every seat for the agenda item, when one is given.
    void AddSeats(int n, const std::string& agenda = "")
    {
        plxtest::THall hall;
        hall.Seats = n;
        hall.Agenda = agenda;
        hall.NamePrefix = "代表";
        hall.Left = hall.Top = 10;
        plxtest::WriteHall(m_ProjectFile, hall);
    }
    void AddAgenda(const std::string& id, const std::string& name)
    {
        Exec("insert into I09 (I001, I002) values ('" + id + "', '" + name + "')");
    }
    void AddKeyTask(const std::string& id, const std::string& name, int state = 1)
    {
        Exec("insert into F06 (F001, F002, F003, F004, F005, F006, F007, F008, F009, F010, F011, F012, F013, F014, "
             "F015, F016, F017, F018, F019, F020, F021, F022, F023, F024) values ('" + id + "', '" + name + "', " +
             std::to_string(state) + ", '', 1, 0, 0, 0, 'E:', 0, 'P:', 0, 'A:', 0, 'Arial', 30, 'Arial', 20, 1, 5, "
             "'T', 1, 0, 0)");
    }

    void AddRemoteTask(const std::string& id, const std::string& name)
    {
        Exec("insert into Q16 (Q001, Q002, Q003, Q004, Q005, Q006, Q007, Q008, Q009, Q010, Q011, Q012, Q013, Q014, "
             "Q015, Q016, Q017, Q018, Q019, Q020, Q021, Q022, Q023, Q024) values ('" + id + "', '" + name + "', 1, "
             "'', 1, 0, 0, 0, 'E:', 0, 'P:', 0, 'A:', 0, 'Arial', 30, 'Arial', 20, 0, 0, 'T', 1, 0, 0)");
    }

    int RowOf(TFRM_MemberGupListView* l, const std::string& caption)
    {
        for (int r = 0; r < l->RowCount(); ++r)
            if (l->Caption(r) == caption)
                return r;
        return -1;
    }
    int BoxCount(const std::string& text) const
    {
        int n = 0;
        for (const auto& b : m_Boxes.Boxes)
            n += b.Text == text;
        return n;
    }
    bool WaitForBox(const std::string& text, int count = 1)
    {
        return plxtest::WaitUntil([&] { return BoxCount(text) >= count; });
    }
    std::string Lang(std::string TLanguage::*m) const { return g_Language->*m; }

    // Waits until the queue and the workers are idle and the posted replies
    // have been handled.
    void Settle()
    {
        plxtest::WaitUntil([] { return g_MsgCon->Count() == 0; });
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Runs f, which shows w modally; action runs once w is up. A window
    // still up after a while is hidden so that a fault cannot hang the run;
    // the answer is false then.
    template <class F, class A>
    bool WhileModal(QWidget* w, F f, A action)
    {
        QPointer<QWidget> guarded(w);
        QTimer poll;
        int ticks = 0;
        bool acted = false, late = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!acted && guarded && guarded->isVisible()) {
                acted = true;
                action();
            } else if (++ticks > 800 && guarded && guarded->isVisible()) {
                late = true;
                guarded->hide();
            }
        });
        poll.start(10);
        f();
        return !late;
    }

    plxtest::TTempDir m_Dir;
    std::string m_ProjectFile;
    TThreadCon* m_Pool = nullptr;
    plxmsg::TRecorder m_Boxes;
};

class TVotingUiEnglish : public TVotingUiTest {
protected:
    std::string Language() const override { return "English"; }
};
}
