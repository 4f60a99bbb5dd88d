/*
 * Fills in the TProcForm record for a save whose end is announced in two messages, one for the
 * done text and one for closing.
 */
#include "TFRM_SaveSeatWithMemProcU.h"

#include "TLanguageU.h"

TFRM_SaveSeatWithMemProc::TFRM_SaveSeatWithMemProc(QWidget* parent) : TProcForm(Definition(), parent)
{
}

TProcForm::TDef TFRM_SaveSeatWithMemProc::Definition()
{
    TDef d;
    d.Id = W_SaveSeatWithMemProc;
    d.StartCode = 0x81C9;
    d.BeginCode = 0x82D4;
    d.StepCode = 0x82D5;
    d.DoneCode = 0x82D6;
    // Unlike the windows that close on their done code, this one stays up after 0x82D6 until
    // 0x82D7 arrives.
    d.CloseCode = 0x82D7;
    d.FailCode = 0x81CB;
    d.Caption = &TLanguage::FRM_SaveSeatWithMemProc_Text1;
    d.BeginText = &TLanguage::FRM_SaveSeatWithMemProc_Text2;
    d.StepText = &TLanguage::FRM_SaveSeatWithMemProc_Text3;
    d.DoneText = &TLanguage::FRM_SaveSeatWithMemProc_Text4;
    // Its done text confirms the save; a failure is reported by the seat
    // assignment window.
    d.SavedText = &TLanguage::FRM_SaveSeatWithMemProc_Text4;
    d.HasParam = true;
    // The parameter is text, so the starting id is the string "-1".
    d.InitialParam = "-1";
    return d;
}
