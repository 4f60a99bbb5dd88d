/*
 * Deletes the door-count record whose pointer travels as an integer.
 */
#include "tagDoorCountsU.h"

namespace plxproj {
void FreeDoorCounts(int, std::uintptr_t data)
{
    delete reinterpret_cast<tagDoorCounts*>(data);
}
}
