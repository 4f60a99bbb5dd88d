/*
 * Holds the voting windows' global pointers, which start out null.
 */
#include "VotingFormsU.h"

TFRM_Proposal* FRM_Proposal = nullptr;
TFRM_VoteControl* FRM_VoteControl = nullptr;
TFRM_MemUnVote* FRM_MemUnVote = nullptr;
