#pragma once
// The windows of sign-in: one instance of each, created by the program's
// entry in the fixed window order. Each is null until created.
class TFRM_SignSet;
class TFRM_SignByMemSet;
class TFRM_PicView;
class TFRM_SignControl;
class TFRM_HandleSign;
class TFRM_HandleSeatSign;
class TFRM_CtrlSign;
class TFRM_ShowSeat;
class TFRM_CtrlSignProc;
class TFRM_MemUnSign;

extern TFRM_SignSet* FRM_SignSet;
extern TFRM_SignByMemSet* FRM_SignByMemSet;
extern TFRM_PicView* FRM_PicView;
extern TFRM_SignControl* FRM_SignControl;
extern TFRM_HandleSign* FRM_HandleSign;
extern TFRM_HandleSeatSign* FRM_HandleSeatSign;
extern TFRM_CtrlSign* FRM_CtrlSign;
extern TFRM_ShowSeat* FRM_ShowSeat;
extern TFRM_CtrlSignProc* FRM_CtrlSignProc;
extern TFRM_MemUnSign* FRM_MemUnSign;
