/*
 * Shows the hall's seat map beside a panel from which the operator starts and ends a vote and
 * sends a proposal to projection. The selected row of the proposal list doubles as the index into
 * the proposal store g_ProposalOpt, so list and store must keep the same order. Button handlers
 * check their conditions, post a code with Put or PutMsg, and switch the panel between its idle
 * and voting states. WndProc takes the messages coming back: they reload or redraw the map, refill
 * the list, and bring the panel in line with a vote begun or ended elsewhere.
 */
#include "TFRM_VoteControlU.h"

#include "CoreFormsU.h"
#include "ProjectionContentU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TProjectionCodesU.h"
#include "TProposalOptU.h"
#include "TProposalRowsU.h"
#include "TRollupGroupU.h"
#include "TSeatMapBoxU.h"
#include "TSideStripU.h"
#include "TSeatsHandlersU.h"
#include "TSignBySeatOptU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TVoteCtrlArrangeU.h"
#include "TVotingCodesU.h"
#include "VaruU.h"
#include "VotingFormsU.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using plxui::Q;
using plxui::TText;
using plxui::Lang;
using plxui::LangOr;
using plxui::Cap;
using plxui::Box;
using plxui::Confirmed;
using plxui::Put;

namespace {
// The button's left margin and width leave an equal margin on the right: 10 + 200 + 10 = 220, the
// panel's width. Changing one of the three means changing another.
constexpr int kPanelW = 220;
constexpr int kButtonX = 10, kButtonW = 200, kButtonH = 25, kButtonGap = 10;

// The code of the seat maps' reload after a hall-plan save or a seat import.
constexpr int kSeatsReloaded = 0x81BE;
// The vote seat map's load step: its seats are loaded.
constexpr int kVoteSeatsLoaded = 0x8221;

}

TFRM_VoteControl::TFRM_VoteControl(QWidget* parent) : TPlxForm(parent)
{
    // No Back button: Esc closes the window, with its close checks.
    SetEscapeCloses();
    // SetCaptions works on the controls BuildControls creates, so the order of these two calls
    // matters.
    try {
        setWindowTitle(QStringLiteral("议程控制"));
        setAttribute(Qt::WA_StyledBackground, true);
        BuildControls();
        SetCaptions();
    } catch (const std::exception&) {
    }
    plxwnd::Register(W_VoteControl, this);
}

TFRM_VoteControl::~TFRM_VoteControl()
{
    plxui::UnregisterForm(W_VoteControl, this, FRM_VoteControl);
}

// Returns 1 when the window is built and -1 when an exception stopped it.
int TFRM_VoteControl::BuildControls()
{
    try {
        plxui::SkinMaximised(this, 1024, 768);

        auto* root = new QHBoxLayout(this);
        root->setContentsMargins(0, 0, 0, 0);
        root->setSpacing(0);

        // --- the seat map, scrolled
        m_PaintBox = TSeatMapBox::InScrollArea(g_VoteCtrlArrange, this, m_MapArea);
        // Double-clicks on the map go through eventFilter, which brings back a hidden side panel.
        m_PaintBox->installEventFilter(this);
        // Only the map has a stretch factor, so it takes the width the fixed panel and the strip
        // leave, and gains the panel's 220 pixels while that is hidden.
        root->addWidget(m_MapArea, 1);

        // --- the right-hand panel: four groups stacked from the top
        m_RightPanel = new QWidget(this);
        m_RightPanel->setFixedWidth(kPanelW);
        root->addWidget(m_RightPanel);
        auto* stack = new QVBoxLayout(m_RightPanel);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);

        // Makes a panel button at a given height. Successive buttons are kButtonH + kButtonGap =
        // 35 apart, so a group starting at 25 has its buttons at 25, 60 and 95, the last ending at
        // 120, inside group heights of 140 and 135. Auto-default is off so that Enter doesn't
        // press a button merely because it has the focus.
        auto button = [&](QWidget* parent, int top, auto action) {
            auto* b = new QPushButton(parent);
            b->setAutoDefault(false);
            b->setGeometry(kButtonX, top, kButtonW, kButtonH);
            connect(b, &QPushButton::clicked, this, action);
            return b;
        };

        m_grpProposals = new TRollupGroup(QStringLiteral("议案任务列表"), 340, m_RightPanel);
        stack->addWidget(m_grpProposals);
        m_lvProposals = new TFRM_MemberGupListView(m_grpProposals);
        m_lvProposals->SetTickBoxes(false);
        // The list starts below the group's title and ends at 20 + 318 = 338, two pixels short of
        // the group's height of 340.
        m_lvProposals->setGeometry(2, 20, kPanelW - 4, 340 - 22);
        m_lvProposals->AddColumn("", 70);
        m_lvProposals->AddColumn("", 140);
        m_lvProposals->AddColumn("", 100);
        m_lvProposals->SetImages(plxvoteui::StateIcons());
        // The narrow panel shows number, name and state side by side: the
        // name takes what number and state leave (a long one is cut, its
        // whole text in the row's tool tip).
        m_lvProposals->SetElasticColumn(1);
        m_lvProposals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // A click that leaves no row selected doesn't change the button. During a vote VoteStarted
        // has disabled the list, which keeps clicks from enabling Start again.
        m_lvProposals->OnClick = [this] {
            if (m_lvProposals->Selected() >= 0)
                m_btnStart->setEnabled(true);
        };

        m_grpControl = new TRollupGroup(QStringLiteral("议案控制面板"), 140, m_RightPanel);
        stack->addWidget(m_grpControl);
        m_btnStart = button(m_grpControl, 25, [this] { StartVote(); });
        m_btnEnd = button(m_grpControl, 25 + kButtonH + kButtonGap, [this] { EndVote(); });
        m_btnNotVoted = button(m_grpControl, 25 + 2 * (kButtonH + kButtonGap), [this] { ShowNotVoted(); });
        // Neither button is usable at first: Start waits for a row to be clicked, End for a vote
        // to be running.
        m_btnStart->setEnabled(false);
        m_btnEnd->setEnabled(false);

        m_grpProjection = new TRollupGroup(QStringLiteral("议案投影面板"), 135, m_RightPanel);
        stack->addWidget(m_grpProjection);
        m_btnProcess = button(m_grpProjection, 25, [this] { ProjectProcess(); });
        m_btnResult = button(m_grpProjection, 25 + kButtonH + kButtonGap, [this] { ProjectResult(); });
        m_btnRelated = button(m_grpProjection, 25 + 2 * (kButtonH + kButtonGap), [this] { ProjectProposal(); });

        m_grpSave = new TRollupGroup(QStringLiteral("保存进度"), 70, m_RightPanel);
        stack->addWidget(m_grpSave);
        m_btnSaveDetails = button(m_grpSave, 30, [this] { SaveProgress(); });
        // The stretch at the end takes up the spare height, so the groups stay packed at the top
        // when one of them is rolled up.
        stack->addStretch(1);

        // --- the side strip with the picture that hides and shows the panel
        m_SideStrip = new TSideStrip(m_RightPanel, this);
        root->addWidget(m_SideStrip);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool TFRM_VoteControl::SetCaptions()
{
    try {
        using L = TLanguage;
        setWindowTitle(Cap(&L::FRM_VoteControl_text1, "议程控制"));
        m_grpProposals->setTitle(Cap(&L::FRM_VoteControl_text2, "议案任务列表"));
        m_grpControl->setTitle(Cap(&L::FRM_VoteControl_text3, "议案控制面板"));
        m_grpProjection->setTitle(Cap(&L::FRM_VoteControl_text4, "议案投影面板"));
        m_grpSave->setTitle(Cap(&L::FRM_VoteControl_text5, "保存进度"));
        const std::pair<QPushButton*, std::pair<TText, const char*>> buttons[] = {
            {m_btnStart, {&L::FRM_VoteControl_text6, "启动表决"}},
            {m_btnEnd, {&L::FRM_VoteControl_text7, "结束表决"}},
            {m_btnNotVoted, {&L::FRM_VoteControl_text18, "查看未表决明细"}},
            {m_btnProcess, {&L::FRM_VoteControl_text8, "投影议案过程"}},
            {m_btnResult, {&L::FRM_VoteControl_text9, "投影议案结果"}},
            {m_btnRelated, {&L::FRM_VoteControl_text10, "投影议案相关"}},
            {m_btnSaveDetails, {&L::FRM_VoteControl_text11, "保存表决明细"}}};
        // Captions vary in length with the language, so each is fitted to 200 - 8 = 192 pixels,
        // leaving a little room inside the button's edges.
        for (const auto& [b, text] : buttons) {
            const QString t = Cap(text.first, text.second);
            b->setText(t);
            plxui::FitText(b, t, kButtonW - 8);
        }
        m_lvProposals->SetColumnCaption(0, Lang(&L::FRM_VoteControl_text12));
        m_lvProposals->SetColumnCaption(1, Lang(&L::FRM_VoteControl_text13));
        m_lvProposals->SetColumnCaption(2, Lang(&L::FRM_VoteControl_text14));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int TFRM_VoteControl::FillProposals()
{
    return plxvoteui::FillProposalRows(m_lvProposals);
}

int TFRM_VoteControl::SizeSeatMap()
{
    return m_PaintBox->SizeToHall();
}

int TFRM_VoteControl::PaintSeatMap()
{
    // The paint box copies the map's picture under the map's lock.
    if (m_PaintBox)
        m_PaintBox->update();
    return 1;
}

int TFRM_VoteControl::ReloadSeatMap()
{
    return m_PaintBox->ReloadHall();
}

// Returns true when a vote is running, after telling the operator which one; the caller must then
// give up its start. The message names the vote by E002, or by E001 when E002 is empty. Without a
// store, or with no running vote, it returns false and shows nothing.
bool TFRM_VoteControl::RefuseWhileVoteRuns()
{
    TOneProposal running;
    if (!g_ProposalOpt || !g_ProposalOpt->RunningVote(running))
        return false;
    const std::string name = running.E002.empty() ? running.E001 : running.E002;
    QString text = Cap(&TLanguage::FRM_VoteControl_text19, "表决“%1”尚未结束，请先结束该表决，再启动新的表决。");
    Box(plxmsg::TKind::Information, text.arg(Q(name)).toStdString());
    return true;
}

// Returns 1 when the vote was started, 0 when a condition or the operator stopped it, and -1 on
// failure. The checks run before the question, so the operator isn't asked to confirm a start that
// would be refused anyway.
int TFRM_VoteControl::StartVote()
{
    using plxmsg::TKind;
    try {
        std::string task;
        if (g_SignBySeatOpt && g_SignBySeatOpt->FindRunningTask(task) >= 0) {
            Box(TKind::Information, plxui::LangOr(&TLanguage::Msg163, "签到未结束前不能启动表决！"));
            return 0;
        }
        const int row = m_lvProposals->Selected();
        if (row < 0 || !g_ProposalOpt)
            return 0;
        if (RefuseWhileVoteRuns())
            return 0;
        // A vote whose expected total is 0 would count no press: the
        // operator is warned in place of the usual question.
        std::uint32_t expected = 1;
        // Only a total that was really read as 0 brings the warning. If the call returns anything
        // but 1, the usual question is asked.
        const bool nobody = g_ProposalOpt->ExpectedTotalAt(row, expected) == 1 && expected == 0;
        // Enter on the warning keeps the proposal ready.
        const bool go = nobody ? Confirmed(LangOr(&TLanguage::FRM_VoteControl_text20,
                                                  "该表决的应到人数为 0，任何按键都不会被计入。仍要启动表决吗？"),
                                           TKind::Warning, plxmsg::mbCancel)
                               : Confirmed(&TLanguage::Msg131, TKind::Information);
        if (!go)
            return 0;
        // A state the file refuses is kept by the store (the operator is
        // told): the store holds the proposal as running, so the vote runs.
        const int r = g_ProposalOpt->SetProposalState(row, 2);
        // The store can still report a running vote here although the earlier check found none,
        // since time passes while the question is open. It is tested ahead of the general failure
        // so that the operator is told which vote is in the way instead of seeing an error.
        if (r == TProposalOpt::kVoteRunning) {
            RefuseWhileVoteRuns();
            return 0;
        }
        if (r <= 0) {
            Box(TKind::Error, Lang(&TLanguage::Msg8));
            return -1;
        }
        // Posted only once the store has accepted the state, so a refused start sends no start
        // code.
        Put(plxvote::kStartVote);
        VoteStarted();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_VoteControl::WarnStatesUnstored()
{
    m_KeptRetry.Warn(LangOr(&TLanguage::FRM_VoteControl_text21, "表决的状态无法写入项目文件,已暂存,待文件可写入时自动写入。"));
    return 1;
}

// Asks, posts the end code and frees the panel at once, without waiting for a reply. The
// proposal's stored state is not changed here. Returns 1 when the end was posted, 0 when refused
// or with no row selected, -1 on an exception.
int TFRM_VoteControl::EndVote()
{
    try {
        if (!Confirmed(LangOr(&TLanguage::FRM_MembersNew_Msg2, "确定要结束当前的表决任务吗?"), plxmsg::TKind::Information))
            return 0;
        if (m_lvProposals->Selected() < 0)
            return 0;
        Put(plxvote::kEndVote);
        VoteEnded();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Disabling the list keeps the operator from moving the selection off the running proposal. The
// disabled list also serves as the mark of a running vote that FollowStartedProposal tests.
int TFRM_VoteControl::VoteStarted()
{
    m_lvProposals->setEnabled(false);
    m_btnStart->setEnabled(false);
    m_btnEnd->setEnabled(true);
    return 1;
}

// Sets fixed values, so it does no harm when it runs twice for one vote: once from EndVote and
// again on kVoteEndedPanel.
int TFRM_VoteControl::VoteEnded()
{
    m_lvProposals->setEnabled(true);
    m_btnStart->setEnabled(true);
    m_btnEnd->setEnabled(false);
    return 1;
}

// Brings the panel in line with a vote that StartVote of this window didn't begin. If StartVote
// did, the list is already disabled and this returns 0. Otherwise, with the running proposal at
// index 3, row 3 is selected and the panel switches to its voting state.
int TFRM_VoteControl::FollowStartedProposal()
{
    try {
        if (!m_lvProposals->isEnabled() || !g_ProposalOpt)
            return 0;
        std::string number;
        const int p = g_ProposalOpt->FindRunningProposal(number);
        if (p < 0)
            return 0;
        m_lvProposals->Select(p);
        VoteStarted();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Only the code is posted; the selected row is not passed along.
int TFRM_VoteControl::ProjectProcess()
{
    Put(plxvote::kProjectProcess);
    return 1;
}

int TFRM_VoteControl::ProjectResult()
{
    Put(plxvote::kProjectResult);
    return 1;
}

int TFRM_VoteControl::ProjectProposal()
{
    try {
        const int row = m_lvProposals->Selected();
        if (row < 0 || !g_ProposalOpt || !g_MsgCon)
            return 0;
        // The proposal is copied under the store's lock and the record is built from the copy
        // afterwards, so the lock is held no longer than the copying takes. Both ways out of the
        // copying, normal and by exception, must release it.
        TOneProposal copy;
        if (g_ProposalOpt->LockItems() == 0) {
            try {
                if (size_t(row) < g_ProposalOpt->Items.size())
                    copy.Assign(g_ProposalOpt->Items[size_t(row)]);
            } catch (...) {
                g_ProposalOpt->UnlockItems();
                return -1;
            }
            g_ProposalOpt->UnlockItems();
        }
        // Also catches a lock that wasn't obtained and a row beyond the end of the store, since
        // the copy is then still empty.
        if (copy.E001.empty())
            return 0;
        auto* rec = new ProjectionContent;
        rec->Content = copy.E054;
        rec->Color = copy.E054_2;
        rec->Kind = 0;
        rec->Source = 1;
        // From here the record is the receiver's.
        g_MsgCon->PutMsg(plxproj::kContent, std::uintptr_t(rec));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_VoteControl::SaveProgress()
{
    plxui::ShowFormModal(W_SaveVoteDetailProc);
    return 1;
}

int TFRM_VoteControl::ShowNotVoted()
{
    plxui::ShowForm(W_MemUnVote);
    return 1;
}

int TFRM_VoteControl::ToggleSidePanel()
{
    return m_SideStrip->Toggle();
}

// A double-click on the map only ever shows the panel, it doesn't hide it; with the panel visible
// it changes nothing. Returning true keeps the event from the map itself.
bool TFRM_VoteControl::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_PaintBox && e->type() == QEvent::MouseButtonDblClick) {
        m_RightPanel->show();
        return true;
    }
    return TPlxForm::eventFilter(o, e);
}

// Each message is passed on to the base form as well, whether it was handled here or not, and even
// after a handler has thrown.
bool TFRM_VoteControl::WndProc(TWinMsgEvent& msg)
{
    try {
        using namespace plxvote;
        switch (msg.Msg) {
        case kSeatsReloaded:
        case kVoteSeatsLoaded:
            ReloadSeatMap();
            break;
        case kLoaded:
        case kListChanged:
            FillProposals();
            break;
        // Redraws just the seat given in WParam, then asks for a repaint. Handling pending events
        // may run this method again for another seat before the first call returns, so nothing
        // that relies on earlier state should follow it.
        case kSeatVoted:
            if (g_VoteCtrlArrange)
                g_VoteCtrlArrange->RedrawSeat(unsigned(msg.WParam));
            PaintSeatMap();
            // Keep the map and the window responsive while many units press
            // at once.
            QCoreApplication::processEvents();
            break;
        // A new vote affects the whole map, so every seat is redrawn. The panel's buttons follow
        // separately, on kVoteStartedPanel.
        case kVoteStarted:
            if (g_VoteCtrlArrange)
                g_VoteCtrlArrange->DrawAllSeats();
            PaintSeatMap();
            break;
        case kVoteStartedPanel:
            FollowStartedProposal();
            break;
        case kVoteEndedPanel:
            VoteEnded();
            break;
        case kStatesUnstored:
            WarnStatesUnstored();
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return TPlxForm::WndProc(msg);
}
