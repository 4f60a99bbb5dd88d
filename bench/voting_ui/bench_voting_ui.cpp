// The voting windows on a hall of 4,000 seats, every seat assigned, and
// 2,000 proposals: one counted key press in the vote control window (its
// seat drawn into the map's picture, the picture copied to the window and
// the waiting messages run), the refill of both proposal lists after a
// state change, and the not-voted list filled with 4,000 rows.
#include "BenchMainU.h"
#include "BenchWindowsU.h"
#include "TConfCaldrOptU.h"
#include "TConfigU.h"
#include "TDBConU.h"
#include "TFRM_MemUnVoteU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_ProposalU.h"
#include "TFRM_VoteControlU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TProposalOptU.h"
#include "TSeatMapBoxU.h"
#include "TSeatWithMemOptU.h"
#include "TSkinUnitU.h"
#include "TSqlQueryU.h"
#include "TVoteCtrlArrangeU.h"
#include "TVotingCodesU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"
#include "VotingFormsU.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// Times three paths of the voting windows against one large project that World() builds on its
// first call and then hands back unchanged. The benchmarks drive the real windows and stores
// through the program's globals, so what one of them leaves behind is there for the next: the key
// presses mark seats as voted, and the not-voted list loads the assignments afresh before it
// counts rows. Each benchmark calls World() ahead of its timed loop, which keeps the set-up out of
// the figures.
constexpr int kSeats = 4000;
constexpr int kProposals = 2000;

struct TWorld {
    std::string Dir;
    std::string Project;
};

// Hands back no result, so it suits only statements that change the file.
void Exec(const std::string& file, const std::string& sql)
{
    TSqlQuery q;
    q.SetConnectionString(file);
    q.SetSQL(sql);
    q.ExecSQL();
}

TWorld& World()
{
    static TWorld w;
    static bool made = false;
    if (made)
        return w;
    // Set before the building starts, so a call made while the world is being built returns w
    // instead of building a second one.
    made = true;
    // The process id keeps two runs at the same time out of each other's folder.
    w.Dir = (fs::temp_directory_path() / ("plx_bench_vote_ui_" + std::to_string(getpid()))).string() + "/";
    fs::create_directories(w.Dir);
    plxbench::MakeProgramFolder(w.Dir, PLX_ASSETS_DIR);
    g_MsgCon = new TMsgCon();
    w.Project = w.Dir + "meeting.plx";
    g_DBCon = new TDBCon(g_AppPath, [p = w.Project] { return p; });
    g_DBCon->EnsureDatabase();
    // copy_file without options throws when the source is missing or the target exists, so it
    // follows EnsureDatabase() and needs a fresh folder.
    fs::copy_file(g_DBCon->TemplatePath(), w.Project);

    // 4,000 seats, 80 a row, each with a delegate for agenda item AG1.
    const std::string seats = "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                              std::to_string(kSeats) + ") ";
    // i - 1 is split into row and column: seat 80 gets L013 = 0 and L014 = 79 * 62 = 4898, seat 81
    // starts the next row with 62 and 0.
    Exec(w.Project, seats + "insert into L12 (L001, L002, L003, L004, L008, L009, L013, L014, L015, L016) "
                            "select printf('%04d', i), i, 1, 'seat', 1, i, ((i - 1) / 80) * 62, "
                            "((i - 1) % 80) * 62, 60, 60 from n");
    Exec(w.Project, seats + "insert into D04 (D001, D002) select printf('M%04d', i), '代表' || i from n");
    // The seat and delegate keys are formatted exactly as in L12 and D04; a different width would
    // leave the assignments without a match.
    Exec(w.Project, seats + "insert into P15 (P001, P002, P003) select 'AG1', printf('%04d', i), printf('M%04d', i) "
                            "from n");
    g_ProposalOpt = new TProposalOpt();
    g_ConfCaldrOpt = new TConfCaldrOpt();
    // The seat assignments, which the vote map takes its delegates from.
    g_SeatWithMemOpt = new TSeatWithMemOpt();
    g_SeatWithMemOpt->LoadAll();
    g_VoteCtrlArrange = new TVoteCtrlArrange(g_AppPath + "Images/");
    for (int i = 1; i <= kProposals; ++i) {
        TOneProposal p;
        // Adding 10000 makes every key the same length, P10001 to P12000, so text order is also
        // number order.
        p.E001 = "P" + std::to_string(10000 + i);
        p.E002 = "议案 " + std::to_string(i);
        p.E004 = "AG1";
        p.E025 = kSeats;
        g_ProposalOpt->AddList.Append(p);
    }
    g_ProposalOpt->Insert();
    g_ProposalOpt->LoadAll();
    g_VoteCtrlArrange->LoadSeats();

    FRM_Proposal = new TFRM_Proposal();
    FRM_VoteControl = new TFRM_VoteControl();
    FRM_MemUnVote = new TFRM_MemUnVote();
    // A maximized or full-screen state would override the size set next, and the amount painted
    // would depend on the screen.
    FRM_VoteControl->setWindowState(Qt::WindowNoState);
    FRM_VoteControl->resize(1024, 768);
    FRM_VoteControl->show();
    FRM_VoteControl->ReloadSeatMap();
    FRM_VoteControl->FillProposals();
    FRM_Proposal->RefreshList();
    // The vote of the first proposal: its assignments on the map.
    g_ProposalOpt->SetProposalState(0, 2);
    g_VoteCtrlArrange->LoadProposalMembers();
    g_VoteCtrlArrange->ResetSeatStates();
    // Handles the events left by showing and filling the windows, so the first timed iteration
    // does not pay for them.
    QApplication::processEvents();
    return w;
}

void BM_CountedKeyPressOnTheMap(benchmark::State& state)
{
    World();
    unsigned unit = 1;
    for (auto _ : state) {
        unsigned index = 0;
        g_VoteCtrlArrange->SetSeatVote(unit, index);
        plxwnd::Post(W_VoteControl, plxvote::kSeatVoted, WPARAM(index), 0);
        // Post() only queues the message; without this call inside the loop the handler and the
        // repaint would not be timed.
        QApplication::processEvents();
        // Wraps after the last seat: 3999 gives 4000, and 4000 gives 1.
        unit = unit % kSeats + 1;
    }
}
BENCHMARK(BM_CountedKeyPressOnTheMap)->Unit(benchmark::kMillisecond);

void BM_RefillBothProposalListsAfterAStateChange(benchmark::State& state)
{
    World();
    int flip = 0;
    for (auto _ : state) {
        g_ProposalOpt->LockItems();
        // Cycles the state through 1, 2, 3 and back to 1, so every pass differs from the one
        // before. The item is number 1000, in the middle of the list.
        g_ProposalOpt->Items[size_t(kProposals / 2)].E003 = 1 + (flip++ % 3);
        g_ProposalOpt->UnlockItems();
        FRM_VoteControl->FillProposals();
        FRM_Proposal->RefreshList();
    }
}
BENCHMARK(BM_RefillBothProposalListsAfterAStateChange)->Unit(benchmark::kMillisecond);

void BM_NotVotedListOf4000(benchmark::State& state)
{
    World();
    g_VoteCtrlArrange->LoadProposalMembers();   // every assignment not voted again
    for (auto _ : state)
        FRM_MemUnVote->FillList();
    const int rows = FRM_MemUnVote->m_List->RowCount();
    state.counters["rows"] = rows;
    // A short list would give a flattering time, so it is reported as an error instead.
    if (rows != kSeats)
        state.SkipWithError("the list did not hold the 4,000 delegates who have not voted");
}
BENCHMARK(BM_NotVotedListOf4000)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    return plxbench::RunQtBenchmarks(argc, argv, [] {
        std::error_code ec;
        // World() builds the project here if no benchmark has asked for it yet; the error_code
        // overload keeps a failed removal from throwing.
        if (!World().Dir.empty())
            fs::remove_all(World().Dir, ec);
    });
}
