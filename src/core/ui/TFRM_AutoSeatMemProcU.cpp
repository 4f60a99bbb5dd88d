/*
 * Supplies TProcForm with the message codes and language texts of one progress window, and adds no
 * behaviour of its own.
 */
#include "TFRM_AutoSeatMemProcU.h"

#include "TLanguageU.h"

TFRM_AutoSeatMemProc::TFRM_AutoSeatMemProc(QWidget* parent) : TProcForm(Definition(), parent)
{
}

// Static, since the constructor calls it before the base class exists.
TProcForm::TDef TFRM_AutoSeatMemProc::Definition()
{
    TDef d;
    d.Id = W_AutoSeatMemProc;
    d.StartCode = 0x82CF;
    d.BeginCode = 0x82D0;
    d.StepCode = 0x82D1;
    d.DoneCode = 0x82D2;
    d.CloseCode = 0x82D2;
    d.Caption = &TLanguage::FRM_AutoSeatMemProc_Text1;
    d.BeginText = &TLanguage::FRM_AutoSeatMemProc_Text2;
    d.StepText = &TLanguage::FRM_AutoSeatMemProc_Text3;
    d.DoneText = &TLanguage::FRM_AutoSeatMemProc_Text4;
    d.HasParam = true;
    return d;
}
