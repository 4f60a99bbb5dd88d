/*
 * Configures one TProcForm progress window purely through the values in Definition.
 */
#include "TFRM_DelSeatSignDetailProcU.h"

#include "TLanguageU.h"

TFRM_DelSeatSignDetailProc::TFRM_DelSeatSignDetailProc(QWidget* parent) : TProcForm(Definition(), parent)
{
}

TProcForm::TDef TFRM_DelSeatSignDetailProc::Definition()
{
    TDef d;
    d.Id = W_DelSeatSignDetailProc;
    d.StartCode = 0x82E8;
    d.BeginCode = 0x82E9;
    d.StepCode = 0x82EA;
    d.DoneCode = 0x82EB;
    d.CloseCode = 0x82EB;
    // These four texts are the ones TFRM_DelMemberGupOptdetail uses, so rewording them for one
    // window changes the other as well.
    d.Caption = &TLanguage::FRM_DelMemberGupOptdetail_Text1;
    d.BeginText = &TLanguage::FRM_DelMemberGupOptdetail_Text2;
    d.StepText = &TLanguage::FRM_DelMemberGupOptdetail_Text3;
    d.DoneText = &TLanguage::FRM_DelMemberGupOptdetail_Text4;
    d.HasCloseGuard = true;
    d.CaptionButtons = true;
    d.ClientWidth = 337;
    d.ClientHeight = 82;
    return d;
}
