/*
 * Keeps one flag byte per unit in two arrays, set through Mark and cleared through Take under one
 * shared mutex.
 */
#include "TMicImpactU.h"

TMicImpact::TMicImpact() = default;

int TMicImpact::Mark(std::array<unsigned char, kUnits>& flags, int s)
{
    if (s < 0 || s >= kUnits)
        return 0;
    TOSMutexLock lock(m_Mutex);
    if (!lock.Held())
        return 0;
    flags[size_t(s)] = 1;
    return 1;
}

int TMicImpact::Take(std::array<unsigned char, kUnits>& flags, int s)
{
    if (s < 0 || s >= kUnits)
        return 0;
    // Testing and clearing under one lock lets only one caller take a mark; marking twice before
    // that still yields one take.
    TOSMutexLock lock(m_Mutex);
    if (!lock.Held() || flags[size_t(s)] != 1)
        return 0;
    flags[size_t(s)] = 0;
    return 1;
}

int TMicImpact::MarkOpenSent(int s) { return Mark(m_OpenSent, s); }
int TMicImpact::MarkWaitSent(int s) { return Mark(m_WaitSent, s); }
int TMicImpact::TakeOpenSent(int s) { return Take(m_OpenSent, s); }
int TMicImpact::TakeWaitSent(int s) { return Take(m_WaitSent, s); }
