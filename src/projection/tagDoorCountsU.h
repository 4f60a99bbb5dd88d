#pragma once
// The record of request 0x8308: the counts of the running remote sign-in
// that the door terminals show, made by the count of the remote task (the output screen's recount)
// and freed by the worker that hands them to the door server (or by the
// queue when no handler takes the code).
#include <cstdint>

struct tagDoorCounts {
    std::uint32_t Signed = 0;   // delegates of category '0' signed, not above the expected count
    std::uint32_t Kind1 = 0;    // signed delegates of category '1'
    std::uint32_t Kind2 = 0;    // signed delegates of category '2'
    // The order the counts were read in, from 1: the door server drops a
    // record older than the last it queued (workers may hand two records
    // over in either order). 0: no order, always queued.
    std::uint64_t Seq = 0;
};

namespace plxproj {
// The queue's deleter of the 0x8308 record.
void FreeDoorCounts(int code, std::uintptr_t data);
}
