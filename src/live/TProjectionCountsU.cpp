/*
 * Keeps the running counts of a sign-in and a vote and derives each panel's three figures from
 * them. A start call sets the total that later calls measure against; before it the totals are 0,
 * so the counts stay at 0. New tallies go straight out or are stored for HeldResult, and StartVote
 * clears that store.
 */
#include "TProjectionCountsU.h"

#include <algorithm>

TProjectionCounts::u32 TProjectionCounts::AxisMax(u32 n)
{
    return n + n / 20 + 1;
}

TProjectionCounts::u32 TProjectionCounts::HalfEvenPercent(u64 count, u64 base)
{
    if (base == 0)
        return 0;
    const u64 scaled = count * 100;
    u64 q = scaled / base;
    const u64 r = scaled % base;
    // The remainder settles the rounding without floating point: 27 of 40 gives 67 remainder 20, a
    // tie on an odd quotient, so 68.
    if (2 * r > base || (2 * r == base && (q & 1) != 0))
        ++q;
    return u32(q);
}

TProjectionCounts::u32 TProjectionCounts::FloorPercent(u64 count, u64 base)
{
    return base == 0 ? 0 : u32(count * 100 / base);
}

TProjectionCounts::TTriple TProjectionCounts::Held(u32 expected, u32 done)
{
    const u32 d = std::min(done, expected);
    return {expected, d, expected - d};
}

TProjectionCounts::TTriple TProjectionCounts::StartSign(u32 expected, u32 storedSigned)
{
    m_SignExpected = expected;
    m_SignCount = std::min(storedSigned, expected);
    return SignCounts();
}

TProjectionCounts::TTriple TProjectionCounts::OneMoreSign()
{
    if (m_SignCount < m_SignExpected)
        ++m_SignCount;
    return SignCounts();
}

TProjectionCounts::TTriple TProjectionCounts::StartVote(u32 total, u32 pressed, int type, int resultMode)
{
    m_VoteTotal = total;
    m_VoteCount = std::min(pressed, total);
    m_ResultKind = KindOf(type);
    m_ResultMode = resultMode == 1 ? 1 : 0;
    m_HeldKeys = {};
    m_HeldNotPressed = total;
    return KeyCounts();
}

TProjectionCounts::TTriple TProjectionCounts::OneMoreVote()
{
    if (m_VoteCount < m_VoteTotal)
        ++m_VoteCount;
    return KeyCounts();
}

bool TProjectionCounts::UpdateResults(const u32 tallies[5], int type, int resultMode, TResult& shown)
{
    const int kind = KindOf(type);
    const int keys = kind == 0 ? 3 : 5;
    u64 sum = 0;
    for (int k = 0; k < keys; ++k)
        sum += tallies[k];
    // Compared before subtracting, as an unsigned difference would wrap once the keys add up to
    // more than the total.
    const u32 notPressed = sum < m_VoteTotal ? u32(m_VoteTotal - sum) : 0;
    m_ResultKind = kind;
    // The kind is already stored here, but shown and the held result stay untouched.
    if (resultMode != 0 && resultMode != 1)
        return false;
    m_ResultMode = resultMode;
    shown = TResult{};
    shown.Kind = kind;
    shown.NotPressed = notPressed;
    for (int k = 0; k < keys; ++k) {
        if (resultMode == 0)
            shown.Keys[size_t(k)] = tallies[k];
        else
            m_HeldKeys[size_t(k)] = tallies[k];
    }
    if (resultMode == 1)
        m_HeldNotPressed = notPressed;
    return true;
}

TProjectionCounts::TResult TProjectionCounts::HeldResult() const
{
    TResult r;
    r.Kind = m_ResultKind;
    r.Keys = m_HeldKeys;
    // An update with three keys leaves keys 4 and 5 of an earlier five-key update in the store.
    if (m_ResultKind == 0)
        r.Keys[3] = r.Keys[4] = 0;
    r.NotPressed = m_HeldNotPressed;
    return r;
}
