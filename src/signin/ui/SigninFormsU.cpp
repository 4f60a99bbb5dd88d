#include "SigninFormsU.h"

TFRM_SignSet* FRM_SignSet = nullptr;
