#pragma once
// The worker handlers of the conference records' requests: each runs its
// store operation on the global store and posts the reply (request + 1 when
// the result is above 0, else + 2) to the windows that wait for it. A window
// that does not exist is skipped.
//
//   0x8123 0x8126            conference information
//   0x8140 0x8143 0x8146 0x8149 0x815B 0x8199   delegates and card numbers
//   0x8172 0x8175 0x8178 0x817B                 agenda
//   0x8181 0x8184 0x8187 0x818A 0x8190 0x8193 0x8196   delegate groups
//
// and relays the progress codes of the long drains to their windows:
//   0x82F4-0x82F6 delegate removal, 0x82E5-0x82E7 saving group members,
//   0x82EC-0x82EE removing group members (the begin code's count as wParam).
//
// Also registers the queue's deleter of the filter record that 0x8199
// carries. Call once at start-up, before the workers take messages.
void RegisterRecordsHandlers();
