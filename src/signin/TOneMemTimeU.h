#pragma once
// One delegate of a remote sign-in task (a row of R17), or one door sign-in
// of the door display (a row of S18): its own copy of the delegate, the
// door text and the sign time as text. Copying copies the delegate.
#include "TOneMemberU.h"

#include <string>
#include <vector>

class TOneMemTime {
public:
    TOneMemTime() = default;
    // A copy of the delegate (a null one leaves the empty delegate), the
    // door text and the time.
    TOneMemTime(const TOneMember* member, std::string door, std::string signTime);

    // Copies the source's delegate (unless the source is null), door and
    // time: 1, or -1 when copying failed.
    int Assign(const TOneMemTime* source);

    TOneMember Member;
    std::string Door;       // R003: the door's number (H001), " " after a hand sign-in
    std::string SignTime;   // R004
};

using TMemTimeVector = std::vector<TOneMemTime>;
