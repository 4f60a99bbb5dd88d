#pragma once
// Records and message codes of the card reader: what the frame scanner hands
// to the workers and the codes they travel with. A record is allocated by its
// sender and freed by the handler that consumes it (or by the queue's payload
// deleter when its message is dropped or reaches no handler).
#include <cstdint>
#include <string>

// A card that the reader reported (0x816A, then 0x816B / 0x816C / 0x8167 to
// the card-issuing window, which frees it).
struct tagRFCardInfo {
    std::string CardNo;        // the eight card bytes as 16 upper-case hex digits, in wire order
    std::int32_t Reserved = 0; // always 0
};

// The reply of 0x8164 travels as a tagMsgItem {reply kind, 0} (TMsgConU.h).

namespace plxrf {
enum : int {
    // Reply kinds: what a queued frame waits for and what a reply is.
    kWaitReadCard = 0x815E,   // a read-card frame waits for any of the next four
    kCard = 0x815F,           // a card frame
    kStatus0A = 0x8160,
    kStatus0E = 0x8161,
    kStatus0B = 0x8162,
    kStatus00 = 0x8163,       // also what a feedback frame waits for

    // Requests handled by the workers.
    kReply = 0x8164,          // data: tagMsgItem* {reply kind, 0}
    kQueuePoll = 0x8165,      // nothing in the program puts it
    kFeedback = 0x8166,       // a card was read: answer it with the two feedback frames
    kSendNext = 0x8168,       // nothing in the program puts it
    kBytesReceived = 0x8169,  // bytes from the reader wait in the ring
    kCardRead = 0x816A,       // data: tagRFCardInfo*

    // Replies to the card-issuing window (wParam: the tagRFCardInfo*).
    kCardHeld = 0x816B,       // lParam: the holder, a TOneMember*
    kCardFree = 0x816C,       // lParam: 0
    kLookupFailed = 0x8167,   // the look-up could not be made; lParam: 0

    // From the card-issuing window to the delegate window.
    kNextMember = 0x816D,
    kPreviousMember = 0x816E,
};
}
