/*
 * Sets up the program's windows and takes them down again. CreateAppWindows installs the
 * application-wide helpers and loads the skins, then fills the callback links through which other
 * parts reach the windows, and last creates the windows and connects those that feed each other.
 * WinMain then calls RunLogin and, after a successful login, ShowMainWindow, and it calls
 * DestroyAppWindows once the worker threads have stopped. The window globals and the g_Created
 * list are shared by these steps; many callbacks are stored before the windows exist and look at
 * the globals only when they are called.
 */
#include "AppWindowsU.h"

#include "CentralUnitU.h"
#include "CoreFormsU.h"
#include "TCoreUiLinksU.h"
#include "TUiUtilU.h"
#include "TFRM_AutoSeatMemProcU.h"
#include "TFRM_DelMemberGupOptdetailU.h"
#include "TFRM_DelMemberU.h"
#include "TFRM_DelSeatSignDetailProcU.h"
#include "TFRM_FileLoadProcU.h"
#include "TFRM_LoginU.h"
#include "TFRM_MainFormU.h"
#include "TFRM_MakeMemberGuptDetailU.h"
#include "TFRM_MakeSeatSignDetailU.h"
#include "TFRM_SaveSeatWithMemProcU.h"
#include "TFRM_SaveSignDetailProcU.h"
#include "TFRM_SaveVoteDetailProcU.h"
#include "TFRM_SeatSaveProcU.h"

#include "TFRM_AllReportU.h"
#include "TFRM_ExcelConferSaveProcU.h"
#include "TFRM_ExcelFarSignExSaveProcU.h"
#include "TFRM_ExcelFarSignSaveProcU.h"
#include "TFRM_ExcelMeetSaveProcU.h"
#include "TFRM_ExcelSaveProcU.h"
#include "TFRM_ExcelSeatSaveProcU.h"
#include "TFRM_ExcelSignExSaveProcU.h"
#include "TFRM_ExcelSignSaveProcU.h"
#include "TFRM_ExcelUnSignSaveProcU.h"
#include "TFRM_ExcelVoteExSaveProcU.h"
#include "TFRM_ExcelVoteSaveProcU.h"
#include "TFRM_ImportU.h"
#include "TFRM_SeatImportProcU.h"

#include "TFRM_FieldArrangeU.h"
#include "TFRM_SeatFastSetU.h"

#include "RecordsFormsU.h"
#include "TFRM_CalendarU.h"
#include "TFRM_ConferenceInfoU.h"
#include "TFRM_MemberGupU.h"
#include "TFRM_MembersU.h"
#include "TFRM_SelectListU.h"

#include "TUndoOptU.h"
#include "CardReaderFormsU.h"
#include "CardReaderU.h"
#include "DoorServerU.h"
#include "DoorsFormsU.h"
#include "TDoorInfoOptU.h"
#include "TDoorPanelLinkU.h"
#include "TFRM_DoorInfoU.h"
#include "TFRM_SaveCardU.h"
#include "TFRM_SeatByMemU.h"
#include "ProjectionFormsU.h"
#include "LiveFormsU.h"
#include "TFRM_FullViewU.h"
#include "TFRM_ProjectFileU.h"
#include "TFRM_LEDU.h"
#include "TFRM_MiniCtrlU.h"
#include "TFRM_OnlyOutPutU.h"

#include "SettingsFormsU.h"
#include "TFRM_AboutU.h"
#include "TFRM_ComSetU.h"
#include "TFRM_ConnHostU.h"
#include "TFRM_LoginConfigU.h"
#include "TFRM_RFComSetU.h"
#include "TFRM_RevDataU.h"
#include "TFRM_SaveDialogU.h"
#include "TFRM_SystermSetU.h"
#include "TFRM_UserU.h"

#include "TVotingHandlersU.h"
#include "SigninFormsU.h"
#include "TFRM_CtrlSignProcU.h"
#include "TFRM_CtrlSignU.h"
#include "TFRM_HandleSeatSignU.h"
#include "TFRM_HandleSignU.h"
#include "TFRM_MemUnSignU.h"
#include "TFRM_PicViewU.h"
#include "TFRM_ShowSeatU.h"
#include "TFRM_SignByMemSetU.h"
#include "TFRM_SignControlU.h"
#include "TFRM_SignSetU.h"
#include "TSigninUiLinksU.h"
#include "TFRM_MemUnVoteU.h"
#include "TFRM_ProposalU.h"
#include "TFRM_VoteControlU.h"
#include "VotingFormsU.h"

#include "MicrophonesFormsU.h"
#include "TFRM_CtrlMicU.h"
#include "TFRM_MicControlU.h"
#include "TFRM_ShowSeatMicU.h"

#include "TPolishOnShowU.h"
#include "TTabPassesOnU.h"
#include "TWheelToPanelU.h"
#include "TSkinUnitU.h"
#include "VaruU.h"

#include <QMetaObject>
#include <QWidget>

#include <vector>

namespace {
// The windows in the order of their creation. This list owns them: DestroyAppWindows walks it
// backwards and deletes each one.
std::vector<QWidget*> g_Created;

// Takes the global by reference so that one call both sets it and records the window for deletion.
// The global is assigned only after the constructor has returned, so a constructor cannot reach
// its own window through it. A window created without this function would not be deleted by
// DestroyAppWindows.
template <typename T>
void Create(T*& global)
{
    global = new T();
    g_Created.push_back(global);
}
}

void CreateAppWindows()
{
    plxui::InstallDialogs();
    TPolishOnShow::Install();
    TWheelToPanel::Install();
    TTabPassesOn::Install();
    // The path is joined without adding a separator, so g_AppPath must already be set and end with
    // a slash. VaruInit sets it before the windows are created.
    g_SkinUnit1 = new TSkinUnit(g_AppPath + "Skin/XFactor_Premium/skin.ini");
    g_SkinUnit2 = new TSkinUnit(g_AppPath + "Skin/AquaT/skin.ini");
    g_SkinUnit3 = new TSkinUnit(g_AppPath + "Skin/ColorExpert/skin.ini");

    g_CoreUiLinks.OpenLinks = [] {
        // Every link starts before any failure is told: a box waits for the
        // operator, and the doors are served meanwhile. The boxes come
        // afterwards, one after another, over the main window.
        const bool unitFailed = CentralUnitOpenOnShow() < 0;
        // The card reader's port opens with the card-issuing window.
        const bool doorsFailed = DoorServerStartOnShow() < 0;
        // Nothing is queued when both starts succeed. Otherwise the two flags are captured by
        // value, because this function has returned by the time the queued call runs. FRM_MainForm
        // is the context object: the call runs in its thread, and Qt drops it if the window is
        // deleted first.
        if (unitFailed || doorsFailed)
            QMetaObject::invokeMethod(
                FRM_MainForm,
                [unitFailed, doorsFailed] {
                    if (unitFailed)
                        CentralUnitReportOpenFailure();
                    if (doorsFailed)
                        DoorServerReportStartFailure();
                },
                Qt::QueuedConnection);
    };
    g_SettingsLinks.StartDoorServer = [] { return DoorServerStart(); };
    plxdoorsui::LinkSignControl();
    // Looks a door up by number in a copy of the door list and returns the H002 of the first door
    // whose H001 matches. The comparison is between strings, so with a door whose H001 is "7", the
    // number "7" finds it and "07" does not. A missing store, a failed copy and an unknown number
    // all give an empty string. The hook is a static member, so it can be set before the window
    // exists.
    TFRM_HandleSign::DoorNameOf = [](const std::string& number) {
        TDoorInfoVector doors;
        if (g_DoorInfoOpt && g_DoorInfoOpt->CopyDoors(doors))
            for (const TOneDoorInfo& d : doors)
                if (d.H001 == number)
                    return d.H002;
        return std::string();
    };
    g_CoreUiLinks.FindRunningProposal = plxvote::HasRunningVote;
    g_CoreUiLinks.EndRunningProposal = [] { plxvote::EndVote(); };
    // The braces replace the whole list with this one entry, which keeps a second start in the
    // same process from adding it twice. It must therefore stay above LinkCoreUi, or the entry
    // added there would be lost.
    g_CoreUiLinks.ForgetProject = {plxvote::ForgetProject};   // sign-in adds its own below
    g_CoreUiLinks.FindProposalWithDetails = plxvote::HasUnsavedDetails;
    // A hall plan changed in the editor and not saved is settled before the
    // program ends or the project is left (set, not added to: the windows
    // are made again by every start in one process).
    g_CoreUiLinks.SettleUnsavedWork = {[] { return !FRM_FieldArrange || FRM_FieldArrange->SettleUnsavedPlan(); }};
    // The pointer is tested when the callback runs, not here, so a call without an undo history
    // does nothing.
    g_CoreUiLinks.ClearUndo = [] {
        if (g_UndoOpt)
            g_UndoOpt->Clear();
    };
    plxsignui::LinkCoreUi();
    // This callback and the two after it are stored before their windows are created. Each reads
    // its global at the time of the call and does nothing while that is null.
    g_CoreUiLinks.ProjectFileOutput = [] {
        if (FRM_ProjectFile)
            FRM_ProjectFile->OutputProjection();
    };
    g_CoreUiLinks.VoteControlProject = [] {
        if (FRM_VoteControl)
            FRM_VoteControl->ProjectProposal();
    };
    g_CoreUiLinks.SignControlProject = [] {
        if (FRM_SignControl)
            FRM_SignControl->ProjectSignIn();
    };

    // The windows in their fixed order; those of subsystems that are not in
    // this build are left out in their places.
    Create(FRM_MainForm);                 // 1
    Create(FRM_Login);                    // 2
    Create(FRM_User);                     // 3
    Create(FRM_About);                    // 4
    Create(FRM_ConferenceInfo);           // 5
    Create(FRM_Proposal);                 // 6
    Create(FRM_Members);                  // 7
    // SetMirrors below is called through this pointer without a null test, so this window has to
    // be created before that call.
    Create(FRM_OnlyOutPut);               // 8
    Create(FRM_ProjectFile);              // 9
    Create(FRM_FullView);                 // 10
    Create(FRM_Calendar);                 // 11
    Create(FRM_SaveCard);                 // 12
    Create(FRM_DoorInfo);                 // 13
    Create(FRM_MemberGup);                // 14
    Create(FRM_VoteControl);              // 15
    Create(FRM_SignSet);                  // 16
    // While this pointer is null, SettleUnsavedWork answers true, meaning that nothing stands in
    // the way of leaving. Once the window exists, its SettleUnsavedPlan decides.
    Create(FRM_FieldArrange);             // 17
    Create(FRM_SeatByMem);                // 18
    Create(FRM_SignByMemSet);             // 19
    Create(FRM_PicView);                  // 20
    Create(FRM_SignControl);              // 21
    Create(FRM_HandleSign);               // 22
    Create(FRM_HandleSeatSign);           // 23
    Create(FRM_CtrlSign);                 // 24
    Create(FRM_ShowSeat);                 // 25
    Create(FRM_MicControl);               // 26
    Create(FRM_CtrlMic);                  // 27
    Create(FRM_ShowSeatMic);              // 28
    // This window and FRM_LED are passed to SetMirrors by pointer value, so both must be created
    // before that call; a later creation would not reach the output screen.
    Create(FRM_MiniCtrl);                 // 29
    Create(FRM_ComSet);                   // 30
    Create(FRM_RevData);                  // 31
    Create(FRM_LED);                      // 32
    Create(FRM_RFComSet);                 // 33
    Create(FRM_SaveDialog);               // 34
    Create(FRM_SeatFastSet);              // 35
    Create(FRM_ConnHost);                 // 36
    Create(FRM_SystermSet);               // 37
    Create(FRM_SelectList);               // 38
    Create(FRM_FileLoadProc);             // 39
    Create(FRM_SeatSaveProc);             // 40
    Create(FRM_LoginConfig);              // 41
    Create(FRM_Import);                   // 42
    Create(FRM_SeatImportProc);           // 43
    Create(FRM_ExcelSaveProc);            // 44
    Create(FRM_ExcelSeatSaveProc);        // 45
    Create(FRM_AllReport);                // 46
    Create(FRM_ExcelVoteExSaveProc);      // 47
    Create(FRM_ExcelMeetSaveProc);        // 48
    Create(FRM_ExcelConferSaveProc);      // 49
    Create(FRM_SaveSignDetailProc);       // 50
    Create(FRM_SaveVoteDetailProc);       // 51
    Create(FRM_AutoSeatMemProc);          // 52
    Create(FRM_SaveSeatWithMemProc);      // 53
    Create(FRM_ExcelSignExSaveProc);      // 54
    Create(FRM_ExcelSignSaveProc);        // 55
    Create(FRM_ExcelUnSignSaveProc);      // 56
    Create(FRM_ExcelVoteSaveProc);        // 57
    Create(FRM_MakeSeatSignDetail);       // 58
    Create(FRM_MakeMemberGuptDetail);     // 59
    Create(FRM_DelSeatSignDetailProc);    // 60
    Create(FRM_DelMemberGupOptdetail);    // 61
    Create(FRM_CtrlSignProc);             // 62
    Create(FRM_DelMember);                // 63
    Create(FRM_MemUnVote);                // 64
    Create(FRM_MemUnSign);                // 65
    Create(FRM_ExcelFarSignSaveProc);     // 66
    Create(FRM_ExcelFarSignExSaveProc);   // 67

    // The links between windows are made after the last Create, when the globals of all the
    // windows above are set.
    plxcardui::LinkWindows();
    // The output screen repeats its counts to the quick control panel and
    // the status window; the projection editor's subtitle font goes to the
    // status window.
    FRM_OnlyOutPut->SetMirrors(FRM_MiniCtrl, FRM_LED);
    // The parameters change places on the way to SetDisplayFont, which takes the size first. A
    // negative size becomes 0 before the cast: 12 stays 12 and -5 gives 0, where a plain cast to a
    // 32-bit unsigned would give 4294967291.
    TFRM_ProjectFile::s_SetDisplayFont = [](const std::string& name, int size) {
        if (FRM_LED)
            FRM_LED->SetDisplayFont(unsigned(size > 0 ? size : 0), name);
    };
}

// False means either that there is no login window or that the login did not succeed. WinMain
// treats both alike: it skips the main window and the event loop and goes straight to shutting
// down.
bool RunLogin()
{
    if (!FRM_Login)
        return false;
    FRM_Login->ShowModal();
    // Read only after ShowModal has returned, when the dialog has finished; any value other than 0
    // counts as success.
    return FRM_Login->m_LoginOK != 0;
}

// Does nothing without a main window. WinMain enters the event loop after this returns, so the
// window is shown and the links are opened before app.exec begins.
void ShowMainWindow()
{
    if (!FRM_MainForm)
        return;
    FRM_MainForm->show();
    // The window is up: the hardware links open now, so that a port that
    // cannot be opened is told over it.
    FRM_MainForm->OpenLinksOnce();
}

// WinMain calls this after ReleaseThreads, so the worker threads no longer run while the windows
// are being deleted.
void DestroyAppWindows()
{
    // Last created, first deleted: FRM_ExcelFarSignExSaveProc goes first and FRM_MainForm last.
    // Going backwards also suits Qt's ownership: a window whose parent is an earlier one is
    // deleted before that parent, which would otherwise delete it and leave a stale pointer in the
    // list.
    for (auto it = g_Created.rbegin(); it != g_Created.rend(); ++it)
        delete *it;
    // Leaves no deleted pointers behind, so a second call does nothing and a new CreateAppWindows
    // starts with an empty list.
    g_Created.clear();
}
