/*
 * Gives TProcForm the codes and texts for a save that repeats its begin, step and done messages.
 */
#include "TFRM_SaveVoteDetailProcU.h"

#include "TLanguageU.h"

TFRM_SaveVoteDetailProc::TFRM_SaveVoteDetailProc(QWidget* parent) : TProcForm(Definition(), parent)
{
}

TProcForm::TDef TFRM_SaveVoteDetailProc::Definition()
{
    TDef d;
    d.Id = W_SaveVoteDetailProc;
    d.StartCode = 0x82CC;
    d.BeginCode = 0x8254;
    d.StepCode = 0x8255;
    d.DoneCode = 0x8256;
    // Close must remain a code apart from done: sharing one would close the window after the first
    // proposal, with others still to be saved.
    d.CloseCode = 0x82CE;
    d.FailCode = 0x8225;   // the details could not be saved (they are kept)
    d.Caption = &TLanguage::FRM_SaveSeatWithMemProc_Text1;
    d.BeginText = &TLanguage::FRM_VoteControl_text15;
    d.StepText = &TLanguage::FRM_VoteControl_text16;
    d.DoneText = &TLanguage::FRM_VoteControl_text17;
    d.SavedText = &TLanguage::FRM_VoteControl_text17;   // its done text
    d.HasCloseGuard = true;
    return d;
}
