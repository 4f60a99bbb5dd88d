#pragma once
// The seat map of the vote control window, on the shared seat-map painter:
// its own copy of the hall plan's seats, each shown not voted (state 1) or
// voted (state 2), the unit table (unit number -> seat), and a copy of the
// seat assignments of the agenda item that the current proposal names, so
// that a unit's delegate can be found for its vote detail and seat captions
// can show delegates' names. One instance, g_VoteCtrlArrange.
//
// The painter's lock guards everything here as well; it is re-entrant for
// its owner (a caption asks the map for a delegate's name while the map
// draws). Other locks (database, proposal list) are taken before it and
// released first: rows are read into scratch lists, and the map lock is held
// only while the map's own lists are replaced.
//
// A unit reaches its delegate through its seat: unit -> seat (unit table) ->
// the seat's number L001 -> the assignment of that seat number. So a unit
// finds its delegate whether or not its seat number and unit ID agree.
//
// Interpreter seats are drawn opaque on this map whatever their L007 says:
// the map's copies of them are loaded with L007 cleared.
#include "TEditArrangeU.h"
#include "TOneMemberU.h"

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

class TVoteCtrlArrange : public TEditArrange {
public:
    static constexpr int kIndexSize = 4000;   // numbers 1..3999 used

    TVoteCtrlArrange();
    explicit TVoteCtrlArrange(const std::string& imagesDir);

    // LoadSeats (the painter's) gives every seat state 1 and rebuilds the
    // unit table; a later seat with the same unit ID wins.

    // Hall size and background from M13. 1, or -1.
    int LoadHallPlan() { return LoadBackground(); }
    // Every seat over the current picture. 1, or -1.
    int DrawAllSeats() { return DrawSeats(); }
    // Repaints the seat at a position of the list; a position beyond the
    // list draws nothing. 1, or -1.
    int RedrawSeat(unsigned index);
    using TEditArrange::RedrawSeat;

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
    // A copy of the first seat whose rectangle holds (x, y), edges included.
    // 1 found, 0 not, -1.
    int HitTestSeat(int x, int y, TOneSeat& out);

    // --- copies for readers (the not-voted list, tests) ----------------------
    int SeatCount();
    int SeatState(int index);            // -1 for no such seat
    std::string SeatNumber(int index);
    std::vector<tagVoteSeatMember> SeatMembers();

protected:
    std::string CaptionText(const TOneSeat& seat) const override;
    void SeatsReplaced() override;

private:
    void ClearIndexes();
    // Position of unit u's assignment, or -1; caller holds the lock.
    int MemberOfUnitLocked(unsigned u) const;
    // Reads the assignments of one agenda item; the caller holds no lock.
    static std::vector<tagVoteSeatMember> ReadAssignments(const std::string& agendaId);

    std::vector<tagVoteSeatMember> m_SeatMembers;
    std::array<int, kIndexSize> m_UnitIndex{};   // unit -> seat position
    std::array<int, kIndexSize> m_MemberIndex{}; // seat number -> assignment position
};
