#pragma once
// A window that repeats the counts of the output screen: the quick control
// panel and the status window. The output screen calls these on the UI
// thread, after updating its own panel, at the moments and with the numbers
// its count handling gives; a mirror computes no count itself. Each answers
// 1, or -1 when a failure was caught; an operation a mirror does not have
// does nothing (0).
#include <cstdint>
#include <string>

class TCountMirror {
public:
    using u32 = std::uint32_t;
    virtual ~TCountMirror() = default;

    // Key sign-in by seat: expected, signed, absent; the three captions;
    // bringing the sign-in panel to the front.
    virtual int ShowSignCounts(int expected, int signedIn, int absent) { return 0; }
    virtual int SetSignCaptions(const std::string& expected, const std::string& signedIn,
                                const std::string& absent) { return 0; }
    virtual int ShowSignPanel() { return 0; }

    // The key counts of a running vote: should press, pressed, not pressed.
    virtual int ShowKeyCounts(int total, int pressed, int notPressed) { return 0; }
    virtual int SetKeyCountCaptions(const std::string& total, const std::string& pressed,
                                    const std::string& notPressed) { return 0; }
    virtual int ShowKeyCountPanel() { return 0; }

    // A three-key vote: the keys, the units that did not press, and the base
    // of the percentages (the vote's expected total).
    virtual int ShowVoteResult(u32 key1, u32 key2, u32 key3, u32 notPressed, u32 base) { return 0; }
    virtual int SetVoteResultCaptions(const std::string& key1, const std::string& key2, const std::string& key3,
                                      const std::string& notPressed) { return 0; }
    virtual int ShowVoteResultPanel() { return 0; }

    // A five-key proposal (rating, election): keys 1 to 5, not pressed, base.
    virtual int ShowRateResult(const u32 keys[5], u32 notPressed, u32 base) { return 0; }
    virtual int SetRateCaptions(const std::string captions[6]) { return 0; }
    virtual int ShowRateResultPanel() { return 0; }
};
