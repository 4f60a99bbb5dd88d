#pragma once
// Settings of the central unit's serial port ([COM_Setup] in config.ini).
// OK closes the port, sets the chosen values on it (which stores them) and
// opens it again with them; a port that cannot be opened is reported by the
// link itself.
#include "TFRM_ComSetBaseU.h"

class TFRM_ComSet : public TFRM_ComSetBase {
    Q_OBJECT
public:
    explicit TFRM_ComSet(QWidget* parent = nullptr);
    ~TFRM_ComSet() override;

protected:
    TPortValues StoredValues() const override;
    void ClosePort() override;
    void ApplyAndReopen(const TPortValues& v) override;
};
