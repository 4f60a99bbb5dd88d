/*
 * Builds the frameless window that shows one page at a time on an output monitor, and handles its
 * place, its focus and its messages. A picture, a rich text and five count panels share one stack;
 * to project something is to fill a page, turn to it and call ShowWindow. WndProc is the way in
 * for messages: live counts are noted and drawn later, and other messages have pending counts
 * drawn first. Showing and hiding meet in setVisible, which picks the monitor and notes which
 * window should have the keyboard, for event to act on.
 */
#include "TFRM_OnlyOutPutU.h"

#include "ProjectionContentU.h"
#include "LiveFormsU.h"
#include "TCountMirrorU.h"
#include "TCountPanelU.h"
#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TProjectPictureU.h"
#include "TProjectionCodesU.h"
#include "TRemoteCounterU.h"
#include "TRichTextAreaU.h"
#include "TScreenPlaceU.h"
#include "TSignByMemCodesU.h"
#include "TSignCodesU.h"
#include "TSignControlCodesU.h"
#include "TVotingCodesU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>
#include <vector>

using plxui::Box;
using plxui::Cap;

namespace {
// The chart colours of the count panels (0x00BBGGRR).
constexpr int kYellow = 0x00FFFF, kLime = 0x00FF00, kRed = 0x0000FF, kSilver = 0xC0C0C0, kBlue = 0xFF0000,
              kMaroon = 0x000080;

// A window that repeats nothing.
TCountMirror g_NoMirror;
}

TFRM_OnlyOutPut::TFRM_OnlyOutPut(QWidget* parent)
    : TPlxForm(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // The count methods call both mirrors without a null test, so they must point at something
    // from the start.
    m_Panel = m_Status = &g_NoMirror;
    setWindowTitle(QStringLiteral("Plenvox"));
    // Showing the window does not take the keyboard from the operator; setVisible activates it
    // where that is wanted.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    // Esc hides it, by the rule every window keeps (not with Shift or Ctrl).
    SetEscapeCloses();
    BuildControls();
    SetCaptions();
    resize(1024, 768);
    // Each start gives one showing. Later starts it again as counts come in, and nothing runs
    // while no count changes.
    m_Refresh.setSingleShot(true);
    // The waits are a few milliseconds, parts of a screen refresh, so millisecond accuracy is
    // asked for.
    m_Refresh.setTimerType(Qt::PreciseTimer);
    connect(&m_Refresh, &QTimer::timeout, this, [this] { ShowCounts(); });
    // A monitor plugged in later needs its own connection for geometry changes; the loop below
    // connects those already there.
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        connect(s, &QScreen::geometryChanged, this, [this] { ScreensChanged(); });
        ScreensChanged();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen*) { ScreensChanged(); });
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen*) { ScreensChanged(); });
    for (QScreen* s : QGuiApplication::screens())
        connect(s, &QScreen::geometryChanged, this, [this] { ScreensChanged(); });
    // Registered last, when the pages exist that the message handlers work on.
    plxwnd::Register(W_OnlyOutPut, this);
}

TFRM_OnlyOutPut::~TFRM_OnlyOutPut()
{
    plxui::UnregisterForm(W_OnlyOutPut, this, FRM_OnlyOutPut);
}

// Null puts the mirror that does nothing back in place, so neither pointer becomes null. The
// window does not own the mirrors: one that is destroyed earlier must be taken out here first.
void TFRM_OnlyOutPut::SetMirrors(TCountMirror* panel, TCountMirror* status)
{
    m_Panel = panel ? panel : &g_NoMirror;
    m_Status = status ? status : &g_NoMirror;
}

int TFRM_OnlyOutPut::BuildControls()
{
    try {
        setAutoFillBackground(true);
        auto* lay = new QVBoxLayout(this);
        // Without margins the page reaches the edges of the monitor.
        lay->setContentsMargins(0, 0, 0, 0);
        m_Pages = new QStackedWidget(this);
        lay->addWidget(m_Pages);

        m_Picture = new TProjectPicture(m_Pages);
        m_Picture->UseProgramBackground();
        m_Pages->addWidget(m_Picture);

        m_RichText = new TRichTextArea(m_Pages);
        m_RichText->setFrameShape(QFrame::NoFrame);
        m_RichText->setReadOnly(true);
        // The text is there to be read by the audience; the keyboard stays with the window, where
        // Esc hides it.
        m_RichText->setFocusPolicy(Qt::NoFocus);
        m_Pages->addWidget(m_RichText);

        BuildPanels();
        m_Pages->setCurrentWidget(m_Picture);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_OnlyOutPut::BuildPanels()
{
    using TView = TCountPanelDef::TView;
    const QString expected = QStringLiteral("应到代表:"), present = QStringLiteral("已到代表:"),
                  absent = QStringLiteral("未到代表:");
    // In each row the first text is the caption and the second the point label. The order of the
    // rows is the index used by SetSignRows, SetCaptions and the Apply methods, so it cannot
    // change here alone.
    TCountPanelDef sign;
    sign.Rows = {{expected, QStringLiteral("应到"), 100, 100, kYellow},
                 {present, QStringLiteral("已到"), 50, 25, kLime},
                 {absent, QStringLiteral("未到"), 50, 75, kRed}};
    sign.Start = TView::vBar;
    // The first row is the whole and the other two are its parts. A pie with all three would count
    // each delegate twice, so it starts at the second row, while the whole can serve as the
    // measure of the axis.
    sign.PieFromSecond = true;
    sign.AxisFromFirst = true;

    m_BySeat = new TCountPanel(sign, m_Pages);

    // A copy of the seat panel's settings as they stand here: a change to them above reaches this
    // panel and the key count panel too.
    TCountPanelDef byMember = sign;
    byMember.BottomAxis = true;
    m_ByMember = new TCountPanel(byMember, m_Pages);

    TCountPanelDef keys = sign;
    keys.Rows = {{QStringLiteral("应按代表:"), QStringLiteral("应按:"), 100, 100, kYellow},
                 {QStringLiteral("已按代表:"), QStringLiteral("已按:"), 50, 25, kLime},
                 {QStringLiteral("未按代表:"), QStringLiteral("未按:"), 50, 75, kRed}};
    m_KeyCount = new TCountPanel(keys, m_Pages);

    // Here no row holds the whole: three keys and those who did not press, who come last as
    // SetResultRows expects.
    TCountPanelDef vote;
    vote.Rows = {{QStringLiteral("赞成代表:"), QStringLiteral("赞成"), 60, 60, kLime},
                 {QStringLiteral("弃权代表:"), QStringLiteral("弃权"), 15, 15, kSilver},
                 {QStringLiteral("反对代表:"), QStringLiteral("反对"), 15, 15, kRed},
                 {QStringLiteral("未按代表:"), QStringLiteral("未按"), 10, 10, kBlue}};
    vote.RowHeight = 110;
    vote.Start = TView::vPie;
    vote.PieMarks = false;
    // A start value for the sample numbers. StartVoteDisplay replaces it with an axis made from
    // the total of the vote.
    vote.AxisMax = 70;
    m_VoteResult = new TCountPanel(vote, m_Pages);

    TCountPanelDef rate;
    rate.Rows = {{QStringLiteral("优秀级别:"), QStringLiteral("优秀"), 60, 60, kYellow},
                 {QStringLiteral("良好级别:"), QStringLiteral("良好"), 15, 15, kLime},
                 {QStringLiteral("中等级别:"), QStringLiteral("中等"), 15, 15, kSilver},
                 {QStringLiteral("及格级别:"), QStringLiteral("及格"), 15, 15, kMaroon},
                 {QStringLiteral("较差级别:"), QStringLiteral("较差"), 15, 15, kRed},
                 {QStringLiteral("未按代表:"), QStringLiteral("未按"), 10, 10, kBlue}};
    // Six rows have to fit where a vote has four, so they are lower: 6 times 80 is 480, against 4
    // times 110, which is 440.
    rate.RowHeight = 80;
    rate.FontSize = 50;
    rate.FirstTop = 0;
    rate.Start = TView::vText;
    rate.PieMarks = rate.BarMarks = false;
    rate.AxisMax = 70;
    m_RateResult = new TCountPanel(rate, m_Pages);

    // A stacked widget can turn only to pages it contains, so a new panel must be added to this
    // list as well before ShowPage can bring it up.
    for (TCountPanel* p : {m_BySeat, m_ByMember, m_KeyCount, m_VoteResult, m_RateResult})
        m_Pages->addWidget(p);
}

int TFRM_OnlyOutPut::SetCaptions()
{
    try {
        using L = TLanguage;
        // The place of a text in the list is the index of its row, here and in the helper below,
        // so the lists must follow the row order of BuildPanels.
        auto points = [](TCountPanel* p, std::initializer_list<QString> labels) {
            int i = 0;
            for (const QString& l : labels)
                p->SetPointLabel(i++, l);
        };
        auto captions = [](TCountPanel* p, std::initializer_list<QString> texts) {
            int i = 0;
            for (const QString& t : texts)
                p->SetCaption(i++, t);
        };
        const QString e = Cap(&L::FRM_OnlyOutPut_text1, "应到"), s = Cap(&L::FRM_OnlyOutPut_text2, "已到"),
                      a = Cap(&L::FRM_OnlyOutPut_text3, "未到");
        // Seat and member panels share these labels. The member panel has its row captions from
        // BuildPanels until ApplyByMemberDisplay sets those of a task.
        points(m_BySeat, {e, s, a});
        points(m_ByMember, {e, s, a});
        captions(m_BySeat, {Cap(&L::FRM_OnlyOutPut_text4, "应到代表:"), Cap(&L::FRM_OnlyOutPut_text5, "已到代表:"),
                            Cap(&L::FRM_OnlyOutPut_text6, "未到代表:")});
        captions(m_KeyCount, {Cap(&L::FRM_OnlyOutPut_text7, "应按代表:"), Cap(&L::FRM_OnlyOutPut_text8, "已按代表:"),
                              Cap(&L::FRM_OnlyOutPut_text9, "未按代表:")});
        // These labels are texts of other windows, so changing them in the language table changes
        // them there too.
        points(m_KeyCount, {Cap(&L::FRM_MiniCtrl_text25, "应按:"), Cap(&L::FRM_MiniCtrl_text26, "已按:"),
                            Cap(&L::TFRM_ProposalU_text47, "未按:")});
        captions(m_VoteResult, {Cap(&L::FRM_OnlyOutPut_text14, "赞成代表:"), Cap(&L::FRM_OnlyOutPut_text15, "弃权代表:"),
                                Cap(&L::FRM_OnlyOutPut_text16, "反对代表:"), Cap(&L::FRM_OnlyOutPut_text17, "未按代表:")});
        points(m_VoteResult, {Cap(&L::FRM_OnlyOutPut_text10, "赞成"), Cap(&L::FRM_OnlyOutPut_text11, "弃权"),
                              Cap(&L::FRM_OnlyOutPut_text12, "反对"), Cap(&L::FRM_OnlyOutPut_text13, "未按")});
        captions(m_RateResult,
                 {Cap(&L::FRM_OnlyOutPut_text24, "优秀级别:"), Cap(&L::FRM_OnlyOutPut_text25, "良好级别:"),
                  Cap(&L::FRM_OnlyOutPut_text26, "中等级别:"), Cap(&L::FRM_OnlyOutPut_text27, "及格级别:"),
                  Cap(&L::FRM_OnlyOutPut_text28, "较差级别:"), Cap(&L::FRM_OnlyOutPut_text29, "未按代表:")});
        points(m_RateResult, {Cap(&L::FRM_OnlyOutPut_text18, "优秀"), Cap(&L::FRM_OnlyOutPut_text19, "良好"),
                              Cap(&L::FRM_OnlyOutPut_text20, "中等"), Cap(&L::FRM_OnlyOutPut_text21, "及格"),
                              Cap(&L::FRM_OnlyOutPut_text22, "较差"), Cap(&L::FRM_OnlyOutPut_text23, "未按")});
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- placement ------------------------------------------------------------------

QRect TFRM_OnlyOutPut::TargetGeometry()
{
    // OutputScreen works on plain rectangles and an index, so the live screens are turned into
    // those first.
    std::vector<QRect> screens;
    int primary = 0;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (QScreen* s : all) {
        // Taken before the push, when the size of the list is the index this screen is about to
        // get. Without a match the index stays 0.
        if (s == QGuiApplication::primaryScreen())
            primary = int(screens.size());
        screens.push_back(s->geometry());
    }
    return TScreenPlace::OutputScreen(screens, primary);
}

// Tells whether the rectangle touches the monitor the operator works on: that of the active
// window, or the primary one when no window of the program, or only this one, is active. With the
// operator at x 0 to 1919 and the output starting at 1920 it is false; with a single monitor it is
// true.
bool TFRM_OnlyOutPut::CoversOperator(const QRect& r) const
{
    QWidget* active = QApplication::activeWindow();
    QScreen* s = active && active != this ? active->screen() : QGuiApplication::primaryScreen();
    return s && r.intersects(s->geometry());
}

void TFRM_OnlyOutPut::setVisible(bool visible)
{
    // Every show and hide passes here: the projection messages, Esc, the
    // quick panel's switches.
    const bool was = isVisible();
    if (visible && !was) {
        // Placed before it is shown, so that it does not appear on one monitor and then jump to
        // another. An invalid rectangle leaves the geometry as it was.
        const QRect r = TargetGeometry();
        if (r.isValid())
            setGeometry(r);
        // Each showing starts with both pointers empty, and at most one is set: m_FocusBefore when
        // the screen takes the keyboard, m_KeepFocus when it must not.
        m_FocusBefore = nullptr;
        m_KeepFocus = nullptr;
        if (CoversOperator(r.isValid() ? r : geometry())) {
            // Over the operator's own monitor the keys must reach the
            // screen (Esc hides it), not the window hidden behind it.
            QWidget* active = QApplication::activeWindow();
            // Remembered for the hide, which gives the keyboard back to this window.
            m_FocusBefore = active != this ? active : nullptr;
            QWidget::setVisible(true);
            activateWindow();
            return;
        }
        QWidget* active = QApplication::activeWindow();
        // The screen is on another monitor, so the operator's window should go on receiving keys.
        // Should the window manager activate the screen even so, event hands the focus back to
        // this window.
        m_KeepFocus = active != this ? active : nullptr;
    }
    if (!visible)
        m_KeepFocus = nullptr;
    // The focus goes back only from the screen itself: a window the
    // operator chose meanwhile (the quick panel above it) keeps it.
    const bool focused = QApplication::activeWindow() == this;
    // Whether this window had the focus was read just before, since a hidden window is no longer
    // the active one.
    QWidget::setVisible(visible);
    if (!visible && was && m_FocusBefore) {
        QWidget* back = m_FocusBefore;
        m_FocusBefore = nullptr;
        // The remembered window may have been hidden meanwhile, and a hidden one is not activated.
        if (focused && back->isVisible())
            back->activateWindow();
    }
}

// A hidden window needs no move, because setVisible asks for the place again at the next show.
void TFRM_OnlyOutPut::ScreensChanged()
{
    // A monitor that came, went or changed: the window moves to the monitor
    // it belongs on now, so it never stays on one that is gone.
    if (!isVisible())
        return;
    const QRect r = TargetGeometry();
    // One change of monitors can raise several signals; when the place is already right, nothing
    // is moved.
    if (r.isValid() && r != geometry())
        setGeometry(r);
}

void TFRM_OnlyOutPut::ShowWindow()
{
    // Calling show matters only for a hidden window, but the raise below is needed for a visible
    // one too, as another window may have covered it.
    if (!isVisible())
        show();
    raise();
    // The windows that stay on top (the quick control panel, the status
    // window) stay in front of the screen, also where it covers the only
    // monitor and the window manager puts it above them.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Must come after this window's own raise, which may have put it above them.
    for (QWidget* w : windows)
        if (w != this && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
            w->raise();
}

// The pointer is cleared before the focus goes back, so this happens once per showing: a later
// click on the screen lets it keep the keyboard.
bool TFRM_OnlyOutPut::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && m_KeepFocus) {
        QWidget* back = m_KeepFocus;
        m_KeepFocus = nullptr;
        if (back->isVisible())
            back->activateWindow();
    }
    return TPlxForm::event(e);
}

// --- pages and content --------------------------------------------------------------

void TFRM_OnlyOutPut::ShowPage(QWidget* page)
{
    m_Pages->setCurrentWidget(page);
}

QWidget* TFRM_OnlyOutPut::CurrentPage() const
{
    // The stack does not exist until BuildControls has made it; before that the answer is null.
    return m_Pages ? m_Pages->currentWidget() : nullptr;
}

int TFRM_OnlyOutPut::ShowPicture(const std::string& stream)
{
    ShowPage(m_Picture);
    return m_Picture->Show(stream);   // neither format: the default background, no message
}

int TFRM_OnlyOutPut::ShowRichText(const std::string& stream, int color)
{
    ShowPage(m_RichText);
    return m_RichText->ShowRtf(stream, color);
}

// Kind 1 is a picture and anything else is read as rich text. The result 1 says that the content
// was passed to its page, while 0 means there was none and the page did not change.
int TFRM_OnlyOutPut::ShowContent(const std::string& stream, int kind, int color)
{
    try {
        if (stream.empty())
            return 0;   // the page in front stays
        if (kind == 1)
            ShowPicture(stream);
        else
            ShowRichText(stream, color);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- window procedure ------------------------------------------------------------------

bool TFRM_OnlyOutPut::WndProc(TWinMsgEvent& msg)
{
    try {
        // The live counts only count; anything else shows them first.
        switch (msg.Msg) {
        case plxsign::kSignCounted:
            OneMoreKeySign();
            return true;
        case plxvote::kOneMoreVote:
            OneMoreVote();
            return true;
        case plxvote::kTalliesChanged:
            TalliesChanged();
            return true;
        default:
            if (m_Pending != 0)
                ShowCounts();
            break;
        }
        switch (msg.Msg) {
        case plxproj::kContent: {
            // The message carries a record on the heap, and taking it makes this handler its
            // owner. The unique_ptr frees it on each way out, also when showing it throws, so the
            // sender must not use it afterwards.
            std::unique_ptr<ProjectionContent> rec(reinterpret_cast<ProjectionContent*>(msg.TakeWParam()));
            if (rec) {
                // Set ahead of the content, so the colour changes even when the record is empty
                // and the page in front stays.
                m_RichText->SetBackgroundColor(rec->Color);
                m_RichText->setReadOnly(true);
                ShowContent(rec->Content, rec->Kind, rec->Color);
            }
            ShowWindow();
            return true;
        }
        case plxsignctl::kProjectKeySign:
            ProjectKeySign();
            return true;
        case plxsignctl::kProjectRemoteSign:
            ProjectRemoteSign();
            return true;
        case plxremote::kShowCounts:
            RemoteSignStarted();
            return true;
        // Remote counts take two messages: this one only asks a worker to read, and kRemoteCounted
        // below brings the numbers back.
        case plxremote::kCounts:
            RemoteSignCounts();
            return true;
        case plxlive::kRemoteCounted: {
            // Owned from here on, like the content record above. A message without a record
            // changes nothing.
            std::unique_ptr<tagRemoteCounts> rec(reinterpret_cast<tagRemoteCounts*>(msg.TakeWParam()));
            if (rec)
                ShowRemoteCounts(*rec);
            return true;
        }
        case plxsign::kSignExpected:
            KeySignStarted();
            return true;
        case plxvote::kVoteOpened:
            VoteStarted();
            return true;
        case plxvote::kProjectProcess:
            ProjectProcess();
            return true;
        case plxvote::kProjectResult:
            ProjectResult();
            return true;
        // Unlike kProjectResult, which only turns to the page, this one draws held tallies first.
        case plxvote::kShowResult:
            VoteEnded();
            return true;
        case plxproj::kShowOutput:
            ShowWindow();
            return true;
        case plxproj::kHideOutput:
            // Closing hides the window through setVisible, so the focus goes back there as with
            // any other hide.
            close();
            return true;
        default:
            return false;
        }
    } catch (const std::exception&) {
        // The exception must not reach the event loop; the message is reported as handled.
        return true;
    }
}
