#pragma once
// The windows of the conference records: one instance of each, created by
// the program's entry in the fixed window order. Each is null until created.
class TFRM_Members;
class TFRM_SelectList;
class TFRM_ConferenceInfo;
class TFRM_Calendar;
class TFRM_MemberGup;

extern TFRM_Members* FRM_Members;
extern TFRM_SelectList* FRM_SelectList;
extern TFRM_ConferenceInfo* FRM_ConferenceInfo;
extern TFRM_Calendar* FRM_Calendar;
extern TFRM_MemberGup* FRM_MemberGup;
