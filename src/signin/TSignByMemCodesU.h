#pragma once
// Request, reply and refresh codes of remote sign-in (by delegate, at the
// door terminals and by hand), of the key sign-in detail save and of the
// sign-in seat map's load step. Store requests answer with the request code
// + 1 (done) and + 2 (failed) as window messages.
namespace plxremote {
// The remote task store, from the remote sign-in settings window.
constexpr int kTaskLoad = 0x81DE;        // 0x81DF / 0x81E0
constexpr int kTaskInsert = 0x81E1;      // 0x81E2 / 0x81E3
constexpr int kTaskUpdate = 0x81E4;      // 0x81E5 / 0x81E6
constexpr int kTaskRemove = 0x81E7;      // 0x81E8 / 0x81E9 (after the members' reload)
constexpr int kMembersSave = 0x81ED;     // 0x81EE / 0x81EF (after the members' reload)

// Live remote sign-in.
constexpr int kStart = 0x81FF;
constexpr int kContinue = 0x8200;
constexpr int kEnd = 0x8201;
constexpr int kDoorSign = 0x8204;        // data: a tagDoorMemID, or none after hand sign-ins
constexpr int kRecount = 0x820C;
// The door sign-ins kept while the project file could not be written: try
// again (the door server's resend tick puts it while any are kept).
constexpr int kWriteKept = 0x8205;
// The sign-in control window has the output screen show its key or remote
// panel (handled with the window's own codes, plxsignctl).
constexpr int kShowKeyPanel = 0x81F3;
constexpr int kShowRemotePanel = 0x81F4;
constexpr int kStatesChanged = 0x8246;   // put by SetTaskState
// Posted to the windows.
constexpr int kDoorsRedraw = 0x8208;     // sign-in control window: redraw the door display
constexpr int kShowCounts = 0x820B;      // output screen: show the remote panel, reset its counts
constexpr int kCounts = 0x820D;          // output screen: count again
constexpr int kSignsUnstored = 0x8209;   // sign-in control window: door sign-ins cannot be stored (once)
constexpr int kTasksLoaded = 0x81DC;     // also the load step's done code

// The load steps of the remote tasks and of the sign-in seat map.
constexpr int kStepTasksBegin = 0x81DB, kStepTasksDone = 0x81DC, kStepTasksFail = 0x81DD;
constexpr int kStepMapBegin = 0x81F0, kStepMapDone = 0x81F1, kStepMapFail = 0x81F2;

// Saving the key sign-in details (the progress window puts kDetailsSave).
constexpr int kDetailsSave = 0x82CB;
constexpr int kDetailsBegin = 0x8257;    // data: the number of one task's events
constexpr int kDetailsStep = 0x8258;
constexpr int kDetailsTaskDone = 0x8259;
constexpr int kDetailsEnd = 0x82CD;
// Put before kDetailsEnd when nothing was written (the events went back to
// their tasks): the save window reports the failure instead of the save.
constexpr int kDetailsSaveFailed = 0x825D;
}
