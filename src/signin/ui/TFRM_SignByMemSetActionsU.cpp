// The operations of the remote sign-in settings window: the task list kept
// in line with the store, showing a task, new, edit, cancel, save and
// delete; the delegate lists of the tasks; the window procedure.
#include "TFRM_SignByMemSetU.h"

#include "TFormTextU.h"
#include "TCheckListDlgU.h"
#include "TConfCaldrOptU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TLanguageU.h"
#include "TMemberVectorOptU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TOneMemberU.h"
#include "TPendingStoreU.h"
#include "TPickListU.h"
#include "TSignByMemCodesU.h"
#include "TSignByMemOptU.h"
#include "TSignTimesU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

#include <exception>
#include <unordered_map>

using plxui::Q;
using plxui::S;

using plxui::Box;
using plxui::Put;
using plxui::TText;

namespace {
std::string T(TText key, const char* def = "")
{
    return TCheckListDlg::Text(key, def);
}

// Gives 1 when the sex text equals Global_Text2, else 0. The test for an empty text keeps a blank
// sex from matching a language text that is not filled in.
int SexIcon(const std::string& sex)
{
    return (g_Language && !g_Language->Global_Text2.empty() && sex == g_Language->Global_Text2) ? 1 : 0;
}

std::string Trim(const std::string& s)
{
    return TPendingStore::Trim(s);
}
}

// A state outside 0 to 3 gives an empty text, so the task's row still shows, with a blank state
// cell.
std::string TFRM_SignByMemSet::StateText(int state)
{
    switch (state) {
    case 0: return T(&TLanguage::FRM_SignSetNew_Text1);
    case 1: return T(&TLanguage::FRM_SignSetNew_Text2);
    case 2: return T(&TLanguage::FRM_SignSetNew_Text3);
    case 3: return T(&TLanguage::FRM_SignSetNew_Text4);
    default: return {};
    }
}

// Row i shows task i of the store, known by its id; the entry list keeps
// the ticks, the highlight, the shown task and a new task's row.
int TFRM_SignByMemSet::RefreshTaskList()
{
    try {
        if (!g_SignByMemOpt || g_SignByMemOpt->LockTasks() != 0)
            return 0;
        std::vector<plxui::TRowText> rows;
        for (const TOneSign& t : g_SignByMemOpt->m_Tasks)
            rows.push_back({t.F001, {t.F002, StateText(t.F003)}, t.F001});
        g_SignByMemOpt->UnlockTasks();
        ShowTaskRows(rows);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignByMemSet::FillAgendaCombo()
{
    try {
        return FillSeatSource();
    } catch (const std::exception&) {
        return -1;
    }
}

// Looks the task up by id and works on a copy, so the editors are filled without the lock. An
// empty id, an id no longer in the store and a failed lock all end in the same cleared form.
void TFRM_SignByMemSet::ShowTask(const std::string& id)
{
    try {
        TOneSign t;
        bool found = false;
        if (!id.empty() && g_SignByMemOpt && g_SignByMemOpt->LockTasks() == 0) {
            for (const TOneSign& s : g_SignByMemOpt->m_Tasks)
                if (s.F001 == id) {
                    t.Assign(s);
                    found = true;
                    break;
                }
            g_SignByMemOpt->UnlockTasks();
        }
        if (!found) {
            // No task: nothing in the form names one; its other settings
            // stay, as New keeps them.
            m_edNumber->clear();
            m_edName->clear();
            m_meTitle->clear();
            plxui::TPickList::Choose(m_cbSource, std::string());
            m_lvTaskMembers->ClearRows();
            return;
        }
        m_edNumber->setText(Q(t.F001));
        m_edName->setText(Q(t.F002));
        plxui::TPickList::Choose(m_cbSource, t.F004);
        ShowDisplayColumns(t);
        ShowTaskMembers();
    } catch (const std::exception&) {
    }
}

int TFRM_SignByMemSet::NewTask()
{
    return BeginNewTask(m_lvTaskMembers, {});
}

int TFRM_SignByMemSet::EditTask()
{
    return StartEditTask(&TLanguage::Msg127);
}

int TFRM_SignByMemSet::CancelEdit()
{
    return DropPendingEntry();
}

TOneSign TFRM_SignByMemSet::TaskFromEditors() const
{
    auto trim = [](const QLineEdit* e) { return Trim(S(e->text())); };
    // Remote tasks start idle, are never by seat and count their delegates.
    return TaskFromDisplay(trim(m_edNumber), trim(m_edName), 1, ChosenSource(), 0, 0, 0);
}

// m_Open decides what is saved: empty means no entry and gives 0, the key of the new row queues an
// insert, and any other key queues an update. The task only goes to a pending list here; the
// outcome comes back to WndProc as the request code plus 1 or 2.
int TFRM_SignByMemSet::SaveTask()
{
    try {
        if (m_Open.isEmpty())
            return 0;
        const bool isNew = m_Open == plxui::TEntryList::NewKey();
        // Tells whether an id is in use. It takes and releases the task lock itself; when the
        // store is absent or the lock fails, it answers false.
        auto taken = [](const std::string& id) {
            bool found = false;
            if (g_SignByMemOpt && g_SignByMemOpt->LockTasks() == 0) {
                for (const TOneSign& t : g_SignByMemOpt->m_Tasks)
                    found = found || t.F001 == id;
                g_SignByMemOpt->UnlockTasks();
            }
            return found;
        };
        auto sourceChosen = [this] {
            if (!ChosenSource().empty())
                return true;
            Box(plxmsg::TKind::Warning, &TLanguage::Msg146);
            return false;
        };
        if (!TaskEntryValid(taken, sourceChosen))
            return 0;
        if (!g_SignByMemOpt)
            return -1;
        // The store keeps an edited task's state and signed count.
        if (isNew)
            return QueueSavedTask(g_SignByMemOpt->m_PendingInserts, TaskFromEditors(), plxremote::kTaskInsert);
        return QueueSavedTask(g_SignByMemOpt->m_PendingUpdates, TaskFromEditors(), plxremote::kTaskUpdate);
    } catch (const std::exception&) {
        return -1;
    }
}

plxui::TText TFRM_SignByMemSet::NothingTicked() const
{
    return &TLanguage::Msg51;
}

// Copies the tasks with these ids under the lock and leaves the store's own list alone. The copies
// go into m_PendingRemoves before the message is posted, because whoever answers kTaskRemove has
// to find them there. Returns false, with no message posted, when the lock or the append fails.
bool TFRM_SignByMemSet::QueueTaskRemoval(const std::vector<std::string>& ids)
{
    try {
        if (!g_SignByMemOpt || g_SignByMemOpt->LockTasks() != 0)
            return false;
        TSignVector gone = TasksWithIds(g_SignByMemOpt->m_Tasks.Raw(), ids);
        g_SignByMemOpt->UnlockTasks();
        if (!g_SignByMemOpt->m_PendingRemoves.AppendAll(std::move(gone)))
            return false;
        Put(plxremote::kTaskRemove);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// --- the delegates of the tasks ----------------------------------------------------

int TFRM_SignByMemSet::ReloadMembers()
{
    // While the window is hidden and the list has never been filled, a reload only sets the wait
    // flag. Once filled, the list is rebuilt on each reload, hidden or not.
    if (!m_AllMembersFilled && !isVisible()) {
        m_AllMembersWait = true;
        return 1;
    }
    return FillAllMembers();
}

// Does the fill that ReloadMembers put off. Code that reads the rows has to come through here,
// since m_lvAllMembers may still be empty.
TFRM_MemberGupListView* TFRM_SignByMemSet::AllMembersList()
{
    if (m_AllMembersWait)
        FillAllMembers();
    return m_lvAllMembers;
}

int TFRM_SignByMemSet::FillAllMembers()
{
    // Both flags change before the store is read, so a store that cannot be locked leaves an empty
    // list that counts as filled; the next reload fills it again.
    m_AllMembersWait = false;
    m_AllMembersFilled = true;
    std::vector<TOneMember> members;
    if (g_MemberVectorOpt && g_MemberVectorOpt->LockItems() == 0) {
        try {
            for (const TOneMember& m : g_MemberVectorOpt->Items)
                members.push_back(m);
        } catch (const std::exception&) {
        }
        g_MemberVectorOpt->UnlockItems();
    }
    m_lvAllMembers->ClearRows();
    for (const TOneMember& m : members)
        m_lvAllMembers->AddRow(m.D001, {m.D002, m.D004, m.D012}, SexIcon(m.D003));
    return 1;
}

int TFRM_SignByMemSet::ShowTaskMembers()
{
    try {
        // The delegates of the task the form shows; none for a new task or none.
        const std::string id = SelectedTaskId();
        if (id.empty()) {
            m_lvTaskMembers->ClearRows();
            return 0;
        }
        // Stays without members when the task has no entry in m_TaskMembers; the list is then
        // empty and the result still 1.
        TOneSignByMem copy;
        if (g_SignByMemOpt && g_SignByMemOpt->LockTaskMembers() == 0) {
            const int k = TSignByMemOpt::FindTaskIndex(g_SignByMemOpt->m_TaskMembers.Raw(), id);
            if (k >= 0)
                copy = g_SignByMemOpt->m_TaskMembers[size_t(k)];
            g_SignByMemOpt->UnlockTaskMembers();
        }
        m_lvTaskMembers->ClearRows();
        for (const TOneMemTime& mt : copy.Members)
            m_lvTaskMembers->AddRow(mt.Member.D001, {mt.Member.D002, mt.Member.D004, mt.Member.D012},
                                    SexIcon(mt.Member.D003));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Ticked rows give delegate numbers, the store gives the matching records, and these are added to
// the shown task. With three ticked and one of them gone from the store, two are passed to
// AddTaskMember.
int TFRM_SignByMemSet::AddDroppedMembers()
{
    try {
        const std::string id = SelectedTaskId();
        if (id.empty() || !g_SignByMemOpt)
            return 0;
        // The ticked rows name their delegates by number, looked up in the
        // delegate store as it stands now.
        std::vector<std::string> ticked;
        TFRM_MemberGupListView* all = AllMembersList();
        for (int r = 0; r < all->RowCount(); ++r)
            if (all->Checked(r))
                ticked.push_back(all->Caption(r));
        std::vector<TOneMember> copies;
        if (!ticked.empty() && g_MemberVectorOpt && g_MemberVectorOpt->LockItems() == 0) {
            // The map holds pointers into Items, good only under the lock, so the wanted delegates
            // are copied out before UnlockItems. Of two delegates with the same number, emplace
            // keeps the first.
            std::unordered_map<std::string, const TOneMember*> byId;
            for (const TOneMember& m : g_MemberVectorOpt->Items)
                byId.emplace(m.D001, &m);
            for (const std::string& d : ticked)
                if (auto it = byId.find(d); it != byId.end())
                    copies.push_back(*it->second);
            g_MemberVectorOpt->UnlockItems();
        }
        // Each delegate starts with the not-signed time. The calls come after UnlockItems, so the
        // delegate lock taken above is not held while the task's members change.
        for (const TOneMember& m : copies)
            g_SignByMemOpt->AddTaskMember(id, &m, "", TSignTimes::NotSignedTime);
        ShowTaskMembers();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignByMemSet::RemoveCheckedMembers()
{
    const std::string id = SelectedTaskId();
    if (id.empty() || !g_SignByMemOpt)
        return 0;
    // Removal works on the store; the list keeps its rows until ShowTaskMembers below, so the row
    // numbers hold through the loop.
    for (int r = 0; r < m_lvTaskMembers->RowCount(); ++r)
        if (m_lvTaskMembers->Checked(r))
            g_SignByMemOpt->RemoveTaskMember(id, m_lvTaskMembers->Caption(r));
    ShowTaskMembers();
    return 1;
}

// Only posts the request; the outcome arrives in WndProc as kMembersSave + 1 or + 2.
// AddDroppedMembers and RemoveCheckedMembers do not call it, so saving is a step of its own.
int TFRM_SignByMemSet::SaveMembers()
{
    Put(plxremote::kMembersSave);
    return 1;
}

// --- window messages -------------------------------------------------------------------

bool TFRM_SignByMemSet::WndProc(TWinMsgEvent& msg)
{
    try {
        using namespace plxremote;
        using plxmsg::TKind;
        switch (msg.Msg) {
        case 0x8170:   // agenda loaded
        case 0x8173:   // agenda reloaded
            FillAgendaCombo();
            break;
        case 0x813E:   // delegates loaded
        case 0x8141:   // delegates reloaded
            ReloadMembers();
            break;
        case kTasksLoaded:        // 0x81DC
        case kTaskLoad + 1:       // 0x81DF
            RefreshTaskList();
            break;
        default:
            // A request code is answered by itself plus 1 for success or plus 2 for failure. A
            // saved new task thus comes back as kTaskInsert + 1, which stands with Msg133 and
            // kTaskLoad as the next request; the answer to that, kTaskLoad + 1, refreshes the list
            // above. The entries without kTaskLoad name no follow-up.
            plxui::AnswerReply({{kTaskInsert + 1, TKind::Information, &TLanguage::Msg133, kTaskLoad},
                                {kTaskInsert + 2, TKind::Error, &TLanguage::Msg134, kTaskLoad},
                                {kTaskUpdate + 1, TKind::Information, &TLanguage::Msg135, kTaskLoad},
                                {kTaskUpdate + 2, TKind::Error, &TLanguage::Msg136},
                                {kTaskRemove + 1, TKind::Information, &TLanguage::Msg137, kTaskLoad},
                                {kTaskRemove + 2, TKind::Error, &TLanguage::Msg138, kTaskLoad},
                                {kMembersSave + 1, TKind::Information, &TLanguage::Msg139},
                                {kMembersSave + 2, TKind::Error, &TLanguage::Msg140}},
                               msg.Msg);
            break;
        }
    } catch (const std::exception&) {
    }
    // Every message goes on to the base class, handled above or not, and also after a caught
    // exception.
    return TSignTaskSetForm::WndProc(msg);
}
