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
    TDef d;
    d.Id = W_CtrlSign;
    d.ClientWidth = 688;
    d.Caption = &TLanguage::FRM_CtrlSign_text1;   d.CaptionDefault = "控制签到";
    d.Group = &TLanguage::FRM_CtrlSign_text2;     d.GroupDefault = "浏览座位信息";
    d.Action = &TLanguage::FRM_CtrlSign_text8;    d.ActionDefault = "控制签到";
    d.Cancel = &TLanguage::FRM_CtrlSign_text9;    d.CancelDefault = "取消";
    d.TickAll = &TLanguage::FRM_CtrlSign_text10;  d.TickAllDefault = "全选";
    d.UntickAll = &TLanguage::FRM_CtrlSign_text11; d.UntickAllDefault = "清除";
    d.ActSelected = &TLanguage::FRM_CtrlSign_text12; d.ActSelectedDefault = "控制签到";
    d.Columns = {{&TLanguage::FRM_CtrlSign_text3, 80},
                 {&TLanguage::FRM_CtrlSign_text4, 80},
                 {&TLanguage::FRM_CtrlSign_text5, 100},
                 {&TLanguage::FRM_CtrlSign_text6, 120}};
    d.Images = {"Ico_Seat.bmp"};
    return d;
}

TFRM_CtrlSign::TFRM_CtrlSign(QWidget* parent) : TCheckListDlg(Definition(), parent)
{
}

TFRM_CtrlSign::~TFRM_CtrlSign()
{
    if (FRM_CtrlSign == this)
        FRM_CtrlSign = nullptr;
}

int TFRM_CtrlSign::LoadList(const std::string& taskId, int notBySeat)
{
    List()->ClearRows();
    THandSeatSignVector rows;
    const int r = plxhandseat::LoadRows(taskId, notBySeat, rows);
    for (const tagHandSeatSign& row : rows)
        List()->AddRow(row.SeatNo, {row.UnitId, row.Title, row.Label}, 0);
    ListFilled();
    return r < 0 ? -1 : 1;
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
