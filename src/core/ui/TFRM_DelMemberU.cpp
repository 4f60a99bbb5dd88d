/*
 * Hands TProcForm the codes and texts of one progress window.
 */
#include "TFRM_DelMemberU.h"

#include "TLanguageU.h"

TFRM_DelMember::TFRM_DelMember(QWidget* parent) : TProcForm(Definition(), parent)
{
}

TProcForm::TDef TFRM_DelMember::Definition()
{
    TDef d;
    d.Id = W_DelMember;
    d.StartCode = 0x8149;
    d.BeginCode = 0x82F4;
    d.StepCode = 0x82F5;
    d.DoneCode = 0x82F6;
    d.CloseCode = 0x82F6;
    d.FailCode = 0x814B;
    // Text2 is both caption and step text, so changing it alters both; the begin text is Text1.
    d.Caption = &TLanguage::FRM_DelMember_Text2;
    d.BeginText = &TLanguage::FRM_DelMember_Text1;
    d.StepText = &TLanguage::FRM_DelMember_Text2;
    d.DoneText = &TLanguage::FRM_DelMember_Text3;
    d.StepTextBlank = true;
    return d;
}
