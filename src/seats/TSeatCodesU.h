#pragma once
// Request, reply and progress codes of the seats and the hall plan. Replies
// are the request code + 1 (done) and + 2 (failed), posted as window
// messages.
namespace plxseats {
constexpr int kSeatLoad = 0x81AE;     // 0x81AF / 0x81B0 to the hall-plan editor
constexpr int kSeatInsert = 0x81B1;   // 0x81B2 / 0x81B3
constexpr int kSeatUpdate = 0x81B4;   // 0x81B5 / 0x81B6
constexpr int kSeatRemove = 0x81B7;   // 0x81B8 / 0x81B9
constexpr int kSeatSaveAll = 0x81BD;  // done: the seat reload; failed: 0x81BF
constexpr int kSeatsReloaded = 0x81BE;
constexpr int kSeatSaveFailed = 0x81BF;

// Progress of the hall-plan save, relayed to the seat-save window.
constexpr int kSaveBegin = 0x8251;   // data: number of seats to write
constexpr int kSaveStep = 0x8252;
constexpr int kSaveEnd = 0x8253;

// Load steps: seat store, then the hall-plan editor's map.
constexpr int kStepSeatsBegin = 0x81AB, kStepSeatsDone = 0x81AC, kStepSeatsFail = 0x81AD;
constexpr int kStepPlanBegin = 0x81BA, kStepPlanDone = 0x81BB, kStepPlanFail = 0x81BC;
// After a seat import the editor gets this code and reloads its own seats.
constexpr int kSeatImportDone = 0x82A7;
}
