#pragma once
// The program's long-lived objects. Each is created once at start, in the
// order below (an object may use every object above it from its constructor
// on), and read directly by every part of the system. A subsystem that is not
// part of this build leaves its pointer null; users check before use.
#include <string>

class TCodeUnit;
class TComConOpt;
class TComControl;
class TConfCaldrOpt;
class TConferenceInfoOpt;
class TConfig;
class TDBCon;
class TDoorCodeUnit;
class TDoorDisplay;
class TDoorInfoOpt;
class TDoorTcpSvrCon;
class TDoorTcpSvrConOpt;
class TEditArrange;
class TExcelCon;
class TInitFileThread;
class TLanguage;
class TLoginVectorOperator;
class TMemSetArrange;
class TMemberGupOpt;
class TMemberVectorOpt;
class TMicCtrlArrange;
class TMicImpact;
class TMsgCon;
class TNetCodeUnit;
class TOPT_ExcelImportToDB;
class TProjectFileOpt;
class TProposalOpt;
class TRFCodeUnit;
class TRFComConOpt;
class TRFComControl;
class TRFReaderOpt;
class TReportCon;
class TSeatImportOpt;
class TSeatOpt;
class TSeatWithMemOpt;
class TSignByMemOpt;
class TSignBySeatOpt;
class TSignCtrlArrange;
class TSkinUnit;
class TSysInitThread;
class TThreadCon;
class TUndoOpt;
class TVoteCtrlArrange;
class TWordCon;

// The program folder with the shipped files (ending in '/') and the photo
// folder, where the written files are (TProgramFolders, g_Config->Folders()).
extern std::string g_AppPath;
extern std::string g_PhotoPath;

extern TConfig* g_Config;
extern TLanguage* g_Language;
extern TSkinUnit* g_SkinUnit1;
extern TSkinUnit* g_SkinUnit2;
extern TSkinUnit* g_SkinUnit3;
extern TCodeUnit* g_CodeUnit;
extern TRFCodeUnit* g_RFCodeUnit;
extern TDoorCodeUnit* g_DoorCodeUnit;
extern TNetCodeUnit* g_NetCodeUnit;
extern TMsgCon* g_MsgCon;
extern TDBCon* g_DBCon;
extern TWordCon* g_WordCon;
extern TExcelCon* g_ExcelCon;
extern TReportCon* g_ReportCon;
extern TComControl* g_ComControl;
extern TRFComControl* g_RFComControl;
extern TDoorTcpSvrCon* g_DoorTcpSvrCon;
extern TOPT_ExcelImportToDB* g_OPT_ExcelImportToDB;
extern TSeatImportOpt* g_SeatImportOpt;
extern TMicImpact* g_MicImpact;
extern TRFComConOpt* g_RFComConOpt;
extern TRFReaderOpt* g_RFReaderOpt;
extern TLoginVectorOperator* g_LoginVectorOperator;
extern TConferenceInfoOpt* g_ConferenceInfoOpt;
extern TProjectFileOpt* g_ProjectFileOpt;
extern TMemberVectorOpt* g_MemberVectorOpt;
extern TMemberGupOpt* g_MemberGupOpt;
extern TConfCaldrOpt* g_ConfCaldrOpt;
extern TProposalOpt* g_ProposalOpt;
extern TDoorInfoOpt* g_DoorInfoOpt;
extern TSeatOpt* g_SeatOpt;
extern TEditArrange* g_EditArrange;
extern TMemSetArrange* g_MemSetArrange;
extern TSignCtrlArrange* g_SignCtrlArrange;
extern TVoteCtrlArrange* g_VoteCtrlArrange;
extern TMicCtrlArrange* g_MicCtrlArrange;
extern TSeatWithMemOpt* g_SeatWithMemOpt;
extern TSignBySeatOpt* g_SignBySeatOpt;
extern TSignByMemOpt* g_SignByMemOpt;
extern TDoorDisplay* g_DoorDisplay;
extern TDoorTcpSvrConOpt* g_DoorTcpSvrConOpt;
extern TComConOpt* g_ComConOpt;
extern TUndoOpt* g_UndoOpt;
extern TThreadCon* g_ThreadCon;
extern TSysInitThread* g_SysInitThread;
extern TInitFileThread* g_InitFileThread;
