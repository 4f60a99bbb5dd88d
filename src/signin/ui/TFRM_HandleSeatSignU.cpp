/*
 * Queues sign-in events for seat rows picked by hand. SignChecked and SignSelected only collect
 * row numbers; SignRows asks CurrentTask for the task, queues one event per row, then reloads the
 * list and posts a refresh message. The task lock is held here only while CurrentTask copies two
 * fields.
 */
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
    using L = TLanguage;
    const TTexts texts = {&L::FRM_HandleSeatSign_text1,  &L::FRM_HandleSeatSign_text2,
                          {&L::FRM_HandleSeatSign_text3, &L::FRM_HandleSeatSign_text4, &L::FRM_HandleSeatSign_text5, &L::FRM_HandleSeatSign_text6},
                          &L::FRM_HandleSeatSign_text8,  &L::FRM_HandleSeatSign_text9,  &L::FRM_HandleSeatSign_text10,
                          &L::FRM_HandleSeatSign_text11, &L::FRM_HandleSeatSign_text12};
    return SeatListDefinition(W_HandleSeatSign, 722, texts, "补充签到");
}

TFRM_HandleSeatSign::TFRM_HandleSeatSign(QWidget* parent) : TSeatCheckListDlg(Definition(), parent)
{
}

TFRM_HandleSeatSign::~TFRM_HandleSeatSign()
{
    if (FRM_HandleSeatSign == this)
        FRM_HandleSeatSign = nullptr;
}

bool TFRM_HandleSeatSign::CurrentTask(std::string& id, int& notBySeat) const
{
    id.clear();
    notBySeat = 0;
    // A LockTasks result other than 0 means the lock was not obtained, so nothing may be read and
    // UnlockTasks must not follow.
    if (!g_SignBySeatOpt || g_SignBySeatOpt->LockTasks() != 0)
        return false;
    id = g_SignBySeatOpt->m_CurrentTask.F001;
    notBySeat = g_SignBySeatOpt->m_CurrentTask.F019;
    g_SignBySeatOpt->UnlockTasks();
    // An id of blanks only counts as no task; the id itself goes back untrimmed.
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
        // The reload comes after the loop because the row numbers belong to the list as it stood
        // when they were collected.
        LoadList(id, notBySeat);
        if (g_MsgCon)
            g_MsgCon->PutMsg(plxsign::kHandSignRefresh, 0);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// With nothing ticked, SignRows gets an empty list: it queues nothing but still reloads the list
// and returns 1 when a task is current.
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
