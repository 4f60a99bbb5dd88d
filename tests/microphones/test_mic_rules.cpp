// The microphone desk's rules: the seat card's pair and buttons for every
// seat kind, state, mode and count, the switch list's limit, the volume
// steps of a slider and the unit number a command may name.
#include "TMicRulesU.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace plxmic;

// One row of the table: the six inputs in the order CardButtons takes them, then the whole result.
// Kind 0 is the chairman; states 1, 3 and 4 are off, waiting and speaking.
struct TCardCase {
    const char* Name;
    int Kind, State, Mode, Speaking, Waiting, Max;
    TCardButtons Want;
};

TEST(MicCardButtons, EveryRowOfTheTableAndWhatItDoesNotList)
{
    // The answer for a combination the table lacks. Its last flag is false, while listed rows have
    // it true even when both buttons are off, as in "APPLY off". Unlisted chairman and APPLY rows
    // keep their own pair, so they can't use this constant.
    const TCardButtons off{kPairOpenClose, false, false, false};
    // The counts matter by mode. In NORMAL with maximum 2, one speaker leaves room for the open
    // pair; two speakers switch to the wait pair, whose first button goes off once two units wait.
    // FIFO ignores a full desk: six speakers over maximum 1 still leave open enabled.
    const TCardCase cases[] = {
        // the chairman in any mode
        {"chair off, FIFO", 0, 1, kFifo, 0, 0, 1, {kPairChair, true, false, true}},
        {"chair off, APPLY, full", 0, 1, kApply, 6, 6, 6, {kPairChair, true, false, true}},
        {"chair speaking", 0, 4, kNormal, 2, 0, 2, {kPairChair, false, true, true}},
        {"chair waiting is not listed", 0, 3, kNormal, 0, 0, 2, {kPairChair, false, false, false}},
        // FIFO
        {"FIFO off", 1, 1, kFifo, 6, 0, 1, {kPairOpenClose, true, false, true}},
        {"FIFO speaking", 2, 4, kFifo, 1, 0, 1, {kPairOpenClose, false, true, true}},
        {"FIFO waiting is not listed", 1, 3, kFifo, 0, 0, 1, off},
        // NORMAL, maximum 2
        {"NORMAL off, room", 1, 1, kNormal, 1, 0, 2, {kPairOpenClose, true, false, true}},
        {"NORMAL off, full, one waits", 1, 1, kNormal, 2, 1, 2, {kPairWait, true, false, true}},
        {"NORMAL off, full, two wait", 1, 1, kNormal, 2, 2, 2, {kPairWait, false, false, true}},
        {"NORMAL waiting", 1, 3, kNormal, 2, 2, 2, {kPairWait, false, true, true}},
        {"NORMAL speaking", 1, 4, kNormal, 2, 0, 2, {kPairOpenClose, false, true, true}},
        // FREE: 20 speakers whatever the maximum
        {"FREE off, five speak, maximum 1", 1, 1, kFree, 5, 0, 1, {kPairOpenClose, true, false, true}},
        {"FREE off, 20 speak", 1, 1, kFree, 20, 0, 6, {kPairOpenClose, false, false, true}},
        {"FREE speaking", 1, 4, kFree, 20, 0, 6, {kPairOpenClose, false, true, true}},
        {"FREE waiting is not listed", 1, 3, kFree, 0, 0, 6, off},
        // APPLY
        {"APPLY off", 1, 1, kApply, 0, 0, 4, {kPairAllowRefuse, false, false, true}},
        {"APPLY requesting", 1, 3, kApply, 0, 3, 4, {kPairAllowRefuse, true, true, true}},
        {"APPLY speaking", 1, 4, kApply, 1, 0, 4, {kPairOpenClose, false, true, true}},
        // states no microphone operation sets, and an unknown mode
        {"disabled", 1, 0, kFifo, 0, 0, 1, off},
        {"active", 1, 2, kNormal, 0, 0, 2, off},
        {"APPLY active", 1, 2, kApply, 0, 0, 2, {kPairAllowRefuse, false, false, false}},
        {"mode 4", 1, 1, 4, 0, 0, 2, off},
    };
    for (const TCardCase& c : cases)
        EXPECT_EQ(CardButtons(c.Kind, c.State, c.Mode, c.Speaking, c.Waiting, c.Max), c.Want) << c.Name;
}

TEST(MicSwitchList, OpenFollowsTheModesLimit)
{
    // NORMAL adds checked and speaking units: 3 + 2 = 5 exceeds 4, while 2 + 2 = 4 still sends.
    // FIFO compares the checked units alone, and FREE holds the sum to 20. A maximum of 0 means no
    // report has come and blocks FREE too, though APPLY still answers that there is nothing to do.
    struct TCase {
        const char* Name;
        int Mode, Checked, Speaking, Max;
        TOpenVerdict Want;
    } cases[] = {
        {"NORMAL 3 + 2 over 4", kNormal, 3, 2, 4, kOpenTooMany},
        {"NORMAL 1 + 2 within 4", kNormal, 1, 2, 4, kOpenSend},
        {"NORMAL 2 + 2 exactly 4", kNormal, 2, 2, 4, kOpenSend},
        {"FIFO 3 over 2, nobody speaks", kFifo, 3, 0, 2, kOpenTooMany},
        {"FIFO 2 of 2, however many speak", kFifo, 2, 6, 2, kOpenSend},
        {"FREE 3 + 18 over 20", kFree, 3, 18, 1, kOpenTooMany},
        {"FREE 2 + 18 within 20", kFree, 2, 18, 1, kOpenSend},
        {"APPLY does nothing", kApply, 1, 0, 4, kOpenNothing},
        {"no report yet", kFifo, 1, 0, 0, kOpenMaxUnknown},
        {"no report yet, FREE", kFree, 1, 0, 0, kOpenMaxUnknown},
        {"no report yet, APPLY", kApply, 1, 0, 0, kOpenNothing},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SwitchListOpen(c.Mode, c.Checked, c.Speaking, c.Max), c.Want) << c.Name;
}

TEST(MicRules, SliderStepsMaximumCountsAndUnitNumbers)
{
    // The values sit on both sides of each threshold. A step is the nearest multiple of 40, halves
    // rounding up: 59 gives 1, 60 gives 2.
    const std::pair<int, int> steps[] = {{0, 0}, {19, 0}, {20, 1}, {59, 1}, {60, 2}, {70, 2}, {99, 2},
                                         {100, 3}, {139, 3}, {140, 4}, {160, 4}};
    for (auto [value, step] : steps)
        EXPECT_EQ(VolumeStep(value), step) << value;
    EXPECT_EQ(MaxCount(0), 1);
    EXPECT_EQ(MaxCount(1), 2);
    EXPECT_EQ(MaxCount(2), 4);
    EXPECT_EQ(MaxCount(3), 6);
    // Codes outside 0 to 3 give 0, which no valid code yields and which SwitchListOpen takes as an
    // unknown maximum.
    EXPECT_EQ(MaxCount(4), 0);
    EXPECT_EQ(MaxCount(-1), 0);

    // Surrounding blanks and leading zeros are accepted, but the whole text must be a number from
    // 1 to 3999. Anything else gives 0, meaning no unit, so "12a" is not cut down to 12.
    const std::pair<std::string, int> units[] = {{"300", 300}, {" 12 ", 12}, {"0012", 12}, {"3999", 3999},
                                                 {"4000", 0},   {"4395", 0},  {"0", 0},       {"-5", 0},
                                                 {"", 0},       {"A12", 0},   {"12a", 0},     {"1e3", 0}};
    for (const auto& [text, unit] : units)
        EXPECT_EQ(UnitOf(text), unit) << "'" << text << "'";
    // Leading zeros don't make the text octal, which would give 10.
    EXPECT_EQ(NumberOf("0012"), 12);
    EXPECT_EQ(NumberOf("x"), 0);
}
}
