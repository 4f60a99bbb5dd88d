#pragma once
// The worker handlers of key sign-in by seat:
//
//   0x81CF 0x81D2 0x81D5 0x81D8   load, insert, update, delete tasks; replies
//                                 to the settings window (0x81D0 also to the
//                                 sign-in control window, the proposal
//                                 editor, the quick panel and the reports)
//   0x81EA                        save one task's seats (data: the task id in
//                                 a 1,024-byte buffer), then reload every
//                                 task's seats; 0x81EB when both worked,
//                                 else 0x81EC (also to the progress window)
//   0x82E2-0x82E4, 0x82E9-0x82EB  progress, relayed to the two seat-detail
//                                 progress windows (0x82EB also to the
//                                 settings window, which refills its list)
//   0x82E8                        remove the seats the settings window put
//                                 in the store's removal list
//   0x8245                        task states written: 0x81CD to the settings window
//   0x8210 0x8213 0x8214          start, continue, end a key sign-in
//   0x821A                        a unit's sign-in key (data: unit number)
//   0x821B                        refresh after hand sign-ins
//   0x830A                        write the task and proposal states the
//                                 project file refused (TKeptStates)
//
// Also registers the deleter of 0x81EA's buffer. Call once at start-up,
// before the workers take messages.
void RegisterSigninHandlers();

namespace plxsign {
// Ends the running key sign-in exactly as the end request (0x8214) does, on
// the calling thread: the central unit's end command queued, the task ended
// with its accepted presses kept as unsaved details, the task seats
// reloaded, the windows told. The worker of 0x8214 runs it; so do closing
// the main window and leaving the project.
int EndKeySign();
// Leaving the project: the key and remote stores try their kept states
// once more, then they and the sign-in seat map drop what they keep of it
// (TSignBySeatOpt::ForgetProject, TSignByMemOpt::ForgetProject; the map's
// signed seats and assignments).
void ForgetProject();
}
