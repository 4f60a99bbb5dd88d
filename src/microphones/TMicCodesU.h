#pragma once
// Message codes of the microphone desk: the requests the windows put (the
// workers turn each into one central-unit command and post nothing back),
// the central unit's reports the frame scanner puts, and the window messages
// the workers post to the microphone control window.
namespace plxmic {
enum : int {
    // --- requests (data: the unit number, unless said otherwise) ----------
    kOpen = 0x8236,
    kClose = 0x8237,
    kWait = 0x8275,
    kCancelWait = 0x8276,
    kChairOpen = 0x82F7,
    kChairClose = 0x82F8,
    kSetMode = 0x8243,           // data: a new tagMicModeRec, freed by the worker
    kSetVolume = 0x8266,         // data: a new tagVolumeRec, freed by the worker
    kCloseAll = 0x8288,          // no data
    kServiceDone = 0x8315,       // data: the service number

    // --- the central unit's reports (data: the unit number) ---------------
    kReportOpened = 0x823A,
    kReportClosed = 0x823B,
    kReportWaiting = 0x826F,
    kReportWaitCancelled = 0x8272,
    kReportOpened2 = 0x82EF,     // also the window message (the seat at wParam)
    kReportClosed2 = 0x82F0,     // also the window message (the seat at wParam)
    kReportB = 0x8278,           // a unit's B event, or the echo of close-all
    kReportMode = 0x8261,        // data: a new tagMicModeRec; posted on as wParam
    kReportVolume = 0x8268,      // data: a new tagVolumeRec; posted on as wParam
    kServiceRequested = 0x8313,  // data: the service number
    kServiceWithdrawn = 0x8314,

    // --- window messages to the microphone control window -----------------
    kSeatOpened = 0x82F1,        // wParam: the seat's position on the map
    kSeatClosed = 0x82F2,
    kSeatWaiting = 0x8271,
    kSeatWaitCancelled = 0x8274,
    kResetByB = 0x8281,          // no parameters
    kRunStarted = 0x82F3,        // a sign-in or vote started on the unit
    kMapLoaded = 0x8234,         // the load step of the microphone map
    kSeatsReloaded = 0x81BE,     // the seat maps reloaded after a save or import
    kAgendaLoaded = 0x8170,      // the load step of the agenda
    kAgendaReloaded = 0x8173,    // the agenda reloaded after an edit

    // --- window messages to the seat microphone card ----------------------
    kConfInfoLoaded = 0x8121,
    kConfInfoReloaded = 0x8124,
};
}
