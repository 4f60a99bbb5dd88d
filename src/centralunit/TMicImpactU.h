#pragma once
// Which microphone commands the program itself has just queued, per unit, so
// that the frame scanner can tell the echo of such a command from a change
// made at the unit. A mark lasts until the echo for that unit consumes it.
#include "TOSMutexU.h"

#include <array>

class TMicImpact {
public:
    static constexpr int kUnits = 4000;

    TMicImpact();

    // Mark an open (either form) or a waiting-list command as sent for unit
    // s: 1 when s is 0..3999, 0 otherwise or when the lock is not obtained.
    int MarkOpenSent(int s);
    int MarkWaitSent(int s);
    // Clear the mark of unit s: 1 when it was set, else 0.
    int TakeOpenSent(int s);
    int TakeWaitSent(int s);

private:
    int Mark(std::array<unsigned char, kUnits>& flags, int s);
    int Take(std::array<unsigned char, kUnits>& flags, int s);

    std::array<unsigned char, kUnits> m_OpenSent{};
    std::array<unsigned char, kUnits> m_WaitSent{};
    TOSMutex m_Mutex;
};
