/*
 * Fills a seat card for one seat and offers two ways to sign its unit in. SetSeat keeps the seat
 * number, the unit ID and the unit as a number; CtrlSign posts the number as a command, while
 * HandSign queues a sign event with the unit ID for the current task. EnableSignButtons allows
 * both only when that task is in state 2.
 */
#include "TFRM_ShowSeatU.h"

#include "TFormBuildU.h"
#include "SigninFormsU.h"
#include "TCheckListDlgU.h"
#include "TFRM_CtrlSignU.h"
#include "THandSeatListU.h"
#include "TLanguageU.h"
#include "TOneMemberU.h"
#include "TPendingStoreU.h"
#include "TSignBySeatOptU.h"
#include "TUiUtilU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

#include <QPushButton>

#include <exception>

using plxui::Q;

namespace {
std::string T(std::string TLanguage::*key, const char* def)
{
    return TCheckListDlg::Text(key, def);
}
}

TFRM_ShowSeat::TFRM_ShowSeat(QWidget* parent) : TSeatCard(true, parent)
{
    try {
        BuildControls();
        // SetCaptions writes on the buttons that BuildControls creates, so it has to come second.
        SetCaptions();
    } catch (const std::exception&) {
    }
    plxui::CentreOnScreen(this);
    plxwnd::Register(W_ShowSeat, this);
}

TFRM_ShowSeat::~TFRM_ShowSeat()
{
    plxui::UnregisterForm(W_ShowSeat, this, FRM_ShowSeat);
}

int TFRM_ShowSeat::BuildControls()
{
    BuildCard();
    m_BtnCtrl = CardButton(0, [this] { CtrlSign(); });
    m_BtnHand = CardButton(1, [this] { HandSign(); });
    m_BtnCancel = CardButton(2, [this] { close(); });
    SetDialogButtons(nullptr, m_BtnCancel);
    return 1;
}

int TFRM_ShowSeat::SetCaptions()
{
    SetPlaceholders(T(&TLanguage::FRM_ShowSeat_text3, "姓名"), T(&TLanguage::FRM_ShowSeat_text4, "代表团"),
                    T(&TLanguage::FRM_ShowSeat_text5, "职位"));
    SetButtonText(m_BtnCtrl, Q(T(&TLanguage::FRM_ShowSeat_text6, "控制签到")));
    SetButtonText(m_BtnHand, Q(T(&TLanguage::FRM_ShowSeat_text7, "补充签到")));
    SetButtonText(m_BtnCancel, Q(T(&TLanguage::FRM_ShowSeat_text8, "取消")));
    return 1;
}

int TFRM_ShowSeat::SetSeat(const std::string& seatNo, const std::string& unitId, const TOneMember& member)
{
    try {
        m_SeatNo = seatNo;
        m_UnitId = unitId;
        // ControlUnitOf gives the number a command can carry; CtrlSign treats 0 as no unit and
        // does nothing.
        m_Unit = plxhandseat::ControlUnitOf(unitId);
        setWindowTitle(Q(T(&TLanguage::FRM_ShowSeat_text1, "") + " " + seatNo + "    " +
                         T(&TLanguage::FRM_ShowSeat_text2, "") + unitId));
        return ShowMember(member);
    } catch (const std::exception&) {
        return -1;
    }
}

// The state is read once, so the buttons do not follow the task until the next call. Without a
// task store or its lock both are disabled.
int TFRM_ShowSeat::EnableSignButtons()
{
    bool running = false;
    if (g_SignBySeatOpt && g_SignBySeatOpt->LockTasks() == 0) {
        running = g_SignBySeatOpt->m_CurrentTask.F003 == 2;
        g_SignBySeatOpt->UnlockTasks();
    }
    m_BtnCtrl->setEnabled(running);
    m_BtnHand->setEnabled(running);
    return 1;
}

int TFRM_ShowSeat::CtrlSign()
{
    if (m_Unit == 0)
        return 0;
    TFRM_CtrlSign::QueueUnit(m_Unit);
    close();
    return 1;
}

int TFRM_ShowSeat::HandSign()
{
    try {
        // With a blank seat number nothing is queued and the card stays open; past this test it
        // closes even without a task or after an exception.
        if (TPendingStore::Trim(m_SeatNo).empty())
            return 0;
        // id stays empty when the store is absent or not locked, which also keeps the
        // QueueSeatSign call below from using a null g_SignBySeatOpt.
        std::string id;
        int notBySeat = 0;
        if (g_SignBySeatOpt && g_SignBySeatOpt->LockTasks() == 0) {
            id = g_SignBySeatOpt->m_CurrentTask.F001;
            notBySeat = g_SignBySeatOpt->m_CurrentTask.F019;
            g_SignBySeatOpt->UnlockTasks();
        }
        // The seat's unit signs: the same event its key press would give.
        if (!TPendingStore::Trim(id).empty())
            g_SignBySeatOpt->QueueSeatSign(id, m_UnitId, notBySeat);
    } catch (const std::exception&) {
    }
    close();
    return 1;
}
