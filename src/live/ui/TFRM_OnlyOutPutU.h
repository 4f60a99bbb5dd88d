#pragma once
// The projection output screen: the borderless window the hall's projector
// shows, covering the monitor to the right of the primary one (the primary
// one when there is no other; placed again when monitors come and go, so it
// is always on a screen that exists). It shows one page at a time: a
// picture, a rich text, or one of five count panels (key sign-in by seat,
// remote sign-in by delegate, the key counts of a running vote, the result
// of a three-key vote, the result of a five-key rating or election).
//
// Everything reaches it as a window message from the workers (its window
// procedure below); nothing else calls into it except the program's entry,
// which names the two windows that repeat its counts (SetMirrors): the quick
// control panel and the status window. The counts themselves are kept and
// computed by TProjectionCounts; the stores are read on the UI thread, each
// under its own lock, one at a time, as copies.
//
// The live counts (one more sign-in, one more unit pressed, the tallies
// changed) are counted at once and shown, on the window and its two mirrors,
// once for every burst of them: a timer shows what changed when the waiting
// messages have been handled (ShowCounts), at once when nothing was shown
// within the last screen refresh (RefreshPeriod), and otherwise at most once
// a refresh during a flood of presses, the last counts of a burst as soon
// as the counts have stayed still for half a refresh; so that no count
// waits longer than the screen would and the workers that wait for the
// screen to count are not held back by repaints. Only the
// panels whose counts changed are written, and a panel behind another
// takes its counts when it comes to the front. Every other message shows
// what is pending first, so nothing is shown out of order.
//
// Material arrives with 0x812A as a ProjectionContent record, which the
// window takes over and frees whatever happens while it is shown.
//
// Esc hides the window (the next projection shows it again), so that on a
// single monitor the operator's windows stay reachable; it is the window
// base's Esc, as in every window without a Close button: Esc with Shift or
// Ctrl hides nothing. For that the window
// takes the keyboard focus when it comes up over the monitor of the window
// the operator is working in, and gives it back to that window when it
// hides; on a monitor of its own it leaves the focus where it is.
//
// Pages and content here; the count panels' handling in
// TFRM_OnlyOutPutCountsU.cpp.
#include "TPlxFormU.h"
#include "TProjectionCountsU.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <string>

class QStackedWidget;
class QWidget;
class TCountMirror;
class TCountPanel;
class TOneProposal;
class TOneSign;
class TProjectPicture;
class TRichTextArea;
struct tagRemoteCounts;

class TFRM_OnlyOutPut : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_OnlyOutPut(QWidget* parent = nullptr);
    ~TFRM_OnlyOutPut() override;

    int BuildControls();
    int SetCaptions();
    // The quick control panel and the status window (either may be null).
    void SetMirrors(TCountMirror* panel, TCountMirror* status);

    // --- pages and content (1 done, 0 nothing done, -1 failed) --------------
    int ShowContent(const std::string& stream, int kind, int color);
    int ShowPicture(const std::string& stream);
    int ShowRichText(const std::string& stream, int color);
    // The page or panel in front; exactly one at a time.
    QWidget* CurrentPage() const;
    // Made visible when hidden, placed, and brought to the front; it takes
    // the focus only where it covers the operator's window (setVisible).
    void ShowWindow();
    // The rectangle the window covers on the present screens.
    static QRect TargetGeometry();

    // --- count panels (TFRM_OnlyOutPutCountsU.cpp) -------------------------
    int ShowBySeatPanel();
    int ShowByMemberPanel();
    int ShowKeyCountPanel();
    // The result panel of the current proposal's kind; 0 without one.
    int ShowResultPanel();
    int ApplyBySeatDisplay(const TOneSign& task);
    int ApplyByMemberDisplay(const TOneSign& task);
    int ApplyKeyCountDisplay(const TOneProposal& p);
    int ApplyVoteResultDisplay(const TOneProposal& p);
    int ApplyRateResultDisplay(const TOneProposal& p);
    int StartVoteDisplay(const TOneProposal& p, std::uint32_t total);
    int UpdateResults();
    int ApplyHeldResults();
    int ShowProposalPrompt(const TOneProposal& p);

    // The message handlers of the counts.
    int ProjectKeySign();       // 0x81F3
    int ProjectRemoteSign();    // 0x81F4
    int RemoteSignStarted();    // 0x820B
    int RemoteSignCounts();     // 0x820D: asks a worker for the counts
    // The counts a worker read (0x8321): shown, the record left to the caller.
    int ShowRemoteCounts(const tagRemoteCounts& counts);
    int KeySignStarted();       // 0x8216
    int OneMoreKeySign();       // 0x8219
    int VoteStarted();          // 0x8229
    int ProjectProcess();       // 0x8227
    int ProjectResult();        // 0x8228
    int OneMoreVote();          // 0x8231
    int TalliesChanged();       // 0x8232
    int VoteEnded();            // 0x825B
    // Shows the counts that changed since they were last shown (the
    // refresh timer's handler).
    int ShowCounts();
    // The least time between two showings of the live counts in
    // milliseconds: RefreshInterval when it is 0 or more (tests set 0),
    // otherwise one refresh of the screen the window is on (16 at 60 Hz).
    int RefreshPeriod() const;
    static int RefreshInterval;

    QStackedWidget* m_Pages = nullptr;
    TProjectPicture* m_Picture = nullptr;
    TRichTextArea* m_RichText = nullptr;
    TCountPanel* m_BySeat = nullptr;
    TCountPanel* m_ByMember = nullptr;
    TCountPanel* m_KeyCount = nullptr;
    TCountPanel* m_VoteResult = nullptr;
    TCountPanel* m_RateResult = nullptr;
    TProjectionCounts m_Counts;
    QTimer m_Refresh;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    bool event(QEvent* e) override;

public:
    void setVisible(bool visible) override;

private:
    void ShowPage(QWidget* page);
    void BuildPanels();
    void ScreensChanged();
    void SetSignRows(TCountPanel* panel, const TProjectionCounts::TTriple& t);
    void SetResultRows(const TProjectionCounts::TResult& r);
    void MirrorResult(const TProjectionCounts::TResult& r);

    // What changed and waits to be shown.
    enum { kSignChanged = 1, kKeysChanged = 2, kResultsChanged = 4 };
    void Later(int what);

    // Whether the window covers the monitor of the window the operator
    // works in (the primary monitor when no window of ours is active).
    bool CoversOperator(const QRect& r) const;

    // The operator's window the focus was taken from, to give it back.
    QPointer<QWidget> m_FocusBefore;
    // The operator's window that keeps the focus while the screen shows on
    // a monitor of its own: a platform that activates every window it
    // shows gives the focus straight back (once).
    QPointer<QWidget> m_KeepFocus;
    TCountMirror* m_Panel = nullptr;
    TCountMirror* m_Status = nullptr;
    int m_Pending = 0;
    QElapsedTimer m_LastShown;
};
