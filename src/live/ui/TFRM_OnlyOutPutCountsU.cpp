// The count panels of the output screen: their display settings from a
// sign-in task or a proposal, the live counts of key sign-in and of a vote,
// the remote sign-in counts a worker read, the results (live or held until the end),
// the proposal's prompt page, and the same numbers repeated to the quick
// control panel and the status window.
#include "TFRM_OnlyOutPutU.h"

#include "TCountMirrorU.h"
#include "TCountPanelU.h"
#include "TMsgConU.h"
#include "TOneProposalU.h"
#include "TOneSignU.h"
#include "TProjectionCodesU.h"
#include "TProposalOptU.h"
#include "TRemoteCounterU.h"
#include "TRichTextAreaU.h"
#include "TSignByMemCodesU.h"
#include "TSignByMemOptU.h"
#include "TSignBySeatOptU.h"
#include "VaruU.h"

#include <QScreen>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>
#include <string>

namespace {
using u32 = std::uint32_t;
using TView = TCountPanelDef::TView;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Display mode of a sign-in task: 1 text, 2 pie, anything else bar.
TView TaskView(int mode)
{
    // The same number means another view here than in ProposalView: 1 is text for a task but pie
    // for a proposal, and 2 is pie here but bar there. The two functions cannot stand in for each
    // other.
    return mode == 1 ? TView::vText : mode == 2 ? TView::vPie : TView::vBar;
}

// Display mode of a proposal: 0 text, 1 pie, anything else bar.
TView ProposalView(int mode)
{
    return mode == 0 ? TView::vText : mode == 1 ? TView::vPie : TView::vBar;
}

// The options report counts as int while m_Counts takes them unsigned. A negative count becomes 0
// here; a plain cast would turn -1 into 4294967295.
u32 NonNegative(int n)
{
    return n > 0 ? u32(n) : 0;
}

// Caption is a reference, so the string must outlive the row. The Apply methods build rows inside
// the call to ApplyLook from the fields of a proposal that outlives that call.
struct TRowSetting {
    const std::string& Caption;
    int Color;
};

// Filled by position from brace lists, so the order of the fields here must match the lists in the
// three Apply methods for proposals. Many neighbours are plain int, and two that change places
// would still compile. The references and the row list are good for the one call to ApplyLook; do
// not store a TProposalLook.
struct TProposalLook {
    const std::string& Title;
    int Mode, Back, TitleColor, TextColor;
    std::initializer_list<TRowSetting> Rows;
    const std::string& TitleFont;
    int TitleSize, TitleBold;
    const std::string& RowFont;
    int RowSize, RowBold;
};

void ApplyLook(TCountPanel* panel, const TProposalLook& l)
{
    panel->SetTitle(Q(l.Title));
    panel->ShowView(ProposalView(l.Mode));
    panel->SetColors(l.Back, l.TitleColor, l.TextColor);
    int i = 0;
    // A row's index is its place in the list. The callers therefore list the rows in the order in
    // which SetSignRows and SetResultRows fill them.
    for (const TRowSetting& r : l.Rows)
        panel->SetRow(i++, Q(r.Caption), r.Color);
    panel->SetTitleFont(Q(l.TitleFont), l.TitleSize, l.TitleBold != 0);
    panel->SetRowFont(Q(l.RowFont), l.RowSize, l.RowBold != 0);
}

// Unlike ApplyLook, this also tells the panel whether there is a title at all: an F021 of nothing
// but blanks counts as none. The counts in the rows are not touched.
void ApplySignLook(TCountPanel* panel, const TOneSign& t)
{
    panel->SetTitled(!QString::fromStdString(t.F021).trimmed().isEmpty());
    panel->SetTitle(Q(t.F021));
    panel->ShowView(TaskView(t.F005));
    panel->SetColors(t.F006, t.F007, t.F008);
    panel->SetRow(0, Q(t.F009), t.F010);
    panel->SetRow(1, Q(t.F011), t.F012);
    panel->SetRow(2, Q(t.F013), t.F014);
    panel->SetTitleFont(Q(t.F015), t.F016, t.F022 != 0);
    panel->SetRowFont(Q(t.F017), t.F018, t.F023 != 0);
}

// Returns a copy, and a default proposal when g_ProposalOpt is not there. ShowResultPanel and
// ProjectProcess test E001 for empty before they turn to a page.
TOneProposal CurrentProposal()
{
    return g_ProposalOpt ? g_ProposalOpt->CurrentProposal() : TOneProposal();
}

TOneSign CurrentKeyTask()
{
    return g_SignBySeatOpt ? g_SignBySeatOpt->CurrentTask() : TOneSign();
}

// A copy of the first remote task that runs; an empty id when none does (or
// the list's lock was not obtained).
TOneSign RunningRemoteTask()
{
    TOneSign copy;
    if (!g_SignByMemOpt)
        return copy;
    const int pos = g_SignByMemOpt->m_Tasks.IndexOf([](const TOneSign& t) { return t.F003 == 2; });
    if (pos < 0)
        return copy;
    TRecordList<TOneSign>::TGuard hold(g_SignByMemOpt->m_Tasks);
    // IndexOf has returned before the guard is taken, so the list may have changed in between.
    // Position and state are checked again under the lock; a task that moved or stopped gives an
    // empty copy, not the record that took its place.
    if (hold.Held && size_t(pos) < g_SignByMemOpt->m_Tasks.size() && g_SignByMemOpt->m_Tasks[size_t(pos)].F003 == 2)
        copy.Assign(g_SignByMemOpt->m_Tasks[size_t(pos)]);
    return copy;
}
}

// --- panels ----------------------------------------------------------------------

int TFRM_OnlyOutPut::ShowBySeatPanel()
{
    ShowPage(m_BySeat);
    return 1;
}

int TFRM_OnlyOutPut::ShowByMemberPanel()
{
    ShowPage(m_ByMember);
    return 1;
}

int TFRM_OnlyOutPut::ShowKeyCountPanel()
{
    ShowPage(m_KeyCount);
    return 1;
}

// E005 of the current proposal picks the page: 0 is a vote with three keys, anything else a rating
// with five. Without a current proposal it returns 0 before the page or the window is touched.
int TFRM_OnlyOutPut::ShowResultPanel()
{
    try {
        const TOneProposal p = CurrentProposal();
        if (p.E001.empty())
            return 0;
        if (p.E005 != 0) {
            ShowPage(m_RateResult);
            m_Panel->ShowRateResultPanel();
        } else {
            ShowPage(m_VoteResult);
            m_Panel->ShowVoteResultPanel();
        }
        ShowWindow();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- display settings ---------------------------------------------------------------

int TFRM_OnlyOutPut::ApplyBySeatDisplay(const TOneSign& task)
{
    try {
        ApplySignLook(m_BySeat, task);
        // Both mirrors repeat the sign-in by seat, so both need its captions, in the row order of
        // SetSignRows.
        for (TCountMirror* m : {m_Panel, m_Status})
            m->SetSignCaptions(task.F009, task.F011, task.F013);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Changes this screen only. Remote sign-in is not repeated to the mirrors, neither its captions
// here nor its numbers in ShowRemoteCounts.
int TFRM_OnlyOutPut::ApplyByMemberDisplay(const TOneSign& task)
{
    try {
        ApplySignLook(m_ByMember, task);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_OnlyOutPut::ApplyKeyCountDisplay(const TOneProposal& p)
{
    try {
        ApplyLook(m_KeyCount, {p.E009, p.E010, p.E011, p.E012, p.E013,
                               {{p.E014, p.E015}, {p.E016, p.E017}, {p.E018, p.E019}},
                               p.E020, p.E021, p.E061, p.E022, p.E023, p.E062});
        // The key counts are repeated to m_Panel alone, so m_Status gets no captions for them.
        m_Panel->SetKeyCountCaptions(p.E014, p.E016, p.E018);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_OnlyOutPut::ApplyVoteResultDisplay(const TOneProposal& p)
{
    try {
        // The last row, for those who did not press, takes E043 and E044. E039 to E042 are skipped
        // because they belong to the fourth and fifth key, which a rating has and a vote has not.
        ApplyLook(m_VoteResult, {p.E028, p.E029, p.E030, p.E031, p.E032,
                                 {{p.E033, p.E034}, {p.E035, p.E036}, {p.E037, p.E038}, {p.E043, p.E044}},
                                 p.E045, p.E046, p.E063, p.E047, p.E048, p.E064});
        for (TCountMirror* m : {m_Panel, m_Status})
            m->SetVoteResultCaptions(p.E033, p.E035, p.E037, p.E043);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_OnlyOutPut::ApplyRateResultDisplay(const TOneProposal& p)
{
    try {
        ApplyLook(m_RateResult, {p.E028, p.E029, p.E030, p.E031, p.E032,
                                 {{p.E033, p.E034}, {p.E035, p.E036}, {p.E037, p.E038}, {p.E039, p.E040},
                                  {p.E041, p.E042}, {p.E043, p.E044}},
                                 p.E045, p.E046, p.E063, p.E047, p.E048, p.E064});
        // Six captions in the order of the rows above: five keys, then those who did not press.
        // The mirrors get a bare array, so its order and length must stay in step with the row
        // list.
        const std::string captions[6] = {p.E033, p.E035, p.E037, p.E039, p.E041, p.E043};
        for (TCountMirror* m : {m_Panel, m_Status})
            m->SetRateCaptions(captions);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- rows and mirrors -----------------------------------------------------------------

void TFRM_OnlyOutPut::SetSignRows(TCountPanel* panel, const TProjectionCounts::TTriple& t)
{
    panel->SetCount(0, t.Expected);
    panel->SetCount(1, t.Done);
    panel->SetCount(2, t.Remaining);
}

void TFRM_OnlyOutPut::SetResultRows(const TProjectionCounts::TResult& r)
{
    // The kind stored in the result picks the panel, not the current proposal, so this also works
    // for a held result drawn at the end of a vote.
    TCountPanel* panel = r.Kind == 0 ? m_VoteResult : m_RateResult;
    const int keys = r.Kind == 0 ? 3 : 5;
    for (int k = 0; k < keys; ++k)
        panel->SetCount(k, r.Keys[size_t(k)]);
    // Those who did not press come right after the last key: row 3 for a vote, row 5 for a rating.
    panel->SetCount(keys, r.NotPressed);
}

void TFRM_OnlyOutPut::MirrorResult(const TProjectionCounts::TResult& r)
{
    // The base is the total of the vote and is passed along with the counts, as StartVoteDisplay
    // does with its total.
    const u32 base = m_Counts.VoteTotal();
    for (TCountMirror* m : {m_Panel, m_Status}) {
        if (r.Kind == 0)
            m->ShowVoteResult(r.Keys[0], r.Keys[1], r.Keys[2], r.NotPressed, base);
        else
            m->ShowRateResult(r.Keys.data(), r.NotPressed, base);
    }
}

// --- key sign-in by seat ----------------------------------------------------------------

int TFRM_OnlyOutPut::KeySignStarted()
{
    try {
        const TOneSign task = CurrentKeyTask();
        // Only a running task (F003 is 2) changes the look. Otherwise the panel keeps the look it
        // had, while the page and the counts below are still shown.
        if (!task.F001.empty() && task.F003 == 2)
            ApplyBySeatDisplay(task);
        ShowBySeatPanel();
        // Both stay 0 when g_SignBySeatOpt is not there, and the sign-in then starts from zero.
        int expected = 0, stored = 0;
        if (g_SignBySeatOpt) {
            g_SignBySeatOpt->GetExpectedCount(expected);
            g_SignBySeatOpt->GetStoredSignedCount(stored);
        }
        // A continued task goes on from the sign-ins it holds.
        const auto t = m_Counts.StartSign(NonNegative(expected), NonNegative(stored));
        SetSignRows(m_BySeat, t);
        for (TCountMirror* m : {m_Panel, m_Status})
            m->ShowSignCounts(int(t.Expected), int(t.Done), int(t.Remaining));
        m_Status->ShowSignPanel();
        ShowWindow();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// The count is kept at once but drawn later: ten sign-ins within one refresh add ten to m_Counts
// and can cost a single repaint in ShowCounts.
int TFRM_OnlyOutPut::OneMoreKeySign()
{
    m_Counts.OneMoreSign();
    Later(kSignChanged);
    return 1;
}

// Brings the page forward without starting the counts again, which is what sets it apart from
// KeySignStarted. Without a current task the page in front stays, and the window is shown all the
// same.
int TFRM_OnlyOutPut::ProjectKeySign()
{
    try {
        if (!CurrentKeyTask().F001.empty())
            ShowBySeatPanel();
        ShowWindow();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- remote sign-in ------------------------------------------------------------------------

int TFRM_OnlyOutPut::ProjectRemoteSign()
{
    ShowByMemberPanel();
    ShowWindow();
    return 1;
}

int TFRM_OnlyOutPut::RemoteSignStarted()
{
    try {
        const TOneSign task = RunningRemoteTask();
        if (!task.F001.empty())
            ApplyByMemberDisplay(task);
        ShowByMemberPanel();
        // No number is read here. The page comes up with the rows it already had, and they change
        // when a worker's record reaches ShowRemoteCounts.
        if (g_MsgCon)
            g_MsgCon->PutMsg(plxremote::kRecount, 0);
        ShowWindow();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_OnlyOutPut::RemoteSignCounts()
{
    // Read on a worker: a count joins every delegate of the task, which is
    // no work for the thread that paints the screens.
    plxlive::RequestRemoteCount();
    return 1;
}

int TFRM_OnlyOutPut::ShowRemoteCounts(const tagRemoteCounts& counts)
{
    try {
        // The remaining count is worked out by Held from the two numbers of the record. The call
        // goes to the class and not to m_Counts, so the running sign-in by seat is not disturbed.
        SetSignRows(m_ByMember, TProjectionCounts::Held(counts.Expected, counts.Signed));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- votes -----------------------------------------------------------------------------------

int TFRM_OnlyOutPut::VoteStarted()
{
    try {
        // Both stay 0 without g_ProposalOpt. The key counts go on from the voters already counted,
        // while StartVoteDisplay sets the result rows back to nobody having pressed.
        u32 total = 0, pressed = 0;
        if (g_ProposalOpt) {
            g_ProposalOpt->ExpectedTotal(total);
            g_ProposalOpt->CountVoters(pressed);
        }
        const TOneProposal p = CurrentProposal();
        // StartVote must run before StartVoteDisplay, which reads the key counts back from
        // m_Counts to repeat them to the quick panel.
        const auto t = m_Counts.StartVote(total, pressed, p.E005, p.E066);
        SetSignRows(m_KeyCount, t);
        StartVoteDisplay(p, total);
        ShowWindow();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Sets up both pages of a new vote at once, the key counts to show now and the results for later.
// Each key starts at 0 and the whole total stands as not pressed: with 120 voters a vote starts as
// 0, 0, 0 and 120. The mirrors get the same numbers, so nothing of the vote before stays in view.
int TFRM_OnlyOutPut::StartVoteDisplay(const TOneProposal& p, u32 total)
{
    try {
        ApplyKeyCountDisplay(p);
        const auto t = m_Counts.KeyCounts();
        m_Panel->ShowKeyCounts(int(t.Expected), int(t.Done), int(t.Remaining));
        const u32 zeros[5] = {0, 0, 0, 0, 0};
        if (p.E005 != 0) {
            ApplyRateResultDisplay(p);
            for (int k = 0; k < 5; ++k)
                m_RateResult->SetCount(k, 0);
            m_RateResult->SetCount(5, total);
            // The axis follows the total and not the tallies. UpdateResults leaves it alone, so
            // the scale stands still while the bars grow.
            m_RateResult->SetAxisMax(TProjectionCounts::AxisMax(total));
            m_Panel->ShowRateResult(zeros, total, total);
            m_Status->ShowRateResultPanel();
            m_Status->ShowRateResult(zeros, total, total);
        } else {
            ApplyVoteResultDisplay(p);
            for (int k = 0; k < 3; ++k)
                m_VoteResult->SetCount(k, 0);
            m_VoteResult->SetCount(3, total);
            m_VoteResult->SetAxisMax(TProjectionCounts::AxisMax(total));
            m_Panel->ShowVoteResult(0, 0, 0, total, total);
            m_Status->ShowVoteResultPanel();
            m_Status->ShowVoteResult(0, 0, 0, total, total);
        }
        ShowKeyCountPanel();
        // Must follow ShowKeyCountPanel: a proposal with a prompt turns to the rich text page and
        // so takes the place of the count page. One without a prompt returns 0 and leaves the
        // counts in front. The quick panel shows the counts in both cases.
        ShowProposalPrompt(p);
        m_Panel->ShowKeyCountPanel();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Moves the key counts only. The tallies per key have their own notice, TalliesChanged, because
// they are read from g_ProposalOpt.
int TFRM_OnlyOutPut::OneMoreVote()
{
    m_Counts.OneMoreVote();
    Later(kKeysChanged);
    return 1;
}

// Carries no numbers. ShowCounts reads the tallies when it draws, so several notices can merge
// into one without losing a vote.
int TFRM_OnlyOutPut::TalliesChanged()
{
    Later(kResultsChanged);
    return 1;
}

int TFRM_OnlyOutPut::UpdateResults()
{
    try {
        u32 tallies[5] = {0, 0, 0, 0, 0};
        if (g_ProposalOpt)
            g_ProposalOpt->GetTallies(tallies);
        const TOneProposal p = CurrentProposal();
        TProjectionCounts::TResult shown;
        // m_Counts decides whether tallies may be shown now. When it says no, the rows and the
        // mirrors stay as they are and 0 is returned.
        if (!m_Counts.UpdateResults(tallies, p.E005, p.E066, shown))
            return 0;
        SetResultRows(shown);
        MirrorResult(shown);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// In milliseconds. A negative value means to follow the monitor; 0 or more replaces the monitor's
// period, and 0 makes every wait in Later 0.
int TFRM_OnlyOutPut::RefreshInterval = -1;

int TFRM_OnlyOutPut::RefreshPeriod() const
{
    if (RefreshInterval >= 0)
        return RefreshInterval;
    const QScreen* s = screen();
    // 60 Hz gives int(16.67) = 16 ms and 144 Hz gives 6 ms. Without a screen, or with a rate below
    // 1, the period is 16 ms; the lower bound of 1 keeps a rate above 1000 Hz from giving 0.
    const qreal hz = s ? s->refreshRate() : 0;
    // Rounded down, so that a count is never held past the refresh it is due for.
    return hz >= 1 ? std::max(1, int(1000.0 / hz)) : 16;
}

void TFRM_OnlyOutPut::Later(int what)
{
    m_Pending |= what;
    // Shown at once when nothing was shown within the last refresh;
    // otherwise at the next refresh after the last showing, or as soon as
    // the counts have stayed still for half a refresh, whichever comes
    // first. A flood of presses is shown once a refresh, and its last
    // count does not wait for a whole refresh after the showing before it.
    const int period = RefreshPeriod();
    // Before the first showing a full period counts as gone by, so the first count of all does not
    // wait.
    const qint64 since = m_LastShown.isValid() ? m_LastShown.elapsed() : period;
    // With a period of 16 ms, a count 5 ms after the last showing waits min(11, 8) = 8 ms, one
    // after 12 ms waits min(4, 8) = 4 ms, and one after 16 ms or more waits 0.
    const qint64 wait = std::min<qint64>(std::max<qint64>(0, period - since), period / 2);
    // While there is time left, each new count restarts the timer, which is how a pause of half a
    // refresh is noticed. Once the period is over the running timer is left alone; starting it
    // again at every press could put the showing off for as long as presses pour in.
    if (m_Refresh.isActive() && wait == 0)
        return;
    // Even a wait of 0 goes through the event loop, so the message handler returns before anything
    // is drawn.
    m_Refresh.start(int(wait));
}

int TFRM_OnlyOutPut::ShowCounts()
{
    try {
        const int pending = m_Pending;
        // Taken and cleared before the drawing, so that a flag raised meanwhile is kept for the
        // next showing.
        m_Pending = 0;
        // WndProc also calls this ahead of the timer. A timer left running would then fire with
        // nothing pending.
        m_Refresh.stop();
        m_LastShown.start();
        if (pending & kSignChanged) {
            const auto t = m_Counts.SignCounts();
            SetSignRows(m_BySeat, t);
            for (TCountMirror* m : {m_Panel, m_Status})
                m->ShowSignCounts(int(t.Expected), int(t.Done), int(t.Remaining));
        }
        if (pending & kKeysChanged) {
            const auto t = m_Counts.KeyCounts();
            SetSignRows(m_KeyCount, t);
            m_Panel->ShowKeyCounts(int(t.Expected), int(t.Done), int(t.Remaining));
        }
        // The tallies as they are now, however many changes came meanwhile.
        if (pending & kResultsChanged)
            UpdateResults();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_OnlyOutPut::ApplyHeldResults()
{
    try {
        // Draws what m_Counts has kept, without asking g_ProposalOpt again. The kind of the held
        // result picks the panel for the rows and for the axis.
        const TProjectionCounts::TResult held = m_Counts.HeldResult();
        SetResultRows(held);
        (held.Kind == 0 ? m_VoteResult : m_RateResult)->SetAxisMax(TProjectionCounts::AxisMax(m_Counts.VoteTotal()));
        MirrorResult(held);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_OnlyOutPut::VoteEnded()
{
    try {
        // In mode 1 the held tallies must be in the rows before the page turns, or the audience
        // would first see the start values of StartVoteDisplay. When the message comes through
        // WndProc, tallies still pending have been handed to m_Counts by then.
        if (m_Counts.ResultMode() == 1)
            ApplyHeldResults();
        ShowResultPanel();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_OnlyOutPut::ProjectProcess()
{
    try {
        const TOneProposal p = CurrentProposal();
        // The same order as in StartVoteDisplay, counts first and then the prompt that may cover
        // them, but no count is set back, so it can be used in the middle of a vote.
        if (!p.E001.empty()) {
            ShowKeyCountPanel();
            ShowProposalPrompt(p);
        }
        ShowWindow();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_OnlyOutPut::ProjectResult()
{
    // ShowResultPanel returns before it shows the window when there is no current proposal, hence
    // the call that follows.
    ShowResultPanel();
    ShowWindow();
    return 1;
}

// --- the proposal's own page -------------------------------------------------------------------

int TFRM_OnlyOutPut::ShowProposalPrompt(const TOneProposal& p)
{
    try {
        // With E060 at 0 or no text in E054 there is no prompt: 0 is returned and the page in
        // front stays.
        if (p.E060 == 0 || p.E054.empty())
            return 0;
        if (ShowRichText(p.E054, p.E054_2) < 0)
            return -1;
        QTextDocument* doc = m_RichText->document();
        // Blank lines at the top give way to the prompt's own.
        while (doc->blockCount() > 1 && doc->firstBlock().text().trimmed().isEmpty()) {
            // Selecting up to the next block takes in the paragraph break, so each pass removes
            // one whole block. A text of blank lines only ends with a single block, which is where
            // the loop stops.
            QTextCursor c(doc->firstBlock());
            c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        QTextCursor c(doc);
        c.movePosition(QTextCursor::Start);
        // Inserting a block at the very start pushes the text down into the new block, so the
        // first paragraph keeps its look only if its own format is handed over. After three
        // inserts blocks 0, 1 and 2 are empty and the text starts at block 3.
        const QTextBlockFormat firstFormat = c.blockFormat();
        c.insertBlock(firstFormat);
        c.insertBlock(firstFormat);
        c.insertBlock(firstFormat);
        auto line = [doc](int n) { return QTextCursor(doc->findBlockByNumber(n)); };
        auto sized = [](int size) {
            // A size of 0 or less is left unset, since a point size must be above 0.
            QTextCharFormat f;
            if (size > 0)
                f.setFontPointSize(size);
            return f;
        };
        // A line's height comes from the characters in it, so a single blank of size E058 makes
        // the gap above the title. Block 2 makes the gap below it in the same way with E059.
        line(0).insertText(QStringLiteral(" "), sized(p.E058));
        QTextCursor title = line(1);
        // Starts from the block's present format so that only the alignment changes; the two gap
        // lines keep the format of the first paragraph.
        QTextBlockFormat centred = title.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
        title.setBlockFormat(centred);
        QTextCharFormat tf = sized(p.E056);
        if (!p.E055.empty())
            tf.setFontFamilies({Q(p.E055)});
        if (p.E065 != 0)
            tf.setFontWeight(QFont::Bold);
        title.insertText(Q(p.E057), tf);
        line(2).insertText(QStringLiteral(" "), sized(p.E059));
        // The lines were added after ShowRichText had loaded the text, so the layout has to be
        // done again with them.
        m_RichText->Relayout();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}
