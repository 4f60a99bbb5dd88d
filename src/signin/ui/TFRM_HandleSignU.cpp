/*
 * Lists the delegates of one sign-in task whose stored time is the not-signed mark and signs
 * chosen ones in by hand. LoadList reads D04 joined with R17 into plain records under the store's
 * read lock and fills the list afterwards. SignChecked and SignSelected hand row numbers to
 * SignRows, which finds the running task, records a sign for each row's delegate number, reloads
 * the list and posts a message.
 */
#include "TFRM_HandleSignU.h"

#include "SigninFormsU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TLanguageU.h"
#include "TMsgConU.h"
#include "TPendingStoreU.h"
#include "TSignByMemCodesU.h"
#include "TSignByMemOptU.h"
#include "TSignTimesU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

#include <exception>

std::function<std::string(const std::string&)> TFRM_HandleSign::DoorNameOf;

TCheckListDlg::TDef TFRM_HandleSign::Definition()
{
    TDef d;
    d.Id = W_HandleSign;
    d.ClientWidth = 865;
    d.Caption = &TLanguage::FRM_HandleSign_text1;   d.CaptionDefault = "补充签到";
    d.Group = &TLanguage::FRM_HandleSign_text2;     d.GroupDefault = "浏览人员资料";
    d.Action = &TLanguage::FRM_HandleSign_text11;   d.ActionDefault = "补充签到";
    d.Cancel = &TLanguage::FRM_HandleSign_text12;   d.CancelDefault = "取消";
    d.TickAll = &TLanguage::FRM_HandleSign_text13;  d.TickAllDefault = "全选";
    d.UntickAll = &TLanguage::FRM_HandleSign_text14; d.UntickAllDefault = "清除";
    d.ActSelected = &TLanguage::FRM_HandleSign_text15; d.ActSelectedDefault = "补充签到";
    // Eight columns: the row caption takes the first and the seven sub-items LoadList passes to
    // AddRow take the rest, so both places must keep the same order.
    d.Columns = {{&TLanguage::FRM_HandleSign_text3, 80},  {&TLanguage::FRM_HandleSign_text4, 120},
                 {&TLanguage::FRM_HandleSign_text5, 110}, {&TLanguage::FRM_HandleSign_text6, 60},
                 {&TLanguage::FRM_HandleSign_text7, 120}, {&TLanguage::FRM_HandleSign_text8, 120},
                 {&TLanguage::FRM_HandleSign_text9, 100}, {&TLanguage::FRM_HandleSign_text10, 140}};
    // The order matters: LoadList picks an image by index, 1 for a delegate whose sex matches
    // Global_Text2 and 0 for the others.
    d.Images = {"Ico_Male.bmp", "Ico_Female.bmp"};
    return d;
}

TFRM_HandleSign::TFRM_HandleSign(QWidget* parent) : TCheckListDlg(Definition(), parent)
{
}

TFRM_HandleSign::~TFRM_HandleSign()
{
    if (FRM_HandleSign == this)
        FRM_HandleSign = nullptr;
}

// Returns 1, or -1 when the read lock was not held or the read threw; rows read before a failure
// are still shown.
int TFRM_HandleSign::LoadList(const std::string& taskId)
{
    using TS = TPendingStore;
    List()->ClearRows();
    THandSignVector rows;
    int result = 1;
    try {
        const bool held = TS::ReadLocked([&] {
            TSqlQuery& q = TS::Statement(
                "select D04.*, R17.* from D04 inner join R17 on D04.D001 = R17.R002 "
                "where R17.R001 = :R001 and R17.R004 = :R004");
            q.ParamByName("R001").SetString(taskId);
            q.ParamByName("R004").SetString(TSignTimes::NotSignedTime);
            q.Open();
            for (; !q.Eof(); q.Next()) {
                tagHandSign r;
                r.MemberId = TS::Trim(q.FieldByName("D001").AsString());
                r.Name = TS::Trim(q.FieldByName("D002").AsString());
                r.Sex = TS::Trim(q.FieldByName("D003").AsString());
                r.Delegation = TS::Trim(q.FieldByName("D004").AsString());
                r.SeatNo = TS::Trim(q.FieldByName("D007").AsString());
                r.Unit = TS::Trim(q.FieldByName("D011").AsString());
                r.Position = TS::Trim(q.FieldByName("D012").AsString());
                r.Door = TS::Trim(q.FieldByName("R003").AsString());
                r.SignTime = TS::Trim(q.FieldByName("R004").AsString());
                rows.push_back(std::move(r));
            }
        });
        if (!held)
            result = -1;
    } catch (const std::exception&) {
        result = -1;
    }
    // Without a language object the text is empty, and the test below then gives every row image 0
    // instead of matching a blank sex.
    const std::string female = g_Language ? g_Language->Global_Text2 : std::string();
    for (tagHandSign& r : rows) {
        // DoorNameOf may be unset, and calling an empty std::function throws; an empty answer
        // leaves the stored number in the column.
        if (!r.Door.empty() && DoorNameOf) {
            const std::string name = DoorNameOf(r.Door);
            if (!name.empty())
                r.Door = name;
        }
        const std::string when = TSignTimes::IsNotSigned(r.SignTime) ? std::string() : r.SignTime;
        List()->AddRow(r.MemberId, {r.Name, r.Delegation, r.SeatNo, r.Unit, r.Position, r.Door, when},
                       (!female.empty() && r.Sex == female) ? 1 : 0);
    }
    ListFilled();
    return result;
}

int TFRM_HandleSign::SignRows(const std::vector<int>& rows)
{
    try {
        std::string id;
        // RunningTaskId fills id; a result of 0 or less or a blank id means no task to sign for,
        // and the list stays as it is.
        if (!g_SignByMemOpt || g_SignByMemOpt->RunningTaskId(id) <= 0 || TPendingStore::Trim(id).empty())
            return 0;
        // The caption is the delegate number that LoadList put there; it has to be read before the
        // reload below rebuilds the rows.
        for (int row : rows)
            g_SignByMemOpt->RecordManualSign(id, List()->Caption(row));
        LoadList(id);
        if (g_MsgCon)
            g_MsgCon->PutMsg(plxremote::kDoorSign, 0);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_HandleSign::SignChecked()
{
    std::vector<int> rows;
    for (int i = 0; i < List()->RowCount(); ++i)
        if (List()->Checked(i))
            rows.push_back(i);
    return SignRows(rows);
}

int TFRM_HandleSign::SignSelected()
{
    const int sel = List()->Selected();
    if (sel < 0)
        return 0;
    return SignRows({sel});
}
