#pragma once
// The connection window: the operator chooses the serial port or the
// network and presses OK; the program then opens the central unit's serial
// port again, or starts the door-terminal server again. Each reports its
// own failure; the window closes in any case. The choice stays between
// openings.
#include "TPlxFormU.h"

class QPushButton;
class QRadioButton;

class TFRM_ConnHost : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_ConnHost(QWidget* parent = nullptr);
    ~TFRM_ConnHost() override;

    static constexpr int kClientW = 240;
    static constexpr int kClientH = 196;

    void SetSkins();
    void SetCaptions();
    void bsSkinSpeedBtnOKClick();
    void bsSkinSpeedBtnCancelClick();

    QRadioButton* RadioBtnPort = nullptr;
    QRadioButton* RadioBtnNetWork = nullptr;
    QPushButton* bsSkinSpeedBtnOK = nullptr;
    QPushButton* bsSkinSpeedBtnCancel = nullptr;
};
