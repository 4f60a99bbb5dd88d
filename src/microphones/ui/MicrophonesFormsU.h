#pragma once
// The windows of the microphone desk: one instance of each, created by the
// program's entry in the fixed window order. Each is null until created.
class TFRM_MicControl;
class TFRM_ShowSeatMic;
class TFRM_CtrlMic;

extern TFRM_MicControl* FRM_MicControl;
extern TFRM_ShowSeatMic* FRM_ShowSeatMic;
extern TFRM_CtrlMic* FRM_CtrlMic;
