/*
 * Builds the always-on-top control window with its three tabs, keeps its labels and lists current,
 * and docks it to a screen edge. The constructor lays out the controls, writes their captions,
 * starts the dock timer and only then registers the window. After that, window messages pass
 * through WndProc, which refills a list, switches between running and idle, or brings another
 * count panel to the front. Counts come in through the Show methods, which only write labels. The
 * timer shrinks the frame and mouse events seen by the event filter open it again, both through
 * PlaceFrame, with m_MouseSeen holding the timer back after each show.
 */
#include "TFRM_MiniCtrlU.h"

#include "TCaptionStripU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TProjectionCodesU.h"
#include "TProcFormU.h"
#include "TProposalOptU.h"
#include "TScreenPlaceU.h"
#include "TSignCodesU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TVotingCodesU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TFRM_MiniCtrl* FRM_MiniCtrl = nullptr;

using plxui::Cap;
using plxui::Q;

// Read afresh on each call, in global screen coordinates, the same space as frameGeometry().
std::function<QPoint()> TFRM_MiniCtrl::CursorPos = [] { return QCursor::pos(); };
// Takes the full screen geometry, not the work area that FormShow uses. With no primary screen the
// width is 0.
std::function<int()> TFRM_MiniCtrl::ScreenWidth = [] {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
};
std::function<void()> TFRM_MiniCtrl::RunDetailSave = [] {
    // Leaving the tab saves without being asked: only a failure is told.
    TProcForm::MarkNextShowUnasked(W_SaveSignDetailProc);
    // The mark applies to the next show, so it has to be set before this call.
    plxui::ShowFormModal(W_SaveSignDetailProc);
};

namespace {
// Widths in pixels, chosen against the 217 of the client area: page margins take 8 and group
// margins 12, which leaves at most 197 for one wide button or for two of 80 side by side.
constexpr int kButtonWide = 175;
constexpr int kButton = 80;
// The caption column gets the rest of the row, at most 217 - 8 - 100 = 109 pixels.
constexpr int kValueWidth = 100;

QFont Arial(int size)
{
    return QFont(QStringLiteral("Arial"), size);
}

// Starts from the base size kept in the label's plxBasePt property, not from its present font, so
// a label made smaller for a long text gets its size back for a short one. A label without the
// property would yield size 0, so only labels made by CountRows belong here.
void SetLabel(QLabel* l, const QString& text)
{
    plxui::SetFittedText(l, text, Arial(l->property("plxBasePt").toInt()));
}

void SetLabel(QLabel* l, const std::string& text)
{
    SetLabel(l, Q(text));
}

void SetButton(QPushButton* b, const QString& text)
{
    // b->width() is right even before the first layout, because setFixedWidth has already resized
    // the button. The 26 are the two paddings of 12 plus 2 spare, so a button of 80 leaves 54 for
    // its text and one of 175 leaves 149.
    b->setText(text);
    // The skins pad a button's caption by 12 pixels on either side.
    plxui::FitText(b, text, b->width() - 26);
}
}

TFRM_MiniCtrl::TFRM_MiniCtrl(QWidget* parent)
    : TPlxForm(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setWindowTitle(QStringLiteral("快捷控制"));
    // A plain QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    // SetCaptions writes through the control pointers stored here, so this call has to come first.
    BuildControls();
    SetCaptions();
    m_DockTimer.setInterval(kDockIntervalMs);
    connect(&m_DockTimer, &QTimer::timeout, this, [this] { DockTimer(); });
    // Runs for the panel's whole life, also while it is hidden.
    m_DockTimer.start();
    plxwnd::Register(W_MiniCtrl, this);
}

TFRM_MiniCtrl::~TFRM_MiniCtrl()
{
    plxui::UnregisterForm(W_MiniCtrl, this, FRM_MiniCtrl);
}

// --- layout ------------------------------------------------------------------------

int TFRM_MiniCtrl::BuildControls()
{
    try {
        // The skin goes first, because the label rules below are appended to the style sheet it
        // leaves and have to come after its own rules.
        TSkinUnit::Apply(g_SkinUnit3, this);
        setFixedSize(WholeSize());

        // Captions black and values red whatever the skin's label colour; no
        // label has a style sheet of its own, so that a text made to fit
        // keeps its font.
        setStyleSheet(styleSheet() + QStringLiteral("\nQLabel#MiniCaption { color: black; background: transparent; }"
                                                    "\nQLabel#MiniValue { color: red; background: transparent; }"));
        m_Strip = new TCaptionStrip(this, QStringLiteral("#17706a"));
        // Gets the position a drag asks for and returns the one to use. The screen is looked up
        // under that point. A point on no screen, such as one left of the leftmost edge, falls
        // back to the primary screen, and with no screen at all the position is used unchanged.
        m_Strip->Place = [this](const QPoint& to) {
            QScreen* s = QGuiApplication::screenAt(to);
            if (!s)
                s = QGuiApplication::primaryScreen();
            return s ? TScreenPlace::Snap(to, frameGeometry().size(), s->geometry()) : to;
        };

        m_Pages = new QTabWidget(this);
        // Placed by coordinates and not by a layout, so shrinking the window to a strip clips the
        // pages instead of squeezing them.
        m_Pages->setGeometry(0, TCaptionStrip::kHeight, kClientWidth, kClientHeight);
        // Three tabs of 60 pixels, whatever padding the skin gives a tab.
        m_Pages->tabBar()->setStyleSheet(
            QStringLiteral("QTabBar::tab { width: 60px; padding-left: 2px; padding-right: 2px; }"));
        // With 2 pixels of padding on either side a tab takes 64, so three take 192 of the 217 and
        // need no scrolling, unless a skin adds wide margins.
        m_Pages->tabBar()->setUsesScrollButtons(false);
        // The order added here is the tab index used throughout: 0 projection, 1 sign-in, 2 votes.
        // The group and show/hide button arrays use the same index.
        m_Pages->addTab(BuildProjectionTab(), QString());
        m_Pages->addTab(BuildSignTab(), QString());
        m_Pages->addTab(BuildVoteTab(), QString());
        m_Pages->setCurrentIndex(0);
        // Connected last, because adding the first tab to an empty QTabWidget already emits
        // currentChanged, and PageChange would then run on a half-built panel.
        connect(m_Pages, &QTabWidget::currentChanged, this, [this](int i) { PageChange(i); });

        ShowSignIdle();
        ShowVoteIdle();
        // Set after the idle calls so that this state is the one that stays: no task or proposal
        // has been listed yet.
        m_BtnStartSign->setEnabled(false);
        m_BtnStartVote->setEnabled(false);
        ShowKeyCountPanel();
        // Has to follow the building of the tabs, since it reaches only the child widgets that
        // exist at this moment.
        WatchMouse(this);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Stores the labels of row i in captions[i] and values[i], so both arrays need at least that many
// entries. The labels belong to the returned panel, and the arrays only point at them.
QWidget* TFRM_MiniCtrl::CountRows(QWidget* parent, QLabel** captions, QLabel** values, int rows, int rowHeight,
                                  int fontSize, const char* value)
{
    // A caption column and a value column 100 pixels wide on the right, one
    // row per count, each row as high as it may be up to its design height.
    auto* panel = new QWidget(parent);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int i = 0; i < rows; ++i) {
        auto make = [&](const char* name) {
            auto* l = new QLabel(panel);
            l->setObjectName(QString::fromLatin1(name));
            l->setAlignment(Qt::AlignCenter);
            l->setWordWrap(false);
            l->setMaximumHeight(rowHeight);
            // Serves twice: as the size every fitting starts from, and as the mark by which
            // eventFilter knows a count label.
            l->setProperty("plxBasePt", fontSize);
            // A panel behind another is laid out only when it comes to the
            // front: its texts are fitted again to the width they get then.
            l->installEventFilter(this);
            return l;
        };
        captions[i] = make("MiniCaption");
        values[i] = make("MiniValue");
        // Fixed before the first text is written below, so that text is fitted to the final 100
        // pixels and not to a new widget's default width.
        values[i]->setFixedWidth(kValueWidth);
        grid->addWidget(captions[i], i, 0);
        grid->addWidget(values[i], i, 1);
        grid->setRowStretch(i, 1);
        SetLabel(values[i], QString::fromLatin1(value));
    }
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(rows, 0);
    return panel;
}

// Adds two groups below what the tab already holds: an empty control group, which the calling
// builder fills through GroupLayout afterwards, and one with the show and hide buttons.
void TFRM_MiniCtrl::SwitchGroup(QWidget* tab, int index)
{
    // The cast relies on PageLayout having given the tab its QVBoxLayout, so call that first.
    auto* lay = static_cast<QVBoxLayout*>(tab->layout());
    m_GrpControl[index] = new QGroupBox(tab);
    m_GrpControl[index]->setFixedHeight(140);
    lay->addWidget(m_GrpControl[index]);
    m_GrpSwitch[index] = new QGroupBox(tab);
    m_GrpSwitch[index]->setFixedHeight(50);
    auto* row = new QHBoxLayout(m_GrpSwitch[index]);
    row->setContentsMargins(6, 4, 6, 4);
    m_BtnShow[index] = new QPushButton(m_GrpSwitch[index]);
    m_BtnHide[index] = new QPushButton(m_GrpSwitch[index]);
    for (QPushButton* b : {m_BtnShow[index], m_BtnHide[index]}) {
        b->setFixedWidth(kButton);
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    // The three pairs of buttons run the same two commands, so the handlers need no tab index.
    connect(m_BtnShow[index], &QPushButton::clicked, this, [this] { ShowProjection(); });
    connect(m_BtnHide[index], &QPushButton::clicked, this, [this] { HideProjection(); });
    lay->addWidget(m_GrpSwitch[index]);
}

namespace {
QPushButton* Button(QWidget* parent, int width, QObject* ctx, const std::function<void()>& act)
{
    auto* b = new QPushButton(parent);
    b->setFixedWidth(width);
    b->setAutoDefault(false);
    // With ctx as the context object the connection ends when ctx is destroyed, so the captured
    // action cannot run on a dead panel. The inner lambda drops the checked flag that clicked
    // carries.
    QObject::connect(b, &QPushButton::clicked, ctx, [act] { act(); });
    return b;
}

QVBoxLayout* PageLayout(QWidget* tab)
{
    auto* lay = new QVBoxLayout(tab);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(2);
    return lay;
}

QVBoxLayout* GroupLayout(QGroupBox* g)
{
    auto* lay = new QVBoxLayout(g);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(4);
    return lay;
}

// The row has no parent yet; the caller has to pass it to addLayout, which takes ownership.
QHBoxLayout* Pair(QPushButton* a, QPushButton* b)
{
    auto* row = new QHBoxLayout();
    row->addWidget(a);
    row->addWidget(b);
    return row;
}
}

QWidget* TFRM_MiniCtrl::BuildProjectionTab()
{
    auto* tab = new QWidget(m_Pages);
    auto* lay = PageLayout(tab);
    m_lvProject = new TFRM_MemberGupListView(tab);
    m_lvProject->SetTickBoxes(false);
    // SetCaptions renames these columns by position, 0 and 1, so their order has to match it.
    m_lvProject->AddColumn("编号", 60);
    m_lvProject->AddColumn("标题", 150);
    // g_AppPath is joined without a separator and so has to end in one.
    m_lvProject->SetImages({QIcon(plxui::LoadPicture(g_AppPath + "Images/Ico_Command.bmp", true))});
    m_lvProject->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvProject->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvProject->setSelectionMode(QAbstractItemView::SingleSelection);
    // The stretch of 1 gives the list all the height that the two groups, fixed at 140 and 50,
    // leave over.
    lay->addWidget(m_lvProject, 1);
    SwitchGroup(tab, 0);
    auto* g = GroupLayout(m_GrpControl[0]);
    m_BtnOutput = Button(m_GrpControl[0], kButtonWide, this, [this] { OutputProjectFile(); });
    g->addWidget(m_BtnOutput, 0, Qt::AlignHCenter);
    g->addStretch(1);
    return tab;
}

QWidget* TFRM_MiniCtrl::BuildSignTab()
{
    auto* tab = new QWidget(m_Pages);
    auto* lay = PageLayout(tab);
    lay->addWidget(CountRows(tab, m_SignCaptions, m_SignValues, 3, 60, 10, "0"), 1);
    SwitchGroup(tab, 1);
    auto* g = GroupLayout(m_GrpControl[1]);
    m_cbTask = new QComboBox(m_GrpControl[1]);
    TSkinUnit::Apply(g_SkinUnit2, m_cbTask);
    // activated comes from the operator's choice and not from changes made in code, so refilling
    // the combo does not run the handler. CloseComboLists emits it by hand for the same handler.
    connect(m_cbTask, &QComboBox::activated, this, [this] { TaskComboChange(); });
    g->addWidget(m_cbTask);
    m_BtnStartSign = Button(m_GrpControl[1], kButton, this, [this] { StartKeySign(); });
    m_BtnEndSign = Button(m_GrpControl[1], kButton, this, [this] { EndKeySign(); });
    g->addLayout(Pair(m_BtnStartSign, m_BtnEndSign));
    m_BtnProjectSign = Button(m_GrpControl[1], kButtonWide, this, [this] { ProjectSignIn(); });
    g->addWidget(m_BtnProjectSign, 0, Qt::AlignHCenter);
    g->addStretch(1);
    return tab;
}

QWidget* TFRM_MiniCtrl::BuildVoteTab()
{
    auto* tab = new QWidget(m_Pages);
    auto* lay = PageLayout(tab);
    // The three count panels lie on top of each other, one in front.
    auto* counts = new QWidget(tab);
    m_CountStack = new QStackedLayout(counts);
    // Zero counts until a vote has run, as the sign-in tab shows.
    m_KeyPanel = CountRows(counts, m_KeyCaptions, m_KeyValues, 3, 60, 10, "0");
    // The row counts 3, 4 and 6 have to equal the sizes of the label arrays in the header. Row
    // height falls as rows are added, so the panels need at most 180, 200 and 180 pixels.
    m_VotePanel = CountRows(counts, m_VoteCaptions, m_VoteValues, 4, 50, 12, "0");
    m_RatePanel = CountRows(counts, m_RateCaptions, m_RateValues, 6, 30, 12, "0");
    for (QWidget* p : {m_KeyPanel, m_VotePanel, m_RatePanel})
        m_CountStack->addWidget(p);
    lay->addWidget(counts, 1);
    SwitchGroup(tab, 2);
    auto* g = GroupLayout(m_GrpControl[2]);
    m_cbProposal = new QComboBox(m_GrpControl[2]);
    TSkinUnit::Apply(g_SkinUnit2, m_cbProposal);
    connect(m_cbProposal, &QComboBox::activated, this, [this] { ProposalComboChange(); });
    g->addWidget(m_cbProposal);
    m_BtnStartVote = Button(m_GrpControl[2], kButton, this, [this] { StartVote(); });
    m_BtnEndVote = Button(m_GrpControl[2], kButton, this, [this] { EndVote(); });
    g->addLayout(Pair(m_BtnStartVote, m_BtnEndVote));
    m_BtnProcess = Button(m_GrpControl[2], kButton, this, [this] { ProjectProcess(); });
    m_BtnResult = Button(m_GrpControl[2], kButton, this, [this] { ProjectResult(); });
    g->addLayout(Pair(m_BtnProcess, m_BtnResult));
    m_BtnRelated = Button(m_GrpControl[2], kButtonWide, this, [this] { ProjectRelated(); });
    g->addWidget(m_BtnRelated, 0, Qt::AlignHCenter);
    return tab;
}

// Only writes texts and creates nothing, so it can run again after a change of language. Each text
// is named by a pointer to a TLanguage member, with a Chinese default beside it.
int TFRM_MiniCtrl::SetCaptions()
{
    try {
        using L = TLanguage;
        const QString title = Cap(&L::FRM_MiniCtrl_text1, "快捷控制");
        setWindowTitle(title);
        m_Strip->SetTitle(title);
        m_Pages->setTabText(0, Cap(&L::FRM_MiniCtrl_text2, "投影"));
        m_Pages->setTabText(1, Cap(&L::FRM_MiniCtrl_text3, "签到"));
        m_Pages->setTabText(2, Cap(&L::FRM_MiniCtrl_text4, "议案"));
        m_lvProject->SetColumnCaption(0, plxui::LangOr(&L::FRM_MiniCtrl_text20, "编号"));
        m_lvProject->SetColumnCaption(1, plxui::LangOr(&L::FRM_MiniCtrl_text21, "标题"));
        // Every tab's groups in the interface language.
        for (int i = 0; i < 3; ++i) {
            m_GrpControl[i]->setTitle(Cap(&L::FRM_MiniCtrl_text37, "控制"));
            m_GrpSwitch[i]->setTitle(Cap(&L::FRM_MiniCtrl_text38, "投影开关"));
        }
        SetButton(m_BtnOutput, Cap(&L::FRM_MiniCtrl_text5, "输出投影文件"));
        // Each tab has its own language entries for the same two buttons, hence a table indexed by
        // tab.
        const std::pair<std::string L::*, const char*> show[3] = {
            {&L::FRM_MiniCtrl_text6, "显示投影"}, {&L::FRM_MiniCtrl_text11, "显示投影"}, {&L::FRM_MiniCtrl_text18, "显示投影"}};
        const std::pair<std::string L::*, const char*> hide[3] = {
            {&L::FRM_MiniCtrl_text7, "隐藏投影"}, {&L::FRM_MiniCtrl_text12, "隐藏投影"}, {&L::FRM_MiniCtrl_text19, "隐藏投影"}};
        for (int i = 0; i < 3; ++i) {
            SetButton(m_BtnShow[i], Cap(show[i].first, show[i].second));
            SetButton(m_BtnHide[i], Cap(hide[i].first, hide[i].second));
        }
        SetButton(m_BtnStartSign, Cap(&L::FRM_MiniCtrl_text8, "启动签到"));
        SetButton(m_BtnEndSign, Cap(&L::FRM_MiniCtrl_text9, "结束签到"));
        SetButton(m_BtnProjectSign, Cap(&L::FRM_MiniCtrl_text10, "投影签到"));
        SetButton(m_BtnStartVote, Cap(&L::FRM_MiniCtrl_text13, "启动表决"));
        SetButton(m_BtnEndVote, Cap(&L::FRM_MiniCtrl_text14, "结束表决"));
        SetButton(m_BtnProcess, Cap(&L::FRM_MiniCtrl_text15, "投影过程"));
        SetButton(m_BtnResult, Cap(&L::FRM_MiniCtrl_text16, "投影结果"));
        SetButton(m_BtnRelated, Cap(&L::FRM_MiniCtrl_text17, "投影相关"));
        SetSignCaptions(plxui::LangOr(&L::FRM_MiniCtrl_text22, "应到:"), plxui::LangOr(&L::FRM_MiniCtrl_text23, "已到:"),
                        plxui::LangOr(&L::FRM_MiniCtrl_text24, "未到:"));
        SetKeyCountCaptions(plxui::LangOr(&L::FRM_MiniCtrl_text25, "应按:"), plxui::LangOr(&L::FRM_MiniCtrl_text26, "已按:"),
                            plxui::LangOr(&L::FRM_MiniCtrl_text27, "未按:"));
        // Shared by the last row of the vote panel and of the rating panel, and taken from the
        // proposal window's language entries.
        const std::string notPressed = plxui::LangOr(&L::TFRM_ProposalU_text47, "未按:");
        SetVoteResultCaptions(plxui::LangOr(&L::FRM_MiniCtrl_text29, "赞成:"), plxui::LangOr(&L::FRM_MiniCtrl_text30, "弃权:"),
                              plxui::LangOr(&L::FRM_MiniCtrl_text31, "反对:"), notPressed);
        // The order has to match ShowRateResult: the five ratings first, the count of those not
        // pressed last.
        const std::string rate[6] = {
            plxui::LangOr(&L::FRM_MiniCtrl_text32, "优秀:"), plxui::LangOr(&L::FRM_MiniCtrl_text33, "良好:"),
            plxui::LangOr(&L::FRM_MiniCtrl_text34, "中等:"), plxui::LangOr(&L::FRM_MiniCtrl_text35, "及格:"),
            plxui::LangOr(&L::FRM_MiniCtrl_text36, "较差:"), notPressed};
        SetRateCaptions(rate);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- repeated counts -------------------------------------------------------------------

namespace {
// Writes the n-th value to labels[n] without knowing the array's length, so a list must not be
// longer than its panel has rows. long long holds both the int and the u32 counts, so a large u32
// does not turn negative.
int WriteValues(QLabel* const* labels, std::initializer_list<long long> values)
{
    try {
        int i = 0;
        for (long long v : values)
            SetLabel(labels[i++], QString::number(v));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int WriteCaptions(QLabel* const* labels, std::initializer_list<std::string> texts)
{
    try {
        int i = 0;
        for (const std::string& t : texts)
            SetLabel(labels[i++], t);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}
}

int TFRM_MiniCtrl::ShowSignCounts(int expected, int signedIn, int absent)
{
    return WriteValues(m_SignValues, {expected, signedIn, absent});
}

int TFRM_MiniCtrl::SetSignCaptions(const std::string& expected, const std::string& signedIn, const std::string& absent)
{
    return WriteCaptions(m_SignCaptions, {expected, signedIn, absent});
}

// Updates the labels even while another panel is in front and does not bring this one forward;
// ShowKeyCountPanel does that. The sequence of the values has to match SetKeyCountCaptions.
int TFRM_MiniCtrl::ShowKeyCounts(int total, int pressed, int notPressed)
{
    return WriteValues(m_KeyValues, {total, pressed, notPressed});
}

int TFRM_MiniCtrl::SetKeyCountCaptions(const std::string& total, const std::string& pressed,
                                       const std::string& notPressed)
{
    return WriteCaptions(m_KeyCaptions, {total, pressed, notPressed});
}

// The last argument, named base in the header, is ignored: the panel shows plain counts and no
// share of a total.
int TFRM_MiniCtrl::ShowVoteResult(u32 key1, u32 key2, u32 key3, u32 notPressed, u32)
{
    return WriteValues(m_VoteValues, {key1, key2, key3, notPressed});
}

int TFRM_MiniCtrl::SetVoteResultCaptions(const std::string& key1, const std::string& key2, const std::string& key3,
                                         const std::string& notPressed)
{
    return WriteCaptions(m_VoteCaptions, {key1, key2, key3, notPressed});
}

// keys is a plain pointer despite the [5], so the caller has to supply five values.
int TFRM_MiniCtrl::ShowRateResult(const u32 keys[5], u32 notPressed, u32)
{
    return WriteValues(m_RateValues, {keys[0], keys[1], keys[2], keys[3], keys[4], notPressed});
}

int TFRM_MiniCtrl::SetRateCaptions(const std::string captions[6])
{
    return WriteCaptions(m_RateCaptions, {captions[0], captions[1], captions[2], captions[3], captions[4], captions[5]});
}

int TFRM_MiniCtrl::ShowKeyCountPanel()
{
    m_CountStack->setCurrentWidget(m_KeyPanel);
    return 1;
}

int TFRM_MiniCtrl::ShowVoteResultPanel()
{
    m_CountStack->setCurrentWidget(m_VotePanel);
    return 1;
}

int TFRM_MiniCtrl::ShowRateResultPanel()
{
    m_CountStack->setCurrentWidget(m_RatePanel);
    return 1;
}

int TFRM_MiniCtrl::ShowResultPanelForType()
{
    // With no store yet, 0 is returned and the panel in front stays.
    if (!g_ProposalOpt)
        return 0;
    // The store's current proposal (an empty one before any is a vote).
    TRecordList<TOneProposal>::TGuard hold(g_ProposalOpt->Items);
    // The proposal is read only while the guard on the list is held; without it, nothing changes
    // and 0 is returned.
    if (!hold.Held)
        return 0;
    const int type = g_ProposalOpt->CurrentProposal().E005;
    // Type 0 gets the four-row vote panel, any other type the six-row rating panel.
    return type == 0 ? ShowVoteResultPanel() : ShowRateResultPanel();
}

// --- docking ---------------------------------------------------------------------------

void TFRM_MiniCtrl::DockTimer()
{
    // Shown, it stays whole until the mouse has been over it and left.
    if (isVisible() && !m_MouseSeen)
        return;
    // DockStep turns the present frame, mouse position and screen width into the frame wanted now.
    // An unchanged frame ends the tick here, so an open combo list is left alone until the panel
    // really moves.
    const QRect to = TScreenPlace::DockStep(frameGeometry(), CursorPos(), ScreenWidth());
    if (to == frameGeometry())
        return;
    // A combo's list is a window of its own and would stay open beside the shrunken panel, so it
    // is closed before the frame changes.
    CloseComboLists();
    PlaceFrame(to);
}

QSize TFRM_MiniCtrl::WholeSize()
{
    return {kClientWidth, kClientHeight + TCaptionStrip::kHeight};
}

void TFRM_MiniCtrl::PlaceFrame(const QRect& frame)
{
    // Docked, the panel is only its strip, wholly on the screen; the
    // controls keep their places and show again as it opens.
    if (frame.size() != size())
        setFixedSize(frame.size());
    // With no system frame the frame and the widget have the same size and position, so a
    // rectangle worked out from frameGeometry() can be compared with size() and passed to move()
    // without correction.
    move(frame.topLeft());
}

void TFRM_MiniCtrl::FormMouseMove()
{
    // From here on DockTimer may dock the panel again.
    m_MouseSeen = true;
    // This runs on every mouse move over the panel, so the frame is touched only when SlideBack
    // returns a different one.
    const QRect to = TScreenPlace::SlideBack(frameGeometry(), ScreenWidth(), WholeSize());
    if (to != frameGeometry())
        PlaceFrame(to);
}

void TFRM_MiniCtrl::CloseComboLists()
{
    // An open list takes its highlighted entry as the choice.
    for (QComboBox* cb : {m_cbTask, m_cbProposal}) {
        QAbstractItemView* view = cb->view();
        if (!view || !view->isVisible())
            continue;
        // Read before the list is closed, while the highlighted entry is still the one on view.
        const int row = view->currentIndex().row();
        cb->hidePopup();
        // Row -1 means nothing is highlighted. The entry already chosen is skipped too, so closing
        // a list without a new choice runs no handler.
        if (row >= 0 && row != cb->currentIndex()) {
            cb->setCurrentIndex(row);
            // setCurrentIndex does not emit activated, so without this line TaskComboChange or
            // ProposalComboChange would miss the choice.
            emit cb->activated(row);
        }
    }
}

void TFRM_MiniCtrl::FormShow()
{
    // Shown, it is whole, at the work area's left edge.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Only the horizontal position is reset; the height on the screen is kept. Giving the whole
    // size also opens a panel that was hidden while docked.
    PlaceFrame(QRect(QPoint(s ? s->availableGeometry().left() : x(), y()), WholeSize()));
}

void TFRM_MiniCtrl::showEvent(QShowEvent* e)
{
    // Cleared on each show, because the panel opens at the left edge, where the next timer tick
    // could otherwise shrink it at once.
    m_MouseSeen = false;
    FormShow();
    TPlxForm::showEvent(e);
}

void TFRM_MiniCtrl::WatchMouse(QWidget* w)
{
    // Without tracking, Qt reports moves only while a button is held. Children receive the mouse
    // events that fall on them, so each one needs tracking and the filter as well.
    w->setMouseTracking(true);
    w->installEventFilter(this);
    const QList<QWidget*> children = w->findChildren<QWidget*>();
    for (QWidget* c : children) {
        c->setMouseTracking(true);
        // The count labels already have this filter from CountRows. Installing the same object
        // again moves it to the front and does not make it run twice.
        c->installEventFilter(this);
    }
}

bool TFRM_MiniCtrl::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
        // Enter counts as well as a move, so the panel also reacts when the mouse merely arrives
        // over it.
        FormMouseMove();
        break;
    case QEvent::Resize:
        // A count label: its text fitted to its new width, from its base font.
        if (auto* l = qobject_cast<QLabel*>(o); l && l->property("plxBasePt").isValid())
            SetLabel(l, l->text());
        break;
    default:
        break;
    }
    // The filter only looks on: whether an event goes further is left to the base class.
    return TPlxForm::eventFilter(o, e);
}

// --- window procedure ---------------------------------------------------------------------

bool TFRM_MiniCtrl::WndProc(TWinMsgEvent& msg)
{
    try {
        // True tells the caller that the message was dealt with, false that it is none of the
        // panel's.
        switch (msg.Msg) {
        case plxproj::kStepDone:
        // Done has to be a constant expression to stand as a case label. Both messages refill the
        // whole list, so it does not matter which comes first or whether both come.
        case plxproj::Done(plxproj::kLoad):
            FillProjectList();
            return true;
        case plxsign::kTasksLoaded:
        case plxsign::kTaskLoad + 1:
            FillTaskCombo();
            return true;
        case plxvote::kListChanged:
        case plxvote::kLoaded:
            FillProposalCombo();
            return true;
        // Start and end of a sign-in come as a pair: the first picks out the running task, the
        // second returns the tab to idle. The vote messages below do the same for proposals.
        case plxsign::kSignRunning:
            SelectRunningTask();
            return true;
        case plxsign::kSignEnded:
            ShowSignIdle();
            return true;
        case plxvote::kVoteStartedPanel:
            SelectRunningProposal();
            return true;
        case plxvote::kVoteEndedPanel:
            ShowVoteIdle();
            return true;
        // This message and the next only choose the panel in front; the numbers arrive separately
        // through the Show methods.
        case plxproj::kPanelKeyCounts:
            ShowKeyCountPanel();
            return true;
        case plxproj::kPanelResult:
            ShowResultPanelForType();
            return true;
        default:
            return false;
        }
    } catch (const std::exception&) {
        // Qt does not support exceptions leaving an event handler, so one ends here and the
        // message counts as handled.
        return true;
    }
}
