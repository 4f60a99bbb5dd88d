#pragma once
// The live displays: the projection output screen and the floating status
// window, one instance of each, created by the program's entry in the window
// order and kept for the whole run.
class TFRM_OnlyOutPut;
class TFRM_LED;

extern TFRM_OnlyOutPut* FRM_OnlyOutPut;
extern TFRM_LED* FRM_LED;
