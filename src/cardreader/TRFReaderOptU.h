#pragma once
// The card look-up: who holds a card number (D04.D018). One instance,
// g_RFReaderOpt; it holds no data.
#include <string>

class TOneMember;

class TRFReaderOpt {
public:
    // The number of delegates whose card number equals the trimmed card;
    // when above 0 the first of them (by D001) is copied into holder (texts
    // trimmed, no photo bytes). 0 for a blank card or when nobody holds it;
    // -1 when the database could not be asked (lock or query failed).
    int FindMemberByCard(const std::string& card, TOneMember& holder);
};
