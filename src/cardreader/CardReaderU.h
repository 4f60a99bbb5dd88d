#pragma once
// The card reader's entry points for the rest of the program.

// Registers the worker handlers of the card reader's codes and the queue's
// deleters of the records they carry:
//   0x8164  a reply was recognised: TRFComConOpt::OnReply (the record freed)
//   0x8165  queue a read-card frame; 0x8168 write the head (nothing puts them)
//   0x8166  answer a card with the two feedback frames
//   0x8169  bytes from the reader arrived: scan the ring
//   0x816A  a card was read while the card-issuing window is shown (a card
//           read after its close is dropped): look it up and tell the window,
//           0x816B (held; lParam the holder), 0x816C (free) or 0x8167 (the
//           look-up failed); wParam the card. The window frees both records;
//           when there is no such window they are freed here.
// Call before the worker pool starts.
void RegisterCardReaderHandlers();
