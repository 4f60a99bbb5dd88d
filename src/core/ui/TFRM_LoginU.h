#pragma once
// The login window: asks for the user and password, wakes the start-up load
// thread and shows its progress through the load steps and the login check.
// The program runs only when m_LoginOK is set as the window closes.
//
// A failed step, a database that cannot be made ready or a refused login
// brings the operator back to the login panel; OK repeats the whole loading,
// Cancel ends the program. An attempt that goes quiet (a login check that
// never answers, a load that stopped) is given up after a while in the same
// way, so the window never waits for ever.
#include "TPlxFormU.h"

#include <QTimer>

#include <mutex>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TPlxGauge;

class TFRM_Login : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_Login(QWidget* owner = nullptr);
    ~TFRM_Login() override;

    static constexpr int kClientW = 397;
    static constexpr int kClientH = 328;
    static constexpr int kGaugeMax = 35;
    // Quiet time after which a running attempt is given up.
    static constexpr int kWatchdogMs = 30000;

    // OK: 1 attempt started, 0 refused by a field check, -1 on a failure.
    int DoLogin();
    int SaveLoginConfig();
    int ShowLoginPanel(bool show);
    int LightUserCheck(bool light);
    int LightLoadSystemCfg(bool light);
    int LightReadyGo(bool light);
    unsigned char GetAttemptEnded();
    void SetAttemptEnded(unsigned char v);
    // Shows the window modally; returns when it has closed.
    int ShowModal();
    // The watchdog's handler (tests call it instead of waiting).
    void OnWatchdog();
    // Rolls the database group up or down; the window's height follows.
    void RollUpDBGroup(bool rolledUp);

    // 1 once the login has succeeded.
    unsigned char m_LoginOK = 0;

    // Login panel.
    QWidget* m_PnlLogin = nullptr;
    QLabel* m_ImgBanner = nullptr;
    QLabel* m_LabUser = nullptr;
    QLineEdit* m_EdtUser = nullptr;
    QLabel* m_LabPassword = nullptr;
    QLineEdit* m_EdtPassword = nullptr;
    QLabel* m_LabHost = nullptr;
    QComboBox* m_CbxServer = nullptr;
    QCheckBox* m_ChkAutoLogin = nullptr;
    QCheckBox* m_ChkRecordPWD = nullptr;
    QPushButton* m_BtnOK = nullptr;
    QPushButton* m_BtnCancel = nullptr;
    QGroupBox* m_GbxDB = nullptr;
    QCheckBox* m_ChkSameAsServer = nullptr;
    QLabel* m_LabDBServer = nullptr;
    QLineEdit* m_EdtDBServer = nullptr;
    QLabel* m_LabDBUser = nullptr;
    QLineEdit* m_EdtDBUser = nullptr;
    QLabel* m_LabDBPassword = nullptr;
    QLineEdit* m_EdtDBPassword = nullptr;
    bool m_DBGroupRolledUp = true;
    QLabel* m_LabVersion = nullptr;

    // Progress panel.
    QWidget* m_PnlProgress = nullptr;
    QLabel* m_ImgUserCheckGray = nullptr;
    QLabel* m_ImgUserCheckLight = nullptr;
    QLabel* m_ImgLoadCfgGray = nullptr;
    QLabel* m_ImgLoadCfgLight = nullptr;
    QLabel* m_ImgReadyGoGray = nullptr;
    QLabel* m_ImgReadyGoLight = nullptr;
    QLabel* m_LabStatus = nullptr;
    TPlxGauge* m_Gauge = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void BuildControls();
    void LoadLoginConfig();
    void SetCaptions();
    void FormShow();
    void StepGauge();
    void SetStatus(const std::string& text);
    void Warn(const std::string& text);
    // Ends the running attempt with a warning and returns to the login panel.
    void EndAttempt(const std::string& text);
    void ReleaseStartUpThread();
    void OnSameAsServerClick();
    void OnServerChange();

    std::string m_LastUserText;
    std::string m_LastPasswordText;
    unsigned char m_AttemptEnded = 0;
    std::recursive_mutex m_Cs;
    // The start-up thread has queued the login check and waits for its
    // answer (set by 0x8102, cleared when the wait is released).
    bool m_AwaitingAnswer = false;
    QTimer m_Watchdog;
};
