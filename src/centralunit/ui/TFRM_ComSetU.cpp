/*
 * Ties the common serial-port dialog to the central unit: kDef supplies its texts, g_Config the
 * values shown first, and g_ComControl the port that is closed, set and opened again.
 */
#include "TFRM_ComSetU.h"

#include "TComControlU.h"
#include "TConfigU.h"
#include "TLanguageU.h"
#include "TWndRegistryU.h"
#include "VaruU.h"

namespace {
const TFRM_ComSetBase::TDef kDef = {
    "串口设置",
    "串口号：",
    80,
    {&TLanguage::FRM_ComSet_Text0, &TLanguage::FRM_ComSet_Text1, &TLanguage::FRM_ComSet_Text2,
     &TLanguage::FRM_ComSet_Text3, &TLanguage::FRM_ComSet_Text4, &TLanguage::FRM_ComSet_Text5,
     &TLanguage::FRM_ComSet_Text6, &TLanguage::FRM_ComSet_Text7, &TLanguage::FRM_ComSet_Text8,
     &TLanguage::FRM_ComSet_Text9},
};
}

TFRM_ComSet::TFRM_ComSet(QWidget* parent) : TFRM_ComSetBase(kDef, parent)
{
    // Run here and not in the base constructor, because it reaches StoredValues, which is pure
    // virtual until this class is under construction.
    Init();
    plxwnd::Register(W_ComSet, this);
}

TFRM_ComSet::~TFRM_ComSet()
{
    plxwnd::Unregister(W_ComSet, this);
}

TFRM_ComSetBase::TPortValues TFRM_ComSet::StoredValues() const
{
    TPortValues v;
    // Without a configuration the zeros and the empty parity of TPortValues are returned.
    if (g_Config) {
        v.Port = g_Config->ComPortNo;
        v.Baud = g_Config->Baud;
        v.ByteSize = g_Config->ByteSize;
        v.Parity = g_Config->Parity;
        v.StopBits = g_Config->StopBits;
    }
    return v;
}

void TFRM_ComSet::ClosePort()
{
    if (g_ComControl)
        g_ComControl->CloseCom();
}

void TFRM_ComSet::ApplyAndReopen(const TPortValues& v)
{
    // Without the link object nothing is applied or stored.
    if (!g_ComControl)
        return;
    // SetComParam stores the values in the settings and in config.ini.
    if (g_ComControl->SetComParam(v.Port, v.Baud, v.ByteSize, v.Parity, v.StopBits) > 0)
        g_ComControl->OpenCom();   // reports its own failure
}
