#pragma once
// The vote control window: the proposals with their states, Start and End of
// a vote on the central unit (through the workers of 0x8224 and 0x8226), the
// projection of the vote's process, its result and the proposal's own page,
// the save of the vote details, the list of units that have not voted, and
// the vote seat map, where a seat changes its picture as its unit's first
// key press is counted.
//
// The window writes only the state of the proposal it starts (a state the
// file refuses is kept by the store and the vote goes on; the operator is
// told here and the retry tick writes it once the file can be); it follows a
// vote through the codes the workers post to it (0x8223 every seat redrawn,
// 0x8250 one seat, 0x824D started, 0x824E ended, 0x814D / 0x8150 the list),
// also for votes started or ended on the quick control panel.
//
// Control states: idle (list and Start enabled, End disabled) and running
// (list and Start disabled, End enabled). End is enabled only by a vote
// that actually started.
#include "TKeptStatesRetryU.h"
#include "TPlxFormU.h"
#include "TWndRegistryU.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TFRM_MemberGupListView;
class TRollupGroup;
class TSeatMapBox;
class TSideStrip;

class TFRM_VoteControl : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_VoteControl(QWidget* parent = nullptr);
    ~TFRM_VoteControl() override;

    int BuildControls();
    bool SetCaptions();
    int FillProposals();
    int SizeSeatMap();
    int PaintSeatMap();
    // The seat map's picture again: hall plan, extent, every seat.
    int ReloadSeatMap();

    // Start: refused while a key sign-in task runs or another vote runs
    // (RefuseWhileVoteRuns); with a row selected and the question answered
    // OK (a warning in its place when the vote's expected total is 0, so no
    // press would count), the proposal becomes running and 0x8224 is put.
    // 1 started, 0 nothing done, -1 failed.
    int StartVote();
    // Every place that starts a vote: while a vote started in this run has
    // not ended, says so naming that vote and answers true (the start is
    // refused); false when no vote runs.
    static bool RefuseWhileVoteRuns();
    // End: after the question, with a row selected, 0x8226 is put. 1, 0, -1.
    int EndVote();
    int VoteStarted();
    int VoteEnded();
    int FollowStartedProposal();
    int ProjectProcess();
    int ProjectResult();
    // The selected proposal's own page to the projection screen. 1 put, 0
    // nothing to project, -1 failed.
    int ProjectProposal();
    int SaveProgress();
    int ShowNotVoted();
    int ToggleSidePanel();
    // The operator told that a proposal's state cannot be stored (it is
    // kept, 0x830C); the retry tick runs until it is written.
    int WarnStatesUnstored();

    // The retry of the states the project file refused.
    TKeptStatesRetry m_KeptRetry;

    QScrollArea* m_MapArea = nullptr;
    TSeatMapBox* m_PaintBox = nullptr;
    TSideStrip* m_SideStrip = nullptr;
    QWidget* m_RightPanel = nullptr;
    TRollupGroup* m_grpProposals = nullptr;
    TFRM_MemberGupListView* m_lvProposals = nullptr;
    TRollupGroup* m_grpControl = nullptr;
    QPushButton* m_btnStart = nullptr;
    QPushButton* m_btnEnd = nullptr;
    QPushButton* m_btnNotVoted = nullptr;
    TRollupGroup* m_grpProjection = nullptr;
    QPushButton* m_btnProcess = nullptr;
    QPushButton* m_btnResult = nullptr;
    QPushButton* m_btnRelated = nullptr;
    TRollupGroup* m_grpSave = nullptr;
    QPushButton* m_btnSaveDetails = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
