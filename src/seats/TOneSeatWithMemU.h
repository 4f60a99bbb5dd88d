#pragma once
// One seat assignment of an agenda item: which delegate sits at which seat.
// The seat is named by its seat ID (L001 of L12); the unit ID (L002) is known
// only for assignments read from the database and is empty for those made
// since. Every holder keeps its own copy, delegate included; the delegate is
// a read-only record that the copies share (and that a load gives every
// assignment of that delegate), so that fifty agenda items seating the same
// 4,000 delegates hold 4,000 delegate records, not 200,000.
#include "TOneMemberU.h"
#include "TSharedValueU.h"

#include <cstdint>
#include <string>
#include <vector>

class TOneSeatWithMem {
public:
    TOneSeatWithMem() = default;
    // A null delegate leaves the delegate empty.
    TOneSeatWithMem(std::string seatId, std::string unitId, const TOneMember* member, std::uint8_t state = 1);
    // The delegate shared with whoever else holds it.
    TOneSeatWithMem(std::string seatId, std::string unitId, TSharedValue<TOneMember> member, std::uint8_t state = 1);

    // Deep copy of another assignment: 1, or -1 when copying failed (this
    // assignment unchanged); a null source copies nothing and answers -1.
    int CopyFrom(const TOneSeatWithMem* other);

    std::string SeatId;        // the seat's L001
    std::string UnitId;        // the seat's L002, empty when not read from the database
    std::uint8_t State = 1;    // 1 as made by the store; live seat maps mark their own copies
    TSharedValue<TOneMember> Member;   // the seated delegate (photo empty), read-only
};

using TSeatWithMemVector = std::vector<TOneSeatWithMem>;
