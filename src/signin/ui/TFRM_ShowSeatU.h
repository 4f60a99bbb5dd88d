#pragma once
// The seat card: opened at the mouse pointer by a click on a seat of the
// sign-in seat map. It shows the seat's number and unit ID, the conference
// title over the hall's background picture, and the photo, name, delegation
// and position of the delegate assigned to the seat; its two buttons sign
// that seat's unit in through the central unit (controlled sign-in) or by
// hand (supplementary sign-in).
//
// Photos: a delegate's photo is the plain file name D020 inside the photo
// folder (a name with a folder part is never followed); a photo that is
// missing or unreadable gives the default picture for the delegate's sex.
// A missing picture file leaves its place empty; the card is always built
// whole.
#include "TPlxFormU.h"

#include <string>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class TOneMember;

class TFRM_ShowSeat : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_ShowSeat(QWidget* parent = nullptr);
    ~TFRM_ShowSeat() override;

    int BuildControls();
    int SetCaptions();
    int SetSeat(const std::string& seatNo, const std::string& unitId, const TOneMember& member);
    int ShowMember(const TOneMember& member);
    int EnableSignButtons();
    int ShowAtCursor();
    int ShowAt(int x, int y);
    int CtrlSign();
    int HandSign();
    int ShowConferenceTitle();
    // 1 shown, 0 no such file (or no plain name), -1 failure.
    int LoadPhoto(const std::string& path);
    int LoadDefaultPhoto(const std::string& sex);

    std::string m_SeatNo;
    std::string m_UnitId;
    int m_Unit = 0;
    // The picture shown as photo ("" none), for tests.
    std::string m_PhotoShown;

    QFrame* m_Outer = nullptr;
    QLabel* m_Background = nullptr;
    QLabel* m_Title = nullptr;
    QLabel* m_Photo = nullptr;
    QLabel* m_Name = nullptr;
    QLabel* m_Delegation = nullptr;
    QLabel* m_Position = nullptr;
    QGroupBox* m_Group = nullptr;
    QPushButton* m_BtnCtrl = nullptr;
    QPushButton* m_BtnHand = nullptr;
    QPushButton* m_BtnCancel = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;

private:
    bool ShowPicture(const std::string& path);
    bool m_ShownOnce = false;
};
