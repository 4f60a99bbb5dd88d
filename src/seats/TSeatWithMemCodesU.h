#pragma once
// Request, reply and progress codes of the seat assignments. Replies are the
// request code + 1 (done) and + 2 (failed), posted as window messages.
namespace plxseatmem {
constexpr int kLoad = 0x81C6;           // 0x81C7 / 0x81C8 to the seat assignment window
constexpr int kSaveItem = 0x81C9;       // data: text buffer (agenda-item id); 0x81CA / 0x81CB
constexpr int kSeatByNumber = 0x82CF;   // data: text buffer (agenda-item id)

// Seat by number: begin (data: number of pairs), one step per pair, done.
constexpr int kByNumberBegin = 0x82D0;
constexpr int kByNumberStep = 0x82D1;
constexpr int kByNumberDone = 0x82D2;
// Seat by number failed: posted to the seat assignment window (the
// progress window is closed with its done code).
constexpr int kByNumberFailed = 0x82D3;
// Saving one agenda item: begin (data: number of assignments), one step per
// assignment, the item written, the save ended.
constexpr int kSaveBegin = 0x82D4;
constexpr int kSaveStep = 0x82D5;
constexpr int kSaveItemDone = 0x82D6;
constexpr int kSaveEnd = 0x82D7;

// Load steps: the seat-assignment map's seats, then the assignments.
constexpr int kStepMapBegin = 0x81C0, kStepMapDone = 0x81C1, kStepMapFail = 0x81C2;
constexpr int kStepLoadBegin = 0x81C3, kStepLoadDone = 0x81C4, kStepLoadFail = 0x81C5;

constexpr int Done(int request) { return request + 1; }
constexpr int Failed(int request) { return request + 2; }
}
