#pragma once
// Message codes of proposals and voting: the requests the workers handle and
// the window messages they post.
namespace plxvote {
enum : int {
    // proposal store requests; the reply is the code + 1 (done) or + 2 (failed)
    kLoad = 0x814F,
    kLoaded = 0x8150,
    kLoadFailed = 0x8151,
    kInsert = 0x8152,
    kInserted = 0x8153,
    kInsertFailed = 0x8154,
    kUpdate = 0x8155,
    kUpdated = 0x8156,
    kUpdateFailed = 0x8157,
    kRemove = 0x8158,
    kRemoved = 0x8159,
    kRemoveFailed = 0x815A,
    kListChanged = 0x814D,        // window message: reload the proposal list

    // the live vote
    kVoteStarted = 0x8223,        // to the vote control window: redraw every seat
    kStartVote = 0x8224,
    kVoteDetailsSaveFailed = 0x8225,  // to the save window: the details were not saved
    kEndVote = 0x8226,
    kProjectProcess = 0x8227,
    kProjectResult = 0x8228,
    kVoteOpened = 0x8229,         // to the output screen and the status window
    kCountOneVote = 0x8230,
    kOneMoreVote = 0x8231,        // sent (blocking) to the output screen
    kTalliesChanged = 0x8232,
    kStatesWritten = 0x8247,
    kVoteStartedPanel = 0x824D,   // to the quick control panel and the vote control window
    kVoteEndedPanel = 0x824E,
    kSeatVoted = 0x8250,          // wParam: the seat's position on the vote map
    kShowResult = 0x825B,
    kPassed = 0x825C,
    kNotPassed = 0x8295,
    // to the vote control window: a proposal's state cannot be written to the
    // project file; it is kept and written when the file can be (once per
    // run of refusals)
    kStatesUnstored = 0x830C,

    // saving the vote details
    kSaveBegin = 0x8254,          // data / wParam: the proposal's number of details
    kSaveStep = 0x8255,
    kSaveProposalDone = 0x8256,
    kSaveDetails = 0x82CC,
    kSaveAllDone = 0x82CE,
};

// wParam of an insert failure reply whose proposal number is stored already
// (the editor shows its refusal for a number in use).
constexpr int kNumberExists = 1;
}
