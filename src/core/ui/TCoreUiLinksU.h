#pragma once
// What the windows of the application core need of the other subsystems
// (the links to the hardware, the sign-in and vote stores, the hall-plan
// editor's undo history, the projection windows). The program's entry wires
// each entry when it creates the objects; an entry left empty does nothing,
// so the core windows run (and are tested) without those subsystems.
#include <functional>
#include <string>
#include <vector>

struct TCoreUiLinks {
    // Main window, first show: open the central-unit port, the card-reader
    // port and the door server, start the door timers and queue the central
    // unit's first command. Each opening reports its own failure.
    std::function<void()> OpenLinks;

    // Main window, closing.
    // A key sign-in task is running.
    std::function<bool()> FindRunningSignTask;
    // Queue the end-of-sign-in command and end the running task in its store
    // (its sign events stay as unsaved details).
    std::function<void()> EndRunningSignTask;
    // A task still holds sign events that were not saved.
    std::function<bool()> FindSignTaskWithDetails;
    // Sign-in detail save window, once a save has finished: what to tell in
    // place of the usual confirmation (empty: the confirmation), and whether
    // it is a warning (TProcForm::TDef::Outcome).
    std::function<std::string(bool asked, bool& warning)> SignDetailsOutcome;
    // A vote is running.
    std::function<bool()> FindRunningProposal;
    // Queue the vote-clear and vote-end commands and end the running vote in
    // its store (its key presses stay as unsaved details).
    std::function<void()> EndRunningProposal;
    // A proposal still holds vote details that were not saved.
    std::function<bool()> FindProposalWithDetails;

    // Main window, before the program ends and before another project is
    // created, opened or restored, ahead of every other question: each entry
    // settles the work of its window that was changed and not saved (it asks
    // whether to save it, and saves it when told to) and answers false when
    // the operator chose to go back, or the save asked for failed: the
    // program and its project then stay open. Every such window appends
    // its own.
    std::vector<std::function<bool()>> SettleUnsavedWork;

    // Main window, before another project is created, opened or restored
    // (after the closing questions): each entry drops what its subsystem
    // keeps of the project being left (unsaved details, the current task or
    // proposal, the live state), so that none of it is counted or written
    // in the next project. Every subsystem appends its own.
    std::vector<std::function<void()>> ForgetProject;

    // Project-loading window, after a complete load: empty the undo history
    // of the hall-plan editor.
    std::function<void()> ClearUndo;

    // Hot key F5 while the projection-material, sign-in control or vote
    // control window is active.
    std::function<void()> ProjectFileOutput;
    std::function<void()> SignControlProject;
    std::function<void()> VoteControlProject;
};

extern TCoreUiLinks g_CoreUiLinks;
