/*
 * Captions are found by looking up a seat's trimmed ID in an index of positions into the map's own
 * assignment list. SetAssignments replaces list and index together under the lock, and CaptionText
 * reads both without locking.
 */
#include "TMemSetArrangeU.h"

#include "TSeatWithMemOptU.h"


#include <algorithm>

TMemSetArrange::TMemSetArrange() = default;

TMemSetArrange::TMemSetArrange(const std::string& imagesDir) : TEditArrange(imagesDir)
{
}

int TMemSetArrange::SetAssignments(const TSeatWithMemVector& assignments)
{
    if (Lock() != 0)
        return 1;
    int r = 1;
    try {
        m_BySeat.clear();
        m_Assignments = assignments;
        // emplace keeps an existing key, so of assignments 0 and 3 for one seat, 0 stays.
        for (size_t i = 0; i < m_Assignments.size(); ++i)
            m_BySeat.emplace(TSeatWithMemOpt::Key(m_Assignments[i].SeatId), i);
    } catch (...) {
        // Both are emptied so that no index entry points past the list.
        m_Assignments.clear();
        m_BySeat.clear();
        r = -1;
    }
    Unlock();
    return r;
}

int TMemSetArrange::HitTestSeat(int x, int y, std::string& seatId)
{
    if (Lock() != 0)
        return 1;
    int r = 1;
    try {
        const int at = SeatIndexAt(x, y);
        if (at >= 0)
            seatId = m_Seats[size_t(at)]->L001;
    } catch (...) {
        r = -1;
    }
    Unlock();
    return r;
}

std::string TMemSetArrange::CaptionText(const TOneSeat& seat) const
{
    const auto it = m_BySeat.find(TSeatWithMemOpt::Key(seat.L001));
    if (it == m_BySeat.end())
        return std::string();
    return m_Assignments[it->second].Member->D002;
}
