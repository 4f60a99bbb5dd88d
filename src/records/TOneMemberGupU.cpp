/*
 * Builds a delegate group by moving its number, name and members in.
 */
#include "TOneMemberGupU.h"

#include <utility>

TOneMemberGup::TOneMemberGup(std::string j001, std::string j002, TMemberVector members)
    : J001(std::move(j001)), J002(std::move(j002)), Members(std::move(members))
{
}
