#pragma once
// The door terminal editor: one instance, created by the program's entry in
// the fixed window order; null until created.
class TFRM_DoorInfo;

extern TFRM_DoorInfo* FRM_DoorInfo;
