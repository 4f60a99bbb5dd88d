/*
 * Marks who has voted on the seat plan, in two places that must agree: the seat's L008 and its
 * member's State. ResetSeatStates sets both back to not voted, and SetSeatVote then raises them
 * for one unit at a time.
 */
#include "TVoteCtrlArrangeU.h"

#include "TProposalOptU.h"
#include "VaruU.h"

#include <exception>

namespace {
constexpr int kNotVoted = 1;
constexpr int kVoted = 2;
}

TVoteCtrlArrange::TVoteCtrlArrange() = default;

TVoteCtrlArrange::TVoteCtrlArrange(const std::string& imagesDir) : TLiveArrange(imagesDir)
{
}

void TVoteCtrlArrange::SeatsReplaced()
{
    TLiveArrange::SeatsReplaced();
    for (auto& s : m_Seats) {
        s->L008 = kNotVoted;   // nobody has voted on a freshly loaded plan
        if (s->L003 == 2)
            s->L007 = 0;   // interpreter seats are drawn opaque here
    }
}

int TVoteCtrlArrange::LoadProposalMembers()
{
    if (!g_ProposalOpt)
        return -1;
    return LoadMembers(g_ProposalOpt->CurrentProposal().E004);
}

int TVoteCtrlArrange::ResetSeatStates()
{
    try {
        TScopedLock lock(*this);
        // Without the lock, -1 is returned before any mark changes.
        if (!lock.Held())
            return -1;
        for (auto& s : m_Seats)
            s->L008 = kNotVoted;
        for (TOneSeatWithMem& e : Members())
            e.State = kNotVoted;
        return 1;
    } catch (...) {
        return -1;
    }
}

int TVoteCtrlArrange::SetSeatVote(unsigned u, unsigned& index)
{
    return ForUnit(u, [&] {
        const int seat = SeatOfUnit(u);
        // A unit without a seat also gives 1 but leaves index untouched, so 1 alone does not prove
        // index was set.
        if (seat < 0)
            return 1;
        TOneSeat& s = *m_Seats[size_t(seat)];
        s.L008 = kVoted;
        index = unsigned(seat);
        // A seat with no member still counts as voted through L008.
        if (TOneSeatWithMem* m = MemberOfSeat(s.L001))
            m->State = kVoted;
        return 1;
    });
}
