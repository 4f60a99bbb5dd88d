#pragma once
// The worker handlers of the projection material's requests and of the
// display relays of the output screen and the quick control panel:
//
//   0x812E  load the store; 0x812F to the material editor, the proposal
//           editor and the quick control panel, or 0x8130 to the editor
//   0x8131  insert, 0x8134 update (edit), 0x8137 remove, 0x813A update
//           (move): N + 1 to the editor when done, else N + 2
//   0x812A  projection content: the record is posted on to the output
//           screen, which owns it from then on; when there is no output
//           screen to take it, or the message is dropped unhandled, it is
//           freed
//   0x8248, 0x8249   show / close the output screen: relayed to it
//   0x825F, 0x8260   the quick control panel's key-count / result panel
//                    (hot keys F9, F11): relayed to the panel
//   0x8218  count one key sign-in: 0x8219 to the output screen
//
// Also registers the queue's deleters of the 0x812A record and of the door
// counts of 0x8308 (handled by the door server). Call once at start-up,
// before the workers take messages.
void RegisterProjectionHandlers();
