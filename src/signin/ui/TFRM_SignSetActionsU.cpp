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
using plxui::Confirmed;
using plxui::Lang;
using plxui::Put;
using plxui::TText;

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
        THold hold(&TSignBySeatOpt::LockTasks, &TSignBySeatOpt::UnlockTasks);
        if (!hold.Held)
            return 0;
        const TSignVector& tasks = g_SignBySeatOpt->m_Tasks.Raw();
        // A new-task row being entered stays, at the end of the list.
        const bool keepNew = m_NewRow >= 0;
        const bool newSelected = keepNew && m_lvTasks->Selected() == m_NewRow;
        if (keepNew) {
            m_lvTasks->DeleteRow(m_NewRow);
            m_NewRow = -1;
        }
        const int rows = m_lvTasks->RowCount();
        const int n = int(tasks.size());
        for (int i = 0; i < n; ++i) {
            const TOneSign& t = tasks[size_t(i)];
            if (i < rows) {
                m_lvTasks->SetCaption(i, t.F001);
                m_lvTasks->SetSubItem(i, 0, t.F002);
                m_lvTasks->SetSubItem(i, 1, StateText(t.F003));
            } else {
                m_lvTasks->AddRow(t.F001, {t.F002, StateText(t.F003)});
            }
        }
        for (int i = rows - 1; i >= n; --i)
            m_lvTasks->DeleteRow(i);
        if (keepNew) {
            m_NewRow = AddNewRow();
            if (newSelected)
                m_lvTasks->Select(m_NewRow);
        }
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
        if (r < 0 || r == m_NewRow || r == m_EditRow)
            return 0;
        if (AskSavePending() <= 0) {
            if (m_NewRow >= 0)
                m_lvTasks->Select(m_NewRow);
            else if (m_EditRow >= 0)
                m_lvTasks->Select(m_EditRow);
            return 0;
        }
        ShowTask();
        const bool ticked = m_lvTasks->Checked(r);
        m_btnEdit->setEnabled(ticked);
        m_btnDelete->setEnabled(ticked);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::AddNewRow()
{
    return m_lvTasks->AddRow(NewRowCaption(), {"", ""});
}

int TFRM_SignSet::RemoveNewRow()
{
    const int last = m_lvTasks->RowCount() - 1;
    if (m_NewRow >= 0 && m_NewRow <= last)
        m_lvTasks->DeleteRow(m_NewRow);
    return 1;
}

int TFRM_SignSet::NewTask()
{
    try {
        if (m_EditRow >= 0 || m_NewRow >= 0)
            return 0;
        SetNewMode();
        m_NewRow = AddNewRow();
        m_lvTasks->Select(m_NewRow);
        if (m_edNumber->isVisible())
            m_edNumber->setFocus();
        return 1;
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
        const bool isNew = m_NewRow >= 0;
        const bool isEdit = !isNew && m_EditRow >= 0;
        if (!isNew && !isEdit)
            return 0;
        const std::string id = TPendingStore::Trim(S(m_edNumber->text()));
        if (id.empty()) {
            Box(plxmsg::TKind::Warning, Lang(&TLanguage::Msg143));
            return 0;
        }
        if (isNew) {
            bool taken = false;
            for (int r = 0; r < m_lvTasks->RowCount() && !taken; ++r)
                taken = r != m_NewRow && TPendingStore::Trim(m_lvTasks->Caption(r)) == id;
            THold hold(&TSignBySeatOpt::LockTasks, &TSignBySeatOpt::UnlockTasks);
            if (hold.Held)
                for (const TOneSign& t : g_SignBySeatOpt->m_Tasks)
                    taken = taken || t.F001 == id;
            if (taken) {
                Box(plxmsg::TKind::Warning, Lang(&TLanguage::Msg144));
                return 0;
            }
        }
        if (TPendingStore::Trim(S(m_edName->text())).empty()) {
            Box(plxmsg::TKind::Warning, Lang(&TLanguage::Msg145));
            return 0;
        }
        if (!CaptionsFilled())
            return 0;
        if (!g_SignBySeatOpt)
            return -1;
        if (isNew) {
            // A new task starts idle with nothing signed.
            if (!g_SignBySeatOpt->m_PendingInserts.Append(TaskFromEditors(1, 0)))
                return -1;
            RemoveNewRow();
            m_NewRow = -1;
            Put(plxsign::kTaskInsert);
        } else {
            // The store keeps an edited task's state and signed count as stored.
            if (!g_SignBySeatOpt->m_PendingUpdates.Append(TaskFromEditors(1, m_ShownSignedCount)))
                return -1;
            m_EditRow = -1;
            Put(plxsign::kTaskUpdate);
        }
        SetBrowseMode();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_SignSet::DeleteTask()
{
    try {
        if (m_NewRow >= 0 || m_EditRow >= 0)
            return 0;   // not while an entry is pending
        if (m_lvTasks->CheckedCount() == 0) {
            Box(plxmsg::TKind::Information, Lang(&TLanguage::Msg50));
            return 0;
        }
        if (!Confirmed(&TLanguage::Msg141))
            return 0;
        // The ticked rows name their tasks by id; a row whose id the store no
        // longer holds is only taken off the list.
        TSignVector gone;
        {
            THold hold(&TSignBySeatOpt::LockTasks, &TSignBySeatOpt::UnlockTasks);
            if (!hold.Held)
                return -1;
            for (int r = 0; r < m_lvTasks->RowCount(); ++r) {
                if (!m_lvTasks->Checked(r))
                    continue;
                const std::string id = TPendingStore::Trim(m_lvTasks->Caption(r));
                for (const TOneSign& t : g_SignBySeatOpt->m_Tasks)
                    if (t.F001 == id) {
                        TOneSign c;
                        c.Assign(t);
                        gone.push_back(std::move(c));
                        break;
                    }
            }
        }
        if (!g_SignBySeatOpt->m_PendingDeletes.AppendAll(std::move(gone)))
            return -1;
        // The worker reloads every task's seats from G07 after the deletion,
        // which also drops the deleted tasks' seat lists; nothing is cleared
        // here that the reload could not restore.
        Put(plxsign::kTaskRemove);
        m_edNumber->clear();
        m_edName->clear();
        m_lvDetails->ClearRows();
        for (int r = m_lvTasks->RowCount() - 1; r >= 0; --r)
            if (m_lvTasks->Checked(r))
                m_lvTasks->DeleteRow(r);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool TFRM_SignSet::WndProc(TWinMsgEvent& msg)
{
    try {
        using namespace plxsign;
        auto error = [](TText text) { Box(plxmsg::TKind::Error, Lang(text)); };
        auto info = [](TText text) { Box(plxmsg::TKind::Information, Lang(text)); };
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
        case kTaskInsert + 1:
            info(&TLanguage::Msg133);
            Put(kTaskLoad);
            break;
        case kTaskInsert + 2:
            error(&TLanguage::Msg134);
            break;
        case kTaskUpdate + 1:
            info(&TLanguage::Msg135);
            Put(kTaskLoad);
            break;
        case kTaskUpdate + 2:
            error(&TLanguage::Msg136);
            break;
        case kTaskRemove + 1:
            info(&TLanguage::Msg137);
            Put(kTaskLoad);
            ShowTaskSeats();
            break;
        case kTaskRemove + 2:
            error(&TLanguage::Msg138);
            Put(kTaskLoad);
            break;
        case kTaskSeatsFailed:    // 0x81EC
            error(&TLanguage::Msg140);
            break;
        case kDetailsRemoveEnd:   // 0x82EB: the removal job is done
            ShowTaskSeats();
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return TSignTaskSetForm::WndProc(msg);
}
