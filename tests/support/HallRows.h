#pragma once
// A hall plan written straight into a project file for the seat-map tests:
// seats 0001..n with unit IDs 1..n, 60 x 60 pixels in rows 70 pixels apart,
// and, for an agenda item, a delegate D<n> at every seat with its
// assignment (P15 row).
#include <string>

namespace plxtest {
struct THall {
    int Seats = 0;
    // The agenda item the delegates are seated for ("" writes no delegates).
    std::string Agenda;
    // Delegate n is named NamePrefix + n, its position PositionPrefix + n.
    std::string NamePrefix = "delegate ";
    std::string PositionPrefix;
    int PerRow = 20;
    // The top-left corner of seat 0001.
    int Left = 0, Top = 0;
    // Seat 0001 a chairman's (kind 0); the others delegates' (kind 1).
    bool ChairFirst = false;
    // Captions: the delegate's name in white Arial 8 when a delegate sits
    // there, else the title "seat <n>"; L009 (the seat label) is the unit ID.
    bool Captions = false;
};

// Writes the hall in one transaction.
void WriteHall(const std::string& projectFile, const THall& hall);
}
