#pragma once
// The About window: banner, the program's icon, version, maker, the maker's
// web address (a click opens it with the desktop) and legal notice, the
// release date, and where the user manual of the interface language lies in
// the program folder (a click opens it, as F1 does).
#include "TPlxFormU.h"

class QLabel;
class QPushButton;

class TFRM_About : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_About(QWidget* parent = nullptr);
    ~TFRM_About() override;

    static constexpr int kClientW = 393;
    static constexpr int kClientH = 264;
    static constexpr const char* kVersion = "V4.2.0";
    static constexpr const char* kCompany = "Plenvox";
    // The maker's own address and notice.
    static constexpr const char* kWebText = "www.plenvox.example";
    static constexpr const char* kWebUrl = "https://www.plenvox.example/";
    static constexpr const char* kNotice = "Copyright \u00A9 Plenvox. All rights reserved.";
    static constexpr const char* kDate = "2010.1.9";

    void ApplySkin();
    void SetCaptions();
    void FormShow();
    void bsSkinSpeedBtnOKClick();
    void m_lbURLClick();
    void m_lbManualClick();

    QLabel* Image1 = nullptr;
    QLabel* m_ImgIcon = nullptr;
    QLabel* m_VerNumCap = nullptr;
    QLabel* m_lbVerNum = nullptr;
    QLabel* m_CompanyName = nullptr;
    QLabel* m_lbURL = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* m_lbSeparetor = nullptr;
    QLabel* m_Date = nullptr;
    QPushButton* bsSkinSpeedBtnOK = nullptr;
    QLabel* m_lbManual = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void BuildControls();
    void PlaceVersion();
};
