/*
 * Shows a fixed-size window listing the seat assignments of the vote map that are still in state
 * 1. The constructor builds the controls, puts the captions on them and registers the window under
 * W_MemUnVote. Rows come from a copy of the map's assignments, taken when the program shows the
 * window and again on each click of the button. Votes counted in between do not change the rows on
 * display.
 */
#include "TFRM_MemUnVoteU.h"

#include "TFRM_MemberGupListViewU.h"
#include "TFormBuildU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TProposalRowsU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "TVoteCtrlArrangeU.h"
#include "VaruU.h"
#include "VotingFormsU.h"

#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using plxui::Q;
using plxui::Lang;
using plxui::Cap;

namespace {
constexpr int kClientW = 292, kClientH = 453, kButtonPanelH = 40;
}

TFRM_MemUnVote::TFRM_MemUnVote(QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    try {
        setWindowTitle(QStringLiteral("未表决明细"));
        setAttribute(Qt::WA_StyledBackground, true);
        // Has to come before SetCaptions, which writes to the list columns and the button created
        // here.
        BuildControls();
        SetCaptions();
    } catch (const std::exception&) {
    }
    plxwnd::Register(W_MemUnVote, this);
}

TFRM_MemUnVote::~TFRM_MemUnVote()
{
    plxui::UnregisterForm(W_MemUnVote, this, FRM_MemUnVote);
}

int TFRM_MemUnVote::BuildControls()
{
    try {
        TSkinUnit::Apply(g_SkinUnit1, this);
        setFixedSize(kClientW, kClientH);
        m_ListPanel = new QWidget(this);
        m_ListPanel->setGeometry(0, 0, kClientW, kClientH - kButtonPanelH);
        auto* lay = new QVBoxLayout(m_ListPanel);
        lay->setContentsMargins(2, 2, 2, 2);
        m_List = new TFRM_MemberGupListView(m_ListPanel);
        m_List->SetTickBoxes(false);
        // Both columns start without a caption; SetCaptions fills them by index, so their order
        // here must match the order there and in the rows FillList adds.
        m_List->AddColumn("", 100);
        m_List->AddColumn("", 200);
        m_List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        lay->addWidget(m_List);
        m_ButtonPanel = new QWidget(this);
        m_ButtonPanel->setGeometry(0, kClientH - kButtonPanelH, kClientW, kButtonPanelH);
        m_btnRefresh = new QPushButton(m_ButtonPanel);
        m_btnRefresh->setAutoDefault(false);
        m_btnRefresh->setGeometry(150, 5, 100, 28);
        connect(m_btnRefresh, &QPushButton::clicked, this, [this] { FillList(); });
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MemUnVote::SetCaptions()
{
    try {
        using L = TLanguage;
        setWindowTitle(Cap(&L::TFRM_MemUnVote_Text1, "未表决明细"));
        m_List->SetColumnCaption(0, Lang(&L::TFRM_MemUnVote_Text2));
        m_List->SetColumnCaption(1, Lang(&L::TFRM_MemUnVote_Text3));
        m_btnRefresh->setText(Q(Lang(&L::TFRM_MemUnVote_Text4)));
        // A longer caption keeps the button inside the window.
        const int w = std::max(100, m_btnRefresh->sizeHint().width());
        // The button moves left once its width passes 132: at 100 it stays at x 150, at 160 it
        // goes to 292 - 160 - 10 = 122 and keeps a margin of 10 on the right.
        m_btnRefresh->setGeometry(std::min(150, kClientW - w - 10), 5, w, 28);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MemUnVote::FillList()
{
    try {
        m_List->ClearRows();
        // Without a map the list is left empty, and that counts as success.
        if (!g_VoteCtrlArrange)
            return 1;
        // The assignments are copied in one hold of the map's lock, so the
        // list shows one moment of the vote.
        const TSeatWithMemVector members = g_VoteCtrlArrange->CopySeatMembers();
        m_List->setUpdatesEnabled(false);
        // SetSeatVote moves an assignment to state 2, so a unit that has voted drops out at the
        // next fill.
        for (const TOneSeatWithMem& m : members)
            if (m.State == 1)
                m_List->AddRow(m.UnitId, {m.Member->D002});
        m_List->setUpdatesEnabled(true);
        return 1;
    } catch (const std::exception&) {
        // An exception while rows are being added would otherwise leave the list with its
        // repainting switched off.
        m_List->setUpdatesEnabled(true);
        return -1;
    }
}

void TFRM_MemUnVote::showEvent(QShowEvent* e)
{
    TPlxForm::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; they neither move the window nor refill the list.
    if (!e->spontaneous()) {
        plxui::CentreOnScreen(this);
        FillList();
    }
}

bool TFRM_MemUnVote::WndProc(TWinMsgEvent& msg)
{
    return TPlxForm::WndProc(msg);
}
