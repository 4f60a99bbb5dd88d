#pragma once
// The worker handlers of the microphone desk.
//
// Commands (the unit number in the data word; none posts a reply):
//   0x8236 open          0x8237 close        0x8275 wait      0x8276 cancel wait
//   0x82F7 chair open    0x82F8 chair close  0x8288 close all (no data)
//   0x8243 mode (tagMicModeRec, freed here)  0x8266 volume (tagVolumeRec, freed here)
//   0x8315 service done (the service number)
// A unit number outside 1..3999 sends nothing: a frame keeps only 12 bits
// of it and would reach another unit.
//
// The central unit's reports (the unit number in the data word):
//   0x823A opened -> speaking, 0x82F1    0x823B closed -> off, 0x82F2
//   0x826F waiting -> waiting, 0x8271    0x8272 wait cancelled -> off, 0x8274
//   0x82EF second open -> speaking, 0x82EF  0x82F0 second close -> off, 0x82F0
// each sets the state of the unit's seat on the microphone map and posts the
// seat's position to the microphone control window; a unit without a seat
// (or outside 1..3999) posts nothing. These reports and 0x8278 are
// in-order codes: each is applied, and posted, in the order its frame
// arrived. 0x8278 (a B event, or the echo of
// close-all) posts 0x8281. 0x8261 and 0x8268 pass their record on to the
// window (freed here when the window does not exist). 0x8313 and 0x8314 (a
// tea-service request and its withdrawal) send the service number and the
// delegate's name at that seat number to the window, which copies the name;
// nothing is sent when the seat has no delegate.
void RegisterMicrophoneHandlers();

namespace plxmic {
// The load step of the microphone map (step 15): its seats, then the hall
// size and background. 1, or -1.
int LoadMicSeats();
}
