/*
 * Hands TProcForm the codes and texts of a save that ends with a single message for both done and
 * close.
 */
#include "TFRM_SeatSaveProcU.h"

#include "TLanguageU.h"

TFRM_SeatSaveProc::TFRM_SeatSaveProc(QWidget* parent) : TProcForm(Definition(), parent)
{
}

TProcForm::TDef TFRM_SeatSaveProc::Definition()
{
    TDef d;
    d.Id = W_SeatSaveProc;
    // TFRM_SaveDialog uses the same start, begin, step and done numbers, so a change here must be
    // made there as well.
    d.StartCode = 0x81BD;
    d.BeginCode = 0x8251;
    d.StepCode = 0x8252;
    d.DoneCode = 0x8253;
    d.CloseCode = 0x8253;
    d.FailCode = 0x81BF;
    d.Caption = &TLanguage::FRM_SeatSaveProc_Text1;
    d.BeginText = &TLanguage::FRM_SeatSaveProc_Text2;
    d.StepText = &TLanguage::FRM_SeatSaveProc_Text1;
    d.DoneText = &TLanguage::FRM_SeatSaveProc_Text3;
    d.SavedText = &TLanguage::Msg151;
    return d;
}
