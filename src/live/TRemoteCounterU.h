#pragma once
// The counts of the running remote sign-in task, read on a worker and handed
// on: to the output screen (which only shows them) and to every door (0x8308).
// The screen's recount after each sign-in asks for a count; nothing of it
// runs on the UI thread.
//
// Counts are coalesced: one count runs at a time, and the requests made
// while it runs give exactly one more count after it, which reads the file
// as it is then, started at least kCountGapMs after the one before. So a
// steady stream of sign-ins is counted at most ten times a second (the
// counts hold the database lock a small share of the time, and a door is
// not sent more figures than it can show), each result includes every
// sign-in committed before its count began, and the results leave in the
// order they were read (the door records carry that order,
// tagDoorCounts::Seq).
#include <cstdint>

namespace plxlive {
// Request code: count the running remote task (no data).
constexpr int kCountRemote = 0x8262;
// Posted to the output screen with a tagRemoteCounts in wParam (owned).
constexpr int kRemoteCounted = 0x8263;
// The least time from the start of one count to the start of the next.
constexpr int kCountGapMs = 100;
}

struct tagRemoteCounts {
    std::uint32_t Expected = 0;   // delegates of category '0'
    std::uint32_t Signed = 0;     // of them signed
    std::uint32_t Kind1 = 0;      // signed delegates of category '1'
    std::uint32_t Kind2 = 0;      // signed delegates of category '2'
};

namespace plxlive {
// Any thread: asks for a count (kCountRemote on g_MsgCon unless a count is
// queued or running already, in which case that one counts again after).
void RequestRemoteCount();
// The worker of kCountRemote: counts until no request is left, posting each
// result to the output screen and putting it for the doors. With no running
// task, or a count that fails to read, nothing is handed on: the screen and
// the doors keep the counts they hold.
int RunRemoteCounts();
// Registers the handler of kCountRemote.
void RegisterRemoteCountHandlers();
}
