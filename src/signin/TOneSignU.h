#pragma once
// A sign-in task: one row of F06 (key sign-in by seat) or of Q16 (remote
// sign-in by delegate, the same 24 columns), then the task's sign events that
// are not yet written to G07.
//
// The records here are plain values: every holder keeps its own copy. A sign
// event (tagSignDetail) lives in exactly one list at a time: the key sign-in
// store's live list, one task's detail list, or the detail writer's working
// copy; it passes from one to the next by a move, never by a copy that would
// let it be written twice.
#include "TOneMemTimeU.h"
#include "TOneSeatTimeU.h"

#include <string>
#include <vector>

// One accepted key press waiting to be written to G07.
struct tagSignDetail {
    std::string TaskId;     // F001 of the task that was running
    std::string Unit;       // unit number as plain decimal text ("5")
    std::string SignTime;   // local time of acceptance, "YYYY-MM-DD HH:MM:SS"
    std::string MemberId;   // D001 of the delegate at that unit's seat, or ""
};

using TSignDetailVector = std::vector<tagSignDetail>;

class TOneSign {
public:
    static constexpr int kWhite = 0xFFFFFF;   // colours are 0x00BBGGRR

    // The defaults: idle, text display, white colours, everything else
    // empty or 0.
    TOneSign() = default;
    // The 24 columns in order; an empty detail list.
    TOneSign(std::string f001, std::string f002, int f003, std::string f004, int f005, int f006, int f007,
             int f008, std::string f009, int f010, std::string f011, int f012, std::string f013, int f014,
             std::string f015, int f016, std::string f017, int f018, int f019, int f020, std::string f021,
             int f022, int f023, int f024);

    // Copies the 24 columns; this task's own detail list stays as it was.
    // 1, or -1 on a failure.
    int Assign(const TOneSign& source);
    // Copies the 24 columns, drops this task's own events and takes over the
    // source's events, which leaves the source's list empty: the events pass
    // to this task, they are not duplicated. 1, or -1.
    int AssignWithDetails(TOneSign& source);
    // Drops every event of the detail list. 1, or -1.
    int ClearDetails();

    std::string F001;        // task id, the key of every statement
    std::string F002;        // name
    int F003 = 1;            // state: 1 idle, 2 running, 3 ended
    std::string F004;        // agenda item whose seat assignments give the delegates
    int F005 = 1;            // display: 1 text, 2 pie chart, 3 bar chart
    int F006 = kWhite;       // background colour
    int F007 = kWhite;       // title colour
    int F008 = kWhite;       // text colour
    std::string F009;        // caption of the expected count
    int F010 = kWhite;       // chart colour of the expected count
    std::string F011;        // caption of the signed count
    int F012 = kWhite;       // chart colour of the signed count
    std::string F013;        // caption of the absent count
    int F014 = kWhite;       // chart colour of the absent count
    std::string F015;        // title font
    int F016 = 0;            // title size
    std::string F017;        // text font
    int F018 = 0;            // text size
    int F019 = 0;            // 0 by seat, 1 not by seat
    int F020 = 0;            // expected count when not by seat
    std::string F021;        // title
    int F022 = 0;            // title bold
    int F023 = 0;            // text bold
    int F024 = 0;            // signed count when last written

    TSignDetailVector Details;   // accepted presses not yet written to G07
};

using TSignVector = std::vector<TOneSign>;

// The seats of one key sign-in task.
class TOneSignBySeat {
public:
    TOneSignBySeat() = default;
    explicit TOneSignBySeat(std::string taskId) : TaskId(std::move(taskId)) {}
    // Copies the task id and appends a copy of every seat of the source, in
    // order. 1, or -1.
    int Assign(const TOneSignBySeat& source);

    std::string TaskId;
    TSeatTimeVector Seats;
};

using TSignBySeatVector = std::vector<TOneSignBySeat>;

// The delegates of one remote sign-in task.
class TOneSignByMem {
public:
    TOneSignByMem() = default;
    explicit TOneSignByMem(std::string taskId) : TaskId(std::move(taskId)) {}
    int Assign(const TOneSignByMem& source);

    std::string TaskId;
    TMemTimeVector Members;
};

using TSignByMemVector = std::vector<TOneSignByMem>;
