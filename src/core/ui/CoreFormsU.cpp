/*
 * Defines the pointers through which other code reaches the core windows. They are
 * constant-initialised, so they are already null when constructors of other static objects run,
 * whatever the order of the source files.
 */
#include "CoreFormsU.h"

TFRM_MainForm* FRM_MainForm = nullptr;
TFRM_Login* FRM_Login = nullptr;
TFRM_FileLoadProc* FRM_FileLoadProc = nullptr;
TFRM_SeatSaveProc* FRM_SeatSaveProc = nullptr;
TFRM_SaveSignDetailProc* FRM_SaveSignDetailProc = nullptr;
TFRM_SaveVoteDetailProc* FRM_SaveVoteDetailProc = nullptr;
TFRM_AutoSeatMemProc* FRM_AutoSeatMemProc = nullptr;
TFRM_SaveSeatWithMemProc* FRM_SaveSeatWithMemProc = nullptr;
TFRM_MakeSeatSignDetail* FRM_MakeSeatSignDetail = nullptr;
TFRM_MakeMemberGuptDetail* FRM_MakeMemberGuptDetail = nullptr;
TFRM_DelSeatSignDetailProc* FRM_DelSeatSignDetailProc = nullptr;
TFRM_DelMemberGupOptdetail* FRM_DelMemberGupOptdetail = nullptr;
TFRM_DelMember* FRM_DelMember = nullptr;
