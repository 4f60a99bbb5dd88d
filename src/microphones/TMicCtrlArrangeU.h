#pragma once
// The seat map of the microphone control window (g_MicCtrlArrange): the hall
// plan as every seat map paints it, each seat showing its microphone state
// (1 off, 3 waiting or requesting, 4 speaking, with the Normal, Request and
// Speak pictures), the unit table (unit number -> seat) and the seat
// assignments of the agenda item chosen in the window, so that captions
// show delegates' names and the window's lists and card can name a seat's
// delegate.
//
// States are kept in the map only. Only the central unit's reports change
// them, each in its worker's in-order step, so that the map holds what the
// unit holds in the order its frames came off the line: a unit's report
// (SetSeatMicState) and the resets a report makes (TakeModeReport,
// TakeResetByB, TakeRunStarted). Windows only draw the map. Nothing is
// written back to the database.
//
// The states are kept by unit, as the unit holds them, and each seat shows
// the state of its unit. The desk's two lists are kept with them and only
// here: the units speaking and waiting, each in the order it took its
// state. After every report a unit is in the list of the state it holds and
// in no other, and a unit that stays in its list keeps its place there (a
// second open of a speaking unit moves nothing). The second open and close
// and the speak request are reports like the others: the unit holds what
// they say, so the lists follow them too (a second close takes the unit off
// the speaking list rather than leave a listed unit whose seat shows off).
// DeskLists hands the listed units out with their seats' IDs (chairman
// seats never), from which the microphone control window rebuilds its
// lists. The load step of a project shows every seat off; the seat reload
// after a hall-plan save or a seat import (which runs beside the reports)
// keeps every unit's state, so that a report just before it is not lost and
// the seats of the new plan show what the unit holds.
//
// Look-ups. A unit reaches its seat through the unit table: entry u is the
// position of the seat whose unit ID L002 reads as u (the later seat in
// L001 order wins when two carry the same unit; a unit ID that is not a
// number 1..3999 reaches no seat). A seat reaches its delegate through the
// seat-number table: entry n is the assignment whose seat ID reads as n. A
// unit without a seat shows nothing (its state is kept for the seat a later
// reload may give it).
//
// Locking as the base map: the operations take the map's lock themselves
// (it is recursive: a caption drawn under the lock looks a name up under
// it). The database and the assignment store's locks are taken into scratch
// lists before the map's lock, never together with it. When the map's lock
// cannot be had an operation does nothing and answers -1 (the look-ups by
// point and seat answer 0).
#include "TEditArrangeU.h"
#include "TOneSeatWithMemU.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class TOneMember;

class TMicCtrlArrange : public TEditArrange {
public:
    static constexpr int kTableSize = 4000;   // entries 1..3999 used

    TMicCtrlArrange();
    explicit TMicCtrlArrange(const std::string& imagesDir);

    // Registers the map's seat reload with the reload after a hall-plan save
    // or a seat import (null: unregisters). The map must outlive it.
    static void Install(TMicCtrlArrange* map);
    // The seats loaded again, every unit keeping its state (the reload
    // Install registers). 1, or -1.
    int ReloadSeatsKeepingStates() { return LoadSeatsAndStates(true); }
    // The load step's load: every unit off, its seat drawn off.
    int LoadSeats() override { return LoadSeatsAndStates(false); }

    // Hall size and background from M13.
    int LoadHallPlan() { return LoadBackground(); }

    // --- the central unit's reports (the workers' in-order steps) -------------
    // A mode report: the mode kept for the resets below and every seat off.
    int TakeModeReport(int mode);
    // A B event or the echo of close-all: in APPLY mode every speaker but
    // the chairman off (the requests stay), else every seat but the
    // chairman's.
    int TakeResetByB();
    // A sign-in or vote started on the unit: in APPLY mode every seat but
    // the chairman's off (1); in another mode nothing changes (0).
    int TakeRunStarted();
    // The mode the central unit last reported (FIFO until it has).
    int ReportedMode();
    // A listed unit as the desk's lists show it: the unit, the position of
    // its seat, its unit ID (L002) and seat ID (L001).
    struct TDeskEntry {
        int Unit = 0;
        int Seat = -1;
        std::string UnitId, SeatNo;
        bool operator==(const TDeskEntry&) const = default;
    };
    // The units speaking and waiting with their seats, read under one hold
    // of the lock (a reload never pairs a unit with another's seat IDs);
    // chairman seats and units without a seat left out, each list in the
    // order its units took their state.
    int DeskLists(std::vector<TDeskEntry>& speaking, std::vector<TDeskEntry>& waiting);

    // Every seat off and drawn again (a mode report).
    int ResetAllSeats();
    // Every seat but the chairman's off and drawn again.
    int ResetNonChairSeats();
    // Every speaking seat but the chairman's off and drawn again.
    int ResetNonChairSpeakers();
    // Draws the seat at a list position again: its kind (L003), or -1 when
    // the position is outside the list.
    int RedrawSeat(unsigned index);
    using TEditArrange::RedrawSeat;

    // The state of unit n's seat; index := the seat's position (left as the
    // caller set it when the unit has no seat). 0 for n outside 1..3999,
    // else 1 (also when the unit has no seat), -1 on failure. The unit
    // leaves a list of another state and joins the end of its state's list
    // unless it is there already.
    int SetSeatMicState(unsigned n, int state, int& index);

    // The assignments of an agenda item (I001) from the assignment store; an
    // item without assignments leaves none. 1, or -1.
    int LoadAgendaMembers(const std::string& agendaId);
    // The delegate assigned to a seat ID: 1 found, 0 none.
    int SeatMember(const std::string& seatNo, TOneMember& out);
    // The name (D002) of the delegate assigned to seat number n; the text is
    // left as it is when there is none. 0 for n outside 1..3999, else 1.
    int GetSeatMemberName(unsigned n, std::string& name);
    // The unit ID (L002) and seat ID (L001) of the seat at a list position:
    // its kind, or -1 when there is no such seat.
    int SeatIds(unsigned index, std::string& unitId, std::string& seatNo);

    // --- copies for readers (tests, the benchmark) ----------------------------
    // (SeatCount and SeatState are the painter's.)
    // The position of unit n's seat, or -1.
    int SeatOfUnit(unsigned n);

protected:
    // The delegate's name for a seat that shows it (L005 above 0), else the title.
    std::string CaptionText(const TOneSeat& seat) const override;
    // Every seat loaded off; the unit table rebuilt.
    void SeatsReplaced() override;

private:
    // The seats read and put in; keepStates: every unit keeps its state and
    // its place in the lists, else every unit is off (in one hold of the
    // lock with the new seats). 1, or -1 with the map unchanged.
    int LoadSeatsAndStates(bool keepStates);
    // Unit n takes a state: its seat's drawn state and the lists alike
    // (caller holds the lock).
    void SetUnitState(unsigned n, int state);
    // Every unit that which(seat of the unit or null, state) names off, its
    // seat drawn again.
    int ResetUnits(bool (*which)(const TOneSeat* seat, int state));
    std::atomic<int> m_ReportedMode{0};
    std::array<std::uint8_t, kTableSize> m_UnitState{};   // by unit
    std::vector<int> m_Speaking, m_Waiting;        // units, in order
    // The assignment of seat number n, or nullptr (caller holds the lock).
    const TOneSeatWithMem* MemberOfNumber(int n) const;

    TSeatWithMemVector m_SeatMembers;
    std::array<std::int32_t, kTableSize> m_UnitIndex{};   // unit -> seat position
    std::array<std::int32_t, kTableSize> m_NumberIndex{}; // seat number -> assignment position
};
