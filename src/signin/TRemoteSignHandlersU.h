#pragma once
// The worker handlers of remote sign-in, of the key sign-in detail save and
// of the sign-in seat map's load:
//
//   0x81DE 0x81E1 0x81E4          load, insert, update remote tasks; replies
//                                 to the remote settings window (0x81DF also
//                                 to the sign-in control window, the proposal
//                                 editor and the reports)
//   0x81E7 0x81ED                 remove tasks / save the delegate lists, then
//                                 reload the lists; the reply tells whether
//                                 both worked
//   0x81FF 0x8200 0x8201          start / continue / end, in the order of
//                                 the door sign-ins (in-order codes): the
//                                 sign-ins taken before are committed, then
//                                 (with a task id, PutTaskStep) the task's
//                                 state is set and (start only) its
//                                 sign-ins cleared; the doors told. Start and
//                                 continue: the door display reloaded, 0x8208
//                                 to the sign-in control window, 0x820B to
//                                 the output screen. End: the doors get the
//                                 task's final counts after the end token
//   0x8204                        a door sign-in (a tagDoorMemID, freed here;
//                                 in-order), or none after hand sign-ins:
//                                 taken for the running task and committed,
//                                 the door display reloaded, 0x8208 and
//                                 0x820D to the output screen; without a
//                                 record only 0x820D
//   0x8205                        write the door sign-ins kept while the
//                                 project file could not be written (the
//                                 operator is told once: 0x8209 to the
//                                 sign-in control window)
//   0x820C                        0x820D to the output screen
//   0x8246                        task states written: 0x81DC to the remote
//                                 settings window and the reports
//   0x82CB                        save the key sign-in details
//   0x8257-0x8259, 0x825D, 0x82CD its progress (0x825D: nothing was
//                                 written), relayed to the save window
//                                 (0x8257 with its count)
//
// Also registers the deleter of 0x8204's record. Call once at start-up,
// before the workers take messages.
#include <cstddef>
#include <cstdint>
#include <string>

void RegisterRemoteSignHandlers();

namespace plxremote {
// Puts start, continue or end (kStart, kContinue, kEnd) for the task with
// this id: the state is set in the code's turn, after the door sign-ins
// taken before it (the sign-in control window).
void PutTaskStep(int code, const std::string& taskId);
// How many door sign-ins wait to be written because the project file
// refused them (0 when none): the door server's resend tick then puts 0x8205.
size_t KeptDoorSigns();
// How many batches of door sign-ins the file has refused so far (tests).
std::uint64_t DoorSignWritesRefused();
}
