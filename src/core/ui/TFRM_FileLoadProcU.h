#pragma once
// The project-loading window: shown modally when a project is created or
// opened, it wakes the project-loading thread and shows each load step as a
// line of text and a step of its gauge. When all is loaded it writes the
// project path to config.ini, empties the hall-plan editor's undo history and
// closes. A failed step shows the step's failure text (with the database's
// reason, when it gave one) in a message and then closes the window by
// itself; config.ini then still names the previous project. A pass that goes
// quiet for kStallMs leaves the window open with a button that closes it
// (the progress windows' guard, TProcFormGuard, with this window's quiet
// time).
#include "TPlxFormU.h"

#include <string>

class QLabel;
class QPushButton;
class TPlxGauge;
class TProcFormGuard;

class TFRM_FileLoadProc : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_FileLoadProc(QWidget* parent = nullptr);
    ~TFRM_FileLoadProc() override;

    // Quiet time after which a pass that sends nothing more is given up.
    static constexpr int kStallMs = 60000;

    int BuildControls();
    // Shows the window modally; returns when it has closed. True when the
    // project was loaded completely.
    bool ShowModal();

    // True once the last show ended with a complete load.
    bool Loaded() const { return m_Loaded; }
    bool CloseOffered() const;
    TProcFormGuard* Guard() const { return m_Guard; }
    // The stall timer's handler (tests call it instead of waiting).
    void OnStallTimer();

    QLabel* m_Label = nullptr;
    TPlxGauge* m_Gauge = nullptr;
    QPushButton* m_BtnClose = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    // A failed pass: tells why, then closes.
    void EndFailed(const std::string& text);
    void StepGauge();

    TProcFormGuard* m_Guard = nullptr;
    bool m_Loaded = false;
};
