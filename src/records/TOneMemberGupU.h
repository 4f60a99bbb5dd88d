#pragma once
// One delegate group: a row of J10 (number, name) and, where a list needs
// them, its delegates (the D04 rows its K11 links name). The group owns its
// member records; a copy is a deep copy.
#include "TOneMemberU.h"

#include <string>
#include <vector>

class TOneMemberGup {
public:
    TOneMemberGup() = default;
    TOneMemberGup(std::string j001, std::string j002, TMemberVector members = {});

    std::string J001;        // group number (K11.K001)
    std::string J002;        // group name
    TMemberVector Members;   // delegates in list order
};

using TMemberGupVector = std::vector<TOneMemberGup>;
