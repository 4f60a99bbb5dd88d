#include "TFRM_HandleSeatSignU.h"

#include "SigninFormsU.h"
#include "THandSeatListU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TPendingStoreU.h"
#include "TSignBySeatOptU.h"
#include "TSignCodesU.h"
#include "VaruU.h"

#include <exception>

TCheckListDlg::TDef TFRM_HandleSeatSign::Definition()
{
    TDef d;
    d.Id = W_HandleSeatSign;
    d.ClientWidth = 722;
    d.Caption = &TLanguage::FRM_HandleSeatSign_text1;   d.CaptionDefault = "补充签到";
    d.Group = &TLanguage::FRM_HandleSeatSign_text2;     d.GroupDefault = "浏览座位信息";
    d.Action = &TLanguage::FRM_HandleSeatSign_text8;    d.ActionDefault = "补充签到";
    d.Cancel = &TLanguage::FRM_HandleSeatSign_text9;    d.CancelDefault = "取消";
    d.TickAll = &TLanguage::FRM_HandleSeatSign_text10;  d.TickAllDefault = "全选";
    d.UntickAll = &TLanguage::FRM_HandleSeatSign_text11; d.UntickAllDefault = "清除";
    d.ActSelected = &TLanguage::FRM_HandleSeatSign_text12; d.ActSelectedDefault = "补充签到";
    d.Columns = {{&TLanguage::FRM_HandleSeatSign_text3, 80},
                 {&TLanguage::FRM_HandleSeatSign_text4, 80},
                 {&TLanguage::FRM_HandleSeatSign_text5, 100},
                 {&TLanguage::FRM_HandleSeatSign_text6, 120}};
    d.Images = {"Ico_Seat.bmp"};
    return d;
}

TFRM_HandleSeatSign::TFRM_HandleSeatSign(QWidget* parent) : TCheckListDlg(Definition(), parent)
{
}

TFRM_HandleSeatSign::~TFRM_HandleSeatSign()
{
    if (FRM_HandleSeatSign == this)
        FRM_HandleSeatSign = nullptr;
}

int TFRM_HandleSeatSign::LoadList(const std::string& taskId, int notBySeat)
{
    List()->ClearRows();
    THandSeatSignVector rows;
    const int r = plxhandseat::LoadRows(taskId, notBySeat, rows);
    for (const tagHandSeatSign& row : rows)
        List()->AddRow(row.SeatNo, {row.UnitId, row.Title, row.Label}, 0);
    ListFilled();
    return r < 0 ? -1 : 1;
}

bool TFRM_HandleSeatSign::CurrentTask(std::string& id, int& notBySeat) const
{
    id.clear();
    notBySeat = 0;
    if (!g_SignBySeatOpt || g_SignBySeatOpt->LockTasks() != 0)
        return false;
    id = g_SignBySeatOpt->m_CurrentTask.F001;
    notBySeat = g_SignBySeatOpt->m_CurrentTask.F019;
    g_SignBySeatOpt->UnlockTasks();
    return !TPendingStore::Trim(id).empty();
}

int TFRM_HandleSeatSign::SignRows(const std::vector<int>& rows)
{
    try {
        std::string id;
        int notBySeat = 0;
        if (!CurrentTask(id, notBySeat))
            return 0;
        // The unit a sign belongs to is the seat's unit ID: the seat number
        // names another unit once a seat's unit was renumbered.
        for (int row : rows)
            g_SignBySeatOpt->QueueSeatSign(id, List()->SubItem(row, 0), notBySeat);
        LoadList(id, notBySeat);
        if (g_MsgCon)
            g_MsgCon->PutMsg(plxsign::kHandSignRefresh, 0);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_HandleSeatSign::SignChecked()
{
    std::vector<int> rows;
    for (int i = 0; i < List()->RowCount(); ++i)
        if (List()->Checked(i))
            rows.push_back(i);
    return SignRows(rows);
}

int TFRM_HandleSeatSign::SignSelected()
{
    const int sel = List()->Selected();
    if (sel < 0)
        return 0;
    return SignRows({sel});
}
