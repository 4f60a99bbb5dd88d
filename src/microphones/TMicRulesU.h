#pragma once
// The rules of the microphone desk that do not depend on a window: the
// microphone modes and their limits, the volume steps of a slider, the unit
// number a command may name, which pair of buttons the seat card offers and
// whether the switch list may open the microphones ticked in it.
//
// Modes: 0 FIFO, 1 NORMAL, 2 FREE, 3 APPLY. The central unit reports the
// maximum number of open microphones as a code 0..3 standing for 1, 2, 4
// and 6; FREE mode allows at most 20 speakers whatever the maximum.
// Microphone states of a seat: 1 off, 3 waiting or requesting, 4 speaking.
#include <string>

namespace plxmic {
enum TMicMode : int { kFifo = 0, kNormal = 1, kFree = 2, kApply = 3 };
enum TMicState : int { kStateOff = 1, kStateWaiting = 3, kStateSpeaking = 4 };

constexpr int kFreeSpeakers = 20;
constexpr int kMaxUnit = 3999;
constexpr int kSliderMax = 160;
constexpr int kSliderStep = 40;

// 1, 2, 4 or 6 open microphones for the codes 0..3; 0 for another code.
int MaxCount(int maxCode);
// The step 0..4 a volume slider's value 0..160 stands for.
int VolumeStep(int value);
// The unit number a command may name: the unit ID as a whole number
// 1..3999; 0 for any other text (blank, not a number, 0, 4000 and above),
// so that no command ever reaches another unit through the 12 bits a frame
// keeps of a larger number.
int UnitOf(const std::string& unitId);
// The integer value of a seat number or unit ID text ("0012" gives 12); 0
// when it is not a whole number.
int NumberOf(const std::string& text);

// The seat card's buttons for a seat: which pair shows (the first button
// of a pair stands in column 1, the second in column 2) and whether each
// of the two is enabled. Listed is false for a combination the desk's table
// does not name (a chairman seat neither off nor speaking, a waiting seat in
// FIFO or FREE mode, an unknown mode or state): both buttons are then
// disabled, so a card never offers what the seat before it offered.
enum TCardPair : int { kPairOpenClose, kPairChair, kPairAllowRefuse, kPairWait };
struct TCardButtons {
    TCardPair Pair = kPairOpenClose;
    bool First = false;
    bool Second = false;
    bool Listed = false;
    bool operator==(const TCardButtons&) const = default;
};
// kind: the seat's L003 (0 chairman); state: its microphone state; mode,
// speaking, waiting and maxCount: the desk's at the press.
TCardButtons CardButtons(int kind, int state, int mode, int speaking, int waiting, int maxCount);

// What the switch list's open does with c ticked seats while s microphones
// are open: send them, refuse (too many), do nothing (APPLY mode), or ask
// the central unit first because it has not yet reported its maximum.
enum TOpenVerdict : int { kOpenSend, kOpenTooMany, kOpenNothing, kOpenMaxUnknown };
TOpenVerdict SwitchListOpen(int mode, int checked, int speaking, int maxCount);
}
