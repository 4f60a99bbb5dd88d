/*
 * Describes one progress window as data for TProcForm, from its message codes to its size.
 */
#include "TFRM_DelMemberGupOptdetailU.h"

#include "TLanguageU.h"

TFRM_DelMemberGupOptdetail::TFRM_DelMemberGupOptdetail(QWidget* parent) : TProcForm(Definition(), parent)
{
}

TProcForm::TDef TFRM_DelMemberGupOptdetail::Definition()
{
    TDef d;
    d.Id = W_DelMemberGupOptdetail;
    // The start and fail codes lie outside the consecutive run 0x82EC to 0x82EE that the begin,
    // step and done codes use.
    d.StartCode = 0x8196;
    d.BeginCode = 0x82EC;
    d.StepCode = 0x82ED;
    d.DoneCode = 0x82EE;
    d.CloseCode = 0x82EE;
    d.FailCode = 0x8198;
    d.Caption = &TLanguage::FRM_DelMemberGupOptdetail_Text1;
    d.BeginText = &TLanguage::FRM_DelMemberGupOptdetail_Text2;
    d.StepText = &TLanguage::FRM_DelMemberGupOptdetail_Text3;
    d.DoneText = &TLanguage::FRM_DelMemberGupOptdetail_Text4;
    d.HasCloseGuard = true;
    d.ClientWidth = 337;
    d.ClientHeight = 82;
    return d;
}
