#pragma once
// Request, reply and progress codes of key sign-in by seat. Store requests
// answer with the request code + 1 (done) and + 2 (failed) as window
// messages.
namespace plxsign {
// The task store, from the settings window.
constexpr int kTaskLoad = 0x81CF;       // 0x81D0 / 0x81D1
constexpr int kTaskInsert = 0x81D2;     // 0x81D3 / 0x81D4
constexpr int kTaskUpdate = 0x81D5;     // 0x81D6 / 0x81D7
constexpr int kTaskRemove = 0x81D8;     // 0x81D9 / 0x81DA (after the seats' reload)
constexpr int kSeatsSave = 0x81EA;      // data: task id in a 1,024-byte buffer; 0x81EB / 0x81EC
constexpr int kTaskSeatsLoaded = 0x81EB;
constexpr int kTaskSeatsFailed = 0x81EC;

// Progress of a task's seat save and of removing ticked seat details.
constexpr int kSeatsSaveBegin = 0x82E2;  // data: number of seats
constexpr int kSeatsSaveStep = 0x82E3;
constexpr int kSeatsSaveEnd = 0x82E4;
constexpr int kDetailsRemove = 0x82E8;   // the settings window's removal job
constexpr int kDetailsRemoveBegin = 0x82E9;  // data: number of ticked seats
constexpr int kDetailsRemoveStep = 0x82EA;
constexpr int kDetailsRemoveEnd = 0x82EB;

// A task's state was written; the settings window reloads its list.
constexpr int kStatesChanged = 0x8245;
constexpr int kTasksLoaded = 0x81CD;     // also the load step's done code

// Live key sign-in.
constexpr int kStartSign = 0x8210;
constexpr int kContinueSign = 0x8213;
constexpr int kEndSign = 0x8214;
constexpr int kSeatSign = 0x821A;        // data: unit number
constexpr int kHandSignRefresh = 0x821B;
// Posted to the windows that show the sign-in.
constexpr int kSignExpected = 0x8216;    // output screen, status window: expected count changed
constexpr int kSignStarted = 0x8217;     // sign-in control window
constexpr int kSignCounted = 0x8219;     // output screen (0), status window (unit)
constexpr int kSignRunning = 0x824B;     // quick control panel, sign-in control window
constexpr int kSignEnded = 0x824C;
constexpr int kSeatSigned = 0x825A;      // sign-in control window, wParam: seat position

// The load step of the tasks and their seats.
constexpr int kStepTasksBegin = 0x81CC, kStepTasksDone = 0x81CD, kStepTasksFail = 0x81CE;
}
