#pragma once
// Records and message codes of the central-unit link: what the frame scanner
// hands to the workers, what the command functions take, and the codes they
// travel with. Every record below is allocated by its sender and freed by the
// handler that consumes it (or by the queue's payload deleter when it is
// dropped or nobody handles its code).
#include <cstdint>

// The tag of a queued command and the data of an acknowledgement (0x821F).
struct tagAckCode {
    std::int32_t Code = 0;    // message code
    std::int32_t Param = 0;   // what the frame carries: a unit number, the
                              // 12-bit value of a mode or volume frame, or 0
};

// 0x822F: vote key k pressed at unit s.
struct tagVoteKeyRec {
    std::int32_t Unit = 0;
    std::int32_t Key = 0;
};

// 0x823F: the three 4-bit values of a unit report.
struct tagUnitReportRec {
    std::int32_t A = 0;
    std::int32_t B = 0;
    std::int32_t C = 0;
};

// 0x8243 (request) and 0x8261 (report): microphone mode and maximum code.
struct tagMicModeRec {
    std::int32_t Mode = 0;
    std::int32_t MaxCode = 0;
};

// 0x8266 (request) and 0x8268 (report): the three volume steps.
struct tagVolumeRec {
    std::int32_t Bass = 0;
    std::int32_t Treble = 0;
    std::int32_t Master = 0;
};

// Message codes the link puts, handles or uses as command tags.
namespace cucode {
enum : int {
    Poll = 0x820F,            // tag/ack of the poll
    SignStart = 0x8211,
    SignPrelude = 0x8212,
    SignEnd = 0x8215,
    SignKey = 0x821A,         // a unit pressed its sign-in key (data: unit)
    CtrlSign = 0x821D,
    BytesReceived = 0x821E,   // bytes from the central unit wait in the ring
    Ack = 0x821F,             // data: tagAckCode*
    VotePrelude = 0x822A,
    VoteType = 0x822B,
    VoteParams = 0x822C,
    VoteStart = 0x822D,
    VoteEnd = 0x822E,
    VoteKey = 0x822F,         // data: tagVoteKeyRec*
    MicOpen = 0x8238,
    MicClose = 0x8239,
    MicOpened = 0x823A,       // data: unit
    MicClosed = 0x823B,       // data: unit
    Sys0100Request1 = 0x823D,
    Sys0100 = 0x823E,
    UnitReport = 0x823F,      // data: tagUnitReportRec*
    Sys0100Request2 = 0x8241,
    Cmd1601 = 0x8242,
    MicModeRequest = 0x8243,  // data: tagMicModeRec*
    MicMode = 0x8244,
    VoteClear = 0x825E,
    MicModeReport = 0x8261,   // data: tagMicModeRec*
    VolumeRequest = 0x8266,   // data: tagVolumeRec*
    Volume = 0x8267,
    VolumeReport = 0x8268,    // data: tagVolumeRec*
    LinkUp = 0x8269,
    MicSettingsRequest = 0x826A,
    PollFromUnit = 0x826C,
    MicWaiting = 0x826F,      // data: unit
    MicWait = 0x8270,
    MicWaitCancelled = 0x8272,// data: unit
    MicCancelWait = 0x8273,
    PollRequest = 0x8277,
    SpeakRequest = 0x8278,    // data: unit
    CloseAllAck = 0x8279,
    Broadcast09Ack = 0x8283,
    Broadcast0AAck = 0x8286,
    CloseAllMics = 0x8289,
    Broadcast09Request = 0x8290,
    Broadcast09 = 0x8291,
    Broadcast0ARequest = 0x8292,
    Broadcast0A = 0x8293,
    MicOpened2 = 0x82EF,      // data: unit
    MicClosed2 = 0x82F0,      // data: unit
    RunStartedToMic = 0x82F3, // window message to the microphone window
    SignStartEcho = 0x82F9,
    SignEndEcho = 0x82FA,
    VoteStartEcho = 0x82FB,
    VoteEndEcho = 0x82FC,
    ServiceDone = 0x8316,
};
}
