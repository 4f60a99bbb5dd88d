/*
 * Builds seat assignments from a plain delegate record or from one already shared, and copies one
 * assignment over another.
 */
#include "TOneSeatWithMemU.h"

#include <utility>

TOneSeatWithMem::TOneSeatWithMem(std::string seatId, std::string unitId, const TOneMember* member,
                                 std::uint8_t state)
    : SeatId(std::move(seatId)), UnitId(std::move(unitId)), State(state)
{
    if (member)
        Member = *member;
}

TOneSeatWithMem::TOneSeatWithMem(std::string seatId, std::string unitId, TSharedValue<TOneMember> member,
                                 std::uint8_t state)
    : SeatId(std::move(seatId)), UnitId(std::move(unitId)), State(state), Member(std::move(member))
{
}

int TOneSeatWithMem::CopyFrom(const TOneSeatWithMem* other)
{
    if (!other)
        return -1;
    if (other == this)
        return 1;
    try {
        // The copy that may throw is made on the side, so *this is still untouched when the catch
        // below answers -1.
        TOneSeatWithMem copy(*other);
        *this = std::move(copy);
        return 1;
    } catch (...) {
        return -1;
    }
}
