#pragma once
// The numbers of the output screen's count panels, kept apart from the
// windows so that every rule can be checked without them:
//  - the live counts of key sign-in by seat and of a vote, each held at its
//    expected count (a count never passes it, the remainder never falls
//    below 0);
//  - the results of a vote, shown live or held until the vote ends, as the
//    proposal's result display says;
//  - the value-axis maximum of a bar chart and the two percentage rules.
//
// All of it runs on the UI thread of the output screen; it holds no lock.
#include <array>
#include <cstdint>

class TProjectionCounts {
public:
    using u32 = std::uint32_t;
    using u64 = std::uint64_t;

    // The three counts of a sign-in or key-count panel: expected (should
    // press), done (signed, pressed) and remaining (absent, not pressed).
    struct TTriple {
        u32 Expected = 0;
        u32 Done = 0;
        u32 Remaining = 0;
        bool operator==(const TTriple&) const = default;
    };
    // What a result panel shows: the kind (0 three keys, 1 five keys), the
    // key values shown and the units that did not press.
    struct TResult {
        int Kind = 0;
        std::array<u32, 5> Keys{};
        u32 NotPressed = 0;
        bool operator==(const TResult&) const = default;
    };

    // n + n / 20 + 1 (integer division): 0 gives 1, 100 gives 106.
    static u32 AxisMax(u32 n);
    // count * 100 / base as an exact quotient rounded to a whole number, a
    // half going to the even neighbour (13 of 40: 32; 27 of 40: 68); 0 for
    // a base of 0.
    static u32 HalfEvenPercent(u64 count, u64 base);
    // count * 100 / base with the remainder dropped; 0 for a base of 0.
    static u32 FloorPercent(u64 count, u64 base);
    // done lowered to expected, remaining the difference.
    static TTriple Held(u32 expected, u32 done);
    // 0 for a three-key vote (type 0), 1 for any five-key proposal.
    static int KindOf(int type) { return type == 0 ? 0 : 1; }

    // --- key sign-in by seat ----------------------------------------------
    // A start or continuation: the expected count and the signed count the
    // task already holds (0 after a start); the live count goes on from it.
    TTriple StartSign(u32 expected, u32 storedSigned);
    // One more accepted key, held at the expected count.
    TTriple OneMoreSign();
    TTriple SignCounts() const { return Held(m_SignExpected, m_SignCount); }

    // --- a vote -------------------------------------------------------------
    // The start: the expected total, the units counted already (0 after the
    // start has cleared the details), the proposal's type and result display
    // (E005, E066). The results start empty, of this proposal's kind and
    // mode, so a vote that ends before any result update shows its own
    // (empty) result.
    TTriple StartVote(u32 total, u32 pressed, int type, int resultMode);
    // One more unit pressed, held at the total.
    TTriple OneMoreVote();
    TTriple KeyCounts() const { return Held(m_VoteTotal, m_VoteCount); }
    // A change of the tallies. Result display 0: the tallies are shown at
    // once; 1: the keys show 0 and the tallies are held for the end; any
    // other value shows nothing (false). Not pressed is the total less the
    // sum of the keys, 0 when the sum is not below the total.
    bool UpdateResults(const u32 tallies[5], int type, int resultMode, TResult& shown);
    // The result held for the end of the vote.
    TResult HeldResult() const;

    u32 SignExpected() const { return m_SignExpected; }
    u32 SignCount() const { return m_SignCount; }
    u32 VoteTotal() const { return m_VoteTotal; }
    u32 VoteCount() const { return m_VoteCount; }
    int ResultMode() const { return m_ResultMode; }
    int ResultKind() const { return m_ResultKind; }

private:
    u32 m_SignExpected = 0;
    u32 m_SignCount = 0;
    u32 m_VoteTotal = 0;
    u32 m_VoteCount = 0;
    int m_ResultMode = 0;
    int m_ResultKind = 0;
    std::array<u32, 5> m_HeldKeys{};
    u32 m_HeldNotPressed = 0;
};
