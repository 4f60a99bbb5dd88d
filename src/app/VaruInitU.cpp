#include "VaruInitU.h"

#include "CentralUnitU.h"
#include "TCodeUnitU.h"
#include "TComConOptU.h"
#include "TComControlU.h"
#include "TMicImpactU.h"

#include "CardReaderU.h"
#include "TRFCodeUnitU.h"
#include "TRFComConOptU.h"
#include "TRFComControlU.h"
#include "TRFReaderOptU.h"
#include "DoorsU.h"
#include "DoorServerU.h"
#include "TDoorInfoOptU.h"

#include "TConfCaldrOptU.h"
#include "TConferenceInfoOptU.h"
#include "TMemberGupOptU.h"
#include "TMemberVectorOptU.h"
#include "TRecordsHandlersU.h"
#include "TRecordsLoadStepsU.h"

#include "TProposalOptU.h"
#include "TVoteCtrlArrangeU.h"
#include "TVotingHandlersU.h"
#include "TEditArrangeU.h"
#include "TSeatOptU.h"
#include "TSeatsHandlersU.h"
#include "TSeatsLoadStepsU.h"
#include "TMemSetArrangeU.h"
#include "TSeatWithMemHandlersU.h"
#include "TSeatWithMemOptU.h"
#include "TUndoOptU.h"

#include "TMicCtrlArrangeU.h"
#include "TMicHandlersU.h"

#include "TSignBySeatOptU.h"
#include "TSignHandlersU.h"
#include "TSignLoadStepsU.h"
#include "TRemoteSignHandlersU.h"
#include "TRemoteSignLoadStepsU.h"
#include "TSignByMemOptU.h"
#include "TSignControlHandlersU.h"
#include "TRemoteCounterU.h"
#include "TSignCtrlArrangeU.h"
#include "TProjectFileOptU.h"
#include "TProjectionHandlersU.h"
#include "TProjectionLoadStepsU.h"

#include "ReportsHandlersU.h"
#include "TExcelConU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TReportConU.h"
#include "TSeatImportOptU.h"
#include "TWordConU.h"

#include "TConfigU.h"
#include "TCoreHandlersU.h"
#include "TDBConU.h"
#include "TDBSchemaU.h"
#include "TInitFileThreadU.h"
#include "TLoadStepsU.h"
#include "TLoginVectorOperatorU.h"
#include "TMsgConU.h"
#include "TProgramFoldersU.h"
#include "TSysInitThreadU.h"
#include "TThreadConU.h"
#include "VaruU.h"

#include "TFileOpsU.h"
#include "TIniFileU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TWinMsgU.h"

#include "AppWindowsU.h"
#include "TUiUtilU.h"

#include <QApplication>

#include <cstdio>
#include <exception>

namespace {
// The handlers of every subsystem in this build, before the pool starts.
void RegisterAllHandlers()
{
    RegisterCoreHandlers();
    RegisterCentralUnitHandlers();
    RegisterRecordsHandlers();
    RegisterProjectionHandlers();
    RegisterReportsHandlers();
    RegisterVotingHandlers();
    RegisterSeatsHandlers();
    RegisterSeatWithMemHandlers();
    RegisterSigninHandlers();
    RegisterRemoteSignHandlers();
    plxlive::RegisterRemoteCountHandlers();
    RegisterSignControlHandlers();
    RegisterCardReaderHandlers();
    RegisterDoorHandlers();
    RegisterDoorServerHandlers();
    RegisterMicrophoneHandlers();
}

// The store operation of each load step whose store is in this build.
void SetLoadSteps()
{
    plxload::SetStepOperation(1, [] { return g_LoginVectorOperator ? g_LoginVectorOperator->LoadAll() : -1; });
    plxload::SetStepOperation(2, plxrecload::LoadConferenceInfo);
    plxload::SetStepOperation(3, plxprojload::LoadProjectFiles);
    plxload::SetStepOperation(4, plxrecload::LoadMembers);
    plxload::SetStepOperation(5, plxrecload::LoadMemberGups);
    plxload::SetStepOperation(6, plxrecload::LoadMemberGupDetails);
    plxload::SetStepOperation(7, plxvote::LoadProposals);
    plxload::SetStepOperation(8, plxrecload::LoadConfCaldr);
    plxload::SetStepOperation(9, plxdoorload::LoadDoors);
    plxload::SetStepOperation(10, plxseatload::LoadSeatStore);
    plxload::SetStepOperation(11, plxseatload::LoadEditArrange);
    plxload::SetStepOperation(12, plxseatload::LoadMemSetArrange);
    plxload::SetStepOperation(13, plxsignload::LoadSignCtrlArrange);
    plxload::SetStepOperation(14, plxvote::LoadVoteSeats);
    plxload::SetStepOperation(15, plxmic::LoadMicSeats);
    plxload::SetStepOperation(16, plxseatload::LoadSeatAssignments);
    plxload::SetStepOperation(17, plxsignload::LoadKeySignTasks);
    plxload::SetStepOperation(18, plxsignload::LoadRemoteSignTasks);
    plxload::SetStepOperation(19, plxdoorload::LoadDoorDisplay);
    plxload::SetStepOperation(20, plxdoorload::LoadDoorServer);
}
}

void VaruInit(const char* appPathOverride)
{
    TProgramFolders folders =
        TProgramFolders::ForProgram(appPathOverride ? appPathOverride : plxfile::ExecutableDir());
    folders.Prepare();
    VaruInit(folders);
}

void SayFoldersProblem(const TProgramFolders& folders)
{
    // In the language config.ini names when it can be read; nothing is
    // written anywhere.
    std::string language = "Chinese";
    if (!folders.DataDir().empty())
        language = TIniFile(folders.ConfigFile()).ReadString("Language", "LanguageFile", language);
    plxui::UseInterfaceLanguage(language);
    const TLanguage texts(folders.ProgramDir(), language);
    QString text = QString::fromStdString(texts.ProgramFolders_Text1);
    if (text.isEmpty())
        text = "Plenvox cannot keep your settings and projects in %1: %2.";
    const std::string where = folders.DataDir().empty() ? "~/.local/share/plenvox/" : folders.DataDir();
    const std::string said =
        text.arg(QString::fromStdString(where), QString::fromStdString(folders.Problem())).toStdString();
    std::fprintf(stderr, "plenvox: %s\n", said.c_str());
    plxmsg::Show(plxmsg::TKind::Error, texts.Msg0.empty() ? std::string("Plenvox") : texts.Msg0, said, plxmsg::mbOK);
}

void VaruInit(const TProgramFolders& folders)
{
    // 1, 2: the program folder and the photo folder: beside the program, or
    // for an installed one in the user's own folder (made by Prepare).
    g_AppPath = folders.ProgramDir();
    g_PhotoPath = folders.PhotoDir();
    // A save dialog without a folder of its own (saved logs, exports) opens
    // in the folder of the written files.
    plxmsg::SetDefaultFolder(folders.SaveDir());

    // 3, 4: settings, then the texts of the language they name.
    g_Config = new TConfig(folders);
    g_Language = new TLanguage(g_AppPath, g_Config->LanguageFile);
    plxschema::SetFirstAccountRightTextSource([] { return g_Language ? g_Language->FRM_UserNew_Text1 : std::string(); });

    // 5-7: the skins are loaded with the windows (the window layer owns them).
    // 8-10: the codecs.
    g_CodeUnit = new TCodeUnit();
    g_RFCodeUnit = new TRFCodeUnit();
    // 11, 12: the queue and the database layer.
    g_MsgCon = new TMsgCon();
    g_DBCon = new TDBCon(folders.DataDir(), [] { return g_Config->GetLastProjectFileName(); });
    // 13-15: Word and Excel.
    g_WordCon = new TWordCon();
    g_ExcelCon = new TExcelCon();
    g_ReportCon = new TReportCon();
    // 16: the central unit's port (settings applied, not opened).
    g_ComControl = new TComControl();
    // 17: the card reader's port (settings applied, not opened).
    g_RFComControl = new TRFComControl();
    // 9, 18, 40, 41: the door codec, the door server (not listening), the
    // door display and the server's control (timers stopped), wired to
    // remote sign-in.
    MakeDoorServer();
    // 19: the delegate import.
    g_OPT_ExcelImportToDB = new TOPT_ExcelImportToDB();
    g_SeatImportOpt = new TSeatImportOpt();
    // 21: pending microphone commands.
    g_MicImpact = new TMicImpact();
    // 22, 23: the card reader's link (timers stopped) and the card look-up.
    g_RFComConOpt = new TRFComConOpt();
    g_RFReaderOpt = new TRFReaderOpt();
    // 24-29: the stores.
    g_LoginVectorOperator = new TLoginVectorOperator();
    g_ConferenceInfoOpt = new TConferenceInfoOpt();
    g_ProjectFileOpt = new TProjectFileOpt();
    g_MemberVectorOpt = new TMemberVectorOpt();
    g_MemberGupOpt = new TMemberGupOpt();
    g_ConfCaldrOpt = new TConfCaldrOpt();
    g_ProposalOpt = new TProposalOpt();
    g_DoorInfoOpt = new TDoorInfoOpt();
    // 32, 33: the seat store and the hall-plan editor's seat map.
    g_SeatOpt = new TSeatOpt();
    g_EditArrange = new TEditArrange();
    g_MemSetArrange = new TMemSetArrange();
    g_SignCtrlArrange = new TSignCtrlArrange();
    // 36: the vote control seat map.
    g_VoteCtrlArrange = new TVoteCtrlArrange();
    // 37: the microphone control seat map.
    g_MicCtrlArrange = new TMicCtrlArrange();
    g_SeatWithMemOpt = new TSeatWithMemOpt();
    g_SignByMemOpt = new TSignByMemOpt();
    // 39: the key sign-in tasks.
    g_SignBySeatOpt = new TSignBySeatOpt();
    // 43: the central unit's command queue (send timer running, link check off).
    g_ComConOpt = new TComConOpt();
    // 44: the hall-plan editor's undo history.
    g_UndoOpt = new TUndoOpt();

    RegisterAllHandlers();
    TSignCtrlArrange::Install(g_SignCtrlArrange);
    TMicCtrlArrange::Install(g_MicCtrlArrange);
    SetLoadSteps();
    TSysInitThread::SetAfterLogin([] { CentralUnitStartLinkCheck(); });

    // 45-47: the worker pool, then the two load threads, which park at once.
    g_ThreadCon = new TThreadCon(*g_MsgCon, false);
    g_SysInitThread = new TSysInitThread(false);
    g_SysInitThread->Start();
    g_InitFileThread = new TInitFileThread(false);
    g_InitFileThread->Start();
}

int ReleaseThreads()
{
    try {
        // The event loop has ended: a worker waiting for a window to handle
        // a sent message is released at once, and the message is not
        // handled when the windows' events run while the workers stop.
        CancelPendingSends();
        if (g_ThreadCon) {
            delete g_ThreadCon;   // quit codes behind every waiting message
            g_ThreadCon = nullptr;
        }
        if (g_InitFileThread) {
            g_InitFileThread->SetStop(1);
            delete g_InitFileThread;   // wakes, sees the flag and ends
            g_InitFileThread = nullptr;
        }
        if (g_SysInitThread) {
            delete g_SysInitThread;    // ended after a login, or parked: ends now
            g_SysInitThread = nullptr;
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int WinMain(QApplication& app)
{
    try {
        // Without the folder of its written files the program could keep
        // nothing: it says where and why, and does not go on.
        TProgramFolders folders = TProgramFolders::ForProgram(plxfile::ExecutableDir());
        if (!folders.Prepare()) {
            plxui::InstallDialogs();
            SayFoldersProblem(folders);
            return 1;
        }
        VaruInit(folders);
        plxui::UseInterfaceLanguage(g_Config->LanguageFile);
        CreateAppWindows();
        bool loggedIn = RunLogin();
        if (loggedIn) {
            ShowMainWindow();
            app.exec();
        }
        ReleaseThreads();
        DestroyAppWindows();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plenvox: %s\n", e.what());
        ReleaseThreads();
    }
    return 0;
}
