#pragma once
// The worker handlers of the projection material's requests:
//
//   0x812E  load the store; 0x812F to the material editor, the proposal
//           editor and the quick control panel, or 0x8130 to the editor
//   0x8131  insert, 0x8134 update (edit), 0x8137 remove, 0x813A update
//           (move): N + 1 to the editor when done, else N + 2
//   0x812A  projection content: the record is posted on to the output
//           screen, which owns it from then on; when there is no output
//           screen to take it, it is freed here
//
// Also registers the queue's deleter of the 0x812A record. Call once at
// start-up, before the workers take messages.
void RegisterProjectionHandlers();
