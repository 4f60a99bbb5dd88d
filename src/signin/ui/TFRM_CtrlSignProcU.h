#pragma once
// The timed progress of controlled sign-in: one step each 250 ms, the rate
// at which the central-unit link writes queued frames, over the number of
// commands just queued (m_Steps, set by the caller before the show). The
// timer runs only while the window shows: a show starts a new count, a tick
// past the end closes the window and stops the timer, and a close stops it.
#include "TPlxFormU.h"

#include <QTimer>

class QLabel;
class TPlxGauge;

class TFRM_CtrlSignProc : public TPlxForm {
    Q_OBJECT
public:
    static constexpr int kTickMs = 250;

    explicit TFRM_CtrlSignProc(QWidget* parent = nullptr);
    ~TFRM_CtrlSignProc() override;

    int BuildControls();
    void FormShow();
    // The timer's handler (tests call it instead of waiting).
    void TimerTick();
    bool TimerRunning() const { return m_Timer.isActive(); }

    int m_Steps = 0;
    QLabel* m_Label = nullptr;
    TPlxGauge* m_Gauge = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QTimer m_Timer;
};
