#pragma once
// Request codes of the projection material. Replies are the request code + 1
// (done) and + 2 (failed), posted as window messages.
namespace plxproj {
constexpr int kContent = 0x812A;       // relayed to the output screen; data: a ProjectionContent*
constexpr int kLoad = 0x812E;          // 0x812F / 0x8130
constexpr int kInsert = 0x8131;        // 0x8132 / 0x8133
constexpr int kUpdate = 0x8134;        // 0x8135 / 0x8136
constexpr int kRemove = 0x8137;        // 0x8138 / 0x8139
constexpr int kReorder = 0x813A;       // 0x813B / 0x813C

// Load step of the project load: begin, done, failed.
constexpr int kStepBegin = 0x812B, kStepDone = 0x812C, kStepFail = 0x812D;

constexpr int Done(int request) { return request + 1; }
constexpr int Failed(int request) { return request + 2; }

// The output screen and the quick control panel: requests relayed unchanged
// to the window (the code is the same as request and as window message).
constexpr int kShowOutput = 0x8248;        // the output screen shows itself
constexpr int kHideOutput = 0x8249;        // the output screen closes
constexpr int kPanelKeyCounts = 0x825F;    // the quick panel shows its key-count panel (F9)
constexpr int kPanelResult = 0x8260;       // the quick panel shows its result panel (F11)
// Counts one key sign-in on the output screen: relayed as 0x8219.
constexpr int kCountOneSign = 0x8218;
// The counts of the running remote sign-in for the door terminals; data: a
// tagDoorCounts*, freed by the worker that takes it.
constexpr int kDoorCounts = 0x8308;
}
