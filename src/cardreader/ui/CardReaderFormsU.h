#pragma once
// The card-issuing window: one instance, created by the program's entry in
// the fixed window order; null until created.
class TFRM_SaveCard;

extern TFRM_SaveCard* FRM_SaveCard;

namespace plxcardui {
// Wires what other windows need of the card reader: the delegate window's
// card buttons (g_MembersCardLinks, to FRM_SaveCard) and the card-reader
// settings window's close and reopen of the port (g_SettingsLinks, to
// g_RFComControl; the port opens again only while the card-issuing window is
// shown). Call once after the windows are created.
void LinkWindows();
}
