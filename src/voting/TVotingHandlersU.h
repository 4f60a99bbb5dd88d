#pragma once
// The worker handlers of proposals and voting, and the entry points the rest
// of the program uses.
//
//   0x814F 0x8152 0x8155 0x8158   proposal store: load, insert, update, remove
//   0x8224 0x8226                 start and end the vote on the current proposal
//   0x822F                        a unit's vote key (tagVoteKeyRec, freed here)
//   0x82CC                        save the vote details
//   0x830A                        write the states the project file refused
//                                 (TKeptStates)
//   relays: 0x8227 0x8228 0x8230 0x8232 0x8247, the save progress 0x8254
//           0x8255 0x8256 0x82CE
//
// A window that does not exist yet is skipped by every post. Also registers
// the vote map's reload with the seat reload of the seat handlers.
void RegisterVotingHandlers();

namespace plxvote {
// The load steps: proposals (step 7) and the vote seat map (step 14: its
// seats, then the hall size and background).
int LoadProposals();
int LoadVoteSeats();

// Ends the running vote exactly as the End request (0x8226) does, on the
// calling thread: the central unit's clear and end commands queued, the
// windows told, the pass test's result to the status window, the proposal
// ended with its key presses kept as unsaved details. The worker of 0x8226
// runs it; so do closing the main window and leaving the project.
int EndVote();

// Closing the main window or leaving the project: a vote is running (end it
// with EndVote); a proposal holds details that were not saved.
bool HasRunningVote();
bool HasUnsavedDetails();
// Leaving the project: the store and the vote map drop what they keep of it
// (TProposalOpt::ForgetProject, the map's assignments).
void ForgetProject();
}
