// The quick control panel's commands: projecting material and a proposal's
// page, starting and ending key sign-in and votes, the projection switches
// and requests, the refills of its lists and the looks of its tabs.
#include "TFRM_MiniCtrlU.h"

#include "ProjectionContentU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TProjectFileOptU.h"
#include "TProjectionCodesU.h"
#include "TProposalOptU.h"
#include "TSignBySeatOptU.h"
#include "TSignCodesU.h"
#include "TSignControlCodesU.h"
#include "TUiUtilU.h"
#include "TVotingCodesU.h"
#include "VaruU.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <string>
#include <vector>

using plxui::Put;
using plxui::Q;

namespace {
using plxmsg::TKind;

// The panel's refusals and questions: information boxes under Msg0.
void Refuse(plxui::TText text, const char* def)
{
    // Only tells the operator something. The calling command must return by itself afterwards, as
    // both start commands do.
    plxui::Box(TKind::Information, plxui::LangOr(text, def));
}

bool Ask(plxui::TText text, const char* def)
{
    return plxui::Confirmed(plxui::LangOr(text, def), TKind::Information);
}

// Fills a combo with (text, id) entries, keeping the chosen position (none
// stays none); the shown text is remembered as the text last picked.
void Refill(QComboBox* cb, const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Read before clear(), which resets the current index to -1 and would lose the choice.
    const int pos = cb->currentIndex();
    // Holds back the combo's own signals until the function returns, so clearing and filling do
    // not look like picks to whatever is connected to it.
    const QSignalBlocker block(cb);
    cb->clear();
    for (const auto& [text, id] : entries)
        cb->addItem(Q(text), Q(id));
    // With position 2 chosen, a refill of three entries keeps 2, while a refill of two gives -1,
    // since 2 < 2 fails. A combo left empty ends at -1 as well.
    cb->setCurrentIndex(pos < cb->count() ? pos : -1);
    cb->setProperty("plxShown", cb->currentText());
}

// The combo's shown text changed since it was last picked or filled.
bool PickChanged(QComboBox* cb)
{
    // A property that was never set reads as an empty string, so the first pick of a text that is
    // not empty counts as a change.
    const QString was = cb->property("plxShown").toString();
    // Stored on each call, after the old text was read. A second call with the same text shown
    // therefore returns false.
    cb->setProperty("plxShown", cb->currentText());
    return cb->currentText() != was;
}

// The id comes from the entry's data, not from its shown text. With nothing chosen it is empty,
// which ChosenTask and ChosenProposal turn into -1.
std::string IdOf(const QComboBox* cb)
{
    return cb->currentIndex() < 0 ? std::string() : cb->currentData().toString().toStdString();
}
}

// --- chosen entries ----------------------------------------------------------------------

int TFRM_MiniCtrl::ChosenTask() const
{
    const std::string id = IdOf(m_cbTask);
    if (id.empty() || !g_SignBySeatOpt)
        return -1;
    // The result is a position in the task list as it is now, not in the combo. The search goes by
    // id because the list may have changed since the combo was filled.
    return g_SignBySeatOpt->m_Tasks.IndexOf([&id](const TOneSign& t) { return t.F001 == id; });
}

int TFRM_MiniCtrl::ChosenProposal() const
{
    const std::string id = IdOf(m_cbProposal);
    if (id.empty() || !g_ProposalOpt)
        return -1;
    return g_ProposalOpt->Items.IndexOf([&id](const TOneProposal& p) { return p.E001 == id; });
}

// --- projection --------------------------------------------------------------------------

int TFRM_MiniCtrl::OutputProjectFile()
{
    try {
        // The row serves directly as an index into Items, which relies on FillProjectList adding
        // its rows in the order of that list.
        const int row = m_lvProject->Selected();
        if (row < 0 || !g_ProjectFileOpt)
            return 0;
        TOneProjectFile item;
        {
            // The record is copied while the guard holds the list, and the inner block releases it
            // before PutContent runs. If the list is not held, or the row lies past its end,
            // nothing is copied and the test of C001 ends the command.
            TRecordList<TOneProjectFile>::TGuard hold(g_ProjectFileOpt->Items);
            if (hold.Held && size_t(row) < g_ProjectFileOpt->Items.size())
                item.CopyFrom(g_ProjectFileOpt->Items[size_t(row)]);
        }
        if (item.C001 == 0)
            return 0;   // the item has left the list since the last refill
        return plxproj::PutContent(item.C003.Get(), item.C004, item.C005, 0);
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MiniCtrl::ProjectRelated()
{
    try {
        const int pos = ChosenProposal();
        if (pos < 0)
            return 0;
        TOneProposal p;
        {
            // The bound is tested again under the guard, as the list may have shrunk since
            // ChosenProposal searched it.
            TRecordList<TOneProposal>::TGuard hold(g_ProposalOpt->Items);
            if (hold.Held && size_t(pos) < g_ProposalOpt->Items.size())
                p.Assign(g_ProposalOpt->Items[size_t(pos)]);
        }
        if (p.E001.empty())
            return 0;
        // Moving out of p is harmless: it is a local copy, so the record in the list keeps its
        // content.
        return plxproj::PutContent(std::move(p.E054), p.E054_2, 0, 1);
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MiniCtrl::ShowProjection()
{
    Put(plxproj::kShowOutput);
    return 1;
}

int TFRM_MiniCtrl::HideProjection()
{
    Put(plxproj::kHideOutput);
    return 1;
}

int TFRM_MiniCtrl::ProjectSignIn()
{
    Put(plxsignctl::kProjectKeySign);
    return 1;
}

int TFRM_MiniCtrl::ProjectProcess()
{
    Put(plxvote::kProjectProcess);
    return 1;
}

int TFRM_MiniCtrl::ProjectResult()
{
    Put(plxvote::kProjectResult);
    return 1;
}

// --- key sign-in -------------------------------------------------------------------------

int TFRM_MiniCtrl::StartKeySign()
{
    try {
        std::string running;
        // Key sign-in and votes exclude each other, and StartVote makes the opposite test. It
        // comes first, so the operator is not asked about a start that cannot happen.
        if (g_ProposalOpt && g_ProposalOpt->FindRunningProposal(running) >= 0) {
            Refuse(&TLanguage::Msg162, "表决未结束前不能启动签到！");
            return 0;
        }
        // A task whose expected count comes out 0 would count no press: the
        // operator is warned in place of the usual question.
        std::uint32_t expected = 1;
        // True only when the count could be worked out and is 0. Without a task list, or with any
        // other return value, the usual question is asked instead.
        const bool nobody = g_SignBySeatOpt && g_SignBySeatOpt->ExpectedAtStart(IdOf(m_cbTask), expected) == 1
            && expected == 0;
        const std::string warning = plxui::LangOr(&TLanguage::TFRM_SignSetU_New_Text6,
                                                  "该签到任务的应到人数为 0，任何按键签到都不会被计入。仍要启动签到吗？");
        // Enter on the warning keeps the task idle.
        if (nobody ? !plxui::Confirmed(warning, TKind::Warning, plxmsg::mbCancel)
                   : !Ask(&TLanguage::Msg153, "确定要启动签到吗?"))
            return 0;
        // Looked up after the question was answered, since the list may change while the box is
        // open. A position of 0 or more also proves that g_SignBySeatOpt is set.
        const int pos = ChosenTask();
        if (pos < 0)
            return 0;
        // The state must be set before the message is put. If that fails, no message goes out and
        // the panel keeps its idle look.
        if (g_SignBySeatOpt->SetTaskState(pos, 2) <= 0)
            return -1;
        Put(plxsign::kStartSign);
        ShowSignRunning();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MiniCtrl::EndKeySign()
{
    try {
        if (!Ask(&TLanguage::Msg155, "确定要结束签到吗?"))
            return 0;
        if (!g_SignBySeatOpt)
            return 0;
        // The task that runs is ended, found by its id, whatever the list
        // shows since its last refill; with none running nothing is ended.
        std::string id;
        // The search writes the running task's id into id. When none runs, the controls still
        // return to the idle look, so a running look left over does not lock the combo.
        if (g_SignBySeatOpt->FindRunningTask(id) < 0) {
            ShowSignIdle();
            return 0;
        }
        const int pos = g_SignBySeatOpt->m_Tasks.IndexOf([&id](const TOneSign& t) { return t.F001 == id; });
        // Sets state 3 where StartKeySign set 2. On failure the running look stays, so the
        // operator can try again.
        if (pos < 0 || g_SignBySeatOpt->SetTaskState(pos, 3) <= 0)
            return -1;
        Put(plxsign::kEndSign);
        ShowSignIdle();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- votes -----------------------------------------------------------------------------------

int TFRM_MiniCtrl::StartVote()
{
    try {
        std::string running;
        // Only whether a task runs matters here; the id written into running is not used.
        if (g_SignBySeatOpt && g_SignBySeatOpt->FindRunningTask(running) >= 0) {
            Refuse(&TLanguage::Msg163, "签到未结束前不能启动表决！");
            return 0;
        }
        // Tested before the question, so with no proposal chosen the command ends without a box.
        const int pos = ChosenProposal();
        if (pos < 0)
            return 0;
        if (!Ask(&TLanguage::Msg157, "确定要启动表决吗?"))
            return 0;
        if (g_ProposalOpt->SetProposalState(pos, 2) <= 0)
            return -1;
        Put(plxvote::kStartVote);
        ShowVoteRunning();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Unlike EndKeySign, this sets no state in the list itself and only puts the message.
int TFRM_MiniCtrl::EndVote()
{
    try {
        if (!Ask(&TLanguage::FRM_MembersNew_Msg2, "确定要结束当前的表决任务吗?"))
            return 0;
        if (ChosenProposal() < 0)
            return 0;
        // The worker ends the proposal that runs.
        Put(plxvote::kEndVote);
        ShowVoteIdle();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- looks ------------------------------------------------------------------------------------

void TFRM_MiniCtrl::ShowSignRunning()
{
    // The combo's enabled state doubles as the mark of a running sign-in: SelectRunningTask reads
    // a disabled combo as "already shown" and does nothing. The three controls must therefore
    // change together.
    m_cbTask->setEnabled(false);
    m_BtnStartSign->setEnabled(false);
    m_BtnEndSign->setEnabled(true);
}

void TFRM_MiniCtrl::ShowSignIdle()
{
    // Enabling the combo also lets SelectRunningTask act again when a task is started elsewhere.
    m_cbTask->setEnabled(true);
    m_BtnStartSign->setEnabled(true);
    m_BtnEndSign->setEnabled(false);
}

void TFRM_MiniCtrl::ShowVoteRunning()
{
    // SelectRunningProposal reads this disabled combo as a vote already shown, just as
    // SelectRunningTask does for sign-in.
    m_cbProposal->setEnabled(false);
    m_BtnStartVote->setEnabled(false);
    m_BtnEndVote->setEnabled(true);
}

void TFRM_MiniCtrl::ShowVoteIdle()
{
    m_cbProposal->setEnabled(true);
    m_BtnStartVote->setEnabled(true);
    m_BtnEndVote->setEnabled(false);
}

void TFRM_MiniCtrl::TaskComboChange()
{
    // PickChanged stands first so that the remembered text is updated even while the combo is
    // disabled. With the tests swapped, it would go stale during a sign-in.
    if (PickChanged(m_cbTask) && m_cbTask->isEnabled())
        m_BtnStartSign->setEnabled(true);
}

void TFRM_MiniCtrl::ProposalComboChange()
{
    // Same order as in TaskComboChange, for the same reason.
    if (PickChanged(m_cbProposal) && m_cbProposal->isEnabled())
        m_BtnStartVote->setEnabled(true);
}

// --- what runs, chosen elsewhere ---------------------------------------------------------------

int TFRM_MiniCtrl::SelectRunningTask()
{
    try {
        if (!m_cbTask->isEnabled() || !g_SignBySeatOpt)
            return 0;   // the running look holds already
        std::string id;
        if (g_SignBySeatOpt->FindRunningTask(id) < 0)
            return 0;
        // The running task may be newer than the combo's entries. If its id is not found, the
        // combo is refilled once and searched again; a second miss leaves the look unchanged and
        // returns 0.
        int index = m_cbTask->findData(Q(id));
        if (index < 0) {
            FillTaskCombo();
            index = m_cbTask->findData(Q(id));
        }
        if (index < 0)
            return 0;
        m_cbTask->setCurrentIndex(index);
        // Remembers this choice as already picked, so a later TaskComboChange does not take it for
        // the operator's and enable the start button.
        m_cbTask->setProperty("plxShown", m_cbTask->currentText());
        ShowSignRunning();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MiniCtrl::SelectRunningProposal()
{
    try {
        if (!m_cbProposal->isEnabled() || !g_ProposalOpt)
            return 0;
        std::string id;
        if (g_ProposalOpt->FindRunningProposal(id) < 0)
            return 0;
        // One refill and a second search, as for tasks, cover a proposal added since the combo was
        // last filled.
        int index = m_cbProposal->findData(Q(id));
        if (index < 0) {
            FillProposalCombo();
            index = m_cbProposal->findData(Q(id));
        }
        if (index < 0)
            return 0;
        m_cbProposal->setCurrentIndex(index);
        // Keeps ProposalComboChange from seeing this choice as a new pick.
        m_cbProposal->setProperty("plxShown", m_cbProposal->currentText());
        ShowVoteRunning();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- refills -----------------------------------------------------------------------------------

int TFRM_MiniCtrl::FillProjectList()
{
    try {
        // Cleared before the copy is tried, so a missing list or a failed copy leaves the view
        // empty and returns 0.
        m_lvProject->ClearRows();
        std::vector<TOneProjectFile> items;
        if (!g_ProjectFileOpt || !g_ProjectFileOpt->Items.CopyAll(items))
            return 0;
        // The rows must keep the order of Items, because OutputProjectFile uses the selected row
        // as an index.
        for (const TOneProjectFile& f : items)
            m_lvProject->AddRow(std::to_string(f.C001), {f.C002});
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MiniCtrl::FillTaskCombo()
{
    try {
        std::vector<TOneSign> tasks;
        // The result is not tested: without a list or a copy, tasks stays empty and the combo is
        // emptied, with nothing chosen.
        if (g_SignBySeatOpt)
            g_SignBySeatOpt->m_Tasks.CopyAll(tasks);
        std::vector<std::pair<std::string, std::string>> entries;
        // A task with F001 "3" and F002 "Morning" shows as "3-Morning" and carries "3" as its
        // data, which IdOf and findData work with.
        for (const TOneSign& t : tasks)
            entries.emplace_back(t.F001 + "-" + t.F002, t.F001);
        Refill(m_cbTask, entries);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_MiniCtrl::FillProposalCombo()
{
    try {
        std::vector<TOneProposal> proposals;
        if (g_ProposalOpt)
            g_ProposalOpt->Items.CopyAll(proposals);
        std::vector<std::pair<std::string, std::string>> entries;
        // Two hyphens here: E001 "12" and E002 "Budget" show as "12--Budget", with "12" as the
        // data.
        for (const TOneProposal& p : proposals)
            entries.emplace_back(p.E001 + "--" + p.E002, p.E001);
        Refill(m_cbProposal, entries);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- leaving the sign-in tab -----------------------------------------------------------------

int TFRM_MiniCtrl::PageChange(int index)
{
    // A negative index means no tab is current. The remembered tab is then kept and nothing is
    // written.
    if (index < 0)
        return 0;
    // Leaving the sign-in tab writes the sign events that wait.
    if (index != 1 && m_TabIndex == 1 && RunDetailSave)
        RunDetailSave();
    // Stored after the test above, which needs the previous tab. Going from 1 to 0 writes the
    // events; going from 0 to 2, or from 1 to 1, does not.
    m_TabIndex = index;
    return 1;
}
