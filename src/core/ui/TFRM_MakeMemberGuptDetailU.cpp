/*
 * Describes a progress window by data alone: the constructor passes the record filled in by
 * Definition to TProcForm, and nothing else is overridden here.
 */
#include "TFRM_MakeMemberGuptDetailU.h"

#include "TLanguageU.h"

TFRM_MakeMemberGuptDetail::TFRM_MakeMemberGuptDetail(QWidget* parent) : TProcForm(Definition(), parent)
{
}

TProcForm::TDef TFRM_MakeMemberGuptDetail::Definition()
{
    TDef d;
    d.Id = W_MakeMemberGuptDetail;
    d.StartCode = 0x8193;
    d.BeginCode = 0x82E5;
    d.StepCode = 0x82E6;
    d.DoneCode = 0x82E7;
    // The close code equals the done code, so the message that ends the work also closes the
    // window.
    d.CloseCode = 0x82E7;
    d.FailCode = 0x8195;
    d.Caption = &TLanguage::FRM_MakeMemberGuptDetail_Text1;
    d.BeginText = &TLanguage::FRM_MakeMemberGuptDetail_Text2;
    d.StepText = &TLanguage::FRM_MakeMemberGuptDetail_Text3;
    d.DoneText = &TLanguage::FRM_MakeMemberGuptDetail_Text4;
    d.HasCloseGuard = true;
    d.ClientWidth = 333;
    d.ClientHeight = 72;
    return d;
}
