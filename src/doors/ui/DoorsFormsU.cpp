/*
 * Holds the one pointer through which the door editor window is reached.
 */
#include "DoorsFormsU.h"

TFRM_DoorInfo* FRM_DoorInfo = nullptr;
