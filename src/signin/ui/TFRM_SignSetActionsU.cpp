// The task operations of the key sign-in settings window: the task list
// kept in line with the store, showing a task in the editors, new, edit,
// cancel, save and delete, and the window procedure.
#include "TFRM_SignSetU.h"

#include "TFormTextU.h"
#include "TConfCaldrOptU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TPendingStoreU.h"
#include "TPickListU.h"
#include "TSeatCodesU.h"
#include "TSignBySeatOptU.h"
#include "TSignCodesU.h"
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

using plxui::Q;
using plxui::S;

using plxui::Box;
using plxui::Put;

namespace {
// Holds a list lock for a scope; Held tells whether it was obtained.
struct THold {
    THold(int (TSignBySeatOpt::*lock)(), int (TSignBySeatOpt::*unlock)())
        : Unlock(unlock), Held(g_SignBySeatOpt && (g_SignBySeatOpt->*lock)() == 0)
    {
    }
    ~THold()
    {
        if (Held)
            (g_SignBySeatOpt->*Unlock)();
    }
    int (TSignBySeatOpt::*Unlock)();
    bool Held;
};
}

std::string TFRM_SignSet::StateText(int state)
{
    switch (state) {
    case 0: return plxui::LangOr(&TLanguage::FRM_SignSetNew_Text1, "未签到");
    case 1: return plxui::LangOr(&TLanguage::FRM_SignSetNew_Text2, "准备签到");
    case 2: return plxui::LangOr(&TLanguage::FRM_SignSetNew_Text3, "正在签到");
    case 3: return plxui::LangOr(&TLanguage::FRM_SignSetNew_Text4, "结束签到");
    default: return {};
    }
}

// Row i shows task i of the store, known by its id; the entry list keeps
// the ticks, the highlight, the shown task and a new task's row.
int TFRM_SignSet::RefreshTaskList()
{
    try {
        std::vector<plxui::TRowText> rows;
        {
            THold hold(&TSignBySeatOpt::LockTasks, &TSignBySeatOpt::UnlockTasks);
            if (!hold.Held)
                return 0;
            for (const TOneSign& t : g_SignBySeatOpt->m_Tasks)
                rows.push_back({t.F001, {t.F002, StateText(t.F003)}, t.F001});
        }
        ShowTaskRows(rows);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::RefreshAgendaCombo()
{
    try {
        return FillSeatSource();
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_SignSet::ShowTask(const std::string& id)
{
    try {
        TOneSign t;
        bool found = false;
        if (!id.empty()) {
            THold hold(&TSignBySeatOpt::LockTasks, &TSignBySeatOpt::UnlockTasks);
            if (hold.Held)
                for (const TOneSign& s : g_SignBySeatOpt->m_Tasks)
                    if (s.F001 == id) {
                        t.Assign(s);
                        found = true;
                        break;
                    }
        }
        if (!found) {
            // No task: nothing in the form names one; its other settings
            // stay, as New keeps them.
            m_edNumber->clear();
            m_edName->clear();
            m_meTitle->clear();
            plxui::TPickList::Choose(m_cbSeatSource, std::string());
            m_ShownSignedCount = 0;
            m_lvDetails->ClearRows();
            UpdateDetailButtons();
            return;
        }
        m_edNumber->setText(Q(t.F001));
        m_edName->setText(Q(t.F002));
        plxui::TPickList::Choose(m_cbSeatSource, t.F004);
        ShowDisplayColumns(t);
        m_ckNotBySeat->setChecked(t.F019 != 0);
        m_neExpected->setValue(t.F020);
        m_ShownSignedCount = t.F024;
        ShowTaskSeats();
        if (!m_ckNotBySeat->isChecked())
            m_neExpected->setValue(0);
        UpdateDetailButtons();
    } catch (const std::exception&) {
    }
}

int TFRM_SignSet::NewTask()
{
    try {
        // A new task signs in by seat: its seats give the expected count.
        return BeginNewTask(m_lvDetails, [this] {
            m_ckNotBySeat->setChecked(false);
            m_neExpected->setValue(0);
        });
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::EditTask()
{
    try {
        return StartEditTask(&TLanguage::Msg142);
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::AskSavePending()
{
    try {
        return DropPendingEntry();
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::OnNotBySeatChange(bool ticked)
{
    m_neExpected->setEnabled(ticked && m_ckNotBySeat->isEnabled());
    if (!ticked)
        m_neExpected->setValue(0);
    return 1;
}

TOneSign TFRM_SignSet::TaskFromEditors(int state, int signedCount) const
{
    auto trim = [](const QLineEdit* e) { return TPendingStore::Trim(S(e->text())); };
    return TaskFromDisplay(trim(m_edNumber), trim(m_edName), state, ChosenSource(),
                           m_ckNotBySeat->isChecked() ? 1 : 0, m_neExpected->value(), signedCount);
}

int TFRM_SignSet::SaveTask()
{
    try {
        if (m_Open.isEmpty())
            return 0;
        const bool isNew = m_Open == plxui::TEntryList::NewKey();
        auto taken = [this](const std::string& id) {
            for (int r = 0; r < m_lvTasks->RowCount(); ++r)
                if (r != NewRow() && TPendingStore::Trim(m_lvTasks->Caption(r)) == id)
                    return true;
            THold hold(&TSignBySeatOpt::LockTasks, &TSignBySeatOpt::UnlockTasks);
            if (hold.Held)
                for (const TOneSign& t : g_SignBySeatOpt->m_Tasks)
                    if (t.F001 == id)
                        return true;
            return false;
        };
        if (!TaskEntryValid(taken))
            return 0;
        if (!g_SignBySeatOpt)
            return -1;
        // A new task starts idle with nothing signed; the store keeps an
        // edited task's state and signed count as stored.
        if (isNew)
            return QueueSavedTask(g_SignBySeatOpt->m_PendingInserts, TaskFromEditors(1, 0), plxsign::kTaskInsert);
        return QueueSavedTask(g_SignBySeatOpt->m_PendingUpdates, TaskFromEditors(1, m_ShownSignedCount),
                              plxsign::kTaskUpdate);
    } catch (const std::exception&) {
        return -1;
    }
}

plxui::TText TFRM_SignSet::NothingTicked() const
{
    return &TLanguage::Msg50;
}

bool TFRM_SignSet::QueueTaskRemoval(const std::vector<std::string>& ids)
{
    try {
        // The tasks by their ids; an id the store no longer holds is only
        // taken off the list.
        TSignVector gone;
        {
            THold hold(&TSignBySeatOpt::LockTasks, &TSignBySeatOpt::UnlockTasks);
            if (!hold.Held)
                return false;
            gone = TasksWithIds(g_SignBySeatOpt->m_Tasks.Raw(), ids);
        }
        if (!g_SignBySeatOpt->m_PendingDeletes.AppendAll(std::move(gone)))
            return false;
        // The worker reloads every task's seats from G07 after the deletion,
        // which also drops the deleted tasks' seat lists; nothing is cleared
        // here that the reload could not restore.
        Put(plxsign::kTaskRemove);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TFRM_SignSet::WndProc(TWinMsgEvent& msg)
{
    try {
        using namespace plxsign;
        using plxmsg::TKind;
        switch (msg.Msg) {
        case 0x8170:   // agenda loaded
        case 0x8173:   // agenda reloaded
            RefreshAgendaCombo();
            break;
        case plxseats::kStepSeatsDone:   // 0x81AC
        case plxseats::kSeatsReloaded:   // 0x81BE
            RefreshAllSeats();
            break;
        case kTasksLoaded:        // 0x81CD
        case kTaskLoad + 1:       // 0x81D0
            RefreshTaskList();
            break;
        case kTaskRemove + 1:
            Box(plxmsg::TKind::Information, &TLanguage::Msg137);
            Put(kTaskLoad);
            ShowTaskSeats();
            break;
        case kDetailsRemoveEnd:   // 0x82EB: the removal job is done
            ShowTaskSeats();
            break;
        default:
            plxui::AnswerReply({{kTaskInsert + 1, TKind::Information, &TLanguage::Msg133, kTaskLoad},
                                {kTaskInsert + 2, TKind::Error, &TLanguage::Msg134},
                                {kTaskUpdate + 1, TKind::Information, &TLanguage::Msg135, kTaskLoad},
                                {kTaskUpdate + 2, TKind::Error, &TLanguage::Msg136},
                                {kTaskRemove + 2, TKind::Error, &TLanguage::Msg138, kTaskLoad},
                                {kTaskSeatsFailed, TKind::Error, &TLanguage::Msg140}},   // 0x81EC
                               msg.Msg);
            break;
        }
    } catch (const std::exception&) {
    }
    return TSignTaskSetForm::WndProc(msg);
}
