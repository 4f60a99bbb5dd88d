/*
 * Defines the settings window pointers, null at load, and the one shared table of subsystem links.
 */
#include "SettingsFormsU.h"

TFRM_User* FRM_User = nullptr;
TFRM_About* FRM_About = nullptr;
TFRM_ComSet* FRM_ComSet = nullptr;
TFRM_RevData* FRM_RevData = nullptr;
TFRM_RFComSet* FRM_RFComSet = nullptr;
TFRM_SaveDialog* FRM_SaveDialog = nullptr;
TFRM_ConnHost* FRM_ConnHost = nullptr;
TFRM_SystermSet* FRM_SystermSet = nullptr;
TFRM_LoginConfig* FRM_LoginConfig = nullptr;

TSettingsLinks g_SettingsLinks;
