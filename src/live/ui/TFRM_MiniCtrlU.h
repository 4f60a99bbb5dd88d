#pragma once
// The quick control panel: a small window above all others that gathers the
// live-meeting commands on three tabs (projection material, key sign-in,
// votes) and shows the counts of the output screen, which repeats them here
// (TCountMirror); the panel computes no count itself.
//
// It docks at the left, right or top edge of the screen, becoming a strip of
// 7 pixels along it, when the mouse is away and it touches that edge (a
// 1-second timer), and slides back when the mouse moves over it
// (TScreenPlace).
// Once shown it stays whole until the mouse has been over it and left. It
// has no system frame: its own caption strip drags it (snapping to a screen
// edge within 5 pixels) and closes it (closing only hides it).
//
// The task and proposal choices keep each entry's id beside its text: a
// start or end finds its task or proposal again by id in the store, so the
// one started or ended is the one the operator chose (and an end ends the
// task that runs), also after the list was refilled. Requests go to the
// workers through the queue; everything here runs on the UI thread and
// never waits for a worker.
//
// Layout, repeated counts and docking here; the commands in
// TFRM_MiniCtrlActionsU.cpp.
#include "TCountMirrorU.h"
#include "TPlxFormU.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <functional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedLayout;
class QTabWidget;
class TCaptionStrip;
class TFRM_MemberGupListView;

class TFRM_MiniCtrl : public TPlxForm, public TCountMirror {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 217;
    static constexpr int kClientHeight = 413;
    static constexpr int kDockIntervalMs = 1000;

    explicit TFRM_MiniCtrl(QWidget* parent = nullptr);
    ~TFRM_MiniCtrl() override;

    int BuildControls();
    int SetCaptions();

    // --- repeated counts (the output screen calls these) -------------------
    int ShowSignCounts(int expected, int signedIn, int absent) override;
    int SetSignCaptions(const std::string& expected, const std::string& signedIn,
                        const std::string& absent) override;
    int ShowKeyCounts(int total, int pressed, int notPressed) override;
    int SetKeyCountCaptions(const std::string& total, const std::string& pressed,
                            const std::string& notPressed) override;
    int ShowKeyCountPanel() override;
    int ShowVoteResult(u32 key1, u32 key2, u32 key3, u32 notPressed, u32 base) override;
    int SetVoteResultCaptions(const std::string& key1, const std::string& key2, const std::string& key3,
                              const std::string& notPressed) override;
    int ShowVoteResultPanel() override;
    int ShowRateResult(const u32 keys[5], u32 notPressed, u32 base) override;
    int SetRateCaptions(const std::string captions[6]) override;
    int ShowRateResultPanel() override;
    // The result panel of the current proposal's type (F11).
    int ShowResultPanelForType();

    // --- commands (TFRM_MiniCtrlActionsU.cpp) ------------------------------
    int OutputProjectFile();
    int ProjectRelated();
    int ShowProjection();
    int HideProjection();
    int ProjectSignIn();
    int ProjectProcess();
    int ProjectResult();
    int StartKeySign();
    int EndKeySign();
    int StartVote();
    int EndVote();
    int FillProjectList();
    int FillTaskCombo();
    int FillProposalCombo();
    int SelectRunningTask();
    int SelectRunningProposal();
    void ShowSignRunning();
    void ShowSignIdle();
    void ShowVoteRunning();
    void ShowVoteIdle();
    void TaskComboChange();
    void ProposalComboChange();
    int PageChange(int index);

    // --- docking --------------------------------------------------------------
    void DockTimer();
    void FormMouseMove();
    void FormShow();
    // The panel's size while it is not docked.
    static QSize WholeSize();
    // The mouse position and the primary screen's whole width, replaceable
    // by tests.
    static std::function<QPoint()> CursorPos;
    static std::function<int()> ScreenWidth;
    // Shows the sign-in details' save window modally (replaceable by tests).
    static std::function<void()> RunDetailSave;

    // The count labels: captions and values of each panel, top row first.
    QLabel* m_SignCaptions[3] = {};
    QLabel* m_SignValues[3] = {};
    QLabel* m_KeyCaptions[3] = {};
    QLabel* m_KeyValues[3] = {};
    QLabel* m_VoteCaptions[4] = {};
    QLabel* m_VoteValues[4] = {};
    QLabel* m_RateCaptions[6] = {};
    QLabel* m_RateValues[6] = {};
    QWidget* m_KeyPanel = nullptr;
    QWidget* m_VotePanel = nullptr;
    QWidget* m_RatePanel = nullptr;
    QStackedLayout* m_CountStack = nullptr;

    TCaptionStrip* m_Strip = nullptr;
    QTabWidget* m_Pages = nullptr;
    TFRM_MemberGupListView* m_lvProject = nullptr;
    QComboBox* m_cbTask = nullptr;
    QComboBox* m_cbProposal = nullptr;
    QGroupBox* m_GrpControl[3] = {};
    QGroupBox* m_GrpSwitch[3] = {};
    QPushButton* m_BtnShow[3] = {};
    QPushButton* m_BtnHide[3] = {};
    QPushButton* m_BtnOutput = nullptr;
    QPushButton* m_BtnStartSign = nullptr;
    QPushButton* m_BtnEndSign = nullptr;
    QPushButton* m_BtnProjectSign = nullptr;
    QPushButton* m_BtnStartVote = nullptr;
    QPushButton* m_BtnEndVote = nullptr;
    QPushButton* m_BtnProcess = nullptr;
    QPushButton* m_BtnResult = nullptr;
    QPushButton* m_BtnRelated = nullptr;
    QTimer m_DockTimer;
    int m_TabIndex = 0;   // the tab last changed to
    // Whether the mouse has been over the panel since it was last shown: a
    // panel just shown (F2, the menu) stays whole until then.
    bool m_MouseSeen = false;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* BuildProjectionTab();
    QWidget* BuildSignTab();
    QWidget* BuildVoteTab();
    QWidget* CountRows(QWidget* parent, QLabel** captions, QLabel** values, int rows, int rowHeight, int fontSize,
                       const char* value);
    void SwitchGroup(QWidget* tab, int index);
    void CloseComboLists();
    void WatchMouse(QWidget* w);
    // Gives the panel a frame: its whole size or a docked strip.
    void PlaceFrame(const QRect& frame);
    // The task or proposal chosen in a combo, found again in its store by
    // id: its list position, or -1.
    int ChosenTask() const;
    int ChosenProposal() const;
};

extern TFRM_MiniCtrl* FRM_MiniCtrl;
