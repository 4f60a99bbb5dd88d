/*
 * Lays out the desk in code and links its controls and incoming messages to the operations. The
 * constructor builds the widgets, then captions them, then shows the settings notice; each step
 * uses what the one before it made. After that, control arrives by two paths: widget signals call
 * the command methods, and WndProc takes the posted reports. Seat reports go through a queue
 * drained by m_SeatTimer, while other reports first empty that queue, so both kinds take effect in
 * order of arrival. FitLists divides the panel's spare height whenever the panel is resized or a
 * group rolls up or down.
 */
#include "TFRM_MicControlU.h"

#include "MicrophonesFormsU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_ShowSeatMicU.h"
#include "TFormBuildU.h"
#include "TComConOptU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMicCodesU.h"
#include "TMicCtrlArrangeU.h"
#include "TMicRulesU.h"
#include "TRollupGroupU.h"
#include "TSeatMapBoxU.h"
#include "TSideStripU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

using plxui::Cap;
using plxui::Lang;
using plxui::Q;

namespace {
// All widths derive from this one: 220 less 14 for the bar gives groups of 206, and 6 off each
// side leaves 194 for the controls.
constexpr int kPanelW = 220;
// The groups keep room for the panel's scroll bar, which shows on a screen
// too low for all of them, so that nothing moves under it.
constexpr int kBarW = 14, kGroupW = kPanelW - kBarW;
// Inside a group: the left margin and the width of its controls.
constexpr int kInX = 6, kInW = kGroupW - 2 * kInX;
// Children of a group are placed in the group's own coordinates, where the caption takes the top,
// so every control's y starts from this height.
constexpr int kCaption = TRollupGroup::kCaptionHeight;
// Taken off the left of a volume row: the slider starts at x = 52 and is 194 - 46 = 148 wide.
constexpr int kVolumeLabelW = 46;
constexpr int kSliderRowH = 36;

QFont SmallFont(int points)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    return f;
}

// The five step marks under a volume slider (from x, w wide), each centred
// under its position (the outer two kept inside the slider's width).
void StepMarks(QWidget* parent, int x, int w, int top, const char* const (&marks)[5])
{
    const int handle = 6;   // the slider's handle half-width: positions run inside it
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QString::fromUtf8(marks[i]), parent);
        l->setFont(SmallFont(7));
        // Two spare pixels, so that the text is not cut at its edges.
        const int tw = l->fontMetrics().horizontalAdvance(l->text()) + 2;
        // With x = 52 and w = 148 the handle's centre travels 136 pixels, so the marks are centred
        // at 58, 92, 126, 160 and 194. Multiplying before dividing keeps the last one exactly at
        // the end of the travel.
        const int centre = x + handle + i * (w - 2 * handle) / 4;
        // The upper bound x + w - tw must not fall below x, so a mark's text has to be narrower
        // than the slider.
        l->setGeometry(std::clamp(centre - tw / 2, x, x + w - tw), top, tw, 13);
    }
}
}

TFRM_MicControl::TFRM_MicControl(QWidget* parent) : TPlxForm(parent)
{
    // No Back button: Esc closes the window, with its close checks.
    SetEscapeCloses();
    setWindowTitle(QStringLiteral("会议控制"));
    // Made before the controls and outside the try, so that the seat queue has its timer even when
    // building stops halfway. Single shot with interval 0: a slice runs when the event loop comes
    // round again, and the timer must be started anew for each further slice.
    m_SeatTimer = new QTimer(this);
    m_SeatTimer->setSingleShot(true);
    m_SeatTimer->setInterval(0);
    connect(m_SeatTimer, &QTimer::timeout, this, [this] { FlushSeatEvents(); });
    try {
        setAttribute(Qt::WA_StyledBackground, true);
        BuildControls();
        SetCaptions();
        ShowSettingsNotice();
    } catch (const std::exception&) {
        // used as far as it was built
    }
    // Outside the try as well: a partly built window is registered too and receives its messages.
    plxwnd::Register(W_MicControl, this);
}

TFRM_MicControl::~TFRM_MicControl()
{
    plxui::UnregisterForm(W_MicControl, this, FRM_MicControl);
}

// Makes one volume slider and has click called once for each finished move by the operator.
// Neither signal used here is emitted by setValue, so a slider moved by the program does not come
// back as a command.
QSlider* TFRM_MicControl::Slider(QWidget* parent, int top, int (TFRM_MicControl::*click)())
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(0, plxmic::kSliderMax);
    s->setSingleStep(plxmic::kSliderStep);
    s->setPageStep(plxmic::kSliderStep);
    s->setTickInterval(plxmic::kSliderStep);
    s->setTickPosition(QSlider::NoTicks);
    s->setGeometry(kInX + kVolumeLabelW, top, kInW - kVolumeLabelW, 20);
    // A drag counts when the slider is let go; a click on the groove, a key
    // or the wheel once the slider has taken its new place.
    connect(s, &QSlider::sliderReleased, this, [this, click] { (this->*click)(); });
    connect(s, &QSlider::actionTriggered, this, [this, click](int action) {
        // SliderMove comes repeatedly during a drag, which sliderReleased already covers; letting
        // it through would call click for each movement.
        if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
            return;
        // Queued because Qt emits actionTriggered before the slider's value is updated; a direct
        // call would read the old value.
        QMetaObject::invokeMethod(this, [this, click] { (this->*click)(); }, Qt::QueuedConnection);
    });
    return s;
}

// To be run once, since a widget takes only one layout. The order in which groups are made is
// their order in the panel, and the captions set here are fallbacks or empty until SetCaptions
// runs.
int TFRM_MicControl::BuildControls()
{
    plxui::SkinMaximised(this, 1024, 768);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // --- the map, scrolled, one plan pixel per window pixel
    m_PaintBox = TSeatMapBox::InScrollArea(g_MicCtrlArrange, this, m_MapArea);
    // InScrollArea has also set m_MapArea, which goes into the layout below.
    m_PaintBox->OnMouseDown = [this](Qt::MouseButton, int x, int y) { MapMouseDown(x, y); };
    m_PaintBox->installEventFilter(this);
    // The stretch of 1 gives the map all the width that the fixed panel and the strip leave.
    root->addWidget(m_MapArea, 1);

    // --- the side panel: its groups stacked from the top (scrolled on a
    // screen too low for all of them)
    m_RightPanel = new QScrollArea(this);
    m_RightPanel->setFixedWidth(kPanelW);
    m_RightPanel->setFrameShape(QFrame::NoFrame);
    m_RightPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_RightPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The column sizes itself through its layout's fixed size constraint; a resizable widget would
    // be fitted to the viewport instead.
    m_RightPanel->setWidgetResizable(false);
    auto* column = new QWidget();
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The column is as high as its groups, rolled up or not.
    stack->setSizeConstraint(QLayout::SetFixedSize);
    // The layout has to be in place before this call, as Qt requires for a scroll area's widget.
    // The column was made without a parent and belongs to the scroll area from here.
    m_RightPanel->setWidget(column);
    root->addWidget(m_RightPanel);

    // height is the unrolled height with the caption included, which is why callers pass kCaption
    // plus their content.
    auto group = [&](const char* title, int height) {
        auto* g = new TRollupGroup(QString::fromUtf8(title), height, column);
        g->setFixedWidth(kGroupW);
        stack->addWidget(g);
        return g;
    };
    auto radio = [this](QWidget* parent, const char* text, int x, int y, int w) {
        auto* r = new QRadioButton(QString::fromUtf8(text), parent);
        r->setGeometry(x, y, w, 22);
        return r;
    };

    // 1. the maximum of open microphones
    m_grpMax = group("打开话筒最大数", kCaption + 28);
    const char* const maxTexts[4] = {"1", "2", "4", "6"};
    for (int i = 0; i < 4; ++i) {
        m_rbMax[i] = radio(m_grpMax, maxTexts[i], kInX + i * (kInW / 4), kCaption + 4, kInW / 4);
        // pressed comes only from the operator, also on a radio already checked, whereas
        // setChecked does not emit it; so showing a reported value puts no command. The radios
        // exclude one another per parent, which keeps this set independent of the mode radios.
        connect(m_rbMax[i], &QRadioButton::pressed, this, [this, i] { MaxRadioPress(i); });
    }

    // 2. the mode, and whether the central unit has reported its settings
    m_grpMode = group("设置话筒模式", kCaption + 70);
    const char* const modeTexts[4] = {"FIFO", "NORMAL", "FREE", "APPLY"};
    for (int i = 0; i < 4; ++i) {
        // Two by two: index 3, APPLY, is in column 1 and row 1, at x = 6 + 97 = 103 and 24 pixels
        // below the first row.
        m_rbMode[i] = radio(m_grpMode, modeTexts[i], kInX + (i % 2) * (kInW / 2), kCaption + 4 + (i / 2) * 24, kInW / 2);
        connect(m_rbMode[i], &QRadioButton::pressed, this, [this, i] { ModeRadioPress(i); });
    }
    m_lblSettings = new QLabel(m_grpMode);
    m_lblSettings->setGeometry(kInX, kCaption + 50, kInW, 16);
    m_lblSettings->setFont(SmallFont(8));
    m_lblSettings->setStyleSheet(QStringLiteral("color: #b00000;"));

    // 3. the switch list, close all, the agenda item
    m_grpControl = group("话筒控制", kCaption + 92);
    m_btnList = plxui::FormButton(m_grpControl, QStringLiteral("话筒列表"));
    m_btnList->setGeometry(kInX, kCaption + 4, kInW, 25);
    connect(m_btnList, &QPushButton::clicked, this, [this] { ListButtonClick(); });
    m_btnCloseAll = plxui::FormButton(m_grpControl, QStringLiteral("关闭所有话筒"));
    m_btnCloseAll->setGeometry(kInX, kCaption + 34, kInW, 25);
    connect(m_btnCloseAll, &QPushButton::clicked, this, [this] { CloseAllClick(); });
    m_cbAgenda = new QComboBox(m_grpControl);
    m_cbAgenda->setGeometry(kInX, kCaption + 64, kInW, 24);
    // Unlike the radios' signal this one also fires when code changes the index, and with -1 when
    // the box is emptied, so AgendaChange is reached while the chooser is being refilled.
    connect(m_cbAgenda, &QComboBox::currentIndexChanged, this, [this](int k) { AgendaChange(k); });

    // 4, 5. the speaking and waiting lists
    auto list = [&](TRollupGroup* g) {
        auto* l = new TFRM_MemberGupListView(g);
        l->SetTickBoxes(false);
        // The side panel's narrow lists in the small font their column
        // widths were made for.
        l->setFont(SmallFont(8));
        l->horizontalHeader()->setFont(SmallFont(8));
        l->setGeometry(2, kCaption, kGroupW - 4, kListH);
        l->AddColumn("", 60);
        l->AddColumn("", 40);
        l->AddColumn("", 70);
        // Every column in view: the position takes what the unit ID and the
        // name leave, long texts cut with their whole text as tool tip.
        l->SetElasticColumn(2);
        return l;
    };
    m_grpSpeak = group("发言列表", kCaption + kListH + 4);
    m_lvSpeak = list(m_grpSpeak);
    m_grpWait = group("等待列表", kCaption + kListH + 4);
    m_lvWait = list(m_grpWait);
    m_WaitPopup = new QMenu(this);
    // The menu's single action; SetCaptions finds it as action 0 and gives it its text.
    connect(m_WaitPopup->addAction(QString()), &QAction::triggered, this, [this] { ApproveRequest(); });
    m_lvWait->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lvWait, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu opens only while m_ApproveAttached is set, and it starts out false. The point
        // is in viewport coordinates, as for every Qt scroll area, so it is mapped from the
        // viewport and not from the list, whose header would shift it.
        if (m_ApproveAttached)
            m_WaitPopup->popup(m_lvWait->viewport()->mapToGlobal(at));
    });

    // 6. the volumes: a caption, the slider and its five step marks each
    m_grpVolume = group("音量控制", kCaption + 3 * kSliderRowH + 4);
    const char* const toneMarks[5] = {"-6dB", "-2dB", "0dB", "+2dB", "+6dB"};
    const char* const masterMarks[5] = {"-15dB", "-10dB", "-5dB", "-3dB", "0dB"};
    // Addresses of the members, so that the loop can fill them. The order bass, treble, master
    // must match clicks here and the caption table in SetCaptions.
    QSlider** sliders[3] = {&m_sldBass, &m_sldTreble, &m_sldMaster};
    int (TFRM_MicControl::*clicks[3])() = {&TFRM_MicControl::BassClick, &TFRM_MicControl::TrebleClick,
                                           &TFRM_MicControl::MasterClick};
    for (int i = 0; i < 3; ++i) {
        // Each row of 36 holds a slider of 20 and marks of 13 below it, leaving 3 pixels before
        // the next row.
        const int top = kCaption + i * kSliderRowH;
        m_lblVolume[i] = new QLabel(m_grpVolume);
        m_lblVolume[i]->setGeometry(kInX, top, kVolumeLabelW - 4, 20);
        *sliders[i] = Slider(m_grpVolume, top, clicks[i]);
        StepMarks(m_grpVolume, kInX + kVolumeLabelW, kInW - kVolumeLabelW, top + 20,
                  i < 2 ? toneMarks : masterMarks);
    }

    // 7. the tea-service requests (rolled up until one arrives)
    m_grpService = group("茶水申请列表", kCaption + 84 + 22);
    m_lvService = new TFRM_MemberGupListView(m_grpService);
    m_lvService->SetTickBoxes(false);
    m_lvService->setFont(SmallFont(8));
    m_lvService->horizontalHeader()->setFont(SmallFont(8));
    m_lvService->setGeometry(2, kCaption, kGroupW - 4, 84);
    m_lvService->AddColumn("", 40);
    m_lvService->AddColumn("", 80);
    m_lvService->AddColumn("", 80);
    m_ServicePopup = new QMenu(this);
    connect(m_ServicePopup->addAction(QString()), &QAction::triggered, this, [this] { MarkServiceDone(); });
    m_lvService->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lvService, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_ServicePopup->popup(m_lvService->viewport()->mapToGlobal(at)); });
    m_lblServiceNotice = new QLabel(m_grpService);
    m_lblServiceNotice->setGeometry(kInX, kCaption + 86, kInW, 16);
    m_lblServiceNotice->setFont(SmallFont(8));
    m_lblServiceNotice->setAlignment(Qt::AlignCenter);
    m_lblServiceNotice->setStyleSheet(QStringLiteral("color: black;"));
    // Done before RolledUpChanged is connected, so it does not start FitLists.
    m_grpService->SetRolledUp(true);
    // The lists take the room the other groups leave, whenever that changes.
    for (TRollupGroup* g : {m_grpMax, m_grpMode, m_grpControl, m_grpSpeak, m_grpWait, m_grpVolume, m_grpService})
        connect(g, &TRollupGroup::RolledUpChanged, this, [this] { FitLists(); });
    // Installed only now that all the groups and lists exist, because a resize calls FitLists,
    // which uses every one of them.
    m_RightPanel->installEventFilter(this);

    // --- the strip with the picture that hides and shows the side panel
    m_SideStrip = new TSideStrip(m_RightPanel, this);
    root->addWidget(m_SideStrip);
    return 1;
}

// Puts the texts of the current language on widgets that BuildControls must have made, each with
// its three columns or single menu action. Returns 1, or -1 when an exception stopped it; captions
// set before that point stay.
int TFRM_MicControl::SetCaptions()
{
    try {
        using L = TLanguage;
        setWindowTitle(Cap(&L::FRM_MicControl_text1, "会议控制"));
        m_grpMax->setTitle(Cap(&L::FRM_MicControl_text2, "打开话筒最大数"));
        m_grpMode->setTitle(Cap(&L::FRM_MicControl_text3, "设置话筒模式"));
        m_grpControl->setTitle(Cap(&L::FRM_MicControl_text4, "话筒控制"));
        m_grpSpeak->setTitle(Cap(&L::FRM_MicControl_text5, "发言列表"));
        // Chosen by m_Mode at the time of the call: requests in APPLY mode, waiting units in the
        // other modes.
        m_grpWait->setTitle(m_Mode == plxmic::kApply ? Cap(&L::FRM_MicControl_text6, "申请列表")
                                                     : Cap(&L::FRM_MicControl_text7, "等待列表"));
        m_grpVolume->setTitle(Cap(&L::FRM_MicControl_text8, "音量控制"));
        m_grpService->setTitle(Cap(&L::TFRM_MicControl_New_text8, "茶水申请列表"));
        for (auto [b, text] : {std::pair{m_btnList, Cap(&L::FRM_MicControl_text9, "话筒列表")},
                               std::pair{m_btnCloseAll, Cap(&L::FRM_MicControl_text11, "关闭所有话筒")}}) {
            b->setText(text);
            plxui::FitText(b, text, kInW - 26);   // the skin keeps 13 pixels each side
        }
        const plxui::TText speak[3] = {&L::FRM_MicControl_text13, &L::FRM_MicControl_text14, &L::FRM_MicControl_text15};
        const plxui::TText wait[3] = {&L::FRM_MicControl_text16, &L::FRM_MicControl_text17, &L::FRM_MicControl_text18};
        const plxui::TText service[3] = {&L::TFRM_MicControl_New_text1, &L::TFRM_MicControl_New_text2,
                                         &L::TFRM_MicControl_New_text3};
        for (int c = 0; c < 3; ++c) {
            m_lvSpeak->SetColumnCaption(c, Lang(speak[c]));
            m_lvWait->SetColumnCaption(c, Lang(wait[c]));
            m_lvService->SetColumnCaption(c, Lang(service[c]));
        }
        const std::pair<plxui::TText, const char*> volume[3] = {
            {&L::FRM_MicControl_text19, "低音"}, {&L::FRM_MicControl_text20, "高音"}, {&L::FRM_MicControl_text21, "主音"}};
        for (int i = 0; i < 3; ++i)
            m_lblVolume[i]->setText(Cap(volume[i].first, volume[i].second));
        m_WaitPopup->actions().at(0)->setText(Cap(&L::FRM_MicControl_text22, "同意打开话筒"));
        m_ServicePopup->actions().at(0)->setText(Q(Lang(&L::TFRM_MicControl_New_text4)));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_MicControl::ShowSettingsNotice()
{
    // A maximum of 0 means not reported yet. Once it is known the text is empty, which clears the
    // label and its tool tip.
    const QString text = m_MaxCount > 0 ? QString()
                                        : Cap(&TLanguage::FRM_MicControl_text23, "等待中控报告话筒设置");
    m_lblSettings->setText(text);
    plxui::FitText(m_lblSettings, text, kInW);
    m_lblSettings->setToolTip(text);
}

void TFRM_MicControl::AskSettingsWhileUnknown()
{
    // Without a g_ComConOpt nothing is sent, and the next show tries again.
    if (m_MaxCount == 0 && g_ComConOpt)
        g_ComConOpt->SendCmd826A();
}

void TFRM_MicControl::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // must neither change the agenda choice nor repeat the request.
    if (!e->spontaneous()) {
        ChooseAgendaOnShow();
        AskSettingsWhileUnknown();
    }
}

void TFRM_MicControl::closeEvent(QCloseEvent* e)
{
    if (FRM_ShowSeatMic)
        FRM_ShowSeatMic->close();
    TPlxForm::closeEvent(e);
}

// Adds up the groups whose height is fixed, then splits the rest evenly between the lists that are
// open. With two lists open and room for 600, each gets 300 - kCaption - 4; with room for 180 that
// would be under 90, so both stay at 90 and the panel scrolls.
void TFRM_MicControl::FitLists()
{
    int others = 0;
    for (TRollupGroup* g : {m_grpMax, m_grpMode, m_grpControl, m_grpVolume, m_grpService})
        others += g->RolledUp() ? TRollupGroup::kCaptionHeight + 4 : g->FullHeight();
    std::vector<std::pair<TRollupGroup*, TFRM_MemberGupListView*>> open;
    for (auto [g, l] : {std::pair{m_grpSpeak, m_lvSpeak}, std::pair{m_grpWait, m_lvWait}}) {
        if (g->RolledUp())
            others += TRollupGroup::kCaptionHeight + 4;
        else
            open.emplace_back(g, l);
    }
    // With both lists rolled up there is nothing to size, and the division below would be by zero.
    if (open.empty())
        return;
    const int room = m_RightPanel->height() - 2 * m_RightPanel->frameWidth() - others;
    // The cast keeps the division signed: room is negative when the other groups are higher than
    // the panel, and an unsigned division would turn that into a huge height instead of falling
    // back to kListH.
    const int each = std::max(kListH, room / int(open.size()) - kCaption - 4);
    for (auto [g, l] : open) {
        l->setGeometry(2, kCaption, kGroupW - 4, each);
        // The group grows with its list by the same caption and 4 pixels as when it was made.
        g->SetFullHeight(kCaption + each + 4);
    }
}

bool TFRM_MicControl::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_RightPanel && e->type() == QEvent::Resize)
        FitLists();
    // Brings a hidden side panel back and never hides it. The event stops here, since a widget by
    // default treats a double click as another press, and the first press has already gone to the
    // map.
    if (o == m_PaintBox && e->type() == QEvent::MouseButtonDblClick) {
        m_RightPanel->show();
        return true;
    }
    return TPlxForm::eventFilter(o, e);
}

// Sorts the messages: seat events are only queued, other known ones are handled at once. Whatever
// happened, even an exception, the message then goes on to the base class, whose result is
// returned.
bool TFRM_MicControl::WndProc(TWinMsgEvent& msg)
{
    try {
        using namespace plxmic;
        const bool seatEvent = msg.Msg == kSeatOpened || msg.Msg == kSeatClosed || msg.Msg == kSeatWaiting ||
                               msg.Msg == kSeatWaitCancelled || msg.Msg == kReportOpened2 ||
                               msg.Msg == kReportClosed2;
        // Seat events match no case below, so queueing is all that is done with them here. WParam
        // carries the seat's index.
        if (seatEvent)
            QueueSeatEvent(msg.Msg, unsigned(msg.WParam));
        else if (msg.Msg >= QEvent::User)
            FlushSeatEvents(true);   // what arrived before this message first
        switch (msg.Msg) {
        // The map comes first, because SyncLists rebuilds the lists from it.
        case kMapLoaded:
        case kSeatsReloaded:
            ReloadMap();
            SyncLists();
            break;
        case kAgendaLoaded:
        case kAgendaReloaded:
            LoadAgenda();
            break;
        case kResetByB:
            ResetByB();
            break;
        case kRunStarted:
            RunStarted();
            break;
        case kReportMode: {
            // The record is the window's from here on.
            std::unique_ptr<tagMicModeRec> rec(reinterpret_cast<tagMicModeRec*>(msg.WParam));
            // A null record is ignored; otherwise it is freed on leaving the case, also when the
            // handler throws.
            if (rec)
                ApplyModeReport(*rec);
            break;
        }
        case kReportVolume: {
            std::unique_ptr<tagVolumeRec> rec(reinterpret_cast<tagVolumeRec*>(msg.WParam));
            if (rec)
                ApplyVolumeReport(*rec);
            break;
        }
        case kServiceRequested:
        case kServiceWithdrawn: {
            // Sent by a worker, which owns the name: copied at once.
            const auto* name = reinterpret_cast<const std::string*>(msg.LParam);
            // A null name becomes an empty string, so the request is still entered under its
            // number. Withdrawing needs the number alone.
            const std::string copy = name ? *name : std::string();
            if (msg.Msg == kServiceRequested)
                AddServiceRequest(int(msg.WParam), copy);
            else
                RemoveServiceRequest(int(msg.WParam));
            break;
        }
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::WndProc(msg);
}
