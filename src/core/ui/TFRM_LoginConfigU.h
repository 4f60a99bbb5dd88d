#pragma once
// The login options window (shown modally): whether the login window logs in
// by itself, whether it remembers the password, whether the database server
// is the control server (kept, not offered), and the network port number.
// The controls are filled from the settings at every showing; OK or Enter in
// the port field stores them in the settings and config.ini.
#include "TPlxFormU.h"

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFRM_LoginConfig : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_LoginConfig(QWidget* parent = nullptr);
    ~TFRM_LoginConfig() override;

    static constexpr int kClientW = 305;
    static constexpr int kClientH = 224;

    // Stores the options: 1 saved and closed, 0 the port number was refused
    // (nothing stored, the window stays open), -1 on a failure.
    int SaveOptions();
    // The port number of a typed text: 1 to 65,535, or 0 when the text is no
    // such number.
    static int ParsePortNo(const std::string& text);

    QWidget* m_bsPanel = nullptr;
    QCheckBox* m_bsChkAutoLogin = nullptr;
    QCheckBox* m_bsChkRecordPWD = nullptr;
    QCheckBox* m_bsChkSameAsServer = nullptr;
    QLabel* m_bsLblNetPort = nullptr;
    QLineEdit* m_bsEdtNetPort = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BuildControls();
    void FormShow();
    void BtnOkClick();
    void BtnCancelClick();
    void EdtNetPortKeyPress();
};
