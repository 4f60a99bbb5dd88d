#pragma once
// The common part of the two serial-port settings windows (central unit and
// card reader): five drop-down lists (port, baud rate, data bits, parity,
// stop bits) filled from the serial link's setting tables, chosen once from
// the stored settings when the window is built, and an OK that closes the
// port, applies the chosen values and opens the port again.
//
// The window keeps no values of its own: the lists' choices are its state.
// Values this system's serial ports cannot put on a line (4 data bits, 1.5
// stop bits) are refused with a message before the port is touched.
#include "TPlxFormU.h"

#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TLanguage;

class TFRM_ComSetBase : public TPlxForm {
    Q_OBJECT
public:
    using TText = std::string TLanguage::*;

    static constexpr int kClientW = 335;
    static constexpr int kClientH = 304;

    struct TPortValues {
        int Port = 0;
        int Baud = 0;
        int ByteSize = 0;
        std::string Parity;
        float StopBits = 0;
    };

    // What tells the two windows apart.
    struct TDef {
        const char* Caption;       // default window caption
        const char* PortLabel;     // default text of the port label
        int LabelWidth;
        TText Texts[10];           // window caption, then the nine controls in building order
    };

    int BuildControls();
    bool SetCaptions();
    // Chooses the list items of the stored settings (a value no item matches
    // leaves that list without a choice).
    void LoadSettings();
    // 1 applied (the window closed), 0 stopped (a list without a choice, or
    // a value this system cannot apply; the window stays open), -1 failure.
    int OkClick();
    void CancelClick();

    // The stop bits as the list shows them ("1", "1.5", "2").
    static std::string StopBitsText(float stopBits);
    // Why a line cannot take these values on this system; empty when it can.
    static std::string UnsupportedText(int byteSize, float stopBits);

    QGroupBox* m_GbxSettings = nullptr;
    QLabel* m_LabPort = nullptr;
    QLabel* m_LabBaud = nullptr;
    QLabel* m_LabByteSize = nullptr;
    QLabel* m_LabParity = nullptr;
    QLabel* m_LabStopBits = nullptr;
    QComboBox* m_CbxPort = nullptr;
    QComboBox* m_CbxBaud = nullptr;
    QComboBox* m_CbxByteSize = nullptr;
    QComboBox* m_CbxParity = nullptr;
    QComboBox* m_CbxStopBits = nullptr;
    QGroupBox* m_GbxOperation = nullptr;
    QPushButton* m_BtnOK = nullptr;
    QPushButton* m_BtnCancel = nullptr;

protected:
    TFRM_ComSetBase(const TDef& def, QWidget* parent);

    // The stored settings the lists start from.
    virtual TPortValues StoredValues() const = 0;
    virtual void ClosePort() = 0;
    // Sets the values on the port and stores them; opens the port again when
    // that succeeded.
    virtual void ApplyAndReopen(const TPortValues& v) = 0;

    // Builds, captions and loads; run by each window's constructor.
    void Init();

private:
    TDef m_Def;
};
