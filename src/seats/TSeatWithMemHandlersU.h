#pragma once
// The worker handlers of the seat-assignment requests and their load step.
//
//   0x81C6   LoadAll; 0x81C7 / 0x81C8 to the seat assignment window
//   0x81C9   (text buffer: agenda-item id) SaveAgendaItem (which reads the
//            saved item back into the store, keeping the other items'
//            unsaved changes); 0x81CA to the seat assignment window, or on
//            failure 0x81CB to it and to the save progress window, which is
//            then closed (0x82D7)
//   0x82CF   (text buffer: agenda-item id) SeatByNumber; when it did not
//            finish (blank id or failure) the progress window is closed
//            (0x82D2) and a failure is reported to the seat assignment
//            window (0x82D3)
//   0x82D0-0x82D2, 0x82D4-0x82D7   progress, relayed unchanged to the
//            seat-by-number and the save progress windows (the begin codes
//            with their count as wParam)
//
// The text buffers are freed by the handler, or by the queue when the
// message is dropped. Call once at start-up, before the workers take
// messages. Also registers the seat-assignment map's reload with the seat
// reload that follows a hall-plan save.
void RegisterSeatWithMemHandlers();

namespace plxseatload {
// The seat-assignment map's seats and hall plan (step 12; 0x81C0 / 0x81C1 /
// 0x81C2, done also to the seat assignment window).
int LoadMemSetArrange();
// The seat assignments (step 16; 0x81C3 / 0x81C4 / 0x81C5). 1, or -1 (also
// when the store does not exist).
int LoadSeatAssignments();
}
