/*
 * Copies a delegate together with its door and time texts, reporting a failed Assign, exceptions
 * included, as -1.
 */
#include "TOneMemTimeU.h"

#include <exception>

TOneMemTime::TOneMemTime(const TOneMember* member, std::string door, std::string signTime)
    : Door(std::move(door)), SignTime(std::move(signTime))
{
    if (member)
        Member.CopyFrom(member);
}

int TOneMemTime::Assign(const TOneMemTime* source)
{
    try {
        if (!source)
            return -1;
        // The delegate goes first: if its copy is refused, door and time keep their old values.
        if (Member.CopyFrom(&source->Member) < 0)
            return -1;
        Door = source->Door;
        SignTime = source->SignTime;
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}
