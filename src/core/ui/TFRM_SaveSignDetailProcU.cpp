/*
 * Configures a TProcForm window for a save that runs over several tasks and whose final message
 * can be worded by another part of the program through g_CoreUiLinks.
 */
#include "TFRM_SaveSignDetailProcU.h"

#include "TCoreUiLinksU.h"
#include "TLanguageU.h"

TFRM_SaveSignDetailProc::TFRM_SaveSignDetailProc(QWidget* parent) : TProcForm(Definition(), parent)
{
}

TProcForm::TDef TFRM_SaveSignDetailProc::Definition()
{
    TDef d;
    d.Id = W_SaveSignDetailProc;
    d.StartCode = 0x82CB;
    d.BeginCode = 0x8257;
    d.StepCode = 0x8258;
    d.DoneCode = 0x8259;
    d.CloseCode = 0x82CD;
    d.FailCode = 0x825D;   // nothing was written (the close code follows)
    d.Caption = &TLanguage::FRM_SaveSeatWithMemProc_Text1;
    d.BeginText = &TLanguage::FRM_SignControl_text18;
    d.StepText = &TLanguage::FRM_SignControl_text19;
    d.DoneText = &TLanguage::FRM_SignControl_text20;
    d.SavedText = &TLanguage::Msg139;
    d.FailedText = &TLanguage::Msg140;
    d.Outcome = [](bool asked, bool& warning) {
        // The link is looked up when the outcome is asked for, so it may be set after this
        // definition was made. While it is unset, the text is empty and warning keeps its value.
        return g_CoreUiLinks.SignDetailsOutcome ? g_CoreUiLinks.SignDetailsOutcome(asked, warning) : std::string();
    };
    d.HasCloseGuard = true;
    return d;
}
