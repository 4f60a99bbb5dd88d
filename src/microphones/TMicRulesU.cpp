/*
 * Turns raw desk values into decisions and keeps no state of its own. Number texts pass through
 * NumberOf, and UnitOf narrows the result to what a command may carry. CardButtons decides for one
 * seat from its state and the desk's counts, while SwitchListOpen judges a whole batch of ticked
 * seats before anything is sent.
 */
#include "TMicRulesU.h"

#include "TSignBySeatOptU.h"

namespace plxmic {
int MaxCount(int maxCode)
{
    // The range test comes before the index, so codes such as -1 or 4 give 0 instead of reading
    // outside the table.
    static constexpr int kCounts[] = {1, 2, 4, 6};
    return maxCode >= 0 && maxCode <= 3 ? kCounts[maxCode] : 0;
}

int VolumeStep(int value)
{
    // The limits lie halfway between multiples of 40, so a value goes to the nearest step: 59
    // gives 1, 60 gives 2.
    if (value < 20)
        return 0;
    if (value < 60)
        return 1;
    if (value < 100)
        return 2;
    if (value < 140)
        return 3;
    return 4;
}

int NumberOf(const std::string& text)
{
    return TSignBySeatOpt::UnitNumber(text);
}

int UnitOf(const std::string& unitId)
{
    const int n = NumberOf(unitId);
    return n >= 1 && n <= kMaxUnit ? n : 0;
}

TCardButtons CardButtons(int kind, int state, int mode, int speaking, int waiting, int maxCount)
{
    auto listed = [](TCardPair pair, bool first, bool second) { return TCardButtons{pair, first, second, true}; };
    if (kind == 0) {
        if (state == kStateOff)
            return listed(kPairChair, true, false);
        if (state == kStateSpeaking)
            return listed(kPairChair, false, true);
        return {kPairChair, false, false, false};
    }
    switch (mode) {
    case kFifo:
        if (state == kStateOff)
            return listed(kPairOpenClose, true, false);
        if (state == kStateSpeaking)
            return listed(kPairOpenClose, false, true);
        break;
    case kNormal:
        if (state == kStateOff) {
            // With a maximum of 4, a third speaker leaves open enabled; a fourth turns the pair to
            // waiting, itself limited to 4.
            if (speaking < maxCount)
                return listed(kPairOpenClose, true, false);
            return listed(kPairWait, waiting < maxCount, false);
        }
        if (state == kStateWaiting)
            return listed(kPairWait, false, true);
        if (state == kStateSpeaking)
            return listed(kPairOpenClose, false, true);
        break;
    case kFree:
        if (state == kStateOff)
            return listed(kPairOpenClose, speaking < kFreeSpeakers, false);
        if (state == kStateSpeaking)
            return listed(kPairOpenClose, false, true);
        break;
    case kApply:
        if (state == kStateOff)
            return listed(kPairAllowRefuse, false, false);
        if (state == kStateWaiting)
            return listed(kPairAllowRefuse, true, true);
        if (state == kStateSpeaking)
            return listed(kPairOpenClose, false, true);
        break;
    default:
        break;
    }
    // Reached by each combination that returned nothing above.
    return {mode == kApply ? kPairAllowRefuse : kPairOpenClose, false, false, false};
}

TOpenVerdict SwitchListOpen(int mode, int checked, int speaking, int maxCount)
{
    // Tested before the maximum, so APPLY never leads to a query; FREE does need a reported
    // maximum, though its limit is fixed.
    if (mode == kApply)
        return kOpenNothing;
    if (maxCount <= 0)
        return kOpenMaxUnknown;
    switch (mode) {
    case kFifo:
        return checked > maxCount ? kOpenTooMany : kOpenSend;
    case kNormal:
        return checked + speaking > maxCount ? kOpenTooMany : kOpenSend;
    case kFree:
        return checked + speaking > kFreeSpeakers ? kOpenTooMany : kOpenSend;
    default:
        return kOpenNothing;
    }
}
}
