#pragma once
// A small borderless progress window for saving the hall plan's seats: its
// show queues the save, and the save's begin, step and done codes move its
// gauge; the done code closes it. (The hall-plan editor shows the seat-save
// progress window for that job; nothing shows this one.)
#include "TPlxFormU.h"

class TPlxGauge;

class TFRM_SaveDialog : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_SaveDialog(QWidget* parent = nullptr);
    ~TFRM_SaveDialog() override;

    static constexpr int kClientW = 270;
    static constexpr int kClientH = 31;
    static constexpr int kStartCode = 0x81BD;
    static constexpr int kBeginCode = 0x8251;
    static constexpr int kStepCode = 0x8252;
    static constexpr int kDoneCode = 0x8253;

    void BuildControls();
    void FormShow();

    TPlxGauge* m_Gauge = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
};
