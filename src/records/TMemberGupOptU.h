#pragma once
// The delegate-group store: the groups of J10 (Items), every group with its
// delegates (Details, from J10, K11 and D04), and the pending lists of the
// group editor. One instance, g_MemberGupOpt.
//
// Items: the groups by number, without members; AddList new groups,
// DelList groups to delete (J001), EditList renamed groups.
//
// Requests (replies + 1 / + 2, to the group editor):
//   0x8181 LoadAll, 0x8184 Insert, 0x8187 Update, 0x818A Remove,
//   0x8190 LoadDetails, 0x8193 SaveDetails, 0x8196 RemoveDetails.
#include "TOneMemberGupU.h"
#include "TStoreListsU.h"

#include <string>

class TMemberGupOpt : public TStoreLists<TOneMemberGup> {
public:
    TRecordList<TOneMemberGup> Details;          // groups that have members, with them
    TRecordList<TOneMemberGup> SaveDetailsList;  // groups whose links become their member list
    TRecordList<TOneMemberGup> DelDetailsList;   // groups whose listed members leave

    int LockDetails() { return Details.Lock(); }
    int UnlockDetails() { return Details.Unlock(); }
    int LockSaveDetailsList() { return SaveDetailsList.Lock(); }
    int UnlockSaveDetailsList() { return SaveDetailsList.Unlock(); }
    int LockDelDetailsList() { return DelDetailsList.Lock(); }
    int UnlockDelDetailsList() { return DelDetailsList.Unlock(); }

    // Every J10 row by J001 into Items (trimmed, no members). 1, or -1.
    int LoadAll();
    // Drain AddList; a number already stored is skipped. 1, or -1.
    int Insert();
    // Drain EditList: the name of a stored number; others skipped. 1, or -1.
    int Update();
    // Drain DelList: the links (K11) and then the row (J10) of each stored
    // number; others skipped. 1, or -1.
    int Remove();
    // Every group that has linked delegates, with them, into Details: groups
    // by number, delegates by number, each delegate once. 1, or -1.
    int LoadDetails();
    // Drain SaveDetailsList, all or nothing: first every listed group loses
    // all its links, then each gets one link per listed delegate. Puts
    // 0x82E5 (member count) per group, 0x82E6 per member and 0x82E7 at the
    // end, also after a failure. 1, or -1.
    int SaveDetails();
    // Drain DelDetailsList: the links of each listed group to its listed
    // delegates. Puts 0x82EC (count) per group, 0x82ED per member and 0x82EE
    // at the end, also after a failure. 1, or -1.
    int RemoveDetails();

    // Inside the caller's database lock: 1 when J10 holds the trimmed
    // number, 0 when not, -1 when the query failed.
    int GroupExists(const std::string& number);
    // Inside the caller's database lock: the same for a K11 link.
    int LinkExists(const std::string& group, const std::string& member);

    // Index of the first group whose J001 is text (byte for byte); -2 when
    // the trimmed text is empty or no group matches.
    static int FindGroupIndex(const TMemberGupVector& groups, const std::string& text);
    // Index of the first member whose D001 is text; -2 as above.
    static int FindMemberIndex(const TMemberVector& members, const std::string& text);
};
