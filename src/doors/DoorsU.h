#pragma once
// The door terminal records' entry points for the rest of the program.
#include <functional>

// Registers the worker handlers of the door terminal requests:
//   0x819F  reload the store; when done, the reload hook runs (the door
//           display takes the new door list) and 0x81A0 goes to the door
//           editor and the sign-in control window; else 0x81A1 to the editor
//   0x81A2  insert, 0x81A5 update: N + 1 to the editor when every door was
//           written, else N + 2 with the reason of the first door refused
//           (a TDoorRefusal) as wParam
//   0x81A8  delete: 0x81A9 / 0x81AA to the editor
// Call before the worker pool starts.
void RegisterDoorHandlers();

// What else follows a successful reload of the store (0x819F), before the
// windows are told: the door display reloads its doors. Empty by default.
void SetDoorReloadHook(std::function<void()> hook);

namespace plxdoorload {
// The door step of the login and project loads (ninth step): the store
// loaded. 1, -1 (also when the store does not exist).
int LoadDoors();
}
