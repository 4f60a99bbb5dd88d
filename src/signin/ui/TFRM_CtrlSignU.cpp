/*
 * Turns ticked or selected seat rows into sign-in commands posted through g_MsgCon. SendChecked
 * and SendSelected read the unit ID from a row's first sub-item, have ControlUnitOf make a number
 * of it and give it to QueueUnit, which checks the range and posts it. ShowProgress then runs the
 * progress window over the number of commands queued.
 */
#include "TFRM_CtrlSignU.h"

#include "SigninFormsU.h"
#include "TFRM_CtrlSignProcU.h"
#include "TFRM_MemberGupListViewU.h"
#include "THandSeatListU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TSignControlCodesU.h"
#include "VaruU.h"

#include <exception>

TCheckListDlg::TDef TFRM_CtrlSign::Definition()
{
    using L = TLanguage;
    const TTexts texts = {&L::FRM_CtrlSign_text1,  &L::FRM_CtrlSign_text2,
                          {&L::FRM_CtrlSign_text3, &L::FRM_CtrlSign_text4, &L::FRM_CtrlSign_text5, &L::FRM_CtrlSign_text6},
                          &L::FRM_CtrlSign_text8,  &L::FRM_CtrlSign_text9,  &L::FRM_CtrlSign_text10,
                          &L::FRM_CtrlSign_text11, &L::FRM_CtrlSign_text12};
    return SeatListDefinition(W_CtrlSign, 688, texts, "控制签到");
}

TFRM_CtrlSign::TFRM_CtrlSign(QWidget* parent) : TSeatCheckListDlg(Definition(), parent)
{
}

TFRM_CtrlSign::~TFRM_CtrlSign()
{
    if (FRM_CtrlSign == this)
        FRM_CtrlSign = nullptr;
}

int TFRM_CtrlSign::QueueUnit(int unit)
{
    if (unit < 1 || unit > 4095)
        return 0;
    if (!g_MsgCon)
        return -1;
    g_MsgCon->PutMsg(plxsignctl::kCtrlSign, std::uintptr_t(unit));
    return 1;
}

// m_Steps has to be set before the show, because FormShow reads it there. A result of 0 means
// there is no progress window; the commands are queued all the same.
int TFRM_CtrlSign::ShowProgress(int steps)
{
    if (!FRM_CtrlSignProc)
        return 0;
    FRM_CtrlSignProc->m_Steps = steps;
    ShowModalFn(FRM_CtrlSignProc);
    return 1;
}

int TFRM_CtrlSign::SendChecked()
{
    try {
        int count = 0;
        // Three ticked rows with units 12, 5000 and 30 queue two commands, so the progress runs
        // over 2 steps.
        for (int i = 0; i < List()->RowCount(); ++i) {
            if (!List()->Checked(i))
                continue;
            if (QueueUnit(plxhandseat::ControlUnitOf(List()->SubItem(i, 0))) > 0)
                ++count;
        }
        return ShowProgress(count);
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_CtrlSign::SendSelected()
{
    try {
        const int sel = List()->Selected();
        if (sel < 0)
            return 0;
        if (QueueUnit(plxhandseat::ControlUnitOf(List()->SubItem(sel, 0))) <= 0)
            return 0;
        return ShowProgress(1);
    } catch (const std::exception&) {
        return -1;
    }
}
