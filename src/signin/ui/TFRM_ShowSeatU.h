#pragma once
// The seat card of the sign-in seat map (a TSeatCard): opened at the mouse
// pointer by a click on a seat, it shows the seat's number and unit ID in
// its caption besides what every seat card shows; its two buttons sign that
// seat's unit in through the central unit (controlled sign-in) or by hand
// (supplementary sign-in).
#include "TSeatCardU.h"

#include <string>

class QPushButton;
class TOneMember;

class TFRM_ShowSeat : public TSeatCard {
    Q_OBJECT
public:
    explicit TFRM_ShowSeat(QWidget* parent = nullptr);
    ~TFRM_ShowSeat() override;

    int BuildControls();
    int SetCaptions();
    int SetSeat(const std::string& seatNo, const std::string& unitId, const TOneMember& member);
    int EnableSignButtons();
    int CtrlSign();
    int HandSign();

    std::string m_SeatNo;
    std::string m_UnitId;
    int m_Unit = 0;

    QPushButton* m_BtnCtrl = nullptr;
    QPushButton* m_BtnHand = nullptr;
    QPushButton* m_BtnCancel = nullptr;
};
