#pragma once
// Request codes of the door terminal records. The replies are the request
// code + 1 (done) and + 2 (failed), posted as window messages.
namespace plxdoor {
constexpr int kLoad = 0x819F;     // 0x81A0 to the editor and the sign-in control / 0x81A1 to the editor
constexpr int kInsert = 0x81A2;   // 0x81A3 / 0x81A4 (wParam: a TDoorRefusal when a door was refused)
constexpr int kUpdate = 0x81A5;   // 0x81A6 / 0x81A7 (wParam: as for the insert)
constexpr int kRemove = 0x81A8;   // 0x81A9 / 0x81AA

// Load step of the project load: begin, done, failed.
constexpr int kStepBegin = 0x819C, kStepDone = 0x819D, kStepFail = 0x819E;

constexpr int Done(int request) { return request + 1; }
constexpr int Failed(int request) { return request + 2; }
}
