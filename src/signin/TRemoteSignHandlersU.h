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
//   0x81FF 0x8200                 start / continue: (start only) the task's
//                                 sign-ins cleared, the doors told, the door
//                                 display reloaded; 0x8208 to the sign-in
//                                 control window, 0x820B to the output screen
//   0x8201                        end: the doors told
//   0x8204                        a door sign-in (a tagDoorMemID, freed here),
//                                 or none after hand sign-ins: recorded, the
//                                 door display reloaded, 0x8208; then 0x820D
//                                 to the output screen in every case
//   0x820C                        0x820D to the output screen
//   0x81F3 0x81F4                 the same code to the output screen (show
//                                 the key / remote sign-in panel)
//   0x8246                        task states written: 0x81DC to the remote
//                                 settings window and the reports
//   0x82CB                        save the key sign-in details
//   0x8257-0x8259, 0x825D, 0x82CD its progress (0x825D: nothing was
//                                 written), relayed to the save window
//                                 (0x8257 with its count)
//
// Also registers the deleter of 0x8204's record. Call once at start-up,
// before the workers take messages.
void RegisterRemoteSignHandlers();
