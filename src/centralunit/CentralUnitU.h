#pragma once
// The central-unit link's entry points for the rest of the program.

// Registers the worker handlers of the link's own codes: received bytes
// (0x821E), acknowledgements (0x821F), the unit's poll (0x826C), link up
// (0x8269), the sign-in/vote echoes that pause or resume the link check
// (0x82F9..0x82FC), the unit report (0x823F) and the link requests nothing
// in the program puts (0x8277, 0x823D, 0x8241, 0x8290, 0x8292). Call before
// the worker pool starts.
//
// The sign-in and vote start echoes (0x82F9, 0x82FB) are in-order codes: in
// the echo's in-order step, among the unit's other reports, the run-started
// step runs (SetRunStartedStep) and 0x82F3 is posted to the microphone
// control window.
void RegisterCentralUnitHandlers();

// What a sign-in or vote starting on the unit changes in the subsystems
// above the link (the microphone map), run in the start echo's in-order
// step. Set at registration, before the workers start. One step, as one
// handler per code: setting a different step while one is set is a
// programming error, reported on stderr before the program aborts; the same
// step again does nothing; null unsets it, so that another may be set.
using TRunStartedStep = void (*)();
void SetRunStartedStep(TRunStartedStep step);

// The main window, when first shown: opens the central unit's port, then
// queues the unit's first command (the request of its microphone settings).
// Runs once; later calls do nothing and answer 0. 1, or -1 when the port
// could not be opened (the command is queued all the same). A failure is
// not shown here, so that the other links start without waiting for the
// operator: CentralUnitReportOpenFailure shows it afterwards.
int CentralUnitOpenOnShow();
// The box of the port the first show could not open, when the port is still
// closed.
void CentralUnitReportOpenFailure();

// After a successful login (from any thread): starts the link check.
void CentralUnitStartLinkCheck();
