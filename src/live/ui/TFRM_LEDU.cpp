/*
 * Shows the state of a sign-in or a vote in a small frameless window that stays on top. One of six
 * pages is in front; bringing a page forward and filling its labels are separate calls. Window
 * messages bring the name of a unit that signed and the result of a vote, whose page appears after
 * a delay. Unless the operator has chosen a place, the window picks its own at each showing, and
 * if it would cover other windows' controls it docks as a narrow strip at the left edge that opens
 * under the mouse.
 */
#include "TFRM_LEDU.h"

#include "LiveFormsU.h"
#include "TCaptionStripU.h"
#include "TConfigU.h"
#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TFRM_MiniCtrlU.h"
#include "TLanguageU.h"
#include "TProjectionCountsU.h"
#include "TScreenPlaceU.h"
#include "TSignCodesU.h"
#include "TSignCtrlArrangeU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TVotingCodesU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QTextEdit>

#include <algorithm>
#include <cstdlib>
#include <vector>

using plxui::Cap;
using plxui::Q;

namespace {
QFont Arial(int size)
{
    return QFont(QStringLiteral("Arial"), size);
}

QLabel* MakeLabel(QWidget* parent, const QRect& r, int size, Qt::Alignment align, const QString& text = {})
{
    auto* l = new QLabel(parent);
    l->setGeometry(r);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setWordWrap(false);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setObjectName(QStringLiteral("LedText"));
    // The full size is kept with the label, since its font may end up smaller when the text is
    // fitted. SetText starts from it again, so a short text after a long one gets back its full
    // size.
    l->setProperty("plxBasePt", size);
    plxui::SetFittedText(l, text, Arial(size));
    return l;
}

void SetText(QLabel* l, const QString& text)
{
    plxui::SetFittedText(l, text, Arial(l->property("plxBasePt").toInt()));
}

QWidget* MakePanel(QStackedWidget* stack)
{
    auto* p = new QWidget(stack);
    stack->addWidget(p);
    return p;
}

// The primary screen's available area.
QRect PrimaryArea()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

// Screens' available areas with the primary one's index.
std::vector<QRect> Areas(int& primary)
{
    std::vector<QRect> areas;
    primary = 0;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* s : screens) {
        if (s == QGuiApplication::primaryScreen())
            primary = int(areas.size());
        areas.push_back(s->availableGeometry());
    }
    return areas;
}
}

// DockTimer reads the mouse through this object, so assigning another function changes what the
// timer sees.
std::function<QPoint()> TFRM_LED::CursorPos = [] { return QCursor::pos(); };

// The size of the open window. Code that may run while the window is docked must use this, because
// size() then gives the strip.
QSize TFRM_LED::WholeSize()
{
    return {kClientWidth, kClientHeight + TCaptionStrip::kHeight};
}

TFRM_LED::TFRM_LED(QWidget* parent)
    : TPlxForm(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setWindowTitle(QStringLiteral("LED"));
    setAttribute(Qt::WA_StyledBackground, true);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    BuildControls();
    SetCaptions();
    m_DockTimer.setInterval(kDockIntervalMs);
    connect(&m_DockTimer, &QTimer::timeout, this, [this] { DockTimer(); });
    plxwnd::Register(W_LED, this);
}

TFRM_LED::~TFRM_LED()
{
    plxui::UnregisterForm(W_LED, this, FRM_LED);
}

int TFRM_LED::BuildControls()
{
    try {
        // The skin goes first: the rule below is appended to the style sheet read back afterwards,
        // and a skin applied later could replace it.
        TSkinUnit::Apply(g_SkinUnit1, this);
        setFixedSize(WholeSize());

        // Black texts whatever the skin's label colour; no label has a
        // style sheet of its own, so that a text made to fit keeps its font.
        setStyleSheet(styleSheet() + QStringLiteral("\nQLabel#LedText { color: black; background: transparent; }"));

        // The caption strip: title and close; it drags a movable window.
        m_Strip = new TCaptionStrip(this, QStringLiteral("#2b4d7a"));
        m_Strip->SetTitle(QStringLiteral("LED"));
        m_Strip->CanMove = [this] { return Movable(); };
        m_Strip->Dropped = [this] {
            PlacedByOperator();
            StorePlace();
        };

        // Six panels in one frame, one of them in front.
        m_Panels = new QStackedWidget(this);
        m_Panels->setGeometry(10, TCaptionStrip::kHeight + 10, 256, 176);
        m_SignPanel = MakePanel(m_Panels);
        m_VotePanel = MakePanel(m_Panels);
        m_RatePanel = MakePanel(m_Panels);
        m_PassedPanel = MakePanel(m_Panels);
        m_NotPassedPanel = MakePanel(m_Panels);
        m_Text = new QTextEdit(m_Panels);
        m_Text->setReadOnly(true);
        m_Text->setLineWrapMode(QTextEdit::NoWrap);
        m_Panels->addWidget(m_Text);

        // Sign-in: the line, then expected, signed and absent.
        m_Line = MakeLabel(m_SignPanel, QRect(8, 4, 240, 60), 18, Qt::AlignHCenter);
        for (int i = 0; i < 3; ++i) {
            const int top = 65 + i * 35;
            m_SignCaptions[i] = MakeLabel(m_SignPanel, QRect(20, top, 90, 35), 15, Qt::AlignLeft);
            m_SignValues[i] = MakeLabel(m_SignPanel, QRect(110, top, 80, 35), 15, Qt::AlignRight, QStringLiteral("0"));
        }
        // A vote: keys 1 to 3 and not pressed, each with its percentage.
        const int voteTops[4] = {10, 40, 70, 130};
        for (int i = 0; i < 4; ++i) {
            // The row for not pressed stands apart, at 130 where even steps would give 100.
            // LayKeyRows later changes lefts, widths and font, but keeps these tops and heights.
            m_VoteCaptions[i] = MakeLabel(m_VotePanel, QRect(10, voteTops[i], 80, 30), 18, Qt::AlignLeft);
            m_VoteCounts[i] = MakeLabel(m_VotePanel, QRect(90, voteTops[i], 70, 30), 18, Qt::AlignRight);
            m_VotePercents[i] = MakeLabel(m_VotePanel, QRect(160, voteTops[i], 80, 30), 18, Qt::AlignRight);
        }
        // A rating or an election: keys 1 to 5 and not pressed.
        for (int i = 0; i < 6; ++i) {
            const int top = 10 + i * 26;
            m_RateCaptions[i] = MakeLabel(m_RatePanel, QRect(10, top, 80, 26), 18, Qt::AlignLeft);
            m_RateCounts[i] = MakeLabel(m_RatePanel, QRect(90, top, 70, 26), 18, Qt::AlignRight);
            m_RatePercents[i] = MakeLabel(m_RatePanel, QRect(160, top, 80, 26), 18, Qt::AlignRight);
        }
        m_Passed = MakeLabel(m_PassedPanel, QRect(0, 0, 256, 176), 40, Qt::AlignHCenter);
        m_NotPassed = MakeLabel(m_NotPassedPanel, QRect(0, 0, 256, 176), 40, Qt::AlignHCenter);
        m_Panels->setCurrentWidget(m_SignPanel);

        m_Popup = new QMenu(this);
        N1 = m_Popup->addAction(QString(), this, [this] { FixWindow(); });
        N2 = m_Popup->addAction(QString(), this, [this] { LetMove(); });
        N1->setCheckable(true);
        N2->setCheckable(true);

        for (QTimer* t : {&m_PassedTimer, &m_NotPassedTimer}) {
            t->setInterval(kResultDelayMs);
            t->setSingleShot(true);
        }
        connect(&m_PassedTimer, &QTimer::timeout, this, [this] { PassedTimer(); });
        connect(&m_NotPassedTimer, &QTimer::timeout, this, [this] { NotPassedTimer(); });

        if (g_Config) {
            // A fifth of the stored size in whole points: 60 gives 12, and anything under 5 would
            // give 0, so 1 is the least.
            m_Text->setFont(QFont(Q(g_Config->FontNamePath), std::max(1, g_Config->FontSizePath / 5)));
            // 0, 0 is what a first start stores: no place of the operator's.
            int primary = 0;
            const std::vector<QRect> areas = Areas(primary);
            const bool stored = g_Config->LedLeft != 0 || g_Config->LedTop != 0;
            move(stored ? TScreenPlace::KeepReachable(QPoint(g_Config->LedLeft, g_Config->LedTop), size(), areas,
                                                      primary)
                        : TScreenPlace::FirstPlace(size(), areas, primary));
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_LED::SetCaptions()
{
    try {
        using L = TLanguage;
        SetText(m_Line, Cap(&L::FRM_LED_Text0, "") + QLatin1Char('\n') + Cap(&L::FRM_LED_Text_0, ""));
        SetSignCaptions(plxui::LangOr(&L::FRM_LED_Text1, "应到:"), plxui::Lang(&L::FRM_LED_Text2),
                        plxui::LangOr(&L::FRM_LED_Text3, "未到:"));
        // The rows follow the keys: key 1 for, key 2 abstain, key 3 against. The second row
        // therefore holds abstentions, not votes against.
        SetVoteResultCaptions(plxui::LangOr(&L::FRM_LED_Text4, "赞成:"), plxui::LangOr(&L::FRM_LED_Text5, "弃权:"),
                              plxui::LangOr(&L::FRM_LED_Text6, "反对:"), plxui::LangOr(&L::FRM_LED_Text7, "未按:"));
        const std::string rate[6] = {plxui::LangOr(&L::FRM_LED_Text8, "优秀:"), plxui::LangOr(&L::FRM_LED_Text9, "良好:"),
                                     plxui::LangOr(&L::FRM_LED_Text10, "中等:"), plxui::LangOr(&L::FRM_LED_Text11, "及格:"),
                                     plxui::LangOr(&L::FRM_LED_Text12, "较差:"), plxui::LangOr(&L::FRM_LED_Text13, "未按:")};
        SetRateCaptions(rate);
        N1->setText(Cap(&L::FRM_LED_Text20, "固定窗口"));
        N2->setText(Cap(&L::FRM_LED_Text21, "移动窗口"));
        SetText(m_Passed, Cap(&L::FRM_LED_Text14, "通   过"));
        SetText(m_NotPassed, Cap(&L::FRM_LED_Text15, "未通过"));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- place and movability ----------------------------------------------------------

bool TFRM_LED::Movable() const
{
    return g_Config && g_Config->LedIsMove;
}

void TFRM_LED::FormShow()
{
    N2->setChecked(Movable());
    N1->setChecked(!Movable());
}

// Gathers the rectangles this window should keep clear of. Minimised and hidden windows count for
// nothing.
std::vector<QRect> TFRM_LED::OthersControls() const
{
    std::vector<QRect> controls;
    QWidget* output = plxui::FormOf(W_OnlyOutPut);
    QWidget* mini = plxui::FormOf(W_MiniCtrl);
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w == this || w == output || w == mini || !w->isVisible() || w->isMinimized())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            continue;
        // Boxes, dialogs and modal windows come above it, and so do the
        // windows that stay on top.
        if (w->isModal() || (w->windowFlags() & Qt::WindowStaysOnTopHint))
            continue;
        const std::vector<QRect> own = plxui::ControlPlaces(w);
        controls.insert(controls.end(), own.begin(), own.end());
    }
    // The quick panel where it docks and opens, shown or not.
    if (mini)
        controls.emplace_back(mini->pos(), TFRM_MiniCtrl::WholeSize());
    return controls;
}

void TFRM_LED::GoToFirstPlace()
{
    if (!g_Config || g_Config->LedLeft != 0 || g_Config->LedTop != 0)
        return;
    int primary = 0;
    const std::vector<QRect> areas = Areas(primary);
    const std::vector<QRect> controls = OthersControls();
    m_PlacedByProgram = true;
    m_SteppedAside = false;
    m_DockTimer.stop();
    // WholeSize, not size(): the window may still be docked from its last showing.
    const QRect first(TScreenPlace::FirstPlace(WholeSize(), areas, primary, controls), WholeSize());
    if (TScreenPlace::Covered(first, controls) == 0)
        PlaceFrame(first);
    else
        StepAside();
}

// Chooses a height for the docked strip at the left edge of the primary screen. Take room from 0
// to 1040, a window 240 high and a control from 700 to 1039 across the strip. The heights are 0,
// 800, 800 and 460: below the control would be 1040, which is clamped to 800, and above it 700 -
// 240 = 460. Strips at 0 and 460 cover nothing, and 460 wins because it is 340 from the foot of
// the room against 800.
void TFRM_LED::StepAside()
{
    const QRect area = PrimaryArea();
    if (area.isEmpty())
        return;
    const std::vector<QRect> controls = OthersControls();
    const int h = WholeSize().height();
    // If the room is lower than the window, bottom equals top and every height comes out as top.
    const int top = area.top(), bottom = std::max(top, area.y() + area.height() - h);
    auto within = [&](int y) { return std::max(top, std::min(y, bottom)); };
    auto strip = [&](int y) { return QRect(area.left(), y, TScreenPlace::kDockStrip, h); };
    // The heights to weigh: the room's ends and each edge of a control;
    // of those whose strip covers the least, the nearest to the foot of
    // the room, where the window first opens.
    std::vector<int> ys = {top, bottom};
    for (const QRect& c : controls) {
        // QRect's bottom() is the last row inside, so 1 more starts just below the control, while
        // top() - h ends just above it.
        ys.push_back(within(c.bottom() + 1));
        ys.push_back(within(c.top() - h));
    }
    int best = bottom;
    long long least = TScreenPlace::Covered(strip(bottom), controls);
    for (int y : ys) {
        const long long covered = TScreenPlace::Covered(strip(y), controls);
        if (covered < least || (covered == least && std::abs(y - bottom) < std::abs(best - bottom))) {
            least = covered;
            best = y;
        }
    }
    m_SteppedAside = true;
    PlaceFrame(strip(best));
    m_DockTimer.start();
}

// Read from the width, with no flag of its own, so it cannot disagree with what is on the screen.
bool TFRM_LED::Docked() const
{
    return width() == TScreenPlace::kDockStrip;
}

// Changes between strip and whole window. The size is pinned by setFixedSize, so a plain resize
// would be held at the old size; the pin itself has to be changed.
void TFRM_LED::PlaceFrame(const QRect& frame)
{
    // Docked, only its strip is on the screen; the controls keep their
    // places and show again as it opens.
    if (frame.size() != size())
        setFixedSize(frame.size());
    move(frame.topLeft());
}

// Opens at the same top left corner, so the window grows to the right out of its strip.
void TFRM_LED::FormMouseMove()
{
    if (m_SteppedAside && Docked())
        PlaceFrame(QRect(pos(), WholeSize()));
}

// Folds the opened window back to its strip once the mouse has left; FormMouseMove does the
// opening. The timer keeps running while docked and then does nothing.
void TFRM_LED::DockTimer()
{
    // Not while its menu is open: the mouse is on the menu then.
    if (!m_SteppedAside || Docked() || !isVisible() || m_Popup->isVisible())
        return;
    // The bounds belong to the window, as the quick panel's do.
    const QRect f = frameGeometry();
    const QPoint c = CursorPos();
    // QRect's right() is one less than left plus width. For a window 200 wide at 0 it is 199, so x
    // = 200 still counts as inside and 201 docks it.
    if (c.x() >= f.left() && c.x() <= f.right() + 1 && c.y() >= f.top() && c.y() <= f.bottom() + 1)
        return;
    PlaceFrame(QRect(pos(), QSize(TScreenPlace::kDockStrip, WholeSize().height())));
}

// Works one way: once aside, the window stays a docking one until the next showing or until the
// operator places it, even if the other window closes.
void TFRM_LED::CheckCovering()
{
    if (!isVisible() || !m_PlacedByProgram || m_SteppedAside)
        return;
    if (TScreenPlace::Covered(frameGeometry(), OthersControls()) > 0)
        StepAside();
}

// Ends the automatic placing. A docked window opens first, at the same corner, so the place stored
// next is that of a whole window.
void TFRM_LED::PlacedByOperator()
{
    m_PlacedByProgram = false;
    m_DockTimer.stop();
    if (m_SteppedAside) {
        m_SteppedAside = false;
        PlaceFrame(QRect(pos(), WholeSize()));
    }
}

bool TFRM_LED::eventFilter(QObject* watched, QEvent* e)
{
    // Installed on the application while the window is shown: every event
    // passes here, so the cheap tests come first.
    switch (e->type()) {
    // Without mouse tracking a widget gets moves only while a button is held, so entering is what
    // normally opens the strip.
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (m_SteppedAside && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this)
            FormMouseMove();
        break;
    case QEvent::Show:
        // Another window came up: looked at once it is in place.
        if (watched != this && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() &&
            m_PlacedByProgram && !m_SteppedAside && !m_CheckQueued) {
            m_CheckQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_CheckQueued = false;
                CheckCovering();
            });
        }
        break;
    default:
        break;
    }
    return TPlxForm::eventFilter(watched, e);
}

void TFRM_LED::setVisible(bool visible)
{
    // The place is settled before the window appears, so it does not jump; showing it again while
    // visible leaves it where it is.
    if (visible && !isVisible())
        GoToFirstPlace();
    TPlxForm::setVisible(visible);
}

void TFRM_LED::showEvent(QShowEvent* e)
{
    FormShow();
    // Filtering the whole application costs time on each event, so it lasts only from here to
    // hideEvent.
    qApp->installEventFilter(this);
    TPlxForm::showEvent(e);
}

void TFRM_LED::hideEvent(QHideEvent* e)
{
    qApp->removeEventFilter(this);
    m_DockTimer.stop();
    TPlxForm::hideEvent(e);
}

// A window dropped at exactly 0, 0 reads as never placed, and the program chooses again at the
// next showing.
void TFRM_LED::StorePlace()
{
    if (!g_Config)
        return;
    g_Config->LedTop = y();
    g_Config->LedLeft = x();
    g_Config->WriteLedTop(g_Config->LedTop);
    g_Config->WriteLedLeft(g_Config->LedLeft);
}

// Fixes the window where it stands now. PlacedByOperator comes first, so that the window is whole
// and out of automatic docking before its place is read.
void TFRM_LED::FixWindow()
{
    if (!g_Config)
        return;
    PlacedByOperator();
    g_Config->LedTop = y();
    g_Config->LedLeft = x();
    g_Config->LedIsMove = false;
    g_Config->WriteLedTop(g_Config->LedTop);
    g_Config->WriteLedLeft(g_Config->LedLeft);
    g_Config->WriteLedIsMove(false);
    N1->setChecked(true);
    N2->setChecked(false);
}

// Stores the present place as well, so the program stops choosing it even before the first drag.
void TFRM_LED::LetMove()
{
    if (!g_Config)
        return;
    PlacedByOperator();
    g_Config->LedTop = y();
    g_Config->LedLeft = x();
    g_Config->LedIsMove = true;
    g_Config->WriteLedTop(g_Config->LedTop);
    g_Config->WriteLedLeft(g_Config->LedLeft);
    g_Config->WriteLedIsMove(true);
    N2->setChecked(true);
    N1->setChecked(false);
}

void TFRM_LED::contextMenuEvent(QContextMenuEvent* e)
{
    // popup() returns at once, unlike exec(), so DockTimer goes on running under the open menu and
    // has to test for it.
    m_Popup->popup(e->globalPos());
    e->accept();
}

int TFRM_LED::SetDisplayFont(unsigned size, const std::string& name)
{
    try {
        QFont f = m_Text->font();
        if (!name.empty())
            f.setFamily(Q(name));
        f.setPointSize(std::max(1, int(size / 5)));   // a fifth, truncated
        m_Text->setFont(f);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- panels --------------------------------------------------------------------------

void TFRM_LED::ShowPanel(QWidget* panel)
{
    m_Panels->setCurrentWidget(panel);
}

QWidget* TFRM_LED::CurrentPanel() const
{
    return m_Panels->currentWidget();
}

void TFRM_LED::SetLine(const QString& text)
{
    SetText(m_Line, text);
}

int TFRM_LED::ShowSignPanel()
{
    try {
        // A name still waiting would otherwise overwrite the opening line with the next counts.
        m_PendingName.clear();
        SetLine(Cap(&TLanguage::FRM_LED_Text0, "") + QLatin1Char('\n') + Cap(&TLanguage::FRM_LED_Text_0, ""));
        ShowPanel(m_SignPanel);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_LED::ShowVoteResultPanel()
{
    ShowPanel(m_VotePanel);
    return 1;
}

int TFRM_LED::ShowRateResultPanel()
{
    ShowPanel(m_RatePanel);
    return 1;
}

void TFRM_LED::PassedTimer()
{
    m_PassedTimer.stop();
    ShowPanel(m_PassedPanel);
}

void TFRM_LED::NotPassedTimer()
{
    m_NotPassedTimer.stop();
    ShowPanel(m_NotPassedPanel);
}

// Each message starts the full delay anew, so the result page comes after the last one.
void TFRM_LED::VotePassed()
{
    m_PassedTimer.stop();
    m_PassedTimer.start();
}

void TFRM_LED::VoteNotPassed()
{
    m_NotPassedTimer.stop();
    m_NotPassedTimer.start();
}

// --- counts ----------------------------------------------------------------------------

int TFRM_LED::ShowSignCounts(int expected, int signedIn, int absent)
{
    try {
        // A negative count cast to unsigned would become a huge one and spoil the percentage, so
        // it is kept as 0. The labels show the numbers as given.
        m_Expected = expected > 0 ? u32(expected) : 0;
        m_Signed = signedIn > 0 ? u32(signedIn) : 0;
        const int values[3] = {expected, signedIn, absent};
        for (int i = 0; i < 3; ++i)
            SetText(m_SignValues[i], QString::number(values[i]));
        // The name is written again just once, with the percentage that includes this key; later
        // counts leave the line alone.
        if (!m_PendingName.isEmpty()) {
            WriteLine();
            m_PendingName.clear();
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_LED::SetSignCaptions(const std::string& expected, const std::string& signedIn, const std::string& absent)
{
    try {
        const std::string texts[3] = {expected, signedIn, absent};
        for (int i = 0; i < 3; ++i)
            SetText(m_SignCaptions[i], Q(texts[i]));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Writes the name at once with the counts of before and keeps it for ShowSignCounts. With 9 of 20
// signed the line first reads 45%, and after the counts of 10 arrive, 50%. Returns 0 when the unit
// has no name.
int TFRM_LED::SignLine(unsigned unit)
{
    try {
        std::string name;
        if (!g_SignCtrlArrange || g_SignCtrlArrange->UnitMemberName(unit, name) <= 0 || name.empty())
            return 0;   // the line stays as it was
        // The counts that include this key follow from the output screen;
        // the line is written again with them.
        m_PendingName = Q(name);
        WriteLine();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_LED::WriteLine()
{
    const u32 p = TProjectionCounts::HalfEvenPercent(m_Signed, m_Expected);
    SetLine(m_PendingName + QLatin1Char(' ') + Q(plxui::Lang(&TLanguage::FRM_LED_Text16)) + QLatin1Char('\n') +
            Cap(&TLanguage::FRM_LED_Text17, "已到") + QString::number(p) + QLatin1Char('%'));
}

void TFRM_LED::LayKeyRows(QLabel* const* captions, QLabel* const* counts, QLabel* const* percents, int rows)
{
    // One font for the whole panel: the largest, up to the panel's 18
    // points, at which the widest caption, count and percentage of any row
    // stand side by side with a clear gap between them. The counts are
    // measured at least as three-digit counts, so that the panel does not
    // change its font while a meeting's counts grow.
    constexpr int kLeft = 6, kGap = 12, kSpare = 6, kMaxPt = 18, kMinPt = 8;
    const int room = m_Panels->width() - 2 * kLeft;
    QStringList counted = {QStringLiteral("888") + Q(plxui::Lang(&TLanguage::FRM_LED_Text18)),
                           QStringLiteral("888") + Q(plxui::Lang(&TLanguage::FRM_LED_Text19))};
    for (int i = 0; i < rows; ++i)
        counted << counts[i]->text();
    int pt = kMaxPt, capW = 0, cntW = 0, pctW = 0;
    // At 8 points the loop ends whether or not the row fits. Widths of 80, 70 and 60 need 210 + 24
    // = 234 of the 244 there are and pass; 100, 90 and 60 need 274 and go a point smaller.
    for (;; --pt) {
        const QFontMetrics fm(Arial(pt));
        capW = cntW = 0;
        for (int i = 0; i < rows; ++i)
            capW = std::max(capW, fm.horizontalAdvance(captions[i]->text()));
        for (const QString& t : counted)
            cntW = std::max(cntW, fm.horizontalAdvance(t));
        pctW = fm.horizontalAdvance(QStringLiteral("100%"));
        capW += kSpare;
        cntW += kSpare;
        pctW += kSpare;
        if (pt == kMinPt || capW + cntW + pctW + 2 * kGap <= room)
            break;
    }
    for (int i = 0; i < rows; ++i) {
        const int top = captions[i]->y(), h = captions[i]->height();
        captions[i]->setGeometry(kLeft, top, capW, h);
        percents[i]->setGeometry(kLeft + room - pctW, top, pctW, h);
        // Counts and percentages are laid from the right, so spare room falls between caption and
        // count. With widths 80, 70 and 60 the percentage starts at 6 + 244 - 60 = 190, the count
        // at 190 - 12 - 70 = 108, and the caption ends at 86.
        counts[i]->setGeometry(kLeft + room - pctW - kGap - cntW, top, cntW, h);
        for (QLabel* l : {captions[i], counts[i], percents[i]})
            l->setFont(Arial(pt));
    }
}

// Fills one page of key rows. The label arrays need keys + 1 entries, the last for not pressed,
// and values needs keys entries. The floor flag picks the rounding: 3 of 8 is 37.5, shown as 37
// with it and 38 without.
void TFRM_LED::WriteKeys(QLabel* const* counts, QLabel* const* percents, int keys, const u32* values,
                         u32 notPressed, u32 base, bool floor)
{
    // A count of one takes the word for one ("1 vote"), where the language
    // has one of its own.
    auto counted = [](u32 n, plxui::TText many, plxui::TText one) {
        const std::string word = plxui::Lang(many);
        // Only exactly 1 takes the singular; 0 takes the plural, and a missing singular falls back
        // to the plural word.
        return QString::number(n) + Q(n == 1 ? plxui::LangOr(one, word.c_str()) : word);
    };
    auto percent = [&](u32 n) {
        return QString::number(floor ? TProjectionCounts::FloorPercent(n, base)
                                     : TProjectionCounts::HalfEvenPercent(n, base)) + QLatin1Char('%');
    };
    for (int k = 0; k < keys; ++k) {
        counts[k]->setText(counted(values[k], &TLanguage::FRM_LED_Text18, &TLanguage::FRM_LED_Text22));
        percents[k]->setText(percent(values[k]));
    }
    counts[keys]->setText(counted(notPressed, &TLanguage::FRM_LED_Text19, &TLanguage::FRM_LED_Text23));
    percents[keys]->setText(percent(notPressed));
    // Last, because the widths are measured from the texts just set. Any array other than
    // m_VoteCounts is taken for the rating page, so a further page would need its own case.
    LayKeyRows(counts == m_VoteCounts ? m_VoteCaptions : m_RateCaptions, counts, percents, keys + 1);
}

int TFRM_LED::ShowVoteResult(u32 key1, u32 key2, u32 key3, u32 notPressed, u32 base)
{
    try {
        const u32 keys[3] = {key1, key2, key3};
        WriteKeys(m_VoteCounts, m_VotePercents, 3, keys, notPressed, base, false);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_LED::SetVoteResultCaptions(const std::string& key1, const std::string& key2, const std::string& key3,
                                    const std::string& notPressed)
{
    try {
        const std::string texts[4] = {key1, key2, key3, notPressed};
        for (int i = 0; i < 4; ++i)
            m_VoteCaptions[i]->setText(Q(texts[i]));
        LayKeyRows(m_VoteCaptions, m_VoteCounts, m_VotePercents, 4);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_LED::ShowRateResult(const u32 keys[5], u32 notPressed, u32 base)
{
    try {
        // Rounded down, so the shares can add up to less than 100: three keys with 1 of 3 each
        // show 33%, in all 99.
        WriteKeys(m_RateCounts, m_RatePercents, 5, keys, notPressed, base, true);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Needs six texts: keys 1 to 5 in order, then not pressed.
int TFRM_LED::SetRateCaptions(const std::string captions[6])
{
    try {
        for (int i = 0; i < 6; ++i)
            m_RateCaptions[i]->setText(Q(captions[i]));
        LayKeyRows(m_RateCaptions, m_RateCounts, m_RatePercents, 6);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- window procedure --------------------------------------------------------------------

bool TFRM_LED::WndProc(TWinMsgEvent& msg)
{
    // An exception must not leave through the message handling, so it ends here and the message
    // counts as handled.
    try {
        switch (msg.Msg) {
        case plxsign::kSignCounted:
            SignLine(unsigned(msg.WParam));
            return true;
        case plxvote::kPassed:
            VotePassed();
            return true;
        case plxvote::kNotPassed:
            VoteNotPassed();
            return true;
        default:
            return false;
        }
    } catch (const std::exception&) {
        return true;
    }
}
