#pragma once
// Message codes of the door server and the records they carry. Each record
// is allocated by whoever puts the code and freed by the worker that handles
// it (or by the queue's deleter when the message is dropped).
#include <string>

// The address of the terminal that answered (the download codes).
struct tagDoorAddress {
    std::string Address;
};

namespace plxdoorsvr {
// Remote sign-in, put by the sign-in control window (handled by remote sign-in).
constexpr int kStart = 0x81FF, kContinue = 0x8200, kEnd = 0x8201;
constexpr int kPoll = 0x8202;        // the online timer: ACK_ONLINE to every door
constexpr int kAnswer = 0x8203;      // a tagDoorSendBack: a terminal answered a queued token
constexpr int kDoorSign = 0x8204;    // a tagDoorMemID: a delegate signed in at a door
constexpr int kScan = 0x8206;        // bytes arrived: scan the rings
constexpr int kConnection = 0x8207;  // a connection came, went or failed: the online flags
constexpr int kCounts = 0x8308;      // a tagDoorCounts: ACK_REFLASH_NUM to every door

// The answers a reply-queue token waits for.
constexpr int kAnsStart = 0x81FB, kAnsContinue = 0x81FC, kAnsEnd = 0x81FD, kAnsOnline = 0x81FE;

// The download, one code per terminal answer (a tagDoorAddress each).
constexpr int kDownloadAsk = 0x82FD;      // ACK_DOWNLOAD_DB
constexpr int kDownloadPackDb = 0x8301;   // FIN_PACK_DB
constexpr int kDownloadCreated = 0x8302;  // FIN_CREATEDB, FIN_CREATEPIC
constexpr int kDownloadDbDone = 0x8303;   // FIN_DOWNLOADFIN_DB
constexpr int kDownloadPhotoNum = 0x8304; // FIN_PHOTO_NUM
constexpr int kDownloadNext = 0x8305;     // put by nothing: as FIN_PACK_DB
constexpr int kDownloadPackPic = 0x8306;  // FIN_PACK_PIC
constexpr int kDownloadPicDone = 0x8307;  // FIN_DOWNLOADFIN_PIC

// Load steps 19 (the door display) and 20 (the door server).
constexpr int kDisplayStepBegin = 0x81F5, kDisplayStepDone = 0x81F6, kDisplayStepFail = 0x81F7;
constexpr int kServerStepBegin = 0x81F8, kServerStepDone = 0x81F9, kServerStepFail = 0x81FA;
}
