/*
 * Defines the two window pointers, both null until something assigns them.
 */
#include "LiveFormsU.h"

TFRM_OnlyOutPut* FRM_OnlyOutPut = nullptr;
TFRM_LED* FRM_LED = nullptr;
