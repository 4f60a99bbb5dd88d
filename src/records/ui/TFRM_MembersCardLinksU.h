#pragma once
// What the delegate editor needs of the card-issuing window, which belongs
// to the door-access subsystem. That window fills these entries when it is
// created; an entry left empty does nothing, so the editor runs (and is
// tested) without it. The window itself is shown modally through its
// registered handle (W_SaveCard).
#include "TOneMemberU.h"

#include <functional>

struct TFRM_MembersCardLinks {
    // Copies the delegate into the card window and shows it; 1, or -1.
    std::function<int(const TOneMember&)> SetMember;
    // 0: one delegate; 1: batch (the window asks for the next delegate with
    // 0x816D after each card). Clears the replace flag.
    std::function<int(unsigned char)> SetStartMode;
    std::function<int()> ShowIssueLayout;
    // Card look-up (1): the window shows who holds each card laid on the reader.
    std::function<int(unsigned char)> SetLookupMode;
    std::function<int()> ShowLookupLayout;
    // Queues the delegate's number with an empty card number in the delegate
    // store's card list and puts 0x815B. When empty, the editor does the
    // same itself.
    std::function<int(const TOneMember&)> ClearMemberCard;
};

extern TFRM_MembersCardLinks g_MembersCardLinks;
