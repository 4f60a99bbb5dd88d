/*
 * Holds one process-wide door link behind a mutex and hands out shared ownership of it, with a
 * base class whose calls do nothing and answer 0.
 */
#include "TRemoteSignDoorLinkU.h"

#include <mutex>

namespace {
std::mutex g_DoorsMutex;
std::shared_ptr<TRemoteSignDoorLink> g_Doors;
}

int TRemoteSignDoorLink::SendStartSign()
{
    return 0;
}

int TRemoteSignDoorLink::SendContiSign()
{
    return 0;
}

int TRemoteSignDoorLink::SendEndSign()
{
    return 0;
}

int TRemoteSignDoorLink::RefreshDoorSigns()
{
    return 0;
}

int TRemoteSignDoorLink::TakeReceivedSigns()
{
    return 0;
}

int TRemoteSignDoorLink::SendFinalCounts(int, int, int)
{
    return 0;
}

namespace plxremote {
void SetRemoteSignDoors(std::shared_ptr<TRemoteSignDoorLink> doors)
{
    std::lock_guard<std::mutex> g(g_DoorsMutex);
    g_Doors = std::move(doors);
}

std::shared_ptr<TRemoteSignDoorLink> RemoteSignDoors()
{
    static const std::shared_ptr<TRemoteSignDoorLink> fallback = std::make_shared<TRemoteSignDoorLink>();
    std::lock_guard<std::mutex> g(g_DoorsMutex);
    // Copied under the lock, so a link replaced meanwhile lives until its last caller lets go.
    return g_Doors ? g_Doors : fallback;
}
}
