#pragma once
// What the remote sign-in handlers need of the door terminals: the start,
// continue and end tokens sent to every door, and the door display's reload
// of the running task's latest sign-ins.
//
// The door server and display are their own objects; they install
// themselves here when they are made (SetRemoteSignDoors). Until then the
// default below answers as a hall without doors would: nothing is sent,
// nothing is shown (0). Calls come from any worker; no caller holds a lock
// of the sign-in stores while it calls.
#include <memory>

class TRemoteSignDoorLink {
public:
    virtual ~TRemoteSignDoorLink() = default;

    // The start, continue or end token with the running task's id to every
    // door. 1 queued, 0 nothing to send, -1 on a failure.
    virtual int SendStartSign();
    virtual int SendContiSign();
    virtual int SendEndSign();
    // The door display reloads every door's latest sign-ins of the running
    // task and redraws.
    virtual int RefreshDoorSigns();
    // Every sign-in the doors' bytes read so far hold is put into the
    // request queue now (UI thread, where the bytes are read), so that a
    // request put right after it is ordered behind them. 1, 0 no doors.
    virtual int TakeReceivedSigns();
    // An ended task's final counts to every door (signed of kind "0", kind
    // "1" and kind "2" signed), after its end token; counts made before it
    // and handled later no longer replace them, until the next start or
    // continue. 1 queued, 0 no doors, -1 on a failure.
    virtual int SendFinalCounts(int signedIn, int kind1, int kind2);
};

namespace plxremote {
// Installs the doors (null: back to the default). Thread-safe.
void SetRemoteSignDoors(std::shared_ptr<TRemoteSignDoorLink> doors);
// The installed doors, or the default; the caller keeps it while it calls.
std::shared_ptr<TRemoteSignDoorLink> RemoteSignDoors();
}
