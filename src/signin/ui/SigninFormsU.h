#pragma once
// The windows of sign-in: one instance of each, created by the program's
// entry in the fixed window order. Each is null until created.
class TFRM_SignSet;

extern TFRM_SignSet* FRM_SignSet;
