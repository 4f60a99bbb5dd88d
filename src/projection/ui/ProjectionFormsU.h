#pragma once
// The windows of the projection material: one instance of each, created by
// the program's entry in the window order and kept for the whole run.
class TFRM_ProjectFile;
class TFRM_FullView;

extern TFRM_ProjectFile* FRM_ProjectFile;
extern TFRM_FullView* FRM_FullView;
