#pragma once
// The seat map of the vote control window: its own copy of the hall plan's
// seats, shown not voted (state 1) or voted (state 2), the units' table
// (unit number -> seat), and a copy of the seat assignments of the agenda
// item that the current proposal names, so that a unit's delegate can be
// found for its vote detail. One instance, g_VoteCtrlArrange.
//
// One map lock guards every member; it is re-entrant for its owner (a
// caption asks the map for a delegate's name while the map draws). Other
// locks (database, proposal list) are taken before it and released first:
// rows are read into scratch lists, and the map lock is held only while the
// map's own lists are replaced.
//
// A unit reaches its delegate through its seat: unit -> seat (unit table) ->
// the seat's number L001 -> the assignment of that seat number. So a unit
// finds its delegate whether or not its seat number and unit ID agree.
#include "TOSMutexU.h"
#include "TOneMemberU.h"
#include "TOneSeatU.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One seat assignment as the vote map keeps it: the seat's number and unit
// ID, the state (1 not voted, 2 voted) and the delegate seated there.
struct tagVoteSeatMember {
    std::string SeatNo;
    std::string UnitId;
    unsigned char State = 1;
    TOneMember Member;
};

class TVoteCtrlArrange {
public:
    static constexpr int kIndexSize = 4000;   // numbers 1..3999 used
    static constexpr int kDefaultWidth = 690;
    static constexpr int kDefaultHeight = 685;

    TVoteCtrlArrange();
    virtual ~TVoteCtrlArrange() = default;
    TVoteCtrlArrange(const TVoteCtrlArrange&) = delete;
    TVoteCtrlArrange& operator=(const TVoteCtrlArrange&) = delete;

    int Lock();
    int Unlock();

    // Every L12 row by L001 into the seat list, each in state 1, with the
    // unit table rebuilt (a later seat with the same unit ID wins). 1, or -1
    // (the map unchanged).
    int LoadSeats();
    // Hall size from M13 (the last row; 0 x 0 without one). 1, or -1.
    int LoadHallPlan();
    // The seat assignments of the current proposal's agenda item (E004).
    // 1; -1 when the current proposal names no agenda item (the previous
    // entries stay) or on failure.
    int LoadProposalMembers();
    // Every seat back to not voted. 1, or -1.
    int ResetSeatStates();
    // Marks unit u voted: its seat (its position written to index) and its
    // assignment go to state 2. 0 for unit 0 or 4000 and above; 1 otherwise,
    // also when the unit has no seat (index then as the caller set it).
    int SetSeatVote(unsigned u, unsigned& index);
    // The delegate seated at seat number seatNo. 1 found, 0 not, -1.
    int SeatMember(const std::string& seatNo, TOneMember& out);
    // Name (D002) or id (D001) of the delegate at unit u; the text is left
    // as it is when nobody sits there. 0 for unit 0 or 4000 and above, else 1.
    int UnitMemberName(unsigned u, std::string& out);
    int UnitMemberId(unsigned u, std::string& out);
    // The first seat whose rectangle holds (x, y), edges included. 1 found, 0 not, -1.
    int HitTestSeat(int x, int y, TOneSeat& out);

    // --- copies for readers (the not-voted list, tests) ----------------------
    int SeatCount();
    int SeatState(int index);            // -1 for no such seat
    std::string SeatNumber(int index);
    std::vector<tagVoteSeatMember> SeatMembers();
    void HallSize(int& width, int& height);

protected:
    // Position of unit u's assignment, or -1; caller holds the lock.
    int MemberOfUnitLocked(unsigned u) const;
    // Reads the assignments of one agenda item; the caller holds no lock.
    static std::vector<tagVoteSeatMember> ReadAssignments(const std::string& agendaId);

    TOSMutex m_Lock;
    int m_HallWidth = kDefaultWidth;
    int m_HallHeight = kDefaultHeight;
    std::string m_Background;                    // BMP bytes of M13.M003
    TSeatVector m_Seats;                         // L001 order
    std::vector<tagVoteSeatMember> m_SeatMembers;
    std::array<int, kIndexSize> m_UnitIndex{};   // unit -> seat position
    std::array<int, kIndexSize> m_MemberIndex{}; // seat number -> assignment position
};
