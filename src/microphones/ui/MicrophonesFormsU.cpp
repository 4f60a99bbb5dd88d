/*
 * Defines the three window pointers, which start out null.
 */
#include "MicrophonesFormsU.h"

TFRM_MicControl* FRM_MicControl = nullptr;
TFRM_ShowSeatMic* FRM_ShowSeatMic = nullptr;
TFRM_CtrlMic* FRM_CtrlMic = nullptr;
