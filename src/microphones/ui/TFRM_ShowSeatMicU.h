#pragma once
// The seat microphone card (a TSeatCard): opened at the mouse pointer by a
// press on a seat of the microphone control window's map. Besides what every
// seat card shows it names the seat's number and unit ID in its caption and
// offers one pair of microphone buttons, chosen and enabled by the desk's
// table (plxmic::CardButtons) from the seat's kind and microphone state and
// the window's mode, counts and maximum, and a cancel button.
//
// Four pairs share the first two columns, so one pair shows at a time:
// open/close, the chairman's open/close, allow/refuse (APPLY mode) and
// wait/cancel wait (NORMAL mode). A button puts its command with the seat's
// unit number and closes the card; the card never changes a microphone's
// state itself, the map follows the central unit's report. While the seat's
// unit ID is not a unit number 1..3999 the buttons do nothing and the card
// stays open.
#include "TMicRulesU.h"
#include "TSeatCardU.h"

#include <string>

class QPushButton;
class TOneMember;
class TOneSeat;

class TFRM_ShowSeatMic : public TSeatCard {
    Q_OBJECT
public:
    explicit TFRM_ShowSeatMic(QWidget* parent = nullptr);
    ~TFRM_ShowSeatMic() override;

    int BuildControls();
    int SetCaptions();
    // The seat's number and unit, the caption and the delegate.
    int ShowSeat(const TOneSeat& seat, const TOneMember& member);
    int PopUpAtCursor() { return ShowAtCursor(); }
    // The buttons by the desk's table.
    int ConfigureForSeat(int kind, int state, int mode, int speaking, int waiting, int maxCount);

    // One pair visible, the other six microphone buttons hidden.
    void ShowPair(plxmic::TCardPair pair);
    // Every one of the eight microphone buttons enabled or disabled.
    void EnableButtons(bool on);
    // The pair that shows, as the last configuration or mode left it.
    plxmic::TCardPair VisiblePair() const;

    // Puts code with the seat's unit and closes the card; nothing (the card
    // stays open) while the unit number is 0. 1 put, 0 not.
    int Queue(int code);

    std::string m_SeatNo;
    int m_Unit = 0;

    // The pairs in the order of plxmic::TCardPair: [pair][0] first, [pair][1] second.
    QPushButton* m_Btn[4][2] = {};
    QPushButton* m_BtnCancel = nullptr;
};
