/*
 * Fills the link structures through which other windows reach the card-issuing window and the
 * reader's port. Each function tests its global pointer when it is called, so LinkWindows can run
 * before the window or the port exists; until then the answer is -1.
 */
#include "CardReaderFormsU.h"

#include "SettingsFormsU.h"
#include "TFRM_MembersCardLinksU.h"
#include "TFRM_SaveCardU.h"
#include "TRFComConOptU.h"
#include "TRFComControlU.h"
#include "VaruU.h"

TFRM_SaveCard* FRM_SaveCard = nullptr;

namespace plxcardui {
void LinkWindows()
{
    g_MembersCardLinks.SetMember = [](const TOneMember& m) { return FRM_SaveCard ? FRM_SaveCard->SetMember(m) : -1; };
    g_MembersCardLinks.SetStartMode = [](unsigned char batch) {
        return FRM_SaveCard ? FRM_SaveCard->SetStartMode(batch) : -1;
    };
    g_MembersCardLinks.ShowIssueLayout = [] { return FRM_SaveCard ? FRM_SaveCard->ShowIssueLayout() : -1; };
    g_MembersCardLinks.SetLookupMode = [](unsigned char lookup) {
        return FRM_SaveCard ? FRM_SaveCard->SetLookupMode(lookup) : -1;
    };
    g_MembersCardLinks.ShowLookupLayout = [] { return FRM_SaveCard ? FRM_SaveCard->ShowLookupLayout() : -1; };
    g_MembersCardLinks.ClearMemberCard = [](const TOneMember& m) {
        return FRM_SaveCard ? FRM_SaveCard->ClearMemberCard(&m) : -1;
    };
    g_SettingsLinks.CloseCardReader = [] { return g_RFComControl ? g_RFComControl->CloseCom() : -1; };
    g_SettingsLinks.ReopenCardReader = [](int port, int baud, int byteSize, const std::string& parity,
                                          float stopBits) {
        if (!g_RFComControl)
            return -1;
        // A failure (-1) in SetComParam also ends here and is answered with 0; the port is not
        // opened in either case.
        if (g_RFComControl->SetComParam(port, baud, byteSize, parity, stopBits) <= 0)
            return 0;   // a value the port cannot take was refused (and said)
        // The port is the card-issuing window's: opened only while it is shown.
        if (!g_RFComConOpt || g_RFComConOpt->GetState() <= 0)
            return 1;
        // Unlike the watchdog's attempts, OpenCom reports a failed open with a box even if this
        // showing already had one.
        return g_RFComControl->OpenCom();
    };
}
}
