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

std::string TFRM_SignSet::NewRowCaption()
{
    return plxui::LangOr(&TLanguage::FRM_ProposalNew_Text6, "新建");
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

// Row i shows task i of the store; rows that stay keep their ticks and the
// selection. A new-task row being entered stays at the end.
int TFRM_SignSet::RefreshTaskList()
{
    try {
        std::vector<plxui::TRowText> rows;
        {
            THold hold(&TSignBySeatOpt::LockTasks, &TSignBySeatOpt::UnlockTasks);
            if (!hold.Held)
                return 0;
            for (const TOneSign& t : g_SignBySeatOpt->m_Tasks)
                rows.push_back({t.F001, {t.F002, StateText(t.F003)}});
        }
        ShowTaskRows(rows, {NewRowCaption(), {"", ""}});
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::RefreshAgendaCombo()
{
    try {
        m_cbSeatSource->clear();
        if (!g_ConfCaldrOpt || g_ConfCaldrOpt->LockItems() != 0)
            return 0;
        try {
            for (const TOneConfCaldr& e : g_ConfCaldrOpt->Items)
                m_cbSeatSource->addItem(Q(e.I002));
        } catch (...) {
            g_ConfCaldrOpt->UnlockItems();
            throw;
        }
        g_ConfCaldrOpt->UnlockItems();
        m_cbSeatSource->setCurrentIndex(-1);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::ShowTask()
{
    try {
        const int sel = m_lvTasks->Selected();
        if (sel < 0)
            return 0;
        const std::string id = TPendingStore::Trim(m_lvTasks->Caption(sel));
        TOneSign t;
        {
            THold hold(&TSignBySeatOpt::LockTasks, &TSignBySeatOpt::UnlockTasks);
            if (hold.Held)
                for (const TOneSign& s : g_SignBySeatOpt->m_Tasks)
                    if (s.F001 == id) {
                        t.Assign(s);
                        break;
                    }
        }
        m_edNumber->setText(Q(t.F001));
        m_edName->setText(Q(t.F002));
        const int source = AgendaIndexOf(t.F004);
        m_cbSeatSource->setCurrentIndex(source < m_cbSeatSource->count() ? source : -1);
        ShowDisplayColumns(t);
        m_ckNotBySeat->setChecked(t.F019 != 0);
        m_neExpected->setValue(t.F020);
        m_ShownSignedCount = t.F024;
        ShowTaskSeats();
        if (!m_ckNotBySeat->isChecked())
            m_neExpected->setValue(0);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::OnTaskClick()
{
    try {
        const int r = m_lvTasks->Selected();
        if (MayShowClickedRow(r, [this] { return AskSavePending(); }) <= 0)
            return 0;
        ShowTask();
        const bool ticked = m_lvTasks->Checked(r);
        m_btnEdit->setEnabled(ticked);
        m_btnDelete->setEnabled(ticked);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::NewTask()
{
    try {
        // A new task signs in by seat: its seats give the expected count.
        return BeginNewTask(NewRowCaption(), {"", ""}, m_lvDetails, [this] {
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
    return TaskFromDisplay(trim(m_edNumber), trim(m_edName), state, AgendaIdAt(m_cbSeatSource->currentIndex()),
                           m_ckNotBySeat->isChecked() ? 1 : 0, m_neExpected->value(), signedCount);
}

int TFRM_SignSet::SaveTask()
{
    try {
        if (!m_Rows.Pending())
            return 0;
        const bool isNew = m_NewRow >= 0;
        auto taken = [this](const std::string& id) {
            for (int r = 0; r < m_lvTasks->RowCount(); ++r)
                if (r != m_NewRow && TPendingStore::Trim(m_lvTasks->Caption(r)) == id)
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

int TFRM_SignSet::DeleteTask()
{
    try {
        if (!ConfirmDeleteTasks())
            return 0;
        // The ticked rows name their tasks by id; a row whose id the store no
        // longer holds is only taken off the list.
        TSignVector gone;
        {
            THold hold(&TSignBySeatOpt::LockTasks, &TSignBySeatOpt::UnlockTasks);
            if (!hold.Held)
                return -1;
            gone = TickedTasks(g_SignBySeatOpt->m_Tasks.Raw());
        }
        if (!g_SignBySeatOpt->m_PendingDeletes.AppendAll(std::move(gone)))
            return -1;
        // The worker reloads every task's seats from G07 after the deletion,
        // which also drops the deleted tasks' seat lists; nothing is cleared
        // here that the reload could not restore.
        Put(plxsign::kTaskRemove);
        m_lvDetails->ClearRows();
        DropDeletedRows();
        return 1;
    } catch (const std::exception&) {
        return -1;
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
