/*
 * Defines the shared window pointers, null until something assigns them.
 */
#include "ProjectionFormsU.h"

TFRM_ProjectFile* FRM_ProjectFile = nullptr;
TFRM_FullView* FRM_FullView = nullptr;
