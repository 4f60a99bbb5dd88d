#pragma once
// The windows of the projection material and of the live displays: one
// instance of each, created by the program's entry in the window order and
// kept for the whole run.
class TFRM_ProjectFile;
class TFRM_FullView;
class TFRM_OnlyOutPut;
class TFRM_LED;

extern TFRM_ProjectFile* FRM_ProjectFile;
extern TFRM_FullView* FRM_FullView;
extern TFRM_OnlyOutPut* FRM_OnlyOutPut;
extern TFRM_LED* FRM_LED;
