/*
 * Connects the shared port settings window to the card reader's five values in g_Config and to the
 * two g_SettingsLinks callbacks. StoredValues reads the values out, and ApplyAndReopen puts them
 * back and hands the same set to the reader. Either callback may be unset, in which case that step
 * is skipped.
 */
#include "TFRM_RFComSetU.h"

#include "SettingsFormsU.h"
#include "TConfigU.h"
#include "TLanguageU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

namespace {
const TFRM_ComSetBase::TDef kDef = {
    "读卡串口设置",
    "主机串口：",
    90,
    {&TLanguage::FRM_RFComSet_Text0, &TLanguage::FRM_RFComSet_Text1, &TLanguage::FRM_RFComSet_Text2,
     &TLanguage::FRM_RFComSet_Text3, &TLanguage::FRM_RFComSet_Text4, &TLanguage::FRM_RFComSet_Text5,
     &TLanguage::FRM_RFComSet_Text6, &TLanguage::FRM_RFComSet_Text7, &TLanguage::FRM_RFComSet_Text8,
     &TLanguage::FRM_RFComSet_Text9},
};
}

TFRM_RFComSet::TFRM_RFComSet(QWidget* parent) : TFRM_ComSetBase(kDef, parent)
{
    // Called from this body because virtual calls made in the base constructor would not reach the
    // overrides below.
    Init();
    plxwnd::Register(W_RFComSet, this);
}

TFRM_RFComSet::~TFRM_RFComSet()
{
    plxwnd::Unregister(W_RFComSet, this);
}

TFRM_ComSetBase::TPortValues TFRM_RFComSet::StoredValues() const
{
    // Without a configuration the result keeps the defaults of TPortValues.
    TPortValues v;
    if (g_Config) {
        v.Port = g_Config->RFComPortNo;
        v.Baud = g_Config->RFBaud;
        v.ByteSize = g_Config->RFByteSize;
        v.Parity = g_Config->RFParity;
        v.StopBits = g_Config->RFStopBits;
    }
    return v;
}

void TFRM_RFComSet::ClosePort()
{
    if (g_SettingsLinks.CloseCardReader)
        g_SettingsLinks.CloseCardReader();
}

// The values go to the reader from v, not from g_Config, so the port is reopened with them even
// when there is no configuration to store them in.
void TFRM_RFComSet::ApplyAndReopen(const TPortValues& v)
{
    if (g_Config) {
        g_Config->RFComPortNo = v.Port;
        g_Config->RFBaud = v.Baud;
        g_Config->RFByteSize = v.ByteSize;
        g_Config->RFParity = v.Parity;
        g_Config->RFStopBits = v.StopBits;
        // Lives to the end of this block, so it spans all five writes and is gone before the port
        // is reopened.
        TConfig::TUpdate once(*g_Config);
        g_Config->WriteRFComPortNo(v.Port);
        g_Config->WriteRFBaud(v.Baud);
        g_Config->WriteRFByteSize(v.ByteSize);
        g_Config->WriteRFParity(v.Parity);
        g_Config->WriteRFStopBits(v.StopBits);
    }
    // The card reader sets the values on its port and opens it (reporting
    // a port that cannot be opened).
    if (g_SettingsLinks.ReopenCardReader)
        g_SettingsLinks.ReopenCardReader(v.Port, v.Baud, v.ByteSize, v.Parity, v.StopBits);
}
