/*
 * Holds the installed seat map behind a mutex, with a default object whose methods change nothing,
 * so callers can use SignSeatMap() without a null test.
 */
#include "TSignSeatMapLinkU.h"

#include <mutex>

namespace {
bool InRange(unsigned unit)
{
    return unit >= 1 && unit <= 3999;
}

std::mutex g_MapMutex;
std::shared_ptr<TSignSeatMapLink> g_Map;
}

int TSignSeatMapLink::UnitMemberId(unsigned unit, std::string&)
{
    return InRange(unit) ? 1 : 0;
}

int TSignSeatMapLink::SetSeatSigned(unsigned unit, int&)
{
    // Position is left alone, so OnSeatSign's -1 survives and no seat is posted.
    return InRange(unit) ? 1 : 0;
}

int TSignSeatMapLink::LoadTaskMembers()
{
    return 1;
}

int TSignSeatMapLink::ResetSeatStates()
{
    return 1;
}

int TSignSeatMapLink::RestoreSignedSeats()
{
    return 1;
}

int TSignSeatMapLink::ForgetProject()
{
    return 1;
}

namespace plxsign {
void SetSignSeatMap(std::shared_ptr<TSignSeatMapLink> map)
{
    std::lock_guard<std::mutex> g(g_MapMutex);
    g_Map = std::move(map);
}

std::shared_ptr<TSignSeatMapLink> SignSeatMap()
{
    static const std::shared_ptr<TSignSeatMapLink> fallback = std::make_shared<TSignSeatMapLink>();
    std::lock_guard<std::mutex> g(g_MapMutex);
    // Returned by value: the mutex covers only the copy, and the map's methods run outside it.
    return g_Map ? g_Map : fallback;
}
}
