#pragma once
// Settings of the card reader's serial port ([RFCOM_Setup] in config.ini):
// the central unit's settings window with the card reader's texts and link.
// OK stores the chosen values; the card reader's port is closed before and
// opened again with them afterwards through g_SettingsLinks (wired by the
// card reader's windows).
#include "TFRM_ComSetBaseU.h"

class TFRM_RFComSet : public TFRM_ComSetBase {
    Q_OBJECT
public:
    explicit TFRM_RFComSet(QWidget* parent = nullptr);
    ~TFRM_RFComSet() override;

protected:
    TPortValues StoredValues() const override;
    void ClosePort() override;
    void ApplyAndReopen(const TPortValues& v) override;
};
