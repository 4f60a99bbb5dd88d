#pragma once
// The windows of the application core: one instance of each, created by the
// program's entry in the fixed window order and kept for the whole run.
// Each is null until created.
class TFRM_MainForm;
class TFRM_Login;
class TFRM_FileLoadProc;
class TFRM_SeatSaveProc;
class TFRM_SaveSignDetailProc;
class TFRM_SaveVoteDetailProc;
class TFRM_AutoSeatMemProc;
class TFRM_SaveSeatWithMemProc;
class TFRM_MakeSeatSignDetail;
class TFRM_MakeMemberGuptDetail;
class TFRM_DelSeatSignDetailProc;
class TFRM_DelMemberGupOptdetail;
class TFRM_DelMember;

extern TFRM_MainForm* FRM_MainForm;
extern TFRM_Login* FRM_Login;
extern TFRM_FileLoadProc* FRM_FileLoadProc;
extern TFRM_SeatSaveProc* FRM_SeatSaveProc;
extern TFRM_SaveSignDetailProc* FRM_SaveSignDetailProc;
extern TFRM_SaveVoteDetailProc* FRM_SaveVoteDetailProc;
extern TFRM_AutoSeatMemProc* FRM_AutoSeatMemProc;
extern TFRM_SaveSeatWithMemProc* FRM_SaveSeatWithMemProc;
extern TFRM_MakeSeatSignDetail* FRM_MakeSeatSignDetail;
extern TFRM_MakeMemberGuptDetail* FRM_MakeMemberGuptDetail;
extern TFRM_DelSeatSignDetailProc* FRM_DelSeatSignDetailProc;
extern TFRM_DelMemberGupOptdetail* FRM_DelMemberGupOptdetail;
extern TFRM_DelMember* FRM_DelMember;
