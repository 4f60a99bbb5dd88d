#pragma once
// The windows of proposals and voting: one instance of each, created by the
// program's entry in the fixed window order. Each is null until created.
class TFRM_Proposal;
class TFRM_VoteControl;
class TFRM_MemUnVote;

extern TFRM_Proposal* FRM_Proposal;
extern TFRM_VoteControl* FRM_VoteControl;
extern TFRM_MemUnVote* FRM_MemUnVote;
