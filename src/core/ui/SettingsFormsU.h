#pragma once
// The settings windows of the application core and the small windows beside
// them: one instance of each, created by the program's entry in the fixed
// window order and kept for the whole run. Each is null until created.
//
// The links of these windows that belong to subsystems not yet in the
// program (the card reader, the door-terminal server) are reached through
// g_SettingsLinks; an entry left empty does nothing.
#include <functional>
#include <string>

class TFRM_User;
class TFRM_About;
class TFRM_ComSet;
class TFRM_RevData;
class TFRM_RFComSet;
class TFRM_SaveDialog;
class TFRM_ConnHost;
class TFRM_SystermSet;
class TFRM_LoginConfig;

extern TFRM_User* FRM_User;
extern TFRM_About* FRM_About;
extern TFRM_ComSet* FRM_ComSet;
extern TFRM_RevData* FRM_RevData;
extern TFRM_RFComSet* FRM_RFComSet;
extern TFRM_SaveDialog* FRM_SaveDialog;
extern TFRM_ConnHost* FRM_ConnHost;
extern TFRM_SystermSet* FRM_SystermSet;
extern TFRM_LoginConfig* FRM_LoginConfig;

struct TSettingsLinks {
    // The card-reader port, around a change of its settings: close it before
    // the new values are taken, then set them on the port and open it again
    // (answering 1 when opened). The settings window stores the values in
    // config.ini ([RFCOM_Setup]) itself. Left empty, the reopen is skipped:
    // the reader's port picks the stored values up when it is next made.
    std::function<int()> CloseCardReader;
    std::function<int(int port, int baud, int byteSize, const std::string& parity, float stopBits)>
        ReopenCardReader;

    // The connection window's "network" choice: start the door-terminal
    // server again. Reports its own failure. Empty until the program has
    // the door server.
    std::function<int()> StartDoorServer;
};

extern TSettingsLinks g_SettingsLinks;
