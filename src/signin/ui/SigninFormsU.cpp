/*
 * Defines the window pointers the header declares; initialising with null is constant, so they
 * read as null before any constructor runs.
 */
#include "SigninFormsU.h"

TFRM_SignSet* FRM_SignSet = nullptr;
TFRM_SignByMemSet* FRM_SignByMemSet = nullptr;
TFRM_PicView* FRM_PicView = nullptr;
TFRM_SignControl* FRM_SignControl = nullptr;
TFRM_HandleSign* FRM_HandleSign = nullptr;
TFRM_HandleSeatSign* FRM_HandleSeatSign = nullptr;
TFRM_CtrlSign* FRM_CtrlSign = nullptr;
TFRM_ShowSeat* FRM_ShowSeat = nullptr;
TFRM_CtrlSignProc* FRM_CtrlSignProc = nullptr;
TFRM_MemUnSign* FRM_MemUnSign = nullptr;
