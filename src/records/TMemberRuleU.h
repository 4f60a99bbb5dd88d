#pragma once
// What makes a delegate one the delegate table can hold. The delegate window
// checks each entry with it before saving, the delegate import checks every
// row of a sheet with it before anything is written, so that a delegate the
// window refuses never comes in through a sheet, and the other way round.
//
// A delegate has a number, a name, a delegation or a unit, and a position;
// a card number is empty (no card) or sixteen hexadecimal digits, kept in
// upper case as the card reader reports them. Numbers and card numbers are
// told apart as the table tells them apart: trimmed, without ASCII case.
#include "TOneMemberU.h"

#include <string>
#include <vector>

class TMemberRule {
public:
    // The faults a delegate can have, in the order the window asks about them.
    enum TFault { mfNoNumber, mfNoName, mfNoDelegationOrUnit, mfNoPosition, mfBadCard };

    // The faults of a delegate whose values are already trimmed; empty when
    // the table can take it.
    static std::vector<TFault> Faults(const TOneMember& m);

    static constexpr std::size_t kCardDigits = 16;
    // A card number as it is stored: trimmed, its letters in upper case.
    static std::string CardText(const std::string& card);
    // Sixteen hexadecimal digits, in either case.
    static bool IsCardNumber(const std::string& card);

    // The value by which the table tells numbers (and card numbers) apart.
    static std::string Key(const std::string& value);
    static bool SameKey(const std::string& a, const std::string& b);
};
