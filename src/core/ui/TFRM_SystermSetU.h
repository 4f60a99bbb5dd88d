#pragma once
// The system-settings window: three buttons that open the central unit's
// serial-port settings, the card reader's serial-port settings and the
// connection window, each beside it. The window has no title-bar buttons;
// the Escape key closes it, by the window base's rule.
#include "TPlxFormU.h"

class QPushButton;

class TFRM_SystermSet : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_SystermSet(QWidget* parent = nullptr);
    ~TFRM_SystermSet() override;

    static constexpr int kClientW = 285;
    static constexpr int kClientH = 253;

    void SetSkins();
    void SetCaptions();
    void bsSkinSpeedBtnHostClick();
    void bsSkinSpeedBtnCardClick();
    void bsSkinSpeedBtnConnHostClick();

    QPushButton* bsSkinSpeedBtnHost = nullptr;
    QPushButton* bsSkinSpeedBtnCard = nullptr;
    QPushButton* bsSkinSpeedBtnConnHost = nullptr;
};
