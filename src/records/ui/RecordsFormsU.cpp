/*
 * Holds the single definition of each records window's global pointer.
 */
#include "RecordsFormsU.h"

TFRM_Members* FRM_Members = nullptr;
TFRM_SelectList* FRM_SelectList = nullptr;
TFRM_ConferenceInfo* FRM_ConferenceInfo = nullptr;
TFRM_Calendar* FRM_Calendar = nullptr;
TFRM_MemberGup* FRM_MemberGup = nullptr;
