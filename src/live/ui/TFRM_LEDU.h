#pragma once
// The floating status window: a small window above all others that the
// operator places anywhere, typically over a hall display. It shows, one
// panel at a time:
//  - during key sign-in the name of the delegate who signed last with the
//    share of the expected delegates present, and the expected, signed and
//    absent counts;
//  - during a vote the presses of each key with their percentages and the
//    units that did not press (three keys for a vote, five for a rating or
//    an election);
//  - five seconds after a vote ends, whether it passed.
//
// The counts come from the output screen, which repeats to this window the
// numbers it shows (TCountMirror), so both always agree; the window itself
// handles the workers' messages for its sign-in line (0x8219: the name now,
// the share once the counts with that key arrive) and the pass result
// (0x825C, 0x8295). A sign-in start brings the sign-in panel back after a
// vote.
//
// It has no system frame: its own caption strip carries the title and a
// close button (closing only hides it) and drags the window while the
// window is movable; the place a drag leaves it at is stored. The popup
// items "固定窗口" and "移动窗口" (in the interface language) fix it or let
// it move and store its place and that choice in config.ini (section Led).
//
// Placed by the program (no place stored), it covers no control of the
// program's other windows: it opens whole only where it covers none, and
// where no such place is left (the main window's buttons on a screen of
// 1024 x 768), or another window comes up under it later, it steps aside:
// docked at the left edge of the primary screen's work area as a strip of
// TScreenPlace::kDockStrip pixels. The mouse on the strip opens it whole
// there; once the mouse has left it docks again (DockTimer). A place the
// operator gives it (a drag, fixing it) ends stepping aside.
#include "TCountMirrorU.h"
#include "TPlxFormU.h"

#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTextEdit;
class TCaptionStrip;

class TFRM_LED : public TPlxForm, public TCountMirror {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 274;
    static constexpr int kClientHeight = 202;
    static constexpr int kResultDelayMs = 5000;
    static constexpr int kDockIntervalMs = 1000;
    // The window's whole size (the caption strip and the client area).
    static QSize WholeSize();
    // The mouse pointer; tests replace it.
    static std::function<QPoint()> CursorPos;

    explicit TFRM_LED(QWidget* parent = nullptr);
    ~TFRM_LED() override;

    int BuildControls();
    int SetCaptions();

    // The subtitle font of the projection editor: the text area takes the
    // name and a fifth of the size (truncated; 72 gives 14).
    int SetDisplayFont(unsigned size, const std::string& name);
    // "固定窗口" (fixed) and "移动窗口" (movable): the place and the choice
    // are stored.
    void FixWindow();
    void LetMove();
    // The window's place, stored after a drag as after a menu choice.
    void StorePlace();
    void FormShow();
    bool Movable() const;
    // Puts the window at its first place while the operator has stored
    // none: clear of the main window's controls, or over as little of them
    // as the screen allows (the main window is up by then).
    void GoToFirstPlace();
    void setVisible(bool visible) override;

    // Stepping aside (see above): docks at the left edge, at the height
    // nearest its first place where the strip covers no control.
    void StepAside();
    bool SteppedAside() const { return m_SteppedAside; }
    // Only its strip shows.
    bool Docked() const;
    // The mouse over it: a docked window opens whole.
    void FormMouseMove();
    // The dock timer's handler: stepped aside and whole, it docks again
    // once the mouse is off it.
    void DockTimer();
    // The controls of the program's other windows that it must not cover,
    // in screen pixels: those of every window shown beside it (not the
    // boxes, modal windows and windows that stay on top, which come above
    // it, nor the audience's output screen), and the quick panel whole
    // where it docks and opens.
    std::vector<QRect> OthersControls() const;

    // The workers' messages.
    int SignLine(unsigned unit);    // 0x8219: the delegate who signed and the share present
    void VotePassed();              // 0x825C: the passed panel in 5 seconds
    void VoteNotPassed();           // 0x8295: the not-passed panel in 5 seconds
    // The two timers' handlers.
    void PassedTimer();
    void NotPassedTimer();

    // --- repeated counts (the output screen calls these) -------------------
    int ShowSignCounts(int expected, int signedIn, int absent) override;
    int SetSignCaptions(const std::string& expected, const std::string& signedIn,
                        const std::string& absent) override;
    int ShowSignPanel() override;
    int ShowVoteResult(u32 key1, u32 key2, u32 key3, u32 notPressed, u32 base) override;
    int SetVoteResultCaptions(const std::string& key1, const std::string& key2, const std::string& key3,
                              const std::string& notPressed) override;
    int ShowVoteResultPanel() override;
    int ShowRateResult(const u32 keys[5], u32 notPressed, u32 base) override;
    int SetRateCaptions(const std::string captions[6]) override;
    int ShowRateResultPanel() override;

    // The panel in front.
    QWidget* CurrentPanel() const;

    TCaptionStrip* m_Strip = nullptr;
    QStackedWidget* m_Panels = nullptr;
    QWidget* m_SignPanel = nullptr;
    QWidget* m_VotePanel = nullptr;
    QWidget* m_RatePanel = nullptr;
    QWidget* m_PassedPanel = nullptr;
    QWidget* m_NotPassedPanel = nullptr;
    QTextEdit* m_Text = nullptr;
    QLabel* m_Line = nullptr;
    QLabel* m_SignCaptions[3] = {};
    QLabel* m_SignValues[3] = {};
    QLabel* m_VoteCaptions[4] = {};
    QLabel* m_VoteCounts[4] = {};
    QLabel* m_VotePercents[4] = {};
    QLabel* m_RateCaptions[6] = {};
    QLabel* m_RateCounts[6] = {};
    QLabel* m_RatePercents[6] = {};
    QLabel* m_Passed = nullptr;
    QLabel* m_NotPassed = nullptr;
    QMenu* m_Popup = nullptr;
    QAction* N1 = nullptr;   // 固定窗口
    QAction* N2 = nullptr;   // 移动窗口
    QTimer m_PassedTimer;
    QTimer m_NotPassedTimer;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // While shown: the mouse over it, and other windows coming up.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowPanel(QWidget* panel);
    void PlaceFrame(const QRect& frame);
    // A window came up: steps aside when it now covers one of its controls.
    void CheckCovering();
    // The operator placed it: the program no longer moves it.
    void PlacedByOperator();
    void SetLine(const QString& text);
    // The sign-in line: the delegate who signed last and the share present.
    void WriteLine();
    // Places the rows of a vote or rating panel (caption, count, percentage)
    // in one font that lets each row's three texts stand apart.
    void LayKeyRows(QLabel* const* captions, QLabel* const* counts, QLabel* const* percents, int rows);
    void WriteKeys(QLabel* const* counts, QLabel* const* percents, int keys, const u32* values, u32 notPressed,
                   u32 base, bool floor);

    u32 m_Expected = 0;      // the sign-in counts last shown
    u32 m_Signed = 0;
    QString m_PendingName;   // the delegate whose key the next counts include
    QTimer m_DockTimer;
    bool m_PlacedByProgram = false;   // at its first place, no place stored
    bool m_SteppedAside = false;
    bool m_CheckQueued = false;
};
