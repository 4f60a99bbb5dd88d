#pragma once
// The worker handlers of the seat requests and the seat reload.
//
//   0x81AE 0x81B1 0x81B4 0x81B7   load, insert, update, remove; replies
//                                 (+1 / +2) to the hall-plan editor
//   0x81BD                        save the hall plan: SaveAll, then on
//                                 success the seat reload, else 0x81BF to
//                                 the hall-plan editor
//   0x8251 0x8252 0x8253          the save's progress, relayed to the
//                                 seat-save window (0x8251 with its count)
//
// The seat reload (after a save, and after a seat import) reloads the seat
// store, then the seat lists of the seat-assignment, sign-in, vote and
// microphone maps in this order, then posts 0x81BE to the six windows that
// show seats. The hall-plan editor's own map is not reloaded: the editor
// still holds the plan that was saved.
//
// The seat maps are built by their own subsystems; each registers how it
// reloads its seats (SetSeatMapReload) when it is created. A map that is not
// registered (not part of this build, or not created yet) is skipped.
#include <functional>

namespace plxseats {
enum TSeatMapSlot { smSeatAssign, smSignCtrl, smVoteCtrl, smMicCtrl, smCount };

// The reload of one map's seats (for example its LoadSeats); an empty
// function unregisters it.
void SetSeatMapReload(TSeatMapSlot slot, std::function<int()> reload);

// The reload step itself; 1, or -1 when a step failed (the others still
// run and the windows are still told).
int ReloadSeats();
}

// Registers the handlers above. Call once at start-up, before the workers
// take messages.
void RegisterSeatsHandlers();
