#pragma once
// The door server's logic: one send buffer and one receive ring per door
// terminal of H08 (in number order), the sign-in, online and count tokens
// queued for every terminal and written again each second until answered,
// the rings fed and scanned, the online flags of the door display, and the
// database and photo download, paced by the terminal.
//
// Reply queue: each tick of the resend timer writes the head token of every
// door once; a token leaves when the terminal's matching answer reaches the
// head, or with its third write (the count token, pushed with two writes
// counted, is written once). A door holds at most one count token, with the
// latest counts, behind its task and online tokens, so a burst of sign-ins
// never holds up the tokens that start or end a task. The count token is
// written the moment it is at the head, when it is queued or when the token
// ahead of it is answered, not at the next tick: a door shows a sign-in as
// soon as it is counted. Counts older than the last queued (their Seq) are
// dropped.
//
// Download: a terminal's ACK_DOWNLOAD_DB queues the whole database batch
// (header, packets, finish) and each answer sends exactly one queued token.
// The database sent is a consistent snapshot taken with SQLite's backup
// interface under the database lock, with the operator accounts removed; the
// project file itself is never sent. Photos are read only from the photo
// folder, by plain file name; an unreadable one is skipped. A repeated
// ACK_DOWNLOAD_DB starts the download again (the old batch is dropped, so a
// door never holds two copies), and the steps of one answer append their
// tokens as one batch, so the packets of two downloads never interleave. A
// file of more pieces than the 16-bit packet number counts is refused.
//
// Locks: the send-buffer mutex, the ring mutex and the photo mutex are never
// held together. The server's own lock is taken last (under the send-buffer
// mutex when writing, under the display lock for the online flags). The
// database lock and the sign-in task lock are released before a door lock
// is taken. The download mutex serialises the download steps and is taken
// before any of the others.
//
// Scans are coalesced: a read queues 0x8206 only when no scan is waiting, so
// a flood of reads cannot fill the request queue; a scan the full queue
// refused is asked for again by the next read or the next resend tick. One
// pass takes at most kTokensPerPass tokens of each door; what is left waits
// for the next pass, queued behind the messages of this one. So a door that
// floods holds at most that many messages in the queue ahead of each pass,
// never starving the other doors or the central unit: its own ring fills and
// gives up its bytes (counted and logged now and then by the ring).
#include "TOSMutexU.h"
#include "TOneDoorRevBufU.h"
#include "TOneDoorSendBufU.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QTimer;
class TDoorCodeUnit;
class TDoorDisplay;
class TDoorTcpSvrCon;
class TMsgCon;
struct tagDoorCounts;

class TDoorTcpSvrConOpt {
public:
    static constexpr int kResendMs = 1000;
    static constexpr int kOnlineMs = 30000;
    static constexpr int kMaxWrites = 3;
    static constexpr int kMaxPieces = 65536;   // what the packet number can count
    static constexpr int kTokensPerPass = 64;

    TDoorTcpSvrConOpt(const TDoorCodeUnit& codec, TMsgCon& queue, TDoorTcpSvrCon* server, TDoorDisplay* display);
    ~TDoorTcpSvrConOpt();
    TDoorTcpSvrConOpt(const TDoorTcpSvrConOpt&) = delete;
    TDoorTcpSvrConOpt& operator=(const TDoorTcpSvrConOpt&) = delete;

    // Where the download reads: the project file and the photo folder
    // (default: the current project and the program's Photo folder).
    void SetProjectPath(std::function<std::string()> path) { m_ProjectPath = std::move(path); }
    void SetPhotoFolder(std::function<std::string()> folder) { m_PhotoFolder = std::move(folder); }

    int LockSendBufs() { return m_SendMutex.Lock(); }
    int UnlockSendBufs() { return m_SendMutex.Unlock(); }
    int LockRings() { return m_RevMutex.Lock(); }
    int UnlockRings() { return m_RevMutex.Unlock(); }

    // UI thread: the resend (1 s) and online (30 s) timers start. Tests call
    // the handlers instead. The resend tick also asks for a scan when bytes
    // wait and none is queued, and for the door sign-ins the project file
    // refused to be written again while any are kept.
    void EnableTimers();
    void OnResendTimer();
    void OnOnlineTimer();

    // --- loading ------------------------------------------------------------
    // Rebuild the send buffers / rings from H08 (queued tokens dropped). 1;
    // -1 when H08 cannot be read: the lists are emptied, so no door of the
    // previous project is served.
    int LoadDoors();
    int LoadDoorRings();
    // True when a door has this address (the server serves only those).
    bool IsRegisteredAddress(const std::string& address);

    // --- receiving ------------------------------------------------------------
    // Bytes of the door with this address into its ring; other bytes are
    // dropped. Queues the scan unless one waits. 1, -1.
    int PushRevData(const std::string& address, const unsigned char* bytes, int count);
    // Every ring's scanner (worker of 0x8206), at most kTokensPerPass tokens
    // of each; queues the next pass when bytes are left. 1, -1.
    int ScanAll();
    // Every ring scanned to its end now (no limit per pass), so that every
    // sign-in read so far is in the request queue ahead of whatever the
    // caller puts next: the UI thread, before a remote task's start,
    // continue or end. 1, -1.
    int ScanReceived();

    // --- the reply queues -----------------------------------------------------
    int SendStartSign();
    int SendContiSign();
    // The end token carries the id of the task just ended.
    int SendEndSign();
    int SendOnline();
    // The counts to every door; nothing (0) after the final counts of an
    // ended task, until the next start or continue token.
    int SendRefreshNum(const tagDoorCounts& counts);
    // An ended task's final counts (behind its end token): the counts the
    // doors keep.
    int SendFinalCounts(const tagDoorCounts& counts);
    // One write of every door's head token (the resend tick). 1, -1.
    int ResendPending();
    // A terminal's answer to its reply queue. 1, -1.
    int AckReply(const std::string& address, const tagDoorSendBack& answer);
    // Every door's online flag in the display from the open connections. 1, -1.
    int UpdateOnline();

    // --- the download -------------------------------------------------------
    // The database batch for the door (the steps of ACK_DOWNLOAD_DB): its
    // snapshot's header, packets and finish. 1, 0 when no door has the
    // address, -1 when the database could not be read or is too large.
    int QueueDatabase(const std::string& address);
    // The photo folder's files into the door's photo list and ACK_PHOTO_NUM
    // (FIN_DOWNLOADFIN_DB); a file whose name does not fit the token's text
    // field is left out and named in the log. 1, 0 when there is no photo.
    int QueuePhotoCount(const std::string& address);
    // The head photo's header, packets and finish, the photo leaving the
    // list (photos that cannot be read are passed over); when none is left,
    // ACK_ALLPHOTO_FIN (FIN_PHOTO_NUM, FIN_DOWNLOADFIN_PIC). 1 photo queued,
    // 0 the end queued.
    int QueueNextPhoto(const std::string& address);
    int QueueAllPhotosDone(const std::string& address);
    // Sends and removes the head of the download list of every door with
    // the address. 1.
    int SendNextDownload(const std::string& address);

    // The download steps of one terminal answer, run whole under the
    // download mutex (the worker of each download code).
    int OnDownloadCode(int code, const std::string& address);

    // A file cut into packet tokens (ACK_PACK_PIC when photo, else
    // ACK_PACK_DB), each at its full length; false when the file has more
    // pieces than the 16-bit packet number counts.
    bool Packets(const std::vector<unsigned char>& file, bool photo,
                 std::vector<std::unique_ptr<tagDoorSendCell>>& out) const;

    // --- inspection (tests, benchmarks) ---------------------------------------
    struct TDoorView {
        std::string Number, Address;
        std::vector<std::vector<unsigned char>> Replies;
        std::vector<int> ReplyWrites;
        size_t Downloads = 0;
        std::uint64_t DownloadBytes = 0;
        std::vector<std::string> DownloadTokens;   // each queued download token's name, and its text field
        std::vector<std::string> Photos;
    };
    std::vector<TDoorView> Doors();
    std::vector<TOneDoorRevBuf::TScanCounts> RingCounts();

private:
    using TEncode = std::function<int(unsigned char* out, int& count)>;
    std::unique_ptr<tagDoorSendCell> MakeCell(const TEncode& encode, int sendCount, int replyCode) const;
    // A task or online token for every door (TOneDoorSendBuf::Push).
    int QueueForEveryDoor(const TEncode& encode, int sendCount, int replyCode);
    int QueueSign(int which);
    // With the send-buffer mutex: writes the door's head token, once, when
    // it is the count token (which then leaves).
    void WriteHeadCount(TOneDoorSendBuf& b);
    // With the send-buffer mutex: the first door buffer of the address, or null.
    TOneDoorSendBuf* FindSendBuf(const std::string& address);
    // Appends a batch to the door's download list under the send-buffer
    // mutex; replace: the door's list is emptied first. false: no door.
    bool AppendDownloads(const std::string& address, std::vector<std::unique_ptr<tagDoorSendCell>> cells,
                         bool replace);
    std::string PhotoFolder() const;
    // 0x8206 unless one waits (TMsgCon::TryPutMsg; the flag stays down when refused).
    void QueueScan();
    bool BytesWaiting();

    const TDoorCodeUnit& m_Codec;
    TMsgCon& m_Queue;
    TDoorTcpSvrCon* m_Server;
    TDoorDisplay* m_Display;
    std::function<std::string()> m_ProjectPath;
    std::function<std::string()> m_PhotoFolder;

    TOSMutex m_SendMutex;
    TOSMutex m_RevMutex;
    TOSMutex m_PhotoMutex;
    std::mutex m_DownloadMutex;
    std::vector<std::unique_ptr<TOneDoorSendBuf>> m_SendBufs;
    std::vector<std::unique_ptr<TOneDoorRevBuf>> m_Rings;
    std::uint64_t m_CountSeq = 0;   // the newest counts queued (tagDoorCounts::Seq); send-buffer mutex
    std::atomic<bool> m_ScanQueued{false};
    std::atomic<bool> m_CountsFinal{false};   // an ended task's counts were sent
    std::atomic<std::uint64_t> m_Arrivals{0};   // reads taken into a ring
    std::unique_ptr<QTimer> m_ResendTimer;
    std::unique_ptr<QTimer> m_OnlineTimer;
};
