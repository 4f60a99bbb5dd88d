/*
 * Supplies TProcForm with the message codes and texts for one save job; the window adds no
 * behaviour of its own beyond that record.
 */
#include "TFRM_MakeSeatSignDetailU.h"

#include "TLanguageU.h"

TFRM_MakeSeatSignDetail::TFRM_MakeSeatSignDetail(QWidget* parent) : TProcForm(Definition(), parent)
{
}

TProcForm::TDef TFRM_MakeSeatSignDetail::Definition()
{
    TDef d;
    d.Id = W_MakeSeatSignDetail;
    d.StartCode = 0x81EA;
    d.BeginCode = 0x82E2;
    d.StepCode = 0x82E3;
    d.DoneCode = 0x82E4;
    d.CloseCode = 0x82E4;
    d.FailCode = 0x81EC;
    // All four progress texts are borrowed from TFRM_MakeMemberGuptDetail, so rewording them for
    // one window changes the other too.
    d.Caption = &TLanguage::FRM_MakeMemberGuptDetail_Text1;
    d.BeginText = &TLanguage::FRM_MakeMemberGuptDetail_Text2;
    d.StepText = &TLanguage::FRM_MakeMemberGuptDetail_Text3;
    d.DoneText = &TLanguage::FRM_MakeMemberGuptDetail_Text4;
    d.SavedText = &TLanguage::Msg139;   // as the remote task's delegate lists confirm theirs
    d.HasParam = true;
    d.HasCloseGuard = true;
    return d;
}
