#include "ProjectionFormsU.h"

TFRM_ProjectFile* FRM_ProjectFile = nullptr;
TFRM_FullView* FRM_FullView = nullptr;
TFRM_OnlyOutPut* FRM_OnlyOutPut = nullptr;
TFRM_LED* FRM_LED = nullptr;
