#pragma once
// The program's windows by identity, in their order of creation. Workers and
// the other logic reach a window only through its handle here, by posting
// (or, in two places, sending) a window message. A window that does not
// exist (yet) has no handle: posting to it does nothing and answers false,
// so the caller still owns whatever the message would have carried.
#include "TWinMsgU.h"

enum TWndId {
    W_MainForm,
    W_Login,
    W_User,
    W_About,
    W_ConferenceInfo,
    W_Proposal,
    W_Members,
    W_OnlyOutPut,
    W_ProjectFile,
    W_FullView,
    W_Calendar,
    W_SaveCard,
    W_DoorInfo,
    W_MemberGup,
    W_VoteControl,
    W_SignSet,
    W_FieldArrange,
    W_SeatByMem,
    W_SignByMemSet,
    W_PicView,
    W_SignControl,
    W_HandleSign,
    W_HandleSeatSign,
    W_CtrlSign,
    W_ShowSeat,
    W_MicControl,
    W_CtrlMic,
    W_ShowSeatMic,
    W_MiniCtrl,
    W_ComSet,
    W_RevData,
    W_LED,
    W_RFComSet,
    W_SaveDialog,
    W_SeatFastSet,
    W_ConnHost,
    W_SystermSet,
    W_SelectList,
    W_FileLoadProc,
    W_SeatSaveProc,
    W_LoginConfig,
    W_Import,
    W_SeatImportProc,
    W_ExcelSaveProc,
    W_ExcelSeatSaveProc,
    W_AllReport,
    W_ExcelVoteExSaveProc,
    W_ExcelMeetSaveProc,
    W_ExcelConferSaveProc,
    W_SaveSignDetailProc,
    W_SaveVoteDetailProc,
    W_AutoSeatMemProc,
    W_SaveSeatWithMemProc,
    W_ExcelSignExSaveProc,
    W_ExcelSignSaveProc,
    W_ExcelUnSignSaveProc,
    W_ExcelVoteSaveProc,
    W_MakeSeatSignDetail,
    W_MakeMemberGuptDetail,
    W_DelSeatSignDetailProc,
    W_DelMemberGupOptdetail,
    W_CtrlSignProc,
    W_DelMember,
    W_MemUnVote,
    W_MemUnSign,
    W_ExcelFarSignSaveProc,
    W_ExcelFarSignExSaveProc,
    W_Count
};

namespace plxwnd {
void Register(TWndId id, HWND wnd);
void Unregister(TWndId id, HWND wnd);
HWND Get(TWndId id);
bool Exists(TWndId id);
const char* ClassName(TWndId id);   // "TFRM_Login"
bool Post(TWndId id, int msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Posts a record in wParam that free releases unless the window takes it
// (TWinMsgEvent::TakeWParam); false (the caller still owns it) when the
// window does not exist.
bool PostOwned(TWndId id, int msg, WPARAM wParam, TPayloadFree free);
LRESULT Send(TWndId id, int msg, WPARAM wParam = 0, LPARAM lParam = 0);
}
